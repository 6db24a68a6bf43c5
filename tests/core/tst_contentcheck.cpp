// The material check that the build runs over content/: one faulty record per
// rule with the message that names it, the records it must let through, the
// delivered material passing, and the check program stopping on a fault.

#include "store/contentcheck.h"
#include "store/schema.h"

#include <QProcess>

#include <optional>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace yz;

namespace {

const char* const kChoice = "yzdata2/选择题.txt";
const char* const kMaterial = "yzdata2/材料题.txt";
const char* const kTerms = "yzdata/名词.txt";
const char* const kTopics = "yzdata/专题.txt";
const char* const kArticles = "yzdata/砚舟.txt";
const char* const kClassics = "yzdata1/古典名篇.txt";

// An explanation of 40 characters or more that names the letter given.
QString explanation(const QString& letter) {
    return QStringLiteral("选%1。公元前221年，秦王嬴政灭齐，结束了春秋战国以来长期分裂割据的局面，"
                          "建立起统一的秦朝。")
        .arg(letter);
}

// A choice question in the content format, explained by default; the record
// starts on line 1 and takes 12 lines.
QByteArray choice(const QString& answer = "B",
                  const QString& content = "秦统一六国在\nA．公元前230年\nB．公元前221年\n"
                                           "C．公元前206年\nD．公元前202年",
                  const QString& difficulty = "一般", const QString& book = "中国古代史",
                  std::optional<QString> why = std::nullopt) {
    QString record = QStringLiteral("====\n难度：%1\n属性：%2\n答案：%3\n【内容】\n%4\n")
                         .arg(difficulty, book, answer, content);
    // A question whose answer is no letter is explained as if it were B: the
    // answer itself is the fault such a record shows.
    const QString text =
        why.value_or(explanation(QStringList{"A", "B", "C", "D"}.contains(answer) ? answer : "B"));
    if (!text.isNull())
        record += QStringLiteral("【解析】\n%1\n").arg(text);
    return record.toUtf8();
}

QByteArray explained(const QString& answer, const QString& why) {
    return choice(answer, "秦统一六国在\nA．公元前230年\nB．公元前221年\nC．公元前206年\nD．公元前202年",
                  "一般", "中国古代史", why);
}

// A material question with its sub-questions and answer lines.
QByteArray material(const QString& asked, const QString& answer) {
    return QStringLiteral("====\n难度：一般\n属性：中国古代史\n【内容】\n阅读材料。\n%1\n【答案】\n%2\n")
        .arg(asked, answer)
        .toUtf8();
}

// An essay question that states its total at the end.
QByteArray essay(const QString& asked, const QString& answer) {
    return QStringLiteral("====\n难度：一般\n属性：中国古代史\n【内容】\n%1\n【答案】\n%2\n")
        .arg(asked, answer)
        .toUtf8();
}

QByteArray article(const QString& title, const QString& author, const QString& source) {
    return QStringLiteral("====\n标题：%1\n作者：%2\n来源：%3\n更新：2005-03-18\n【内容】\n正文\n")
        .arg(title, author, source)
        .toUtf8();
}

QByteArray term(const QString& title, const QString& book) {
    return QStringLiteral("====\n标题：%1\n属性：%2\n【内容】\n解释\n").arg(title, book).toUtf8();
}

QString repeated(int n) {
    return QString(n, QChar(u'史'));
}

QStringList texts(const std::vector<content::Problem>& problems) {
    QStringList out;
    for (const auto& p : problems)
        out << p.text();
    return out;
}

} // namespace

class TestContentCheck : public QObject {
    Q_OBJECT
private slots:
    void findsFaultyRecords_data();
    void findsFaultyRecords();
    void folderSourcesMissingOrStray();
    void deliveredMaterialPasses();
    void checkProgramStopsOnAFault();
};

