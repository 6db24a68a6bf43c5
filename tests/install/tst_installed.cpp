// The program installed with `cmake --install` into a temporary prefix and
// started from there: the installed layout, the first start's per-user
// material, a record that survives a restart, a second student with material
// of their own, the installed tree never written, and the bad states, each
// with its message and nothing deleted.

#include "installedprogram.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace yz::test;

namespace {

const QStringList kUserFiles{"yzdata.db", "yzdata1.db", "yzdata2.db", "tipofday.dat"};

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    QString prefix_;
    QMap<QString, QByteArray> installed_;

    QString program() const { return QDir(prefix_).filePath(QStringLiteral("bin/yanzhou")); }
    QString share(const QString& relative) const {
        return QDir(prefix_).filePath(QStringLiteral("share/yanzhou/") + relative);
    }
    QString newHome(const QString& name) const {
        const QString home = work_.filePath(QStringLiteral("home-") + name);
        QDir().mkpath(home);
        return home;
    }

private slots:
    void initTestCase();
    void theInstalledTree();
    void desktopEntryAndMetainfoAreValid();
    void firstStartGivesTheStudentOwnMaterial();
    void badStates_data();
    void badStates();
    void installedTreeIsNeverWritten();
};

void TestInstalled::initTestCase() {
    QVERIFY(work_.isValid());
    prefix_ = work_.filePath(QStringLiteral("prefix"));
    QString output;
    QCOMPARE(runCommand(QStringLiteral(CMAKE_COMMAND),
                        {"--install", QStringLiteral(YZ_BUILD_DIR), "--prefix", prefix_}, &output),
             0);
    installed_ = treeOf(prefix_);
    QVERIFY2(!installed_.isEmpty(), qPrintable(output));
}

