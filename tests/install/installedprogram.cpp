#include "installedprogram.h"

#include "store/database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

namespace yz::test {

ProgramRun startInstalled(const QString& program, const QString& home) {
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(QDir(home).filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* unset : {"LD_LIBRARY_PATH", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                              "XDG_CACHE_HOME", "YANZHOU_DIALOGS_TO_STDERR"})
        env.remove(QString::fromLatin1(unset));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir(home).filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("YANZHOU_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    env.insert(QStringLiteral("YANZHOU_DIALOGS_TO_STDERR"), QStringLiteral("1"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.start(program, {});
    ProgramRun run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        run.errors = QString::fromUtf8(p.readAllStandardError());
        return run;
    }
    run.finished = p.exitStatus() == QProcess::NormalExit;
    run.exitCode = p.exitCode();
    run.painted = p.readAllStandardOutput().startsWith("first-paint ");
    run.errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

int runCommand(const QString& program, const QStringList& args, QString* output, int timeoutMs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted())
        return -1;
    const bool done = p.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    if (!done) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QMap<QString, QByteArray> treeOf(const QString& folder) {
    QMap<QString, QByteArray> tree;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const QFileInfo fi(path);
        tree.insert(QDir(folder).relativeFilePath(path),
                    QCryptographicHash::hash(bytesOf(path), QCryptographicHash::Sha256) +
                        QByteArray::number(int(fi.permissions()), 16));
    }
    return tree;
}

QString userDataFolder(const QString& home) {
    return QDir(home).filePath(QStringLiteral(".local/share/yanzhou"));
}

QString userConfigFolder(const QString& home) {
    return QDir(home).filePath(QStringLiteral(".config/yanzhou"));
}

QString desktopExec(const QString& desktopFile) {
    QFile f(desktopFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5).section(u' ', 0, 0);
    }
    return {};
}

QString findOnPath(const QString& command, const QStringList& pathFolders) {
    if (command.contains(u'/'))
        return QFileInfo(command).isExecutable() ? command : QString();
    for (const QString& folder : pathFolders) {
        const QFileInfo fi(QDir(folder).filePath(command));
        if (fi.isFile() && fi.isExecutable())
            return fi.filePath();
    }
    return {};
}

namespace {

std::shared_ptr<Database> openWithSettings(const QString& dbFile, const QString& settingsFile) {
    const QString connect = QSettings(settingsFile, QSettings::IniFormat)
                                .value(QStringLiteral("data/Connect"))
                                .toString();
    QString password;
    for (const QString& part : connect.split(u';', Qt::SkipEmptyParts))
        if (part.startsWith(QLatin1String("Pwd="), Qt::CaseInsensitive))
            password = part.mid(4);
    DataFailure failure;
    auto db = Database::openWithPassword(dbFile, password, false, &failure);
    if (!db)
        qWarning("%s", qUtf8Printable(failure.text));
    return db;
}

} // namespace

int countRecords(const QString& dbFile, const QString& settingsFile, const QString& table,
                 const QString& where) {
    auto db = openWithSettings(dbFile, settingsFile);
    if (!db)
        return -1;
    Statement st(*db,
                 QStringLiteral("SELECT count(*) FROM %1%2")
                     .arg(quoteIdentifier(table), where.isEmpty() ? QString() : " WHERE " + where));
    if (!st.ok() || !st.step())
        return -1;
    return st.value(0).toInt();
}

bool addMethodArticle(const QString& dbFile, const QString& settingsFile, const QString& title) {
    auto db = openWithSettings(dbFile, settingsFile);
    if (!db)
        return false;
    Statement st(*db, QStringLiteral("INSERT INTO 学法考经 (标题, 内容) VALUES (?, ?)"));
    st.bind(1, title);
    st.bind(2, QStringLiteral("一条新的学法。"));
    st.step();
    return !st.failed() && db->changes() == 1;
}

} // namespace yz::test