void TestContentCheck::findsFaultyRecords_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("problems");
    const QString stem = "秦统一六国在\n";

    QTest::newRow("sound choice question") << kChoice << choice() << QStringList();
    QTest::newRow("ASCII option dots")
        << kChoice << choice("A", stem + "A.甲\nB.乙\nC.丙\nD.丁") << QStringList();
    QTest::newRow("answer not a letter")
        << kChoice << choice("E")
        << QStringList{"yzdata2/选择题.txt:1: 答案: \"E\" is not one of A B C D"};
    // The self-test compares the answer exactly: a lower-case letter never scores.
    QTest::newRow("answer in lower case")
        << kChoice << choice("b")
        << QStringList{"yzdata2/选择题.txt:1: 答案: \"b\" is not one of A B C D"};
    QTest::newRow("answer of two letters")
        << kChoice << choice("AB")
        << QStringList{"yzdata2/选择题.txt:1: 答案: \"AB\" is not one of A B C D"};
    QTest::newRow("option missing") << kChoice << choice("B", stem + "A．甲\nB．乙\nC．丙")
                                    << QStringList{"yzdata2/选择题.txt:1: 内容: option D missing"};
    QTest::newRow("option after a blank in its line is no option")
        << kChoice << choice("B", stem + "A．甲\nB．乙\nC．丙 D．丁")
        << QStringList{"yzdata2/选择题.txt:1: 内容: option D missing"};
    QTest::newRow("option letter twice")
        << kChoice << choice("B", stem + "A．甲\nB．乙\nB．丙\nC．丙\nD．丁")
        << QStringList{"yzdata2/选择题.txt:1: 内容: option B given twice"};
    QTest::newRow("options repeat")
        << kChoice << choice("B", stem + "A．甲\nB．乙\nC．丙\nD．乙 ")
        << QStringList{"yzdata2/选择题.txt:1: 内容: options B and D are the same"};
    QTest::newRow("option without text")
        << kChoice << choice("B", stem + "A．甲\nB．乙\nC．\nD．丁")
        << QStringList{"yzdata2/选择题.txt:1: 内容: option C has no text"};
    QTest::newRow("options without a question")
        << kChoice << choice("B", "A．甲\nB．乙\nC．丙\nD．丁")
        << QStringList{"yzdata2/选择题.txt:1: 内容: no question before the options"};
    QTest::newRow("same stem, other options")
        << kChoice << choice() + choice("A", stem + "A．甲\nB．乙\nC．丙\nD．丁")
        << QStringList{"yzdata2/选择题.txt:13: 内容: same question as the record at line 1"};
    QTest::newRow("same material question, other blanks")
        << kMaterial
        << QByteArray("===="
                      "\n难度：一般\n属性：中国古代史\n【内容】\n阅读材料。\n（1）为什么？\n【答案"
                      "】\n要点\n"
                      "====\n难度：较难\n属性：中国古代史\n【内容】\n阅读材料。  "
                      "（1）为什么？\n【答案】\n其他要点\n")
        << QStringList{"yzdata2/材料题.txt:9: 内容: same question as the record at line 1"};
    QTest::newRow("choice question without explanation")
        << kChoice << explained("B", QString()) << QStringList{"yzdata2/选择题.txt:1: 解析: missing"};
    QTest::newRow("explanation naming another letter")
        << kChoice << explained("B", explanation("C"))
        << QStringList{"yzdata2/选择题.txt:1: 解析: names C, the answer is B"};
    QTest::newRow("explanation without its letter")
        << kChoice << explained("B", explanation("B").mid(3))
        << QStringList{"yzdata2/选择题.txt:1: 解析: does not begin with 选X。"};
    QTest::newRow("explanation too short")
        << kChoice << explained("B", "选B。秦朝统一于公元前221年。")
        << QStringList{"yzdata2/选择题.txt:1: 解析: 16 characters, not from 40 to 150"};
    QTest::newRow("explanation too long")
        << kChoice << explained("B", "选B。" + repeated(148))
        << QStringList{"yzdata2/选择题.txt:1: 解析: 151 characters, not from 40 to 150"};
    QTest::newRow("explanation of 150 characters, a character outside the basic plane counting once")
        << kChoice << explained("B", "选B。" + repeated(146) + QString::fromUcs4(U"𠀀"))
        << QStringList();
    QTest::newRow("sound material scheme, heading over its points")
        << kMaterial
        << material("（1）原因是什么？（4分）\n（2）影响如何？（2分）",
                    "（1）①经济（2分）；②政治（2分）。\n（2）以下任答两项，每项1分（2分）：甲；乙；丙。")
        << QStringList();
    QTest::newRow("sub-question marks not matched")
        << kMaterial << material("（1）原因是什么？（4分）", "（1）①经济（2分）；②政治（1分）。")
        << QStringList{"yzdata2/材料题.txt:1: 答案: （1） is worth 4 marks, its points give 3"};
    QTest::newRow("points under a heading add up to something else")
        << kMaterial << material("（1）原因是什么？（4分）", "（1）①原因（4分）：经济（2分）；政治（1分）。")
        << QStringList{"yzdata2/材料题.txt:1: 答案: 「①原因（4分）：经济（2分）；政…」 is headed 4 "
                       "marks, its points give 3"};
    QTest::newRow("answer to a sub-question not asked")
        << kMaterial << material("（1）原因是什么？（2分）", "（1）经济（2分）。\n（2）表现（2分）。")
        << QStringList{"yzdata2/材料题.txt:1: 答案: the answer has a （2） that the question does not ask"};
    QTest::newRow("essay points short of the total")
        << "yzdata2/问答题.txt"
        << essay("资本主义萌芽出现的条件是什么？（6分）", "①原因（4分）：甲（2分）；乙（2分）。\n②表现：丙。")
        << QStringList{"yzdata2/问答题.txt:1: 答案: the question is worth 6 marks, its points give 4"};
    QTest::newRow("essay without stated marks") << "yzdata2/问答题.txt"
                                                << essay("为什么？", "因为（2分）。") << QStringList();
    QTest::newRow("empty field") << kChoice << choice("B", QString(), "  ")
                                 << QStringList{"yzdata2/选择题.txt:1: 内容: empty",
                                                "yzdata2/选择题.txt:1: 难度: empty"};
    QTest::newRow("missing field")
        << kClassics << QByteArray("====\n标题：过秦论\n【内容】\n秦孝公据崤函之固\n")
        << QStringList{"yzdata1/古典名篇.txt:1: 作者: missing"};
    QTest::newRow("field the table lacks")
        << kTopics
        << QByteArray("====\n标题：秦\n属性：中国古代政治发展史\n作者：编者\n【内容】\n文\n")
        << QStringList{"yzdata/专题.txt:1: 作者: not a field of 专题"};
    QTest::newRow("difficulty outside the list")
        << kChoice << choice("B", stem + "A．甲\nB．乙\nC．丙\nD．丁", "困难")
        << QStringList{"yzdata2/选择题.txt:1: 难度: \"困难\" is not one of 一般 中等 较难"};
    QTest::newRow("text book of the terms on a question")
        << kChoice << choice("B", stem + "A．甲\nB．乙\nC．丙\nD．丁", "一般", "中国近代史")
        << QStringList{
               "yzdata2/选择题.txt:1: 属性: \"中国近代史\" is not one of 中国古代史 中国近现代史 "
               "世界近现代史"};
    QTest::newRow("article title at its limit")
        << kArticles << article(repeated(255), repeated(30), repeated(255)) << QStringList();
    QTest::newRow("article title over 255")
        << kArticles << article(repeated(256), "舟子", "史林")
        << QStringList{"yzdata/砚舟.txt:1: 标题: 256 characters, more than 255"};
    QTest::newRow("author over 30")
        << kArticles << article("秦", repeated(31), "史林")
        << QStringList{"yzdata/砚舟.txt:1: 作者: 31 characters, more than 30"};
    QTest::newRow("source over 255")
        << kArticles << article("秦", "舟子", repeated(256))
        << QStringList{"yzdata/砚舟.txt:1: 来源: 256 characters, more than 255"};
    // Characters, not UTF-16 units: a character outside the basic plane is one.
    QTest::newRow("limit counts characters")
        << kArticles << article("秦", QString(29, QChar(u'史')) + QStringLiteral("𠀀"), "史林")
        << QStringList();
    QTest::newRow("answer over the short-text limit")
        << kChoice << choice(QString(256, 'A'))
        << QStringList{"yzdata2/选择题.txt:1: 答案: 256 characters, more than 255",
                       "yzdata2/选择题.txt:1: 答案: \"" + QString(40, 'A') +
                           "…\" is not one of A B C D"};
    QTest::newRow("term outside the six text books")
        << kTerms << term("井田制", "其他")
        << QStringList{
               "yzdata/名词.txt:1: 属性: \"其他\" is not one of 中国古代史 中国近代史 中国现代史 "
               "世界近代史 世界现代史 历史科综合"};
    QTest::newRow("the one term shown only under all text books")
        << kTerms << term("纪传体", "其他") << QStringList();
    QTest::newRow("that term with another outside value")
        << kTerms << term("纪传体", "史学")
        << QStringList{
               "yzdata/名词.txt:1: 属性: \"史学\" is not one of 中国古代史 中国近代史 中国现代史 "
               "世界近代史 世界现代史 历史科综合"};
    QTest::newRow("topic outside the list")
        << kTopics << QByteArray("====\n标题：秦\n属性：秦汉史\n【内容】\n文\n")
        << QStringList{"yzdata/专题.txt:1: 属性: \"秦汉史\" is not one of " +
                       schema::topicNames().join(' ')};

    // The windows find and list these records by the one field; two records
    // with the same value there cannot be told apart.
    const struct {
        const char* file;
        const char* record;
        const char* field;
    } named[] = {
        {kTerms, "====\n标题：郡县制\n属性：中国古代史\n【内容】\n文\n", "标题"},
        {kTopics, "====\n标题：郡县制\n属性：中国古代政治发展史\n【内容】\n文\n", "标题"},
        {kArticles, "====\n标题：郡县制\n作者：舟子\n来源：史林\n更新：2005-03-18\n【内容】\n文\n",
         "标题"},
        {"yzdata/学法考经.txt", "====\n标题：郡县制\n【内容】\n文\n", "标题"},
        {kClassics, "====\n标题：郡县制\n作者：柳宗元\n【内容】\n文\n", "标题"},
        {"yzdata/名言佳句.txt", "====\n类别：郡县制\n【内容】\n文\n", "类别"},
        {"yzdata/中国古代史.txt", "====\n章节：郡县制\n标题：秦\n【内容】\n文\n", "章节"},
        {"yzdata/世界近现代史下册.txt", "====\n章节：郡县制\n标题：秦\n【内容】\n文\n", "章节"},
    };
    for (const auto& n : named) {
        const QByteArray one(n.record);
        const int second = one.count('\n') + 1;
        QTest::newRow(qPrintable(QStringLiteral("same %1 in %2").arg(n.field, n.file)))
            << n.file << one + one
            << QStringList{QStringLiteral("%1:%2: %3: \"郡县制\" already at line 1")
                               .arg(n.file)
                               .arg(second)
                               .arg(n.field)};
    }
    QTest::newRow("same title in two chapters of a guide")
        << "yzdata/中国古代史.txt"
        << QByteArray("====\n章节：第一章 第一节\n标题：秦\n【内容】\n文\n"
                      "====\n章节：第一章 第二节\n标题：秦\n【内容】\n文\n")
        << QStringList();
    QTest::newRow("unreadable record")
        << kTerms << QByteArray("====\n标题：秦\n只是一行字\n")
        << QStringList{"yzdata/名词.txt:3: expected 字段：值 or 【字段】"};
    QTest::newRow("no table of that name")
        << "yzdata/砚舟-1.txt" << article("秦", "舟子", "史林")
        << QStringList{
               "yzdata/砚舟-1.txt: not the source of a table; the data builder would ignore it"};

    QTest::newRow("tips in UTF-8, CR LF line ends")
        << content::kTipsFile << QStringLiteral("学习历史\r\n做选择题\r\n").toUtf8()
        << QStringList();
    QTest::newRow("tips in GBK") << content::kTipsFile
                                 << QByteArray(QStringEncoder("GBK").encode(
                                        QStringLiteral("学习历史\r\n做选择题")))
                                 << QStringList();
    QTest::newRow("tip of 200 characters")
        << content::kTipsFile << (QStringLiteral("甲\n") + repeated(200) + '\n').toUtf8()
        << QStringList();
    QTest::newRow("tip over 200 characters")
        << content::kTipsFile << (QStringLiteral("甲\n") + repeated(201) + '\n').toUtf8()
        << QStringList{"tipofday.dat:2: 201 characters, more than 200"};
    QTest::newRow("tip without a GBK form")
        << content::kTipsFile << QStringLiteral("甲\n乙\n温故知新😀\n").toUtf8()
        << QStringList{"tipofday.dat:3: \"😀\" (U+1F600) has no GBK form"};
    QTest::newRow("empty tip") << content::kTipsFile << QStringLiteral("甲\n\n乙\n").toUtf8()
                               << QStringList{"tipofday.dat:2: empty line, shown as an empty tip"};
}

