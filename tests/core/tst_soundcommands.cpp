// The sound commands: how command texts are read, how Windows-style names find
// their files, and what the real back-end does with them on SDL's "dummy" and
// "disk" audio drivers (the disk driver writes the mixed output to a file).

#include "platform/audiooutput.h"
#include "platform/mcicommand.h"
#include "platform/services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <SDL_mixer.h>

#include <cmath>
#include <csignal>

using namespace yz;

namespace {

QString describe(const mci::Command& c) {
    static const char* verbs[] = {"?",      "open", "close", "play",  "pause",
                                  "resume", "stop", "seek",  "status"};
    static const char* items[] = {"", "length", "position", "mode", "ready", "?"};
    auto pos = [](const std::optional<mci::Position>& p) -> QString {
        if (!p)
            return {};
        return p->kind == mci::Position::Start ? "start"
               : p->kind == mci::Position::End ? "end"
                                               : QString::number(p->ms);
    };
    QStringList parts{verbs[int(c.verb)], c.device};
    if (!c.alias.isEmpty())
        parts << "alias=" + c.alias;
    if (!c.type.isEmpty())
        parts << "type=" + c.type;
    if (c.from)
        parts << "from=" + pos(c.from);
    if (c.to)
        parts << "to=" + pos(c.to);
    if (c.item != mci::StatusItem::None)
        parts << QString("item=") + items[int(c.item)];
    if (c.wait)
        parts << "wait";
    if (c.repeat)
        parts << "repeat";
    if (!c.valid())
        parts << "INVALID";
    return parts.join('|');
}

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QString generated(const QString& name) {
    return QStringLiteral(YZ_GENERATED_DIR "/sound/") + name;
}

// Mean square of 16-bit samples, as a fraction of full scale.
double rms(const QByteArray& raw) {
    const auto* s = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype n = raw.size() / 2;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) / 32768.0 : 0.0;
}

} // namespace

class TestSoundCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void parse_data();
    void parse();
    void parseNameWithFlagWords();
    void deviceType_data();
    void deviceType();
    void resolvePath_data();
    void resolvePath();
    void resolveRelativeToCurrentFolder();

    void opensDeviceOnFirstPlay();
    void replayDoesNotStack();
    void stopStopsOnlyThatFile();
    void oneTuneAtATime();
    void openedDevice();
    void playWaitReturnsAtTheEnd();
    void rendersAudibleOutput_data();
    void rendersAudibleOutput();
    void noDeviceIsSilent();
    void openingTheOutputLeavesTerminationSignalsAlone();

private:
    std::unique_ptr<SoundCommands> openBackend(const QByteArray& driver);
    QTemporaryDir dir_;
    QString sp_; // the program folder as the commands write it, ending in "\"
};

void TestSoundCommands::initTestCase() {
    // A program folder with the sound files spelled in other cases than the
    // commands spell them, as a Linux copy of the program may have them.
    QVERIFY(dir_.isValid());
    const QString sound = dir_.filePath("Sound");
    QVERIFY(QDir().mkpath(sound));
    const QList<QPair<QString, QString>> files = {
        {"1.MID", "1.mid"},         {"3.MID", "3.MID"},         {"4.wav", "4.WAV"},
        {"right.wav", "Right.wav"}, {"error.wav", "error.wav"}, {"xuanze.wav", "xuanze.wav"},
    };
    for (const auto& [from, to] : files)
        QVERIFY2(QFile::copy(generated(from), sound + "/" + to), qPrintable(generated(from)));
    sp_ = dir_.path() + "\\";
}

void TestSoundCommands::cleanup() {
    audio::closeMixer();
    qputenv("SDL_AUDIODRIVER", "dummy");
}

std::unique_ptr<SoundCommands> TestSoundCommands::openBackend(const QByteArray& driver) {
    audio::closeMixer();
    qputenv("SDL_AUDIODRIVER", driver);
    return makeSoundCommands();
}

