#include "paths.h"

#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

// The installed share folder relative to the installed executable's folder;
// the build computes it from the install directories.
#ifndef YZ_SHARE_FROM_BIN
#define YZ_SHARE_FROM_BIN "../share/yanzhou"
#endif

namespace yz {
namespace {

// The folder name of the program's own per-user folders.
const QString kUserFolderName = QStringLiteral("yanzhou");
const QString kSettingsName = QStringLiteral("yanzhou.ini");
const QString kTipsName = QStringLiteral("tipofday.dat");

struct Layout {
    bool installed = false;
    QString program;  // delivered files that are only read
    QString material; // material files, tips file, and what lives beside them
    QString settings; // the settings file
    QString share;    // installed: the share folder
    QString userData; // installed: the per-user material folder
    QString userConfig;
};

struct State {
    QString programOverride;
    QString executableOverride;
    QString sessionMaterial;
    bool deliveredSettings = false;
    std::optional<Layout> layout;
};

State& state() {
    static State s;
    return s;
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

Layout runFolderLayout(const QString& folder) {
    Layout l;
    l.program = native(folder);
    l.material = pathInProgramFolder(l.program, QStringLiteral("data"));
    l.settings = pathInProgramFolder(l.program, kSettingsName);
    return l;
}

bool isRunFolder(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(QStringLiteral("data"))).isDir() &&
           QFileInfo(QDir(folder).filePath(kSettingsName)).isFile();
}

Layout resolveLayout() {
    const State& s = state();
    if (!s.programOverride.isEmpty())
        return runFolderLayout(s.programOverride);
    const QString exe = executableFolder();
    if (exe.isEmpty() || isRunFolder(exe))
        return runFolderLayout(exe);
    Layout l;
    l.installed = true;
    l.share = native(QDir::cleanPath(QDir(exe).filePath(QStringLiteral(YZ_SHARE_FROM_BIN))));
    l.program = l.share;
    // The application's folders by the program's own name, whatever the
    // application object is called (tests and tools name theirs otherwise).
    l.userData = native(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                            .filePath(kUserFolderName));
    l.userConfig =
        native(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                   .filePath(kUserFolderName));
    l.material = s.sessionMaterial.isEmpty() ? l.userData : native(s.sessionMaterial);
    l.settings = s.deliveredSettings ? pathInProgramFolder(l.share, kSettingsName)
                                     : pathInProgramFolder(l.userConfig, kSettingsName);
    return l;
}

const Layout& layout() {
    State& s = state();
    if (!s.layout)
        s.layout = resolveLayout();
    return *s.layout;
}

void forgetLayout() {
    state().layout.reset();
}

// "data", "data\x" or "data/x" in any case: the material folder's part, or
// nullopt for a name outside it.
std::optional<QString> underData(const QString& relative) {
    static const QString data = QStringLiteral("data");
    if (!relative.startsWith(data, Qt::CaseInsensitive))
        return std::nullopt;
    if (relative.size() == data.size())
        return QString();
    const QChar sep = relative.at(data.size());
    if (sep != u'\\' && sep != u'/')
        return std::nullopt;
    return relative.mid(data.size() + 1);
}

} // namespace

QString programFolder() {
    return layout().program;
}

void setProgramFolder(const QString& folder) {
    state().programOverride = native(folder);
    forgetLayout();
}

QString executableFolder() {
    const State& s = state();
    if (!s.executableOverride.isEmpty())
        return s.executableOverride;
    // Without an application object (some tools and tests) the folder is unknown.
    if (!QCoreApplication::instance())
        return {};
    return native(QCoreApplication::applicationDirPath());
}

void setExecutableFolder(const QString& folder) {
    state().executableOverride = native(folder);
    forgetLayout();
}

QString pathInProgramFolder(const QString& folder, const QString& relative) {
    const QChar sep = QDir::separator();
    QString rel = relative;
    rel.replace('\\', sep).replace('/', sep);
    QString base = folder;
    if (!base.endsWith(sep) && !base.endsWith('/') && !base.endsWith('\\'))
        base += sep;
    return base + rel;
}

QString programPath(const QString& relative) {
    if (const auto inData = underData(relative))
        return inData->isEmpty() ? materialFolder()
                                 : pathInProgramFolder(materialFolder(), *inData);
    if (relative.compare(kSettingsName, Qt::CaseInsensitive) == 0)
        return settingsFile();
    return pathInProgramFolder(programFolder(), relative);
}

QString materialFolder() {
    return layout().material;
}

QString dataFile(const QString& fileName) {
    return pathInProgramFolder(materialFolder(), fileName);
}

QString settingsFile() {
    return layout().settings;
}

QString setting(const QString& key, const QString& fallback) {
    const QString file = settingsFile();
    if (!QFileInfo::exists(file))
        return fallback;
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}

QString databasePassword() {
    // The connect string reads ";Pwd=secret" (more parts may be separated by ';').
    const QString connect = setting(QStringLiteral("data/Connect"));
    for (const QString& part : connect.split(';', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf('=');
        if (eq > 0 &&
            part.left(eq).trimmed().compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return {};
}

QList<UserCopy> userCopies() {
    const Layout& l = layout();
    if (!l.installed)
        return {};
    const QString delivered = pathInProgramFolder(l.share, QStringLiteral("data"));
    QList<UserCopy> copies;
    for (const QString& db : {schema::kMainFile, schema::kClassicsFile, schema::kQuestionsFile})
        copies.append({UserCopy::Material, pathInProgramFolder(delivered, db),
                       pathInProgramFolder(l.userData, db)});
    copies.append({UserCopy::Tips, pathInProgramFolder(delivered, kTipsName),
                   pathInProgramFolder(l.userData, kTipsName)});
    copies.append({UserCopy::Settings, pathInProgramFolder(l.share, kSettingsName),
                   pathInProgramFolder(l.userConfig, kSettingsName)});
    return copies;
}

void useMaterialFolderForSession(const QString& folder) {
    state().sessionMaterial = folder;
    forgetLayout();
}

void useDeliveredSettings(bool delivered) {
    state().deliveredSettings = delivered;
    forgetLayout();
}

} // namespace yz