void TestInstalled::theInstalledTree() {
    QVERIFY(QFileInfo(program()).isExecutable());
    for (const QString& f :
         QStringList{"data/yzdata.db", "data/yzdata1.db", "data/yzdata2.db", "data/tipofday.dat",
                     "readme.txt", "yanzhou.ini", "sound/1.MID", "sound/wbye.wav"})
        QVERIFY2(QFileInfo(share(f)).isFile(), qPrintable(f));
    for (const QString& f :
         QStringList{"share/applications/org.example.yanzhou.desktop",
                     "share/metainfo/org.example.yanzhou.metainfo.xml",
                     "share/icons/hicolor/scalable/apps/yanzhou.svg", "share/doc/yanzhou/copyright",
                     "share/doc/yanzhou/changelog.gz", "share/man/man1/yanzhou.1.gz"})
        QVERIFY2(QFileInfo(QDir(prefix_).filePath(f)).isFile(), qPrintable(f));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QImageReader png(QDir(prefix_).filePath(
            QStringLiteral("share/icons/hicolor/%1x%1/apps/yanzhou.png").arg(size)));
        QCOMPARE(png.format(), QByteArray("png"));
        QCOMPARE(png.size(), QSize(size, size));
    }

    // The audio library sits in a folder of the program's own under lib/, and
    // the program's run path names that folder relative to the program.
    QStringList libraries;
    for (QDirIterator it(QDir(prefix_).filePath(QStringLiteral("lib")), {"libyz_audio.so*"},
                         QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        libraries << it.next();
    QCOMPARE(libraries.size(), 1);
    QCOMPARE(QFileInfo(libraries.first()).dir().dirName(), QStringLiteral("yanzhou"));
    QString dynamic;
    QCOMPARE(runCommand(QStringLiteral("readelf"), {"-d", program()}, &dynamic), 0);
    const QRegularExpression runPath(QStringLiteral("\\((?:RUNPATH|RPATH)\\).*\\[(.*)\\]"));
    const QRegularExpressionMatch m = runPath.match(dynamic);
    QVERIFY2(m.hasMatch(), qPrintable(dynamic));
    const QString path = m.captured(1);
    QVERIFY2(path.startsWith(QLatin1String("$ORIGIN/")), qPrintable(path));
    const QString resolved = QDir::cleanPath(QFileInfo(program()).path() + path.mid(7));
    QCOMPARE(resolved, QFileInfo(libraries.first()).path());

    // Nothing of the build's tests, tools or benches.
    for (const QString& name : installed_.keys())
        QVERIFY2(!name.contains(QLatin1String("tst_")) && !name.contains(QLatin1String("bench")) &&
                     !name.endsWith(QLatin1String("yzbuild")) &&
                     !name.endsWith(QLatin1String(".a")),
                 qPrintable(name));
}

void TestInstalled::desktopEntryAndMetainfoAreValid() {
    const QString desktop =
        QDir(prefix_).filePath(QStringLiteral("share/applications/org.example.yanzhou.desktop"));
    const QString metainfo =
        QDir(prefix_).filePath(QStringLiteral("share/metainfo/org.example.yanzhou.metainfo.xml"));
    QString output;
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        QSKIP("desktop-file-validate is not installed (./setup test installs it)");
    QCOMPARE(runCommand(QStringLiteral("desktop-file-validate"), {desktop}, &output), 0);
    QVERIFY2(output.trimmed().isEmpty(), qPrintable(output));
    if (QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty())
        QSKIP("appstreamcli is not installed (./setup test installs it)");
    // No network here: the home page and the screenshot are not fetched.
    const int rc = runCommand(QStringLiteral("appstreamcli"),
                              {"validate", "--no-net", "--pedantic", metainfo}, &output);
    QVERIFY2(rc == 0 && !output.contains(QRegularExpression(QStringLiteral("^[EWI]:"),
                                                            QRegularExpression::MultilineOption)),
             qPrintable(output));

    // The entry starts the installed program.
    const QString exec = desktopExec(desktop);
    QCOMPARE(exec, QStringLiteral("yanzhou"));
    QCOMPARE(findOnPath(exec, {QDir(prefix_).filePath(QStringLiteral("bin"))}), program());
}

void TestInstalled::firstStartGivesTheStudentOwnMaterial() {
    const QString first = newHome(QStringLiteral("first"));
    ProgramRun run = startInstalled(program(), first);
    QVERIFY2(run.painted && run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(QStringLiteral("^_^")), qPrintable(run.errors));
    const QString data = userDataFolder(first);
    const QString ini = QDir(userConfigFolder(first)).filePath(QStringLiteral("yanzhou.ini"));
    for (const QString& f : kUserFiles)
        QCOMPARE(bytesOf(QDir(data).filePath(f)), bytesOf(share("data/" + f)));
    QCOMPARE(bytesOf(ini), bytesOf(share("yanzhou.ini")));

    // A record the student adds stays over a restart.
    const QString main = QDir(data).filePath(QStringLiteral("yzdata.db"));
    const QString where = QStringLiteral("标题 = '我的学法'");
    QCOMPARE(countRecords(main, ini, QStringLiteral("学法考经"), where), 0);
    QVERIFY(addMethodArticle(main, ini, QStringLiteral("我的学法")));
    const QByteArray added = bytesOf(main);
    run = startInstalled(program(), first);
    QVERIFY2(run.painted && run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(QStringLiteral("^_^")), qPrintable(run.errors));
    QCOMPARE(countRecords(main, ini, QStringLiteral("学法考经"), where), 1);
    QCOMPARE(bytesOf(main), added);

    // A second student starts with the delivered material, not the first one's.
    const QString second = newHome(QStringLiteral("second"));
    run = startInstalled(program(), second);
    QVERIFY2(run.painted && run.exitCode == 0, qPrintable(run.errors));
    const QString secondMain = QDir(userDataFolder(second)).filePath(QStringLiteral("yzdata.db"));
    QCOMPARE(bytesOf(secondMain), bytesOf(share("data/yzdata.db")));
    QCOMPARE(countRecords(secondMain, ini, QStringLiteral("学法考经"), where), 0);
}

void TestInstalled::badStates_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("material folder blocked by a file")
        << "material-blocked"
        << QStringList{"无法使用保存您的资料的文件夹", ".local/share/yanzhou",
                       "同名的文件占住了这个位置", "修改不会保留"};
    QTest::newRow("settings folder blocked by a file")
        << "settings-blocked"
        << QStringList{"无法使用保存您的设置的文件夹", ".config/yanzhou", "安装时附带的设置"};
    QTest::newRow("delivered file missing")
        << "delivered-missing"
        << QStringList{"安装的文件夹中缺少文件", "share/yanzhou/data/yzdata1.db", "重新安装"};
    QTest::newRow("per-user copy not a material file, put back")
        << "invalid-copy"
        << QStringList{"您的资料文件无法使用", ".local/share/yanzhou/yzdata.db",
                       "要换回安装时附带的资料吗", "yzdata.db.bad-"};
}

