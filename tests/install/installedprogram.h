#pragma once
// Starting an installed copy of the program the way a student's desktop does:
// its own HOME (so its per-user folders are throw-away), no library search
// path, the offscreen platform; it quits after its first paint, and every
// message box is written to standard error and answered with its default
// button. Shared by the tests of the installed tree and of the package.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace yz::test {

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    bool painted = false;
    QString errors; // standard error: the message boxes, "title<TAB>icon<TAB>text"
};

// Starts `program` with HOME at `home` and waits for it to end.
ProgramRun startInstalled(const QString& program, const QString& home);

// Runs a command to its end; its exit code (-1 when it could not start or
// timed out) and what it wrote on both channels.
int runCommand(const QString& program, const QStringList& args, QString* output = nullptr,
               int timeoutMs = 300000);

// Every file under a folder (relative name) with a hash of its bytes.
QMap<QString, QByteArray> treeOf(const QString& folder);

QByteArray bytesOf(const QString& path);

// The per-user folders a program started with HOME at `home` uses.
QString userDataFolder(const QString& home);
QString userConfigFolder(const QString& home);

// The first word of the Exec key of a desktop file.
QString desktopExec(const QString& desktopFile);

// The named command among the executable files of `pathFolders`, as a shell
// would find it; empty when none.
QString findOnPath(const QString& command, const QStringList& pathFolders);

// Counts the records of a table of a material file, with the password of the
// given settings file; -1 when the file cannot be opened.
int countRecords(const QString& dbFile, const QString& settingsFile, const QString& table,
                 const QString& where = {});
// Adds a record of 学法考经 with this title; false when it fails.
bool addMethodArticle(const QString& dbFile, const QString& settingsFile, const QString& title);

} // namespace yz::test
