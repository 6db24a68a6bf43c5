// The content format of the delivered material, and the material files the
// builder makes from content/.

#include "selftest/questionquery.h"
#include "store/contentformat.h"
#include "store/dataconnection.h"
#include "store/directconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QtTest>

using namespace yz;

class TestContent : public QObject {
    Q_OBJECT
private slots:
    void parsesFieldsAndBlocks() {
        const auto r = content::parse(
            QStringLiteral("# 注释\n\n====\n难度：一般\n属性: "
                           "中国古代史\n【内容】\n第一行\n\n第二行：有冒号\n【答案】\nA\n\n\n"
                           "====\r\n标题：秦\r\n【内容】\r\n====不是正文\r\n"));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(int(r.records.size()), 3);
        std::vector<int> recordLines; // the "====" lines
        for (const auto& l : r.lines)
            recordLines.push_back(l.record);
        QCOMPARE(recordLines, (std::vector<int>{3, 14, 17}));
        QCOMPARE(r.records[0].value("难度"), QString("一般"));
        QCOMPARE(r.records[0].value("属性"), QString("中国古代史"));
        QCOMPARE(r.records[0].value("内容"), QString("第一行\n\n第二行：有冒号"));
        QCOMPARE(r.records[0].value("答案"), QString("A"));
        QCOMPARE(r.records[1].value("内容"), QString());
        QVERIFY(r.records[2].isEmpty());
    }

    void reportsTheFirstFaultWithItsLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("text before a record") << "标题：秦\n"
                                              << "line 1: text before the first record";
        QTest::newRow("line without colon") << "====\n只是一行字\n"
                                            << "line 2: expected 字段：值 or 【字段】";
        QTest::newRow("field twice") << "====\n标题：一\n标题：二\n"
                                     << "line 3: field 标题 given twice";
    }
    void reportsTheFirstFaultWithItsLine() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(content::parse(text).error, error);
    }

    void recordsAndFieldsKeepTheirLines() {
        const auto r = content::parse(
            QStringLiteral("# 注释\n====\n标题：秦\n\n作者：司马迁\n【内容】\n一\n二\n====\n"));
        QCOMPARE(int(r.lines.size()), 2);
        QCOMPARE(r.lines[0].record, 2);
        QCOMPARE(r.lines[0].fields.value("标题"), 3);
        QCOMPARE(r.lines[0].fields.value("作者"), 5);
        QCOMPARE(r.lines[0].fields.value("内容"), 6);
        QCOMPARE(r.lines[1].record, 9);
        QVERIFY(r.lines[1].fields.isEmpty());
    }

    // Content files are UTF-8. The GBK bytes below were made with
    // `printf '标题：秦汉之际' | iconv -t GBK | xxd -p`, the others by hand.
    void decodeFindsTheFirstBadByte_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("words"); // empty: decodes
        QTest::newRow("UTF-8") << QByteArray("====\n标题：秦\n") << 0 << 0 << "";
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF====\n") << 0 << 0 << "";
        // Found by fuzz_content: only the first mark is dropped.
        QTest::newRow("two byte-order marks")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF====\n") << 0 << 0 << "";
        // 标题：秦汉之际 in GBK
        QTest::newRow("GBK")
            << QByteArray("====\n\xB1\xEA\xCC\xE2\xA3\xBA\xC7\xD8\xBA\xBA\xD6\xAE\xBC\xCA\n") << 2
            << 1 << "GBK";
        QTest::newRow("UTF-8 damaged after a character")
            << QByteArray("====\n标题：\xC7\xD8\n") << 2 << 4 << "0xC7";
        QTest::newRow("NUL byte") << QByteArray("====\n标题：秦\0汉\n", 22) << 2 << 5 << "NUL";
        QTest::newRow("UTF-16 file") << QByteArray("\xFF\xFE=\0=\0", 6) << 1 << 1 << "UTF-16";
        QTest::newRow("lone continuation byte") << QByteArray("ab\n\x80") << 2 << 1 << "0x80";
        QTest::newRow("overlong form of '/'") << QByteArray("\xC0\xAF") << 1 << 1 << "not UTF-8";
        QTest::newRow("encoded surrogate") << QByteArray("x\xED\xA0\x80") << 1 << 2 << "0xED";
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 1 << 1 << "0xF4";
        QTest::newRow("CR LF line ends") << QByteArray("====\r\n标题：秦\r\n") << 0 << 0 << "";
        // Lines that end in CR alone cannot be split: the file would read as
        // one line, all of it a comment.
        QTest::newRow("CR alone ends the lines")
            << QByteArray("# 注\r====\r标题：秦\r") << 1 << 4 << "carriage return";
        QTest::newRow("one CR alone among CR LF")
            << QByteArray("====\r\n标题：秦\r汉\r\n") << 2 << 5 << "carriage return";
        QTest::newRow("CR alone at the end")
            << QByteArray("====\n\r") << 2 << 1 << "carriage return";
        QTest::newRow("file ends inside a character")
            << QByteArray("秦\n汉\xE4\xB8") << 2 << 2 << "0xE4";
    }
    void decodeFindsTheFirstBadByte() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, words);
        const content::Decoded d = content::decode(bytes);
        if (words.isEmpty()) {
            QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
            const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
            QCOMPARE(d.text.toUtf8(), body);
            return;
        }
        QVERIFY2(d.error.contains(words), qPrintable(d.error));
        QCOMPARE(d.line, line);
        QCOMPARE(d.column, column);
        QVERIFY(d.text.isEmpty());
    }

    void writeAndParseRoundTrip() {
        std::vector<content::Record> records{
            {{"标题", "出师表"}, {"作者", "诸葛亮"}, {"内容", "先帝创业未半\n\n而中道崩殂"}},
            {{"标题", "空"}, {"内容", ""}}};
        const QString text = content::write(records, {"标题", "作者", "内容"}, {"内容"});
        const auto back = content::parse(text);
        QVERIFY(back.error.isEmpty());
        QCOMPARE(int(back.records.size()), 2);
        QCOMPARE(back.records[0], records[0]);
        QCOMPARE(back.records[1], records[1]);
    }

    // The delivered files hold every table, enough questions of each kind for
    // every difficulty and text book, and the quotation collection opens on 爱情篇.
    void deliveredMaterialHasEveryTable() {
        test::TestFolder folder(test::TestFolder::Delivered);
        auto& direct = DirectConnection::instance();
        for (const schema::Table& t : schema::tables()) {
            QVERIFY2(direct.count(dataFile(t.file), t.name), qPrintable(t.name));
            const int minimum = t.file == schema::kQuestionsFile ? 10 : 5;
            QVERIFY2(direct.storedCount() >= minimum, qPrintable(t.name));
        }
        for (const QString& table : {QString("选择题"), QString("材料题"), QString("问答题")})
            for (const QString& d : schema::difficulties())
                for (const QString& book : schema::questionTextbooks()) {
                    DataConnection c;
                    c.setDatabaseName(dataFile(schema::kQuestionsFile));
                    c.setRecordSource(QString("select * from %1 where 难度='%2' and 属性='%3'")
                                          .arg(table, d, book));
                    QVERIFY(c.refresh());
                    QVERIFY2(c.recordCount() > 0, qPrintable(table + d + book));
                    if (table == "选择题")
                        for (c.moveFirst(); !c.eof(); c.moveNext())
                            QVERIFY(schema::choiceAnswers().contains(c.value("答案").toString()));
                }
        DataConnection quotes;
        quotes.setDatabaseName(dataFile(schema::kMainFile));
        quotes.setRecordSource("名言佳句");
        QVERIFY(quotes.refresh());
        QCOMPARE(quotes.value("类别").toString(), QString("爱情篇"));
    }

    // Errors once found in the delivered texts: the right reading is there, the
    // wrong one nowhere in the table.
    void knownErrorsStayFixed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("wrong");
        QTest::newRow("1793 edict: trading houses at Macao") << schema::kQuestionsFile << "材料题"
                                                             << "在澳门开设洋行"
                                                             << "在广州开设洋行";
        // "罢黜百家，独尊儒术" is a later summary, not the emperor's words.
        QTest::newRow("Dong Zhongshu: asked what policy the emperor adopted")
            << schema::kQuestionsFile << "材料题"
            << "汉武帝采取了什么政策"
            << "被汉武帝概括为";
        QTest::newRow("过秦论") << schema::kClassicsFile << "古典名篇"
                                << "百万之众，叩关而攻秦"
                                << "百万之师";
        QTest::newRow("谏太宗十思疏") << schema::kClassicsFile << "古典名篇"
                                      << "岂取之易而守之难乎"
                                      << "岂其取之易而守之难乎";
    }
    void knownErrorsStayFixed() {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, right);
        QFETCH(QString, wrong);
        test::TestFolder folder(test::TestFolder::Delivered);
        DataConnection c;
        c.setDatabaseName(dataFile(file));
        c.setRecordSource(table);
        QVERIFY(c.refresh());
        int withRight = 0;
        for (c.moveFirst(); !c.eof(); c.moveNext()) {
            const QString text = c.value("内容").toString() + c.value("答案").toString();
            withRight += text.contains(right);
            QVERIFY2(!text.contains(wrong), qPrintable(wrong));
        }
        QVERIFY2(withRight > 0, qPrintable(right));
    }

    // Whatever text book, order and difficulty the user picks, each of the
    // self-test's queries draws questions from the delivered bank; both orders
    // draw the same number.
    void everySelfTestSelectionHasQuestions() {
        test::TestFolder folder(test::TestFolder::Delivered);
        DataConnection c;
        c.setDatabaseName(dataFile(schema::kQuestionsFile));
        for (int table = 0; table < 3; ++table)
            for (int category = 0; category < 4; ++category)
                for (int difficulty = 0; difficulty < 3; ++difficulty) {
                    int drawn[2] = {0, 0};
                    for (int order = 0; order < 2; ++order) {
                        c.setRecordSource(
                            selftest::questionQuery(table, {category, order, difficulty}));
                        QVERIFY2(c.refresh(), qPrintable(c.recordSource()));
                        drawn[order] = c.recordCount();
                        QVERIFY2(drawn[order] > 0, qPrintable(c.recordSource()));
                    }
                    QCOMPARE(drawn[1], drawn[0]);
                }
    }

    // Each text-book button of the step-by-step window finds terms; 全部教科书
    // finds every term, among them the one filed under no text book, which no
    // other button reaches.
    void everyTermFilterFindsTerms() {
        test::TestFolder folder(test::TestFolder::Delivered);
        DataConnection c;
        c.setDatabaseName(dataFile(schema::kMainFile));
        c.setRecordSource("select * from 名词 ");
        QVERIFY(c.refresh());
        const int all = c.recordCount();
        QVERIFY(DirectConnection::instance().count(dataFile(schema::kMainFile), "名词"));
        QCOMPARE(all, int(DirectConnection::instance().storedCount()));
        int filed = 0;
        for (const QString& book : schema::termTextbooks()) {
            c.setRecordSource(QString("select * from 名词 where 属性='%1'").arg(book));
            QVERIFY(c.refresh());
            QVERIFY2(c.recordCount() > 0, qPrintable(book));
            filed += c.recordCount();
        }
        QVERIFY2(all > filed,
                 qPrintable(QString("%1 terms, %2 under a text book").arg(all).arg(filed)));
    }

    // The quotation browser opens on the first record and names it 爱情篇 before
    // any pick; every category it lists holds its themed text. The study-method
    // browser lists one article per title.
    void browsersFindTheirRecords() {
        test::TestFolder folder(test::TestFolder::Delivered);
        DataConnection c;
        c.setDatabaseName(dataFile(schema::kMainFile));
        c.setRecordSource("名言佳句");
        QVERIFY(c.refresh());
        QVERIFY2(c.recordCount() >= 12, qPrintable(QString::number(c.recordCount())));
        QCOMPARE(c.value("类别").toString(), QString("爱情篇"));
        QStringList categories;
        for (; !c.eof(); c.moveNext()) {
            categories << c.value("类别").toString();
            QVERIFY2(c.value("内容").toString().count('\n') >= 29, qPrintable(categories.last()));
        }
        QCOMPARE(categories.removeDuplicates(), qsizetype(0));
        c.setRecordSource("学法考经");
        QVERIFY(c.refresh());
        QVERIFY(c.recordCount() >= 20);
    }
};

QTEST_GUILESS_MAIN(TestContent)
#include "tst_content.moc"
