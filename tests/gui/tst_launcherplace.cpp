// The launcher's place on a real X display: with no window manager, and under
// openbox, which places new windows by its own rule. It opens at its designed
// place (left 345, top 1080 twips) and stays there, not tucked away by edge
// hiding, until the user moves it. The test starts its own Xvfb and openbox,
// and is skipped where they are not installed.

#include "app/frmbegin.h"

#include "platform/dialogs.h"
#include "platform/services.h"
#include "store/paths.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <unistd.h>

using yz::frmbegin;

namespace {

// An X display of its own for the test, with a window manager when asked.
class XDisplay {
public:
    bool start() {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return false;
        for (int n = 200 + int(getpid() % 500), tries = 0; tries < 50; ++n, ++tries) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            xvfb_.start(server, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!xvfb_.waitForStarted(5000))
                return false;
            for (int i = 0;
                 i < 100 && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); ++i)
                QThread::msleep(50);
            if (xvfb_.state() != QProcess::Running)
                continue; // another server took the number first
            display_ = QStringLiteral(":%1").arg(n);
            qputenv("DISPLAY", display_.toLatin1());
            return true;
        }
        return false;
    }
    bool startWindowManager() {
        const QString wm = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (wm.isEmpty())
            return false;
        openbox_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openbox_.start(wm, {QStringLiteral("--sm-disable")});
        return openbox_.waitForStarted(5000);
    }
    ~XDisplay() {
        for (QProcess* p : {&openbox_, &xvfb_}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(1000);
        }
    }

private:
    QProcess xvfb_;
    QProcess openbox_;
    QString display_;
};

XDisplay* display = nullptr;
bool hasDisplay = false;

} // namespace

class TestLauncherPlace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!hasDisplay)
            QSKIP("Xvfb not installed: no display of the test's own");
        QStandardPaths::setTestModeEnabled(true);
        QFile ini(folder_.filePath("yanzhou.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.close();
        yz::setProgramFolder(folder_.path());
        // The real screen: edge hiding reads the display's cursor and size.
        yz::installDesktopServices();
    }
    void withoutWindowManager() { opensAtItsPlaceAndStays(); }
    void underOpenbox() {
        if (!display->startWindowManager())
            QSKIP("openbox not installed");
        // The manager is running once it has framed a plain window.
        QWidget probe;
        probe.resize(200, 100);
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        QTRY_VERIFY_WITH_TIMEOUT(!probe.windowHandle()->frameMargins().isNull(), 10000);
        opensAtItsPlaceAndStays();
    }

private:
    void opensAtItsPlaceAndStays() {
        const QPoint designed(yz::ui::px(345), yz::ui::px(1080));
        QCOMPARE(frmbegin::designedPlace(), designed);
        auto* launcher = new frmbegin;
        launcher->show();
        QVERIFY(QTest::qWaitForWindowExposed(launcher));
        // Two ticks of edge hiding: a launcher at the top edge would be tucked
        // away at the first.
        QTest::qWait(2300);
        QCOMPARE(launcher->frameGeometry().topLeft(), designed);
        QCOMPARE(launcher->pos(), designed);
        QVERIFY(!launcher->movedByUser());
        // With YZ_SHOTS set, the whole screen as the display shows it.
        const QString shots = qEnvironmentVariable("YZ_SHOTS");
        if (!shots.isEmpty() && QDir().mkpath(shots))
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath(
                QStringLiteral("launcher-%1.png").arg(QTest::currentTestFunction())));
        delete launcher;
    }

    QTemporaryDir folder_;
};

int main(int argc, char** argv) {
    XDisplay x;
    display = &x;
    hasDisplay = x.start();
    if (hasDisplay)
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestLauncherPlace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcherplace.moc"