void TestSoundCommands::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The program's own commands: verb + program folder + file under sound\.
    QTest::newRow("play, short path") << "play C:\\PROGRA~1\\YANZHOU\\sound\\1.MID"
                                      << "play|C:\\PROGRA~1\\YANZHOU\\sound\\1.MID";
    QTest::newRow("stop, lower case") << "stop /opt/yz/sound\\1.MID"
                                      << "stop|/opt/yz/sound\\1.MID";
    QTest::newRow("STOP, upper case") << "STOP /opt/yz/sound\\3.MID"
                                      << "stop|/opt/yz/sound\\3.MID";
    QTest::newRow("empty short path") << "play sound\\4.wav"
                                      << "play|sound\\4.wav";
    QTest::newRow("folder with blanks") << "play /home/li ming/yz/sound\\right.wav"
                                        << "play|/home/li ming/yz/sound\\right.wav";
    QTest::newRow("extra blanks") << "  play   sound\\5.wav  "
                                  << "play|sound\\5.wav";
    QTest::newRow("quoted name") << "play \"/a b/sound\\wbye.wav\" wait"
                                 << "play|/a b/sound\\wbye.wav|wait";

    // The media object's commands.
    QTest::newRow("open quoted, alias, type")
        << "Open \"C:\\my music\\x.mid\" ALIAS mid41 TYPE Sequencer wait"
        << "open|C:\\my music\\x.mid|alias=mid41|type=Sequencer|wait";
    QTest::newRow("open unquoted") << "Open C:\\snd\\a.Wav ALIAS Wav7 TYPE Waveaudio wait"
                                   << "open|C:\\snd\\a.Wav|alias=Wav7|type=Waveaudio|wait";
    QTest::newRow("open type!file") << "open sequencer!/x/y.mid alias m"
                                    << "open|/x/y.mid|alias=m|type=sequencer";
    QTest::newRow("close") << "Close Wav7"
                           << "close|Wav7";
    QTest::newRow("close all") << "close all"
                               << "close|all";
    QTest::newRow("pause") << "Pause Wav7"
                           << "pause|Wav7";
    QTest::newRow("play alias") << "Play Wav7"
                                << "play|Wav7";
    QTest::newRow("play alias wait") << "Play Wav7 wait"
                                     << "play|Wav7|wait";
    QTest::newRow("play from to") << "play a from 100 to 250 repeat"
                                  << "play|a|from=100|to=250|repeat";
    QTest::newRow("stop alias") << "Stop Wav7"
                                << "stop|Wav7";
    QTest::newRow("seek number") << "Seek Wav7 to 1500"
                                 << "seek|Wav7|to=1500";
    QTest::newRow("seek fraction, comma") << "Seek Wav7 to 12,6"
                                          << "seek|Wav7|to=13";
    QTest::newRow("seek start") << "seek Wav7 to start"
                                << "seek|Wav7|to=start";
    QTest::newRow("status length") << "Status Wav7 length"
                                   << "status|Wav7|item=length";
    QTest::newRow("status position") << "Status Wav7 position"
                                     << "status|Wav7|item=position";
    QTest::newRow("status mode") << "Status Wav7 mode"
                                 << "status|Wav7|item=mode";

    // Refused.
    QTest::newRow("empty") << ""
                           << "?||INVALID";
    QTest::newRow("unknown verb") << "plya sound\\1.MID"
                                  << "?||INVALID";
    QTest::newRow("verb alone") << "play"
                                << "play||INVALID";
    QTest::newRow("stray flag word") << "play \"a.wav\" loudly"
                                     << "play|a.wav|INVALID";
    QTest::newRow("seek without place") << "seek a to"
                                        << "seek|a|INVALID";
    QTest::newRow("negative position") << "seek a to -5"
                                       << "seek|a|INVALID";
    QTest::newRow("play to end word") << "play a to end"
                                      << "play|a|INVALID";
    // Numbers that are no position: past the interpreter's 32-bit range, or
    // not finite. None may reach a conversion to a whole number.
    QTest::newRow("play to 1e30") << "play a to 1e30"
                                  << "play|a|INVALID";
    QTest::newRow("play from past 32 bits") << "play a from 4294967296"
                                            << "play|a|INVALID";
    QTest::newRow("seek to inf") << "seek a to inf"
                                 << "seek|a|INVALID";
    QTest::newRow("seek to INF") << "seek a to INF"
                                 << "seek|a|INVALID";
    QTest::newRow("seek to nan") << "seek a to nan"
                                 << "seek|a|INVALID";
    QTest::newRow("seek to -0") << "seek a to -0"
                                << "seek|a|to=0";
    QTest::newRow("seek to the largest position") << "seek a to 4294967295"
                                                  << "seek|a|to=4294967295";
    QTest::newRow("seek to 1e-300") << "seek a to 1e-300"
                                    << "seek|a|to=0";
}

void TestSoundCommands::parse() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(describe(mci::parse(text)), expected);
}

