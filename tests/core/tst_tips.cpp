// The tips file: line ends, empty lines, GBK and UTF-8, where the file is
// found (the program's folder, any case of its name, never the current
// directory), the random pick, the full view's text, and the delivered file.

#include "utilities/tips.h"

#include "platform/ansitext.h"
#include "store/paths.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace yz;
using namespace yz::utilities;

namespace {

QByteArray gbk(const QString& s) {
    QStringEncoder e("GBK");
    return e.encode(s);
}

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs with the current directory set to `dir`, then puts it back.
struct InFolder {
    explicit InFolder(const QString& dir) : before(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~InFolder() { QDir::setCurrent(before); }
    QString before;
};

} // namespace

class TestTips : public QObject {
    Q_OBJECT
private slots:
    void init() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { setProgramFolder({}); }

    void parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("tips");
        const QString a = QStringLiteral("学习历史，先理时间轴。"),
                      b = QStringLiteral("材料题先读设问。");
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("CR alone") << QByteArray("one\rtwo\r") << QStringList{"one", "two"};
        QTest::newRow("LF alone, a file written on Linux")
            << QByteArray("one\ntwo\nthree\n") << QStringList{"one", "two", "three"};
        QTest::newRow("mixed ends")
            << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("CR then CR LF: an empty tip between")
            << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("empty lines are tips")
            << QByteArray("a\r\n\r\n\r\nb\r\n") << QStringList{"a", "", "", "b"};
        QTest::newRow("last line without an end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("one line, no end") << QByteArray("only") << QStringList{"only"};
        QTest::newRow("a line end alone is one empty tip") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("blanks are kept") << QByteArray("  a b \r\n") << QStringList{"  a b "};
        QTest::newRow("GBK, CR LF") << gbk(a + "\r\n" + b + "\r\n") << QStringList{a, b};
        QTest::newRow("GBK, LF") << gbk(a + "\n" + b) << QStringList{a, b};
        QTest::newRow("UTF-8 without BOM") << (a + "\r\n" + b).toUtf8() << QStringList{a, b};
        QTest::newRow("UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBF") + (a + "\n" + b + "\n").toUtf8() << QStringList{a, b};
        QTest::newRow("UTF-8 beyond the BMP")
            << QStringLiteral("𠀀字\r\n").toUtf8() << QStringList{QStringLiteral("𠀀字")};
        // Notepad's "Unicode" and "Unicode big endian": told by the byte-order mark.
        const auto utf16 = [](const QString& text, QStringConverter::Encoding e) {
            QStringEncoder enc(e, QStringEncoder::Flag::WriteBom);
            return QByteArray(enc.encode(text));
        };
        QTest::newRow("UTF-16LE with BOM")
            << utf16(a + "\r\n" + b + "\r\n", QStringConverter::Utf16LE) << QStringList{a, b};
        QTest::newRow("UTF-16BE with BOM")
            << utf16(a + "\r\n" + b, QStringConverter::Utf16BE) << QStringList{a, b};
        QTest::newRow("UTF-16LE, ASCII only")
            << utf16("one\r\ntwo\r\n", QStringConverter::Utf16LE) << QStringList{"one", "two"};
        QTest::newRow("UTF-16LE beyond the BMP")
            << utf16(QStringLiteral("𠀀字\n"), QStringConverter::Utf16LE)
            << QStringList{QStringLiteral("𠀀字")};
        QTest::newRow("UTF-16LE cut inside a character: the rest is marked, not dropped")
            << utf16(QStringLiteral("秦汉"), QStringConverter::Utf16LE).chopped(1)
            << QStringList{QStringLiteral("秦") + QChar(QChar::ReplacementCharacter)};
        QTest::newRow("UTF-16LE BOM alone") << QByteArray("\xFF\xFE") << QStringList{};
        // Found by fuzz_tips: a second mark was dropped as well.
        QTest::newRow("UTF-16LE with two marks")
            << QByteArray("\xFF\xFE\xFF\xFE"
                          "a\0",
                          6)
            << QStringList{QStringLiteral("\uFEFFa")};
        // Found by fuzz_tips: half a character alone after the mark was dropped.
        QTest::newRow("UTF-16LE BOM and half a character")
            << QByteArray("\xFF\xFE\xFF") << QStringList{QString(QChar(QChar::ReplacementCharacter))};
        // Found by fuzz_tips: a GBK lead byte at the very end was dropped.
        QTest::newRow("GBK cut inside its last character: marked, not dropped")
            << gbk(QStringLiteral("砚舟")).chopped(1)
            << QStringList{QStringLiteral("砚") + QChar(QChar::ReplacementCharacter)};
        QTest::newRow("a lone GBK lead byte")
            << QByteArray("\x8E") << QStringList{QString(QChar(QChar::ReplacementCharacter))};
        // 砚舟 in GBK happens to be no UTF-8 at all; 中文 in GBK neither.
        QTest::newRow("GBK that UTF-8 refuses")
            << gbk(QStringLiteral("砚舟书斋")) << QStringList{"砚舟书斋"};
    }
    void parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, tips);
        QCOMPARE(parseTips(bytes), tips);
    }

    void missingFile() {
        QTemporaryDir dir;
        QVERIFY(!readTips(QString()));
        QVERIFY(!readTips(dir.filePath("data/tipofday.dat")));
        // A folder of that name is no file.
        QVERIFY(QDir(dir.path()).mkpath("data/tipofday.dat"));
        QVERIFY(!readTips(dir.filePath("data/tipofday.dat")));
    }

    void unreadableFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("tips.dat");
        write(path, "a\r\n");
        QFile(path).setPermissions({});
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
        QVERIFY(!readTips(path));
    }

    void bothSpellingsFindTheFile_data() {
        QTest::addColumn<QString>("onDisk");
        QTest::newRow("as the full view spells it") << "data/tipofday.dat";
        QTest::newRow("as the load spells it") << "data/TIPOFDAY.DAT";
        QTest::newRow("another case, folder too") << "Data/TipOfDay.Dat";
    }
    void bothSpellingsFindTheFile() {
        QFETCH(QString, onDisk);
        QTemporaryDir dir;
        write(dir.filePath(onDisk), "tip\r\n");
        setProgramFolder(dir.path());
        const QString file = QDir::toNativeSeparators(dir.filePath(onDisk));
        QCOMPARE(programFile(kTipsFileAtLoad), file);
        QCOMPARE(programFile(kTipsFileInFullView), file);
        QCOMPARE(readTips(programFile(kTipsFileAtLoad)), QStringList{"tip"});
        QCOMPARE(readFullView(), QString("tip\n"));
    }

    void neverFromTheCurrentDirectory() {
        QTemporaryDir program, elsewhere;
        write(elsewhere.filePath("data/tipofday.dat"), "from the current directory\r\n");
        QVERIFY(QDir(program.path()).mkpath("data"));
        setProgramFolder(program.path());
        InFolder cwd(elsewhere.path());
        QVERIFY(!readTips(programFile(kTipsFileAtLoad)));
        QCOMPARE(readFullView(), QString());
    }

    void pick_data() {
        QTest::addColumn<double>("r");
        QTest::addColumn<qlonglong>("count");
        QTest::addColumn<int>("number");
        QTest::newRow("0 gives the first") << 0.0 << 6LL << 1;
        QTest::newRow("half of six") << 0.5 << 6LL << 4;
        QTest::newRow("just under a step") << 1.0 / 6 - 1e-12 << 6LL << 1;
        QTest::newRow("just under 1 gives the last") << std::nextafter(1.0, 0.0) << 6LL << 6;
        QTest::newRow("just under 1, a huge list, no overshoot")
            << std::nextafter(1.0, 0.0) << 2147483647LL << 2147483647;
        QTest::newRow("one tip, any draw") << 0.999 << 1LL << 1;
        QTest::newRow("empty list") << 0.7 << 0LL << 1;
    }
    void pick() {
        QFETCH(double, r);
        QFETCH(qlonglong, count);
        QFETCH(int, number);
        QCOMPARE(pickTipNumber(r, count), number);
    }

    void everyTipEquallyLikely() {
        // Draws spread evenly over [0, 1) land on every tip the same number of times.
        const int count = 7, draws = 7 * 1000;
        QList<int> hits(count + 1, 0);
        for (int k = 0; k < draws; ++k) {
            const int n = pickTipNumber((k + 0.5) / draws, count);
            QVERIFY(n >= 1 && n <= count);
            ++hits[n];
        }
        QCOMPARE(hits[0], 0);
        for (int n = 1; n <= count; ++n)
            QCOMPARE(hits[n], draws / count);
    }

    void fullViewCreatesAMissingFileOnlyInTheDataFolder() {
        QTemporaryDir program, elsewhere;
        QVERIFY(QDir(program.path()).mkpath("data"));
        setProgramFolder(program.path());
        InFolder cwd(elsewhere.path());
        QCOMPARE(readFullView(), QString());
        QVERIFY(QFileInfo(program.filePath("data/tipofday.dat")).isFile());
        QCOMPARE(QFileInfo(program.filePath("data/tipofday.dat")).size(), 0);
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void fullViewWithoutADataFolderCreatesNothing() {
        QTemporaryDir program, elsewhere;
        setProgramFolder(program.path());
        InFolder cwd(elsewhere.path());
        QCOMPARE(readFullView(), QString());
        QVERIFY(QDir(program.path()).isEmpty());
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void fullViewText() {
        QTemporaryDir program;
        write(program.filePath("data/tipofday.dat"), gbk(QStringLiteral("甲\r\n\r\n乙\r丙\n")));
        setProgramFolder(program.path());
        QCOMPARE(readFullView(), QStringLiteral("甲\n\n乙\n丙\n"));
    }

    void deliveredFilesAreGbkWithCrLf_data() {
        QTest::addColumn<QString>("delivered");
        QTest::addColumn<QString>("source");
        QTest::newRow("tips") << YZ_GENERATED_DIR "/data/tipofday.dat"
                              << YZ_SOURCE_DIR "/content/tipofday.dat";
        QTest::newRow("readme") << YZ_GENERATED_DIR "/readme.txt"
                                << YZ_SOURCE_DIR "/dist/readme.txt";
    }
    void deliveredFilesAreGbkWithCrLf() {
        QFETCH(QString, delivered);
        QFETCH(QString, source);
        QFile d(delivered), s(source);
        QVERIFY2(d.open(QIODevice::ReadOnly), qPrintable(delivered));
        QVERIFY(s.open(QIODevice::ReadOnly));
        const QByteArray bytes = d.readAll();
        const QString text = QString::fromUtf8(s.readAll());
        QVERIFY(!isUtf8(bytes)); // Chinese text in GBK
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        const qsizetype crlf = bytes.count("\r\n");
        QVERIFY(crlf > 0);
        QCOMPARE(bytes.count('\r'), crlf);
        QCOMPARE(bytes.count('\n'), crlf);
        QStringDecoder gbkDecoder("GBK");
        const QString back = gbkDecoder.decode(bytes);
        QVERIFY(!gbkDecoder.hasError());
        QCOMPARE(back, QString(text).replace("\r\n", "\n").replace("\n", "\r\n"));
        if (delivered.endsWith("tipofday.dat"))
            QCOMPARE(parseTips(bytes), splitTips(text));
    }
};

QTEST_APPLESS_MAIN(TestTips)
#include "tst_tips.moc"
