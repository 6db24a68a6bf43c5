#include "qichen.h"

#include "platform/countdown.h"
#include "platform/launcherlinks.h"
#include "store/paths.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace yz::utilities {

void TitleSpeller::CheckAgain() {
    title_ = QStringLiteral("--=★◇☆○《砚舟书斋》○☆◇★=--");
    length_ = qint16(title_.size());
    counter_ = 0;
}

QString TitleSpeller::tick() {
    const QString caption = title_.left(counter_);
    ++counter_;
    if (counter_ > length_)
        counter_ = 0;
    return caption;
}

LinksCountdown linksCountdown(const QDateTime& now) {
    const CountdownValues v = countdownValues(now, countdownTarget(now));
    return {v.daysLeft, v.hoursLeft,
            vbStr(v.daysLeft) + QStringLiteral(" 天") + vbStr(v.hoursLeft) +
                QStringLiteral(" 小时")};
}

QString clockText(const QDateTime& now) {
    // The general date of the Chinese system: 2005/6/6 10:30:05.
    return QStringLiteral("现在是北京时间：") + now.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

QString countdownMessage(const QString& shownCountdown) {
    return QStringLiteral("\n离高考只剩下") + shownCountdown + QStringLiteral("！");
}

QString joinMessage() {
    return QStringLiteral("^_^  欢迎加盟，请联系作者!");
}

QString cannotOpenMessage(const LinkTarget& target) {
    return QStringLiteral("^_^ 打不开“") + target.name + QStringLiteral("”（") + target.address +
           QStringLiteral("）：这台电脑上没有能打开它的程序。");
}

namespace {

QList<LinkTarget> readTargets(QSettings* ini, const QString& section, int count) {
    QList<LinkTarget> out;
    for (int i = 1; i <= count; ++i) {
        LinkTarget t;
        if (ini) {
            const QString name = ini->value(section + QStringLiteral("/name%1").arg(i)).toString();
            const QString address =
                ini->value(section + QStringLiteral("/url%1").arg(i)).toString().trimmed();
            if (isRealAddress(address))
                t = {name.isEmpty() ? address : name, address};
        }
        out << t;
    }
    return out;
}

} // namespace

LinksTargets linksTargets() {
    std::unique_ptr<QSettings> ini;
    if (QFileInfo::exists(settingsFile()))
        ini = std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    LinksTargets t;
    t.downloads = readTargets(ini.get(), QStringLiteral("downloads"), kDownloadSites);
    t.history = readTargets(ini.get(), QStringLiteral("history"), kHistorySites);
    const QString maker = setting(QStringLiteral("links/MakerMail"), {}).trimmed();
    if (isRealAddress(maker))
        t.makerMail = mailLink(maker, {});
    return t;
}

} // namespace yz::utilities
