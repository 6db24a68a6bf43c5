#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace yz {
namespace {
QString& folderOverride() {
    static QString folder;
    return folder;
}
} // namespace

QString programFolder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString& folder) { folderOverride() = QDir::toNativeSeparators(folder); }

QString pathInProgramFolder(const QString& folder, const QString& relative) {
    const QChar sep = QDir::separator();
    QString rel = relative;
    rel.replace('\\', sep).replace('/', sep);
    QString base = folder;
    if (!base.endsWith(sep) && !base.endsWith('/') && !base.endsWith('\\'))
        base += sep;
    return base + rel;
}

QString programPath(const QString& relative) { return pathInProgramFolder(programFolder(), relative); }

QString dataFile(const QString& fileName) { return programPath(QStringLiteral("data\\") + fileName); }

QString settingsFile() { return programPath(QStringLiteral("yanzhou.ini")); }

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
        if (eq > 0 && part.left(eq).trimmed().compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return {};
}

} // namespace yz