void TestSoundCommands::parseNameWithFlagWords() {
    // A folder named like a flag word is only told apart by what exists.
    const QString text = "play /srv/notes to self/sound\\1.MID wait";
    QVERIFY(!mci::parse(text).valid());
    auto known = [](const QString& name) { return name == "/srv/notes to self/sound\\1.MID"; };
    QCOMPARE(describe(mci::parse(text, known)), "play|/srv/notes to self/sound\\1.MID|wait");

    auto alias = [](const QString& name) { return name == "my song"; };
    QCOMPARE(describe(mci::parse("status my song mode", alias)), "status|my song|item=mode");
}

void TestSoundCommands::deviceType_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("MID") << "sound\\1.MID"
                         << ""
                         << "sequencer";
    QTest::newRow("mid") << "sound\\4.mid"
                         << ""
                         << "sequencer";
    QTest::newRow("WAV") << "C:\\A.WAV"
                         << ""
                         << "waveaudio";
    QTest::newRow("mp3") << "x.mp3"
                         << ""
                         << "";
    QTest::newRow("type word wins") << "x.dat"
                                    << "WaveAudio"
                                    << "waveaudio";
    QTest::newRow("video type") << "x.avi"
                                << "AviVideo"
                                << "";
}

void TestSoundCommands::deviceType() {
    QFETCH(QString, file);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    QCOMPARE(mci::deviceType(file, type), expected);
}

void TestSoundCommands::resolvePath_data() {
    QTest::addColumn<QString>("name");     // relative to the test folder's root, "@" for it
    QTest::addColumn<QString>("base");     // base folder below the root, "" for none
    QTest::addColumn<QString>("expected"); // below the root
    QTest::addColumn<bool>("exists");
    QTest::newRow("exact") << "@/prog/sound\\1.MID"
                           << ""
                           << "prog/sound/1.MID" << true;
    QTest::newRow("file case") << "@/prog/sound\\1.mid"
                               << ""
                               << "prog/sound/1.MID" << true;
    QTest::newRow("folder case") << "@/prog/SOUND\\4.MID"
                                 << ""
                                 << "prog/sound/4.mid" << true;
    QTest::newRow("all backslashes") << "@\\prog\\sound\\right.wav"
                                     << ""
                                     << "prog/sound/Right.wav" << true;
    QTest::newRow("doubled separator") << "@/prog\\\\sound\\\\4.mid"
                                       << ""
                                       << "prog/sound/4.mid" << true;
    QTest::newRow("relative") << "sound\\4.MID"
                              << "prog"
                              << "prog/sound/4.mid" << true;
    QTest::newRow("exact spelling first") << "@/twins/a.WAV"
                                          << ""
                                          << "twins/a.WAV" << true;
    QTest::newRow("missing") << "@/prog/sound\\none.wav"
                             << ""
                             << "prog/sound/none.wav" << false;
    QTest::newRow("missing folder") << "@/prog/nothing\\1.MID"
                                    << ""
                                    << "prog/nothing/1.MID" << false;
}

void TestSoundCommands::resolvePath() {
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QFETCH(bool, exists);
    QTemporaryDir root;
    for (const char* f : {"prog/sound/1.MID", "prog/sound/4.mid", "prog/sound/Right.wav",
                          "twins/a.wav", "twins/a.WAV"})
        touch(root.filePath(f));
    name.replace("@", root.path());
    const QString baseDir = base.isEmpty() ? QString() : root.filePath(base);
    QCOMPARE(mci::resolvePath(name, baseDir), root.filePath(expected));
    QCOMPARE(mci::fileExists(name, baseDir), exists);
}