void TestInstalled::badStates() {
    QFETCH(QString, state);
    QFETCH(QStringList, said);
    const QString home = newHome(state);
    QString started = program();
    QString blocker;
    const QByteArray blockerBytes = "a file of the student's own";
    if (state == "material-blocked" || state == "settings-blocked") {
        blocker = state == "material-blocked" ? userDataFolder(home) : userConfigFolder(home);
        QVERIFY(QDir().mkpath(QFileInfo(blocker).path()));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(blockerBytes) == blockerBytes.size());
    } else if (state == "delivered-missing") {
        // A damaged copy of the installed tree, so that the real one stays whole.
        const QString damaged = work_.filePath(QStringLiteral("damaged"));
        QCOMPARE(runCommand(QStringLiteral("cp"), {"-a", prefix_, damaged}), 0);
        QVERIFY(
            QFile::remove(QDir(damaged).filePath(QStringLiteral("share/yanzhou/data/yzdata1.db"))));
        started = QDir(damaged).filePath(QStringLiteral("bin/yanzhou"));
    } else {
        blocker = QDir(userDataFolder(home)).filePath(QStringLiteral("yzdata.db"));
        QVERIFY(QDir().mkpath(userDataFolder(home)));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(blockerBytes) == blockerBytes.size());
    }

    const ProgramRun run = startInstalled(started, home);
    // The program goes on: the launcher is shown.
    QVERIFY2(run.painted && run.exitCode == 0, qPrintable(run.errors));
    for (const QString& s : said)
        QVERIFY2(run.errors.contains(s), qPrintable(s + " not in:\n" + run.errors));

    if (state == "material-blocked" || state == "settings-blocked") {
        QCOMPARE(bytesOf(blocker), blockerBytes);
    } else if (state == "delivered-missing") {
        const QString data = userDataFolder(home);
        QVERIFY(QFileInfo::exists(QDir(data).filePath(QStringLiteral("yzdata.db"))));
        QVERIFY(!QFileInfo::exists(QDir(data).filePath(QStringLiteral("yzdata1.db"))));
    } else {
        // Answered Yes (the default): the delivered file is back, the bad one kept.
        const QStringList kept =
            QDir(userDataFolder(home)).entryList({QStringLiteral("yzdata.db.bad-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(bytesOf(QDir(userDataFolder(home)).filePath(kept.first())), blockerBytes);
        QCOMPARE(bytesOf(blocker), bytesOf(share(QStringLiteral("data/yzdata.db"))));
        const ProgramRun again = startInstalled(started, home);
        QVERIFY2(again.painted && !again.errors.contains(QStringLiteral("^_^")),
                 qPrintable(again.errors));
    }
}

void TestInstalled::installedTreeIsNeverWritten() {
    QCOMPARE(treeOf(prefix_), installed_);
}

QTEST_GUILESS_MAIN(TestInstalled)
#include "tst_installed.moc"
