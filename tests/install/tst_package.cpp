// The Debian package as CPack makes it: its dependencies, what lintian says
// of it, and the program unpacked from it into a temporary root and started
// from there the way the desktop entry names it.

#include "installedprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace yz::test;

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    QString deb_;
    QString root_;

private slots:
    void initTestCase();
    void dependencies_data();
    void dependencies();
    void lintianFindsNoError();
    void unpackedProgramStartsFromTheDesktopEntry();
};

void TestPackage::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
        QSKIP("dpkg-shlibdeps is not installed (./setup test installs dpkg-dev)");
    QElapsedTimer made;
    made.start();
    QString output;
    const QString out = work_.filePath(QStringLiteral("out"));
    QCOMPARE(runCommand(QStringLiteral(CPACK_COMMAND),
                        {"--config", QStringLiteral(YZ_BUILD_DIR "/CPackConfig.cmake"), "-G", "DEB",
                         "-B", out},
                        &output),
             0);
    const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QVERIFY2(debs.size() == 1, qPrintable(output));
    deb_ = QDir(out).filePath(debs.first());
    qInfo("package %s made in %lld ms", qPrintable(debs.first()), made.elapsed());
    root_ = work_.filePath(QStringLiteral("root"));
    QCOMPARE(runCommand(QStringLiteral("dpkg-deb"), {"-x", deb_, root_}), 0);
}

void TestPackage::dependencies_data() {
    QTest::addColumn<QString>("package");
    // From the binaries (shlibdeps): the program's Qt, the audio library's mixer and speech.
    QTest::newRow("Qt widgets") << "libqt6widgets6";
    QTest::newRow("Qt SVG") << "libqt6svg6";
    QTest::newRow("SDL mixer") << "libsdl2-mixer-2.0-0";
    QTest::newRow("speech engine") << "libespeak-ng1";
    // Opened at run time, named by hand.
    QTest::newRow("material store") << "libsqlcipher0";
    QTest::newRow("export") << "libzip4";
    QTest::newRow("voice data") << "espeak-ng-data";
    QTest::newRow("sound font") << "timgm6mb-soundfont";
    QTest::newRow("Chinese fonts") << "fonts-noto-cjk";
}

void TestPackage::dependencies() {
    QFETCH(QString, package);
    QString depends;
    QCOMPARE(runCommand(QStringLiteral("dpkg-deb"), {"-f", deb_, "Depends"}, &depends), 0);
    const QStringList names =
        depends.split(QRegularExpression(QStringLiteral("\\s*[,|]\\s*")), Qt::SkipEmptyParts)
            .replaceInStrings(QRegularExpression(QStringLiteral("\\s*\\(.*\\)\\s*")), QString());
    QVERIFY2(names.contains(package), qPrintable(depends));
}

void TestPackage::lintianFindsNoError() {
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        QSKIP("lintian is not installed (./setup test installs it)");
    QString output;
    const int rc = runCommand(QStringLiteral("lintian"),
                              {"--tag-display-limit", "0", "--display-info", deb_}, &output);
    qInfo("lintian:\n%s", qPrintable(output));
    QVERIFY2(!output.contains(
                 QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)),
             qPrintable(output));
    QVERIFY2(rc == 0 || rc == 2, qPrintable(output)); // 2: warnings or notes only
}

void TestPackage::unpackedProgramStartsFromTheDesktopEntry() {
    const QString desktop =
        QDir(root_).filePath(QStringLiteral("usr/share/applications/org.example.yanzhou.desktop"));
    const QString program =
        findOnPath(desktopExec(desktop), {QDir(root_).filePath(QStringLiteral("usr/bin"))});
    QCOMPARE(program, QDir(root_).filePath(QStringLiteral("usr/bin/yanzhou")));
    const auto unpacked = treeOf(root_);

    for (const QString& student : {QStringLiteral("first"), QStringLiteral("second")}) {
        const QString home = work_.filePath(QStringLiteral("home-") + student);
        QVERIFY(QDir().mkpath(home));
        const ProgramRun run = startInstalled(program, home);
        QVERIFY2(run.painted && run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(!run.errors.contains(QStringLiteral("^_^")), qPrintable(run.errors));
        for (const QString& f :
             QStringList{"yzdata.db", "yzdata1.db", "yzdata2.db", "tipofday.dat"})
            QCOMPARE(bytesOf(QDir(userDataFolder(home)).filePath(f)),
                     bytesOf(QDir(root_).filePath(QStringLiteral("usr/share/yanzhou/data/") + f)));
        const QString ini = QDir(userConfigFolder(home)).filePath(QStringLiteral("yanzhou.ini"));
        QVERIFY(QFileInfo::exists(ini));
        if (student == QLatin1String("first"))
            QVERIFY(
                addMethodArticle(QDir(userDataFolder(home)).filePath(QStringLiteral("yzdata.db")),
                                 ini, QStringLiteral("第一位同学的学法")));
    }
    QCOMPARE(treeOf(root_), unpacked);
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
