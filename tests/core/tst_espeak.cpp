// The real speech back-end: espeak-ng's Mandarin voice rendered to a WAV file
// and measured, and texts played through SDL's dummy audio driver.

#include "platform/speech.h"
#include "platform/speech_espeak.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace yz;

namespace {

const QString kSentence = QStringLiteral("秦始皇统一六国，建立了中央集权的国家。");

std::optional<VoiceToken> firstMandarin() {
    for (const VoiceToken& v : espeakVoices())
        if (v.isMandarin())
            return v;
    return std::nullopt;
}

void writeWav(const QString& path, const SpokenText& s) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const quint32 dataBytes = quint32(s.samples.size() * 2);
    auto u32 = [&](quint32 v) {
        v = qToLittleEndian(v);
        f.write(reinterpret_cast<const char*>(&v), 4);
    };
    auto u16 = [&](quint16 v) {
        v = qToLittleEndian(v);
        f.write(reinterpret_cast<const char*>(&v), 2);
    };
    f.write("RIFF");
    u32(36 + dataBytes);
    f.write("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(s.sampleRate));
    u32(quint32(s.sampleRate) * 2);
    u16(2);
    u16(16);
    f.write("data");
    u32(dataBytes);
    for (short v : s.samples)
        u16(quint16(v));
}

} // namespace

class TestEspeak : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mandarinVoiceIsListed();
    void chineseSentenceRendersToPlausibleWav();
    void fasterRateIsShorter();
    void playedTextEndsItsStream();
    void queuedTextsOfTwoVoicesPlayInTurn();
    void purgeEndsCurrentTextAndDropsTheRest();

private:
    VoiceToken mandarin_;
};

void TestEspeak::initTestCase() {
    if (espeakVoices().isEmpty())
        QSKIP("espeak-ng has no voice data on this machine");
    const auto m = firstMandarin();
    QVERIFY2(m, "espeak-ng-data without a Mandarin voice");
    mandarin_ = *m;
}

void TestEspeak::mandarinVoiceIsListed() {
    QCOMPARE(mandarin_.languages.first(), QStringLiteral("cmn"));
    QVERIFY(mandarin_.isChinese());
    QVERIFY2(mandarin_.description.contains(u"Mandarin") &&
                 mandarin_.description.endsWith(u"[cmn]"),
             qPrintable(mandarin_.description));
}

void TestEspeak::chineseSentenceRendersToPlausibleWav() {
    const auto spoken = espeakRender(kSentence, mandarin_.id, 3);
    QVERIFY(spoken);
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("sentence.wav"));
    writeWav(wav, *spoken);

    QFile f(wav);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.left(4), QByteArray("RIFF"));
    const int rate = qFromLittleEndian<qint32>(bytes.constData() + 24);
    const qsizetype count = (bytes.size() - 44) / 2;
    const auto* pcm = reinterpret_cast<const qint16*>(bytes.constData() + 44);
    double sum = 0;
    int peak = 0;
    qsizetype loud = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const int v = qFromLittleEndian(pcm[i]);
        sum += double(v) * v;
        peak = std::max(peak, std::abs(v));
        loud += std::abs(v) > 1000;
    }
    const double seconds = double(count) / rate;
    const double rms = std::sqrt(sum / double(std::max<qsizetype>(count, 1)));
    qInfo("%s: %.2f s at %d Hz, RMS %.0f, peak %d, %.0f%% of samples above 1000", qPrintable(wav),
          seconds, rate, rms, peak, 100.0 * double(loud) / double(count));
    // 19 syllables at rate 3 (about 1.4 times normal speed): a few seconds,
    // neither a click nor a minute of noise.
    QVERIFY2(seconds > 1.5 && seconds < 12.0, qPrintable(QString::number(seconds)));
    QVERIFY(rms > 300);
    QVERIFY(peak > 4000);
    QVERIFY(double(loud) / double(count) > 0.1);
}

