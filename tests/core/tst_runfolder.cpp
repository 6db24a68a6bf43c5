// Delivering files into the run folder: missing files are copied, files a user
// has changed there are kept, and the reset puts the delivered ones back.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestRunFolder : public QObject {
    Q_OBJECT

    static void write(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void deliver(const QString& src, const QString& run, bool force) {
        const QString pairs = src + "/yzdata.db|data/yzdata.db^" + src + "/readme.txt|readme.txt^" + src + "/sound|sound";
        QProcess p;
        p.start(CMAKE_COMMAND, {"-DPAIRS=" + pairs, "-DRUN_DIR=" + run, QString("-DFORCE=") + (force ? "ON" : "OFF"),
                                "-P", YZ_SOURCE_DIR "/cmake/deliver.cmake"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
    }

private slots:
    void keepsWhatTheUserChanged() {
        QTemporaryDir src, run;
        write(src.filePath("yzdata.db"), "delivered db");
        write(src.filePath("readme.txt"), "delivered readme");
        write(src.filePath("sound/1.MID"), "tune");
        write(run.filePath("data/yzdata.db"), "user's own records");

        deliver(src.path(), run.path(), false);
        QCOMPARE(read(run.filePath("data/yzdata.db")), QByteArray("user's own records"));
        QCOMPARE(read(run.filePath("readme.txt")), QByteArray("delivered readme"));
        QCOMPARE(read(run.filePath("sound/1.MID")), QByteArray("tune"));

        deliver(src.path(), run.path(), true);
        QCOMPARE(read(run.filePath("data/yzdata.db")), QByteArray("delivered db"));
    }
};

QTEST_GUILESS_MAIN(TestRunFolder)
#include "tst_runfolder.moc"
