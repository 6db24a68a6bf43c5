// The launcher's link targets come from the settings file; the mail link keeps
// whatever the file says inside its address and subject.
#include "platform/launcherlinks.h"

#include "store/paths.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

class TestLauncherLinks : public QObject {
    Q_OBJECT
private slots:
    void defaultsWithoutSettings();
    void fromSettings();
    void placeholdersAreNoTargets();
    void realAddresses_data();
    void realAddresses();
    void mailLinkKeepsValuesInside_data();
    void mailLinkKeepsValuesInside();
    void versionMessage();
};

void TestLauncherLinks::defaultsWithoutSettings() {
    QTemporaryDir dir;
    yz::setProgramFolder(dir.path());
    const yz::LauncherLinks links = yz::launcherLinks();
    // No page or mailbox of this program's own: no target at all.
    QCOMPARE(links.homePage, QString());
    QCOMPARE(links.updatePage, QString());
    QCOMPARE(links.suggestionMail, QString());
    QCOMPARE(links.mailSubject, QStringLiteral("用户给《砚舟书斋》的建议！"));
    yz::setProgramFolder({});
}

void TestLauncherLinks::placeholdersAreNoTargets() {
    QTemporaryDir dir;
    QFile ini(dir.filePath("yanzhou.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[links]\nHomePage=https://yanzhou.example.org/\nUpdatePage=\n"
              "SuggestionMail=suggest@yanzhou.example.org\n");
    ini.close();
    yz::setProgramFolder(dir.path());
    const yz::LauncherLinks links = yz::launcherLinks();
    QCOMPARE(links.homePage, QString());
    QCOMPARE(links.updatePage, QString());
    QCOMPARE(links.suggestionMail, QString());
    yz::setProgramFolder({});
}

void TestLauncherLinks::realAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("real");
    QTest::newRow("web page") << "https://www.dpm.org.cn/" << true;
    QTest::newRow("plain http") << "http://www.nlc.cn/index.html" << true;
    QTest::newRow("mail address") << "ideas@mail.test" << true;
    QTest::newRow("mail link") << "mailto:ideas@mail.test?subject=x" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("example.org") << "https://example.org/" << false;
    QTest::newRow("under example.org") << "https://yanzhou.example.org/download/" << false;
    QTest::newRow("example.com, upper case") << "https://WWW.EXAMPLE.COM/" << false;
    QTest::newRow("example.net mail") << "suggest@example.net" << false;
    QTest::newRow("mail under example.org") << "mailto:maker@yanzhou.example.org" << false;
    QTest::newRow(".example") << "https://site.example/" << false;
    QTest::newRow(".invalid") << "https://mirror.invalid/" << false;
    QTest::newRow("localhost") << "http://localhost:8080/" << false;
    QTest::newRow("a look-alike is real") << "https://notexample.org/" << true;
    QTest::newRow("no scheme") << "www.dpm.org.cn" << false;
    QTest::newRow("another scheme") << "ftp://ftp.dpm.org.cn/" << false;
    QTest::newRow("mail without host") << "maker@" << false;
}

void TestLauncherLinks::realAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, real);
    QCOMPARE(yz::isRealAddress(address), real);
}

void TestLauncherLinks::fromSettings() {
    QTemporaryDir dir;
    QFile ini(dir.filePath("yanzhou.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[links]\nHomePage=https://home.test/\nUpdatePage=https://update.test/get\n"
              "SuggestionMail=ideas@mail.test\n");
    ini.close();
    yz::setProgramFolder(dir.path());
    const yz::LauncherLinks links = yz::launcherLinks();
    QCOMPARE(links.homePage, QStringLiteral("https://home.test/"));
    QCOMPARE(links.updatePage, QStringLiteral("https://update.test/get"));
    QCOMPARE(links.suggestionMail, QStringLiteral("ideas@mail.test"));
    QCOMPARE(links.mailSubject, QStringLiteral("用户给《砚舟书斋》的建议！")); // missing key: default
    yz::setProgramFolder({});
}

void TestLauncherLinks::mailLinkKeepsValuesInside_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subject");
    QTest::newRow("plain") << "suggest@yanzhou.example.org" << "用户给《砚舟书斋》的建议！";
    QTest::newRow("subject adds a recipient") << "a@b.test" << "hi&cc=spy@evil.test";
    QTest::newRow("address adds a header") << "a@b.test?bcc=spy@evil.test" << "hi";
    QTest::newRow("subject with a hash and blanks") << "a@b.test" << "第 1 条 #建议";
}

void TestLauncherLinks::mailLinkKeepsValuesInside() {
    QFETCH(QString, address);
    QFETCH(QString, subject);
    const QUrl url(yz::mailLink(address, subject), QUrl::StrictMode);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(QUrl::FullyDecoded), address);
    const QUrlQuery query(url);
    QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
    QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
}

void TestLauncherLinks::versionMessage() {
    QCOMPARE(yz::versionMessage("V3.0"), QStringLiteral("您现在使用的版本是【V3.0】"));
}

QTEST_APPLESS_MAIN(TestLauncherLinks)
#include "tst_launcherlinks.moc"
