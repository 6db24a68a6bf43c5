#include "launcherlinks.h"

#include "store/paths.h"

#include <QUrl>

namespace yz {

namespace {

QString realSetting(const QString& key) {
    const QString value = setting(key, {}).trimmed();
    return isRealAddress(value) ? value : QString();
}

} // namespace

LauncherLinks launcherLinks() {
    return {
        realSetting(QStringLiteral("links/HomePage")),
        realSetting(QStringLiteral("links/UpdatePage")),
        realSetting(QStringLiteral("links/SuggestionMail")),
        setting(QStringLiteral("links/MailSubject"), QStringLiteral("用户给《砚舟书斋》的建议！")),
    };
}

bool isRealAddress(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty())
        return false;
    QString host;
    if (a.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
        (a.contains(u'@') && !a.contains(QLatin1String("://")))) {
        QString mailbox =
            a.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? a.mid(7) : a;
        mailbox = mailbox.section(u'?', 0, 0);
        const qsizetype at = mailbox.lastIndexOf(u'@');
        if (at <= 0)
            return false;
        host = mailbox.mid(at + 1);
    } else {
        const QUrl url(a, QUrl::StrictMode);
        if (!url.isValid() ||
            (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            return false;
        host = url.host();
    }
    host = host.toLower();
    if (host.endsWith(u'.'))
        host.chop(1);
    if (host.isEmpty() || !host.contains(u'.'))
        return false;
    for (const char* reserved : {"example.com", "example.net", "example.org"})
        if (host == QLatin1String(reserved) ||
            host.endsWith(QLatin1Char('.') + QString::fromLatin1(reserved)))
            return false;
    for (const char* tld : {".example", ".invalid", ".localhost"})
        if (host.endsWith(QLatin1String(tld)))
            return false;
    return true;
}

QString mailLink(const QString& address, const QString& subject) {
    const QString to = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@"));
    if (subject.isEmpty())
        return to;
    return to + QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
}

QString versionMessage(const QString& version) {
    return QStringLiteral("您现在使用的版本是【") + version + QStringLiteral("】");
}

} // namespace yz
