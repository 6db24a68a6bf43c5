#pragma once
// The links window's logic: its self-spelling caption, the clock and
// examination countdown it shows every 200 ms, and its link targets, read from
// the settings file.

#include <QDateTime>
#include <QList>
#include <QString>

namespace yz::utilities {

// The caption spells the title out one character per tick, shows it whole for
// one tick, and starts again from an empty caption.
class TitleSpeller {
public:
    // Sets the title text, its length in characters and the counter to 0.
    void CheckAgain();
    // The caption of this tick: the first `counter` characters; then the
    // counter goes up by one, back to 0 once it passes the length.
    QString tick();

    QString title() const { return title_; }
    qint16 length() const { return length_; }
    qint16 counter() const { return counter_; }

private:
    QString title_;
    qint16 length_ = 0;
    qint16 counter_ = 0;
};

// Days and hours to the examination at `now`, by the launcher's rule (the
// fixed examination while its hour count fits 16 bits, the next 7 June 09:00
// beyond that), and their text: " 12 天 5 小时".
struct LinksCountdown {
    qint16 days = 0;
    qint16 hours = 0;
    QString text;
};
LinksCountdown linksCountdown(const QDateTime& now);

// "现在是北京时间：" and the date and time as the Chinese system writes them.
QString clockText(const QDateTime& now);

// The message of a click on the countdown frame, from the countdown as shown.
QString countdownMessage(const QString& shownCountdown);

// The message before the mail to the maker.
QString joinMessage();

struct LinkTarget {
    QString name;    // caption and tooltip
    QString address; // opened with the shell; empty: no such entry, not shown
};

struct LinksTargets {
    QList<LinkTarget> downloads; // 36: the 14 labels of the frame, then the 22 of the column
    QList<LinkTarget> history;   // 11
    QString makerMail;           // mail link; empty without a real address
};

constexpr int kDownloadSites = 36;
constexpr int kHistorySites = 11;

// From the [downloads], [history] and [links] sections of the settings file.
// An entry the file leaves without a real address (missing, empty or a
// placeholder, see isRealAddress) has neither name nor address.
LinksTargets linksTargets();

// The message when the desktop has no program to open a link.
QString cannotOpenMessage(const LinkTarget& target);

} // namespace yz::utilities
