// The settings file (yanzhou.ini) on any bytes: the database password of the
// connect string and the launcher's links, each with its placeholder where a
// key is missing. Besides what the sanitizers catch, the password never holds
// the ';' that separates the connect string's parts, and a mail link made of
// any value stays one address with at most one subject: nothing in the file
// can add recipients or headers to the mail.

#include "platform/launcherlinks.h"
#include "store/paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

bool oneAddress(const QString& link) {
    if (!link.startsWith(QLatin1String("mailto:")))
        return false;
    const QString rest = link.mid(7);
    const qsizetype query = rest.indexOf(u'?');
    const QString address = query < 0 ? rest : rest.left(query);
    const QString subject = query < 0 ? QString() : rest.mid(query + 1);
    for (const QChar c : address)
        if (c == u',' || c == u';' || c == u'&' || c == u'?' || c < u' ' || c == u' ')
            return false;
    if (query >= 0 &&
        (!subject.startsWith(QLatin1String("subject=")) || subject.contains(u'&') ||
         subject.contains(u'?') || subject.contains(u'\r') || subject.contains(u'\n')))
        return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    static const bool set = [] {
        yz::setProgramFolder(folder.path());
        return true;
    }();
    (void)set;
    {
        // Written whole and renamed into place, so the settings reader sees a
        // new file (its cache goes by the file's time and size).
        QSaveFile f(QDir(folder.path()).filePath(QStringLiteral("yanzhou.ini")));
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
        if (!f.commit())
            return 0;
    }
    if (yz::databasePassword().contains(u';'))
        std::abort();
    const yz::LauncherLinks links = yz::launcherLinks();
    if (!oneAddress(yz::mailLink(links.suggestionMail, links.mailSubject)))
        std::abort();
    // Any value as the maker's address, as the links window makes its mail link.
    if (!oneAddress(yz::mailLink(yz::setting(QStringLiteral("links/MakerMail")), {})))
        std::abort();
    return 0;
}
