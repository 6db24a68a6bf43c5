#pragma once
// Where the program's files are. This is the one place that knows the two
// layouts the program runs in; every other module asks for a file here.
//
// - A run folder (the build's run/ folder, an unpacked copy): the executable's
//   folder holds data/ and yanzhou.ini. Everything is read and written there.
// - An installed program: otherwise. The delivered files are read from the
//   installed share folder, found relative to the executable so that the tree
//   can live under any prefix. The student's own copies of the material files,
//   the tips file and the settings file live in the per-user folders of
//   QStandardPaths (application data, application configuration); every write
//   goes to them, the installed tree is never written. userfiles.h makes the
//   copies.
//
// Relative names are spelt as the program has always spelt them ("data\yzdata.db",
// "sound\1.MID", "readme.txt"), never resolved against the current directory.

#include <QList>
#include <QString>

namespace yz {

// The folder of the delivered files that are only read (sound/, readme.txt,
// translations/): the executable's folder in a run folder, the installed share
// folder otherwise. Native separators, no trailing separator unless a root.
QString programFolder();
// Tests: the program runs from a run folder at `folder` (empty: the real start).
void setProgramFolder(const QString& folder);

// The executable's folder; tests of the layout choice set it to start the
// program's path resolution as if the executable lay there (empty: the real one).
QString executableFolder();
void setExecutableFolder(const QString& folder);

// The program folder with one separator appended unless it already ends in one,
// then the relative name, whose backslashes become the native separator:
// a folder that is a root gives a single separator, never a doubled one.
QString pathInProgramFolder(const QString& folder, const QString& relative);
// A relative name where this layout keeps it: "data" and names under it in the
// material folder, "yanzhou.ini" as settingsFile(), everything else in the
// program folder.
QString programPath(const QString& relative);

// The writable folder of the material files, the tips file and whatever the
// program keeps beside them: data/ of the run folder, or the per-user copy.
QString materialFolder();

// A file of the material folder by its bare name ("yzdata2.db").
QString dataFile(const QString& fileName);

// The settings file: beside the program, or the per-user copy.
QString settingsFile();

// A value of the settings file, or fallback when the file or key is missing.
QString setting(const QString& key, const QString& fallback = {});

// The database password: the Pwd of the connect string in the settings file.
// Empty when the file, the key or the Pwd part is missing.
QString databasePassword();

// A per-user copy of a delivered file.
struct UserCopy {
    enum Kind { Material, Tips, Settings };
    Kind kind;
    QString delivered; // in the installed share folder, only read
    QString copy;      // the student's own, read and written
};
// Every per-user copy of an installed program; empty in a run folder.
QList<UserCopy> userCopies();

// Where a per-user folder cannot be used, the program goes on with a folder of
// this session (material) or the delivered settings file (settings); empty
// puts the per-user place back.
void useMaterialFolderForSession(const QString& folder);
void useDeliveredSettings(bool delivered);

} // namespace yz