void TestContentCheck::findsFaultyRecords() {
    QFETCH(QString, file);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, problems);
    QCOMPARE(texts(content::checkSource(file, data)), problems);
}

void TestContentCheck::folderSourcesMissingOrStray() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("yzdata"));
    QFile stray(dir.filePath("yzdata/砚舟-1.txt"));
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.write(article("秦", "舟子", "史林"));
    stray.close();
    const QStringList got = texts(content::checkFolder(dir.path()));
    QVERIFY(got.contains("tipofday.dat: missing; it would be delivered empty"));
    int sources = 0;
    for (const schema::Table& t : schema::tables()) {
        if (!t.filledFrom.isEmpty())
            continue; // filled from its base table's source
        ++sources;
        QVERIFY2(got.contains(QFileInfo(t.file).completeBaseName() + '/' + t.name +
                              ".txt: missing; it would be delivered empty"),
                 qPrintable(t.name));
    }
    QVERIFY(got.contains(
        "yzdata/砚舟-1.txt: not the source of a table; the data builder would ignore it"));
    QCOMPARE(got.size(), sources + 2);
}

void TestContentCheck::deliveredMaterialPasses() {
    const QStringList got = texts(content::checkFolder(QStringLiteral(YZ_SOURCE_DIR "/content")));
    QVERIFY2(got.isEmpty(), qPrintable(got.join('\n')));
}

