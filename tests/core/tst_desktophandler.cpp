// Whether the desktop has a program for a link or a file, asked through
// xdg-mime in a desktop of the test's own: its own applications, default
// associations and browser list, as xdg-open would see them.

#include "platform/desktophandler.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace yz;

class TestDesktopHandler : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void canOpen_data();
    void canOpen();

private:
    // A desktop file for `mimeType`, made its default application.
    void associate(const QString& mimeType, const QString& desktopFile);

    QTemporaryDir home_;
};

void TestDesktopHandler::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        QSKIP("xdg-mime not installed");
    for (const char* d : {"data/applications", "config"})
        QVERIFY(QDir().mkpath(home_.filePath(QLatin1String(d))));
    qputenv("XDG_DATA_HOME", home_.filePath("data").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", home_.filePath("none").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home_.filePath("config").toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", home_.filePath("none").toLocal8Bit());
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DESKTOP_SESSION");
    qunsetenv("KDE_FULL_SESSION");
    qunsetenv("GNOME_DESKTOP_SESSION_ID");
}

void TestDesktopHandler::associate(const QString& mimeType, const QString& desktopFile) {
    QFile app(home_.filePath(QStringLiteral("data/applications/") + desktopFile));
    QVERIFY(app.open(QIODevice::WriteOnly));
    app.write("[Desktop Entry]\nType=Application\nName=Stand-in\nExec=true %U\nMimeType=" +
              mimeType.toUtf8() + ";\n");
    app.close();
    QFile list(home_.filePath(QStringLiteral("config/mimeapps.list")));
    QVERIFY(list.open(QIODevice::Append));
    if (list.size() == 0)
        list.write("[Default Applications]\n");
    list.write(mimeType.toUtf8() + "=" + desktopFile.toUtf8() + "\n");
}

void TestDesktopHandler::canOpen_data() {
    QTest::addColumn<QString>("target"); // "docx": an exported document
    QTest::addColumn<QString>("associated");
    QTest::addColumn<QString>("browser"); // $BROWSER
    QTest::addColumn<bool>("opens");
    QTest::newRow("document, no word processor") << "docx"
                                                 << ""
                                                 << "sh" << false;
    QTest::newRow("document, a word processor") << "docx"
                                                << "docx"
                                                << "" << true;
    QTest::newRow("web page, nothing") << "https://www.dpm.org.cn/"
                                       << ""
                                       << "yz-no-such-browser" << false;
    QTest::newRow("web page, a browser") << "https://www.dpm.org.cn/"
                                         << ""
                                         << "sh" << true;
    QTest::newRow("web page, a handler") << "https://www.dpm.org.cn/"
                                         << "x-scheme-handler/https"
                                         << "yz-no-such-browser" << true;
    QTest::newRow("mail, no mail program, a browser") << "mailto:maker@mail.test"
                                                      << ""
                                                      << "sh" << false;
    QTest::newRow("mail, a mail program") << "mailto:maker@mail.test"
                                          << "x-scheme-handler/mailto"
                                          << "yz-no-such-browser" << true;
}

void TestDesktopHandler::canOpen() {
    QFETCH(QString, target);
    QFETCH(QString, associated);
    QFETCH(QString, browser);
    QFETCH(bool, opens);
    QFile::remove(home_.filePath(QStringLiteral("config/mimeapps.list")));
    qputenv("BROWSER", browser.toLocal8Bit());
    QUrl url(target);
    if (target == QLatin1String("docx")) {
        // A document as the export writes one: a zip with the parts of a .docx.
        const QString path = home_.filePath(QStringLiteral("导出.docx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0') + "[Content_Types].xml");
        f.close();
        url = QUrl::fromLocalFile(path);
        if (!associated.isEmpty()) {
            associated = fileType(path);
            QVERIFY(!associated.isEmpty());
        }
    }
    if (!associated.isEmpty()) {
        associate(associated, QStringLiteral("yz-standin.desktop"));
        QCOMPARE(defaultApplication(associated), QStringLiteral("yz-standin.desktop"));
    }
    QCOMPARE(desktopCanOpen(url), opens);
}

QTEST_GUILESS_MAIN(TestDesktopHandler)
#include "tst_desktophandler.moc"
