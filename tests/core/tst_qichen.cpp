// The links window's logic: the self-spelling caption, the clock and countdown
// texts with an injected time (the launcher's rule beyond the 16-bit range),
// and the link targets read from the settings file.

#include "utilities/qichen.h"

#include "store/paths.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace yz;
using namespace yz::utilities;

namespace {
QDateTime at(int y, int m, int d, int h, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}
} // namespace

class TestQichen : public QObject {
    Q_OBJECT
private slots:
    void init() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { setProgramFolder({}); }

    void titleSpellsItselfOut() {
        TitleSpeller t;
        t.CheckAgain();
        const QString title = QStringLiteral("--=★◇☆○《砚舟书斋》○☆◇★=--");
        QCOMPARE(t.title(), title);
        QCOMPARE(t.length(), 20);
        QCOMPARE(t.counter(), 0);
        QStringList captions;
        for (int i = 0; i < 45; ++i)
            captions << t.tick();
        QCOMPARE(captions[0], QString()); // empty on the first tick
        QCOMPARE(captions[1], QString("-"));
        QCOMPARE(captions[7], QString("--=★◇☆○"));
        QCOMPARE(captions[20], title); // whole for one tick
        QCOMPARE(captions[21], QString());
        QCOMPARE(captions[22], QString("-"));
        QCOMPARE(captions[41], title);
        QCOMPARE(captions[42], QString());
        for (int i = 0; i < 45; ++i)
            QCOMPARE(captions[i], title.left(i % 21));
        // CheckAgain starts the spelling afresh.
        t.CheckAgain();
        QCOMPARE(t.tick(), QString());
    }

    void countdown_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("text");
        QTest::newRow("a day before, 10:30")
            << at(2005, 6, 6, 10, 30) << 0 << 22 << " 0 天 22 小时";
        QTest::newRow("a week before, 08:00") << at(2005, 6, 1, 8) << 5 << 24 << " 5 天 24 小时";
        QTest::newRow("an hour before: negative days, positive hours")
            << at(2005, 6, 7, 8) << -1 << 24 << "-1 天 24 小时";
        QTest::newRow("after the examination")
            << at(2005, 6, 10, 12) << -4 << 20 << "-4 天 20 小时";
        QTest::newRow("32767 hours before")
            << at(2001, 9, 11, 2) << 1364 << 30 << " 1364 天 30 小时";
        QTest::newRow("32767 hours after")
            << at(2009, 3, 3, 16) << -1366 << 16 << "-1366 天 16 小时";
        // Beyond the 16-bit range: the next 7 June 09:00, as the launcher counts.
        QTest::newRow("32768 hours before: the next June")
            << at(2001, 9, 11, 1) << 268 << 31 << " 268 天 31 小时";
        QTest::newRow("today's use, winter")
            << at(2026, 12, 13, 10) << 175 << 22 << " 175 天 22 小时";
        QTest::newRow("this year's examination morning")
            << at(2026, 6, 7, 8, 59) << -1 << 24 << "-1 天 24 小时";
        QTest::newRow("just after: next year")
            << at(2026, 6, 7, 9, 30) << 364 << 23 << " 364 天 23 小时";
    }
    void countdown() {
        QFETCH(QDateTime, now);
        QFETCH(int, days);
        QFETCH(int, hours);
        QFETCH(QString, text);
        const LinksCountdown c = linksCountdown(now);
        QCOMPARE(int(c.days), days);
        QCOMPARE(int(c.hours), hours);
        QCOMPARE(c.text, text);
        QCOMPARE(countdownMessage(c.text), "\n离高考只剩下" + text + "！");
    }

    void clock_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << at(2005, 6, 6, 9, 5, 7) << "现在是北京时间：2005/6/6 9:05:07";
        QTest::newRow("evening, two-digit month")
            << at(2026, 12, 13, 21, 30, 0) << "现在是北京时间：2026/12/13 21:30:00";
    }
    void clock() {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QCOMPARE(clockText(now), text);
    }

    void targetsFromTheSettingsFile() {
        QTemporaryDir dir;
        QFile ini(dir.filePath("yanzhou.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[downloads]\nname1=甲站\nurl1=https://a.test/yz\nname36=末站\nurl36=https://z.test/\n"
            "name2=示例02\nurl2=https://yanzhou.example.org/download/mirror02/\n"
            "name3=无址\nurl3=\nname4=\nurl4=https://noname.test/\n"
            "[history]\nname3=史站\nurl3=https://h.test/\n"
            "[links]\nMakerMail=me@mail.test?cc=other@evil.test\n");
        ini.close();
        setProgramFolder(dir.path());
        const LinksTargets t = linksTargets();
        QCOMPARE(t.downloads.size(), kDownloadSites);
        QCOMPARE(t.history.size(), kHistorySites);
        QCOMPARE(t.downloads[0].name, QString("甲站"));
        QCOMPARE(t.downloads[0].address, QString("https://a.test/yz"));
        QCOMPARE(t.downloads[35].name, QString("末站"));
        QCOMPARE(t.history[2].address, QString("https://h.test/"));
        // A placeholder, an empty and a missing address: no entry.
        for (int i : {1, 2, 4, 34})
            QVERIFY2(t.downloads[i].name.isEmpty() && t.downloads[i].address.isEmpty(),
                     qPrintable(t.downloads[i].name));
        QVERIFY(t.history[0].address.isEmpty());
        // An address without a name is named by its address.
        QCOMPARE(t.downloads[3].name, QString("https://noname.test/"));
        // The mail link cannot grow another recipient from the settings file.
        QVERIFY(t.makerMail.startsWith("mailto:me@mail.test"));
        QVERIFY(!t.makerMail.contains("?cc="));
        QCOMPARE(QUrl(t.makerMail).query(), QString());
    }

    void withoutASettingsFile() {
        QTemporaryDir dir;
        setProgramFolder(dir.path());
        const LinksTargets t = linksTargets();
        QCOMPARE(t.downloads.size(), kDownloadSites);
        QCOMPARE(t.history.size(), kHistorySites);
        for (const LinkTarget& d : t.downloads + t.history)
            QVERIFY(d.address.isEmpty() && d.name.isEmpty());
        QCOMPARE(t.makerMail, QString());
    }

    void deliveredTargets() {
        // The program is on no download site and has no maker's address yet:
        // the delivered settings name none. History sites are named, distinct
        // home pages.
        QTemporaryDir dir;
        QVERIFY(QFile::copy(YZ_SOURCE_DIR "/dist/yanzhou.ini", dir.filePath("yanzhou.ini")));
        setProgramFolder(dir.path());
        const LinksTargets t = linksTargets();
        for (const LinkTarget& d : t.downloads)
            QVERIFY2(d.address.isEmpty(), qPrintable(d.address));
        QSet<QString> addresses;
        int named = 0;
        for (const LinkTarget& h : t.history) {
            if (h.address.isEmpty())
                continue;
            ++named;
            const QUrl url(h.address);
            QVERIFY2(url.isValid() && url.scheme() == "https", qPrintable(h.address));
            QCOMPARE(url.path(), QString("/"));
            QVERIFY(!h.name.isEmpty() && h.name.size() <= 8 && !h.name.contains("示例"));
            addresses << h.address;
        }
        QCOMPARE(named, 10);
        QCOMPARE(addresses.size(), named);
        QCOMPARE(t.makerMail, QString());
    }
};

QTEST_APPLESS_MAIN(TestQichen)
#include "tst_qichen.moc"
