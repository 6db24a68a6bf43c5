// The sound and speech back-ends are loaded from beside the program on first
// use; without the library the program runs silently. Each case copies this
// test program into a folder of its own, with or without the library, and runs
// it there with no library search path, as a user's machine would.

#include "platform/services.h"
#include "platform/speech.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

// In the copied program: what the sound commands answer about a wave file the
// real back-end knows, and what the speech engine does with a text.
int probe() {
    const QString wave = QStringLiteral(YZ_RUN_DIR "/sound/right.wav");
    yz::sound().mciSendString(QStringLiteral("open ") + wave + QStringLiteral(" alias probe"));
    const QString mode = yz::sound().mciSendString(QStringLiteral("status probe mode"));
    const int stream = yz::speech().Speak(QStringLiteral("砚舟"), yz::SVSFlagsAsync);
    std::printf("mode=%s speak=%s\n", qPrintable(mode), stream > 0 ? "queued" : "refused");
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestAudioLibrary : public QObject {
    Q_OBJECT
private slots:
    void loadedFromTheProgramFolder_data();
    void loadedFromTheProgramFolder();
};

void TestAudioLibrary::loadedFromTheProgramFolder_data() {
    QTest::addColumn<bool>("withLibrary");
    QTest::addColumn<QString>("expected");
    QTest::newRow("library beside the program") << true << QStringLiteral("mode=stopped");
    QTest::newRow("library missing") << false << QStringLiteral("mode= speak=refused");
}

void TestAudioLibrary::loadedFromTheProgramFolder() {
    QFETCH(bool, withLibrary);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("yanzhou"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (withLibrary)
        QVERIFY(QFile::copy(QStringLiteral(YZ_RUN_DIR "/libyz_audio.so"),
                            folder.filePath(QStringLiteral("libyz_audio.so"))));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    p.setProcessEnvironment(env);
    p.start(program, {QStringLiteral("--probe")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QString said = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(said.startsWith(expected),
             qPrintable(said + QString::fromUtf8(p.readAllStandardError())));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--probe")
        return probe();
    TestAudioLibrary test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_audiolibrary.moc"