// The build step: the program names the file with its path, the record line
// and the field, and fails, so the material files are not made.
void TestContentCheck::checkProgramStopsOnAFault() {
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("content")));
    QProcess copy;
    copy.start("cp", {"-r", YZ_SOURCE_DIR "/content/.", dir.filePath("content")});
    QVERIFY(copy.waitForFinished() && copy.exitCode() == 0);
    const QString stamp = dir.filePath("checked.stamp");

    QProcess check;
    check.start(YZ_CHECK_PROGRAM, {dir.filePath("content"), stamp});
    QVERIFY(check.waitForFinished());
    QCOMPARE(check.exitCode(), 0);
    QVERIFY(QFile::exists(stamp));

    QFile questions(dir.filePath("content/yzdata2/选择题.txt"));
    QVERIFY(questions.open(QIODevice::Append));
    questions.write("\n" + choice("E", "新添的一题\nA．甲\nB．乙\nC．丙\nD．丁"));
    questions.close();
    QFile in(questions.fileName());
    QVERIFY(in.open(QIODevice::ReadOnly));
    const int line = int(in.readAll().count('\n')) - 11; // the appended record's "====" line

    check.start(YZ_CHECK_PROGRAM, {dir.filePath("content"), stamp});
    QVERIFY(check.waitForFinished());
    QCOMPARE(check.exitCode(), 1);
    const QString err = QString::fromUtf8(check.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("%1:%2: 答案: \"E\" is not one of A B C D")
                              .arg(questions.fileName())
                              .arg(line)),
             qPrintable(err));
    QVERIFY(!QFile::exists(stamp));
}

QTEST_APPLESS_MAIN(TestContentCheck)
#include "tst_contentcheck.moc"
