#include "desktophandler.h"

#include <QProcess>
#include <QStandardPaths>

namespace yz {

namespace {

// xdg-mime answers within a few hundred milliseconds; a desktop that takes
// longer is treated as having no answer.
constexpr int kQueryMs = 5000;

QString xdgMime(const QStringList& arguments) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(tool, arguments);
    if (!p.waitForFinished(kQueryMs)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

// The browsers xdg-open falls back on for a web page, in its order.
bool hasWebBrowser() {
    const QString fromEnvironment = qEnvironmentVariable("BROWSER");
    if (!fromEnvironment.isEmpty()) {
        for (const QString& b : fromEnvironment.split(u':', Qt::SkipEmptyParts))
            if (!QStandardPaths::findExecutable(b.section(u' ', 0, 0)).isEmpty())
                return true;
        return false;
    }
    for (const char* b : {"x-www-browser", "firefox", "iceweasel", "seamonkey", "mozilla",
                          "epiphany", "konqueror", "chromium", "chromium-browser", "google-chrome",
                          "www-browser", "links2", "elinks", "links", "lynx", "w3m"})
        if (!QStandardPaths::findExecutable(QLatin1String(b)).isEmpty())
            return true;
    return false;
}

} // namespace

QString defaultApplication(const QString& mimeType) {
    if (mimeType.isEmpty())
        return {};
    return xdgMime({QStringLiteral("query"), QStringLiteral("default"), mimeType});
}

QString fileType(const QString& path) {
    return xdgMime({QStringLiteral("query"), QStringLiteral("filetype"), path})
        .section(u';', 0, 0)
        .trimmed();
}

bool desktopCanOpen(const QUrl& url) {
    if (!url.isValid())
        return false;
    if (url.isLocalFile())
        return !defaultApplication(fileType(url.toLocalFile())).isEmpty();
    const QString scheme = url.scheme().toLower();
    if (!defaultApplication(QStringLiteral("x-scheme-handler/") + scheme).isEmpty())
        return true;
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && hasWebBrowser();
}

} // namespace yz