void TestEspeak::fasterRateIsShorter() {
    const auto normal = espeakRender(kSentence, mandarin_.id, 0);
    const auto fast = espeakRender(kSentence, mandarin_.id, 10);
    QVERIFY(normal && fast);
    QVERIFY(fast->samples.size() < normal->samples.size() * 0.6);
    QVERIFY(!espeakRender(kSentence, QStringLiteral("no-such-voice"), 0));
}

void TestEspeak::playedTextEndsItsStream() {
    auto voice = speech().createVoice();
    if (!voice)
        QSKIP("no audio output (SDL_AUDIODRIVER=dummy expected)");
    QVERIFY(voice->setRate(3));
    QVERIFY(voice->setVoice(mandarin_));
    QSignalSpy ended(voice.get(), &Speech::EndStream);
    const auto rendered = espeakRender(QStringLiteral("登高望远"), mandarin_.id, 3);
    QVERIFY(rendered);
    const double seconds = double(rendered->samples.size()) / rendered->sampleRate;

    QElapsedTimer clock;
    clock.start();
    const int stream = voice->Speak(QStringLiteral("登高望远"), SVSFlagsAsync);
    QVERIFY(stream > 0);
    QVERIFY(ended.isEmpty()); // asynchronous: nothing ends inside Speak
    QVERIFY(ended.wait(int(seconds * 1000) + 10000));
    qInfo("played %.2f s of speech in %lld ms", seconds, clock.elapsed());
    QCOMPARE(ended.first().first().toInt(), stream);
    // The dummy driver consumes audio in real time, so the end follows the playing.
    QVERIFY(clock.elapsed() >= seconds * 1000 * 0.8);
}

void TestEspeak::queuedTextsOfTwoVoicesPlayInTurn() {
    auto first = speech().createVoice();
    auto second = speech().createVoice();
    if (!first || !second)
        QSKIP("no audio output");
    QVERIFY(first->setVoice(mandarin_));
    QSignalSpy firstEnded(first.get(), &Speech::EndStream);
    QSignalSpy secondEnded(second.get(), &Speech::EndStream);
    const QString a = QStringLiteral("唐朝"), b = QStringLiteral("宋朝");
    double seconds = 0;
    for (const QString& t : {a, b, a}) {
        const auto r = espeakRender(t, mandarin_.id, 0);
        QVERIFY(r);
        seconds += double(r->samples.size()) / r->sampleRate;
    }

    QElapsedTimer clock;
    clock.start();
    const int s1 = first->Speak(a, SVSFlagsAsync);
    const int s2 = first->Speak(b, SVSFlagsAsync);
    QCOMPARE(s2, s1 + 1);
    QVERIFY(second->Speak(a, SVSFlagsAsync) > 0); // the engine's default voice
    QTRY_COMPARE_WITH_TIMEOUT(secondEnded.size(), 1, 20000);
    // The second voice waited for both texts of the first.
    QCOMPARE(firstEnded.size(), 2);
    QCOMPARE(firstEnded.at(0).first().toInt(), s1);
    QCOMPARE(firstEnded.at(1).first().toInt(), s2);
    QVERIFY(clock.elapsed() >= seconds * 1000 * 0.7);
}

void TestEspeak::purgeEndsCurrentTextAndDropsTheRest() {
    auto voice = speech().createVoice();
    if (!voice)
        QSKIP("no audio output");
    QVERIFY(voice->setVoice(mandarin_));
    QSignalSpy ended(voice.get(), &Speech::EndStream);
    const int first = voice->Speak(kSentence + kSentence, SVSFlagsAsync);
    voice->Speak(kSentence, SVSFlagsAsync);
    QTest::qWait(300);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(voice->Speak(QString(), SVSFPurgeBeforeSpeak), 0);
    QVERIFY(ended.wait(2000));
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(ended.first().first().toInt(), first);
    QTest::qWait(1500);
    QCOMPARE(ended.size(), 1);
}

QTEST_GUILESS_MAIN(TestEspeak)
#include "tst_espeak.moc"