void TestSoundCommands::resolveRelativeToCurrentFolder() {
    // With an empty short path the commands name files from the current folder.
    QTemporaryDir root;
    touch(root.filePath("Sound/3.MID"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(root.path());
    const QString resolved = mci::resolvePath("sound\\3.mid");
    QDir::setCurrent(before);
    QCOMPARE(resolved, root.filePath("Sound/3.MID"));
}

void TestSoundCommands::opensDeviceOnFirstPlay() {
    auto s = openBackend("dummy");
    // The close steps of windows whose music never played.
    s->mciExecute("STOP " + sp_ + "sound\\3.MID");
    s->mciSendString("status " + sp_ + "sound\\3.MID mode");
    QVERIFY(!audio::mixerFormat(nullptr, nullptr));
    s->mciExecute("play " + sp_ + "sound\\4.wav");
    QVERIFY(audio::mixerFormat(nullptr, nullptr));
}

void TestSoundCommands::replayDoesNotStack() {
    auto s = openBackend("dummy");
    const QString bell = sp_ + "sound\\xuanze.wav";
    s->mciExecute("play " + bell);
    QThread::msleep(150);
    const qint64 before = s->mciSendString("status " + bell + " position").toLongLong();
    for (int i = 0; i < 5; ++i)
        s->mciExecute("play " + bell); // like the hover sound on every mouse move
    QCOMPARE(Mix_Playing(-1), 1);
    QCOMPARE(s->mciSendString("status " + bell + " mode"), "playing");
    // It plays on rather than starting again.
    QVERIFY(s->mciSendString("status " + bell + " position").toLongLong() >= before);
    QVERIFY(before >= 100);

    // Once stopped, a play starts it from the beginning.
    s->mciExecute("stop " + bell);
    s->mciExecute("play " + bell);
    QVERIFY(s->mciSendString("status " + bell + " position").toLongLong() < before);
    QCOMPARE(Mix_Playing(-1), 1);
}

void TestSoundCommands::stopStopsOnlyThatFile() {
    auto s = openBackend("dummy");
    const QString bell = sp_ + "sound\\xuanze.wav";
    const QString tune = sp_ + "sound\\1.MID";
    // The tune first: loading the soundfont can take longer than the short
    // sounds last on a busy machine.
    s->mciExecute("play " + tune);
    s->mciExecute("play " + bell);
    s->mciSendString("play " + sp_ + "sound\\right.wav");
    QCOMPARE(Mix_Playing(-1), 2);
    QVERIFY(Mix_PlayingMusic());

    // Another spelling of the same file (case, separators) is the same device.
    s->mciExecute("STOP " + QString(bell).replace("xuanze", "XUANZE").replace('\\', '/'));
    QCOMPARE(s->mciSendString("status " + bell + " mode"), "stopped");
    QCOMPARE(s->mciSendString("status " + sp_ + "sound\\right.wav mode"), "playing");
    QCOMPARE(Mix_Playing(-1), 1);
    QVERIFY(Mix_PlayingMusic());

    s->mciExecute("stop " + tune);
    QVERIFY(!Mix_PlayingMusic());
    QCOMPARE(s->mciSendString("status " + tune + " mode"), "stopped");
    // A stop of something that is not playing, or does not exist, changes nothing.
    s->mciExecute("STOP " + tune);
    s->mciExecute("stop " + sp_ + "sound\\2.mid");
    QCOMPARE(Mix_Playing(-1), 1);
}

void TestSoundCommands::oneTuneAtATime() {
    auto s = openBackend("dummy");
    const QString first = sp_ + "sound\\1.MID";
    const QString second = sp_ + "sound\\3.MID";
    s->mciExecute("play " + first);
    QCOMPARE(s->mciSendString("status " + first + " mode"), "playing");
    s->mciExecute("play " + second);
    QCOMPARE(s->mciSendString("status " + first + " mode"), "stopped");
    QCOMPARE(s->mciSendString("status " + second + " mode"), "playing");
    // Stopping the tune that was replaced leaves the one that plays alone.
    s->mciExecute("STOP " + first);
    QVERIFY(Mix_PlayingMusic());
    s->mciExecute("STOP " + second);
    QVERIFY(!Mix_PlayingMusic());
}

void TestSoundCommands::openedDevice() {
    auto s = openBackend("dummy");
    const QString bell = dir_.filePath("sound/xuanze.wav");
    s->mciSendString("Open " + bell + " ALIAS wav7 TYPE Waveaudio wait");
    QCOMPARE(s->mciSendString("Status Wav7 length"), "2600");
    QCOMPARE(s->mciSendString("Status Wav7 mode"), "stopped");
    // A second open under the same alias is refused and leaves the first.
    s->mciSendString("Open " + dir_.filePath("sound/4.wav") + " ALIAS WAV7 TYPE Waveaudio wait");
    QCOMPARE(s->mciSendString("Status Wav7 length"), "2600");

    s->mciSendString("Play Wav7");
    QThread::msleep(120);
    s->mciSendString("Pause Wav7");
    QCOMPARE(s->mciSendString("Status Wav7 mode"), "paused");
    const QString paused = s->mciSendString("Status Wav7 position");
    QVERIFY(paused.toLongLong() >= 100);
    QThread::msleep(80);
    QCOMPARE(s->mciSendString("Status Wav7 position"), paused);
    s->mciSendString("Play Wav7");
    QCOMPARE(s->mciSendString("Status Wav7 mode"), "playing");
    QVERIFY(s->mciSendString("Status Wav7 position").toLongLong() >= paused.toLongLong());

    s->mciSendString("Seek Wav7 to 1500");
    QCOMPARE(s->mciSendString("Status Wav7 mode"), "stopped");
    QCOMPARE(s->mciSendString("Status Wav7 position"), "1500");
    QCOMPARE(Mix_Playing(-1), 0);
    s->mciSendString("Play Wav7");
    QVERIFY(s->mciSendString("Status Wav7 position").toLongLong() >= 1500);

    const QString tune = "\"" + dir_.filePath("sound/1.mid") + "\"";
    s->mciSendString("Open " + tune + " ALIAS mid41 TYPE Sequencer wait");
    const qint64 length = s->mciSendString("Status mid41 length").toLongLong();
    QVERIFY2(length >= 30000 && length <= 90000, qPrintable(QString::number(length)));

    s->mciSendString("Close Wav7");
    QCOMPARE(Mix_Playing(-1), 0);
    QCOMPARE(s->mciSendString("Status Wav7 mode"), "");
    s->mciSendString("close all");
    QCOMPARE(s->mciSendString("Status mid41 length"), "");
}

void TestSoundCommands::playWaitReturnsAtTheEnd() {
    auto s = openBackend("dummy");
    const QString chime = sp_ + "sound\\right.wav";
    QElapsedTimer t;
    t.start();
    s->mciSendString("play " + chime + " wait");
    const qint64 took = t.elapsed();
    QVERIFY2(took >= 850 && took < 2000, qPrintable(QString::number(took)));
    QCOMPARE(s->mciSendString("status " + chime + " mode"), "stopped");
}

void TestSoundCommands::rendersAudibleOutput_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("MIDI") << "sound\\1.MID";
    QTest::newRow("wave") << "sound\\right.wav";
}

void TestSoundCommands::rendersAudibleOutput() {
    QFETCH(QString, file);
    QTemporaryDir out;
    const QString raw = out.filePath("out.raw");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(raw));
    {
        auto s = openBackend("disk");
        s->mciExecute("play " + sp_ + file);
        QThread::msleep(900); // the disk driver writes in real time
        audio::closeMixer();
    }
    QFile f(raw);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pcm = f.readAll();
    QVERIFY2(pcm.size() >= 44100 * 4 / 2, qPrintable(QString::number(pcm.size()))); // >= 0.5 s
    const double level = rms(pcm);
    QVERIFY2(level > 0.005, qPrintable(QString::number(level)));
    QVERIFY2(level < 0.5, qPrintable(QString::number(level)));
}

