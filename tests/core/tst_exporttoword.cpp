// Export to the word processor: the .docx is read back with libzip and its
// document part must hold the text exactly, one paragraph per line.

#include "platform/docxwriter.h"
#include "platform/doubles.h"
#include "reading/exporttoword.h"
#include "zipentry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace yz;

namespace {

// The paragraphs of word/document.xml as lines; nullopt when it is not well-formed.
std::optional<QStringList> paragraphs(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    QStringList out;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"p")
            out << QString();
        else if (r.isStartElement() && r.name() == u"tab")
            out.last() += u'\t';
        else if (r.isStartElement() && r.name() == u"t")
            out.last() += r.readElementText();
    }
    if (r.hasError())
        return std::nullopt;
    return out;
}

} // namespace

class TestExportToWord : public QObject {
    Q_OBJECT
private slots:
    void documentHoldsTextExactly_data();
    void documentHoldsTextExactly();
    void existingFileIsNotOverwritten();
    void eachExportMakesNewFileAndApplication();
    void theUserIsToldWhereTheFileWent_data();
    void theUserIsToldWhereTheFileWent();

private:
    QTemporaryDir dir_;
};

void TestExportToWord::documentHoldsTextExactly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("Chinese") << QStringLiteral("砚舟书斋：登高望远，开阔眼界。")
                             << QStringList{QStringLiteral("砚舟书斋：登高望远，开阔眼界。")};
    QTest::newRow("outside the BMP")
        << QStringLiteral("𠀀𪚥 《𡃁》 😀") << QStringList{QStringLiteral("𠀀𪚥 《𡃁》 😀")};
    QTest::newRow("XML specials") << QStringLiteral(R"(<a href="x">&amp; 'q' ]]> </w:t>)")
                                  << QStringList{
                                         QStringLiteral(R"(<a href="x">&amp; 'q' ]]> </w:t>)")};
    QTest::newRow("every kind of line end")
        << QStringLiteral("一\r\n二\n三\r四") << QStringList{"一", "二", "三", "四"};
    QTest::newRow("blank lines, tabs, outer blanks")
        << QStringLiteral("  前导\t\t制表\r\n\r\n末尾  \r\n")
        << QStringList{QStringLiteral("  前导\t\t制表"), QString(), QStringLiteral("末尾  "),
                       QString()};
    QTest::newRow("empty") << QString() << QStringList{QString()};
    // XML 1.0 has no way to carry these controls at all.
    QTest::newRow("control characters dropped") << QStringLiteral("a\x01"
                                                                  "b\x1f"
                                                                  "c")
                                                << QStringList{QStringLiteral("abc")};

    QString big;
    QStringList bigLines;
    for (int i = 0; big.size() < 100000; ++i) {
        const QString line = QStringLiteral("第%1段：秦始皇统一六国 & <郡县制> 𠀀").arg(i);
        bigLines << line;
        big += line + QStringLiteral("\r\n");
    }
    bigLines << QString();
    QTest::newRow("100,000 characters") << big << bigLines;
}

void TestExportToWord::documentHoldsTextExactly() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    const QString path = newExportPath(dir_.path());
    QVERIFY(writeDocx(path, text));
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
                             "word/styles.xml"}) {
        const auto data = test::zipEntry(path, part);
        QVERIFY2(data, part);
        QXmlStreamReader r(*data);
        while (!r.atEnd())
            r.readNext();
        QVERIFY2(!r.hasError(), part);
    }
    const auto xml = test::zipEntry(path, "word/document.xml");
    QVERIFY(xml);
    const auto got = paragraphs(*xml);
    QVERIFY(got);
    QCOMPARE(got->size(), lines.size());
    QCOMPARE(*got, lines);
    QVERIFY(QFile::remove(path));
}

void TestExportToWord::existingFileIsNotOverwritten() {
    const QString path = dir_.filePath(QStringLiteral("taken.docx"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    QVERIFY(!writeDocx(path, QStringLiteral("文字")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("mine"));
}

void TestExportToWord::eachExportMakesNewFileAndApplication() {
    QTemporaryDir folder;
    auto* word = new doubles::RecordingWordProcessor;
    services().word.reset(word);

    ExportToWord(QStringLiteral("第一篇"), folder.path());
    const auto first = WordApp;
    ExportToWord(QStringLiteral("第二篇"), folder.path());

    QCOMPARE(word->opened.size(), 2);
    QVERIFY(word->opened[0] != word->opened[1]);
    QVERIFY(first && WordApp && first != WordApp);
    QCOMPARE(first->document, word->opened[0]);
    QCOMPARE(WordApp->document, word->opened[1]);
    QCOMPARE(paragraphs(*test::zipEntry(word->opened[0], "word/document.xml")),
             QStringList{"第一篇"});
    QCOMPARE(paragraphs(*test::zipEntry(word->opened[1], "word/document.xml")),
             QStringList{"第二篇"});
    services().word.reset();
}

void TestExportToWord::theUserIsToldWhereTheFileWent_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("wordProcessor");
    QTest::newRow("opened") << true << true;
    QTest::newRow("no word processor: the file stays") << true << false;
    QTest::newRow("folder refuses the file") << false << true;
}

// The file stays where it was written, opened or not, and the message names it;
// without a word processor the message says that none could open it.
void TestExportToWord::theUserIsToldWhereTheFileWent() {
    QFETCH(bool, writable);
    QFETCH(bool, wordProcessor);
    QTemporaryDir dir;
    // A file where the folder should be: nothing can be written inside.
    const QString folder = writable ? dir.path() : dir.filePath(QStringLiteral("不是文件夹"));
    if (!writable) {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    auto* word = new doubles::RecordingWordProcessor;
    word->answer = wordProcessor;
    services().word.reset(word);

    const WordExport result = ExportToWord(QStringLiteral("文字"), folder);
    const QString message = exportMessage(result);
    QCOMPARE(result.folder, folder);
    QCOMPARE(result.opened, writable && wordProcessor);
    if (!writable) {
        QVERIFY(result.path.isEmpty());
        QVERIFY(word->opened.isEmpty());
        QCOMPARE(message, QStringLiteral("^_^ 导出失败：无法在“") +
                              QDir::toNativeSeparators(folder) +
                              QStringLiteral("”里保存Word文档。"));
        services().word.reset();
        return;
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(result.path).fileName()});
    QCOMPARE(paragraphs(*test::zipEntry(result.path, "word/document.xml")), QStringList{"文字"});
    QCOMPARE(word->opened, QStringList{result.path});
    QCOMPARE(WordApp->document, wordProcessor ? result.path : QString());
    const QString saved =
        QStringLiteral("已导出为Word文档，保存在：\n") + QDir::toNativeSeparators(result.path);
    QCOMPARE(message, wordProcessor ? saved
                                    : QStringLiteral("^_^ ") + saved +
                                          QStringLiteral("\n这台电脑上没有能打开它的文字处理软件，"
                                                         "可以把它复制到装有Word的电脑上打开。"));
    services().word.reset();
}

QTEST_GUILESS_MAIN(TestExportToWord)
#include "tst_exporttoword.moc"
