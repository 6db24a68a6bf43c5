// A machine whose espeak-ng finds no voice data: the engine does not start,
// and the voice set-up of a reading window ends silently.

#include "platform/speech.h"
#include "platform/speech_espeak.h"
#include "reading/readaloud.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSpeechNoData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void setUpEndsSilently();

private:
    QTemporaryDir empty_;
};

void TestSpeechNoData::initTestCase() {
    // espeak-ng takes ESPEAK_DATA_PATH when it holds an espeak-ng-data folder;
    // this one is empty. Set before the engine's first (and only) start.
    QVERIFY(QDir(empty_.path()).mkdir(QStringLiteral("espeak-ng-data")));
    qputenv("ESPEAK_DATA_PATH", QFile::encodeName(empty_.path()));
}

void TestSpeechNoData::setUpEndsSilently() {
    QVERIFY(yz::espeakVoices().isEmpty());
    QVERIFY(!yz::espeakRender(QStringLiteral("砚舟"), QString(), 0));
    QVERIFY(!yz::speech().createVoice());

    yz::ReadAloud window({[] { return QStringLiteral("正文"); }});
    QVERIFY(!window.SetUpVoice()); // no warning either: the set-up ended before the check
    QVERIFY(!window.eVoice());
    QCOMPARE(window.toggle("朗读", "朗读", "停止", [] { return QStringLiteral("正文"); }),
             yz::ReadAloud::ToggleResult::Ignored);
}

QTEST_GUILESS_MAIN(TestSpeechNoData)
#include "tst_speechnodata.moc"