void TestSoundCommands::noDeviceIsSilent() {
    auto s = openBackend("no-such-driver");
    s->mciExecute("play " + sp_ + "sound\\1.MID");
    QCOMPARE(s->mciSendString("play " + sp_ + "sound\\right.wav"), "");
    QCOMPARE(s->mciSendString("status " + sp_ + "sound\\1.MID mode"), "");
    s->mciExecute("STOP " + sp_ + "sound\\1.MID");
    QVERIFY(!audio::ensureMixer());
    QCOMPARE(audio::reserveChannel(), -1);
}

void TestSoundCommands::openingTheOutputLeavesTerminationSignalsAlone() {
    // As the program starts: nobody handles the two signals (the test library
    // does, so its handlers are set aside meanwhile).
    struct sigaction plain = {}, saved[2];
    plain.sa_handler = SIG_DFL;
    const int numbers[] = {SIGINT, SIGTERM};
    audio::closeMixer();
    for (int i = 0; i < 2; ++i)
        QCOMPARE(sigaction(numbers[i], &plain, &saved[i]), 0);
    const bool opened = audio::ensureMixer();
    QList<bool> untouched;
    for (int i = 0; i < 2; ++i) {
        struct sigaction now = {};
        sigaction(numbers[i], &saved[i], &now);
        untouched << (now.sa_handler == SIG_DFL);
    }
    QVERIFY(opened);
    // SDL would otherwise catch them for its event queue: the program could
    // no longer be ended by a logout or kill once a sound had played.
    QCOMPARE(untouched, (QList<bool>{true, true}));
}

QTEST_APPLESS_MAIN(TestSoundCommands)
#include "tst_soundcommands.moc"
