// The sound folder that the build makes (tools/gensounds.cpp), and the MIDI
// reader that the sound back-end takes tune lengths from.

#include "platform/smf.h"

#include <QFile>
#include <QtTest>

#include <cmath>

namespace {

QString generated(const QString& name) {
    return QStringLiteral(YZ_GENERATED_DIR "/sound/") + name;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 le(const QByteArray& b, qsizetype at, int n) {
    quint32 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | quint8(b[at + i]);
    return v;
}

struct Wave {
    bool pcm16 = false;
    int channels = 0;
    int rate = 0;
    double seconds = 0;
    double peak = 0; // of full scale
};

// Walks the RIFF chunks of a wave file; the data chunk must lie whole in the file.
Wave readWave(const QByteArray& b) {
    Wave w;
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE" ||
        le(b, 4, 4) != b.size() - 8)
        return w;
    int bits = 0, format = 0;
    for (qsizetype p = 12; p + 8 <= b.size();) {
        const QByteArray id = b.mid(p, 4);
        const qsizetype size = le(b, p + 4, 4);
        if (p + 8 + size > b.size())
            return {};
        if (id == "fmt ") {
            format = int(le(b, p + 8, 2));
            w.channels = int(le(b, p + 10, 2));
            w.rate = int(le(b, p + 12, 4));
            bits = int(le(b, p + 22, 2));
        } else if (id == "data" && w.rate > 0 && w.channels > 0) {
            w.pcm16 = format == 1 && bits == 16;
            w.seconds = double(size) / (2.0 * w.channels * w.rate);
            const auto* s = reinterpret_cast<const qint16*>(b.constData() + p + 8);
            for (qsizetype i = 0; i < size / 2; ++i)
                w.peak = std::max(w.peak, std::abs(double(s[i])) / 32768.0);
        }
        p += 8 + size + (size & 1);
    }
    return w;
}

// A hand-made SMF: division 96; tempo 120 (500000 us a quarter) for the first
// quarter, then 240; the note runs two quarters, so it lasts 500 + 250 ms.
QByteArray twoTempoFile() {
    const QByteArray conductor = QByteArray::fromHex("00ff510307a120"
                                                     "60ff510303d090"
                                                     "60ff2f00");
    const QByteArray notes = QByteArray::fromHex("00c049"
                                                 "00904540"
                                                 "8140804500"
                                                 "00ff2f00");
    auto chunk = [](const QByteArray& body) {
        QByteArray c("MTrk");
        for (int i = 3; i >= 0; --i)
            c.append(char(body.size() >> (8 * i)));
        return c + body;
    };
    return QByteArray::fromHex("4d546864000000060001000200"
                               "60") +
           chunk(conductor) + chunk(notes);
}

} // namespace

class TestSoundFiles : public QObject {
    Q_OBJECT

private slots:
    void smfReader_data();
    void smfReader();
    void tunes_data();
    void tunes();
    void effects_data();
    void effects();
};

void TestSoundFiles::smfReader_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("lengthMs");
    const QByteArray good = twoTempoFile();
    QTest::newRow("tempo change") << good << true << qint64(750);
    QTest::newRow("cut short") << good.left(good.size() - 3) << false << qint64(0);
    QTest::newRow("track count wrong")
        << QByteArray(good).replace(11, 1, "\x03") << false << qint64(0);
    QTest::newRow("not midi") << QByteArray("RIFF\0\0\0\0WAVE", 12) << false << qint64(0);
    // Standard MIDI files also come with SMPTE timing: 25 frames of 40 ticks is 1 ms a tick.
    QTest::newRow("SMPTE division")
        << QByteArray(good).replace(12, 2, QByteArray::fromHex("e728")) << true << qint64(192);
}

void TestSoundFiles::smfReader() {
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);
    QFETCH(qint64, lengthMs);
    const auto info = yz::smf::read(file);
    QCOMPARE(info.valid, valid);
    if (valid) {
        QCOMPARE(info.lengthMs, lengthMs);
        QCOMPARE(info.noteOns, 1);
    }
}

void TestSoundFiles::tunes_data() {
    QTest::addColumn<QString>("name");
    // Names exactly as the program's commands spell them.
    for (const char* n : {"1.MID", "3.MID", "4.mid", "7.mid", "8.mid", "9.mid"})
        QTest::newRow(n) << QString(n);
}

void TestSoundFiles::tunes() {
    QFETCH(QString, name);
    const QByteArray bytes = readAll(generated(name));
    QVERIFY2(!bytes.isEmpty(), qPrintable(generated(name)));
    const auto info = yz::smf::read(bytes);
    QVERIFY(info.valid);
    QCOMPARE(info.format, 1);
    QVERIFY(info.tracks >= 2);
    QVERIFY2(info.lengthMs >= 30000 && info.lengthMs <= 90000,
             qPrintable(QString::number(info.lengthMs)));
    // A tune, not a few stray notes: at least two notes a second.
    QVERIFY2(info.noteOns >= info.lengthMs / 500, qPrintable(QString::number(info.noteOns)));
}

void TestSoundFiles::effects_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");
    QTest::newRow("hover tick") << "4.wav" << 0.02 << 0.15;
    QTest::newRow("click") << "5.wav" << 0.03 << 0.3;
    QTest::newRow("right") << "right.wav" << 0.3 << 1.5;
    QTest::newRow("error") << "error.wav" << 0.2 << 1.0;
    QTest::newRow("time up") << "xuanze.wav" << 1.0 << 4.0;
    QTest::newRow("farewell") << "wbye.wav" << 0.8 << 4.0;
}

void TestSoundFiles::effects() {
    QFETCH(QString, name);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);
    const Wave w = readWave(readAll(generated(name)));
    QVERIFY(w.pcm16);
    QVERIFY(w.channels >= 1 && w.channels <= 2);
    QVERIFY(w.rate >= 22050);
    QVERIFY2(w.seconds >= minSeconds && w.seconds <= maxSeconds,
             qPrintable(QString::number(w.seconds)));
    // Clearly audible, never clipped.
    QVERIFY2(w.peak >= 0.2 && w.peak < 0.99, qPrintable(QString::number(w.peak)));
}

QTEST_APPLESS_MAIN(TestSoundFiles)
#include "tst_soundfiles.moc"
