// The student's record: the 错题本 rule, the record file's tables and its
// survival of restarts, kills and damage, explanations and the printed paper's
// questions.

#include "selftest/studyrecord.h"
#include "selftest/testpaper.h"

#include "store/database.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>

using namespace yz;
using namespace yz::selftest;
using yz::test::TestFolder;

namespace {

QString recordPath() {
    return dataFile(kRecordFile);
}

AnswerEntry answerOf(qint64 question, const QString& fingerprint, bool right,
                     const QString& book = QStringLiteral("中国古代史")) {
    AnswerEntry a;
    a.question = question;
    a.fingerprint = fingerprint;
    a.textbook = book;
    a.difficulty = QStringLiteral("一般");
    a.chosen = right ? QStringLiteral("A") : QStringLiteral("B");
    a.rightAnswer = QStringLiteral("A");
    a.right = right;
    a.seconds = 3.5;
    a.at = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
    return a;
}

TestSettings settingsAt(const QDateTime& start, double limit = 60) {
    return {start, limit, QStringLiteral("中国古代史"), QStringLiteral("一般"),
            QStringLiteral("顺序出题")};
}

qint64 addChoice(const TestFolder& folder, const QString& content, const QString& answer,
                 const QString& book = QStringLiteral("中国古代史"),
                 const QString& difficulty = QStringLiteral("一般")) {
    return folder.insert(
        schema::kQuestionsFile, QStringLiteral("选择题"),
        {{"内容", content}, {"答案", answer}, {"难度", difficulty}, {"属性", book}});
}

void addExplanationTable(const TestFolder& folder) {
    folder.exec(schema::kQuestionsFile,
                QStringLiteral("CREATE TABLE IF NOT EXISTS 选择题解析 (序号 INTEGER PRIMARY KEY, 解析 TEXT)"));
}

// The writer a kill test starts: answers one question after another into the
// record file of the folder given, printing the count after every commit.
int runWriter(const QString& folder) {
    setProgramFolder(folder);
    StudyRecord record(recordPath());
    if (!record.isOpen())
        return 2;
    const qint64 test = record.beginTest(settingsAt(QDateTime::currentDateTime()));
    std::printf("test %lld\n", test);
    std::fflush(stdout);
    for (int n = 1;; ++n) {
        if (!record.recordAnswer(test, answerOf(n % 50 + 1, QStringLiteral("f"), n % 3 != 0)))
            return 3;
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}

} // namespace

class TestStudyRecord : public QObject {
    Q_OBJECT
private slots:
    void wrongBookRule_data();
    void wrongBookRule();
    void recordFollowsTheRule_data();
    void recordFollowsTheRule();
    void changedOrDeletedQuestionLeavesTheBook();
    void wrongBookBySelection();
    void historySurvivesRestart();
    void unfinishedTestIsNoHistory();
    void textbookSummaries();
    void missingFileIsCreatedInItsFolder();
    void damagedFileIsSetAside_data();
    void damagedFileIsSetAside();
    void killDuringTestLosesAtMostOneAnswer();
    void explanations();
    void paperQuestionsFollowTheSelection();
};

void TestStudyRecord::wrongBookRule_data() {
    QTest::addColumn<QString>("answers"); // oldest first: r right, w wrong
    QTest::addColumn<bool>("inBook");
    QTest::newRow("never answered") << "" << false;
    QTest::newRow("only right") << "rrr" << false;
    QTest::newRow("one wrong") << "w" << true;
    QTest::newRow("wrong, right once") << "wr" << true;
    QTest::newRow("wrong, right twice running") << "wrr" << false;
    QTest::newRow("right twice, not running") << "wrwr" << true;
    QTest::newRow("out, then wrong again") << "wrrw" << true;
    QTest::newRow("back, then out again") << "wrrwrr" << false;
    QTest::newRow("right before the wrong counts nothing") << "rrw" << true;
}

void TestStudyRecord::wrongBookRule() {
    QFETCH(QString, answers);
    QFETCH(bool, inBook);
    std::vector<bool> v;
    for (QChar c : answers)
        v.push_back(c == 'r');
    QCOMPARE(inWrongBook(v), inBook);
}

// The engine's query gives the same answer as the rule, question by question.
void TestStudyRecord::recordFollowsTheRule_data() {
    wrongBookRule_data();
}

void TestStudyRecord::recordFollowsTheRule() {
    QFETCH(QString, answers);
    QFETCH(bool, inBook);
    TestFolder folder(TestFolder::EmptyTables);
    StudyRecord record(recordPath());
    QVERIFY2(record.isOpen(), qPrintable(record.failure()));
    const qint64 test = record.beginTest(settingsAt(QDateTime::currentDateTime()));
    QVERIFY(test > 0);
    // Question 7 follows the row; question 8 is answered in between, wrong,
    // so that its answers interleave without touching 7's.
    for (QChar c : answers) {
        QVERIFY(record.recordAnswer(test, answerOf(7, QStringLiteral("f7"), c == 'r')));
        QVERIFY(record.recordAnswer(test, answerOf(8, QStringLiteral("f8"), false)));
    }
    std::vector<qint64> book;
    for (const auto& [number, fingerprint] : record.wrongBookCandidates())
        book.push_back(number);
    QCOMPARE(std::count(book.begin(), book.end(), 7), inBook ? 1 : 0);
    QCOMPARE(std::count(book.begin(), book.end(), 8), answers.isEmpty() ? 0 : 1);
}

void TestStudyRecord::changedOrDeletedQuestionLeavesTheBook() {
    TestFolder folder(TestFolder::EmptyTables);
    const QString file = dataFile(schema::kQuestionsFile);
    const qint64 kept = addChoice(folder, QStringLiteral("秦统一六国在哪一年？"), "A");
    const qint64 changed = addChoice(folder, QStringLiteral("汉武帝推行什么？"), "B");
    const qint64 deleted = addChoice(folder, QStringLiteral("唐太宗的年号？"), "C");
    const qint64 other = addChoice(folder, QStringLiteral("宋代的纸币叫什么？"), "D");
    auto questions = readChoiceQuestions(file);
    QCOMPARE(questions.size(), 4);

    StudyRecord record(recordPath());
    const qint64 test = record.beginTest(settingsAt(QDateTime::currentDateTime()));
    for (qint64 q : {kept, changed, deleted})
        QVERIFY(record.recordAnswer(test, answerOf(q, questions[q].fingerprint, false)));
    QCOMPARE(record.wrongBook(questions), (std::vector<qint64>{kept, changed, deleted}));

    // Editing another record changes nothing; editing the question itself or
    // deleting it takes it out.
    folder.exec(schema::kQuestionsFile,
                QStringLiteral("UPDATE 选择题 SET 内容 = '宋代的纸币叫交子吗？' WHERE 序号 = %1")
                    .arg(other));
    folder.exec(schema::kQuestionsFile,
                QStringLiteral("UPDATE 选择题 SET 答案 = 'C' WHERE 序号 = %1").arg(changed));
    folder.exec(schema::kQuestionsFile,
                QStringLiteral("DELETE FROM 选择题 WHERE 序号 = %1").arg(deleted));
    questions = readChoiceQuestions(file);
    QCOMPARE(record.wrongBook(questions), (std::vector<qint64>{kept}));

    // The changed question answered wrong again is back, under its new text.
    QVERIFY(record.recordAnswer(test, answerOf(changed, questions[changed].fingerprint, false)));
    QCOMPARE(record.wrongBook(questions), (std::vector<qint64>{kept, changed}));
    // A question added after the deleted one never takes its number.
    const qint64 added = addChoice(folder, QStringLiteral("新题"), "A");
    QVERIFY(added > deleted);
}

void TestStudyRecord::wrongBookBySelection() {
    TestFolder folder(TestFolder::EmptyTables);
    const qint64 a =
        addChoice(folder, "q1", "A", QStringLiteral("中国古代史"), QStringLiteral("一般"));
    const qint64 b =
        addChoice(folder, "q2", "A", QStringLiteral("世界近现代史"), QStringLiteral("一般"));
    const qint64 c =
        addChoice(folder, "q3", "A", QStringLiteral("中国古代史"), QStringLiteral("较难"));
    const auto questions = readChoiceQuestions(dataFile(schema::kQuestionsFile));
    StudyRecord record(recordPath());
    const qint64 test = record.beginTest(settingsAt(QDateTime::currentDateTime()));
    for (qint64 q : {a, b, c})
        QVERIFY(record.recordAnswer(test, answerOf(q, questions[q].fingerprint, false)));
    QCOMPARE(record.wrongBook(questions, {}, QStringLiteral("一般")), (std::vector<qint64>{a, b}));
    QCOMPARE(record.wrongBook(questions, QStringLiteral("中国古代史"), QStringLiteral("一般")),
             (std::vector<qint64>{a}));
    QCOMPARE(record.wrongBook(questions, QStringLiteral("中国古代史"), QStringLiteral("较难")),
             (std::vector<qint64>{c}));
    QVERIFY(record.wrongBook(questions, QStringLiteral("中国近现代史"), {}).empty());
}

void TestStudyRecord::historySurvivesRestart() {
    TestFolder folder(TestFolder::EmptyTables);
    const QDateTime start(QDate(2026, 3, 2), QTime(19, 30, 5));
    qint64 id = 0;
    {
        StudyRecord record(recordPath());
        id = record.beginTest(settingsAt(start, 90));
        QVERIFY(record.recordAnswer(id, answerOf(1, "f", true)));
        QVERIFY(record.recordAnswer(id, answerOf(2, "f", false)));
        QVERIFY(record.finishTest(id, 5, 1, QStringLiteral("你总共得了5分！别泄气，重新再来!")));
    }
    StudyRecord again(recordPath());
    QVERIFY(again.isOpen());
    QVERIFY(again.setAsideTo().isEmpty());
    const auto tests = again.finishedTests();
    QCOMPARE(tests.size(), size_t(1));
    const TestEntry& t = tests.front();
    QCOMPARE(t.id, id);
    QCOMPARE(t.settings.start, start);
    QCOMPARE(t.settings.limitSeconds, 90.0);
    QCOMPARE(t.settings.textbook, QStringLiteral("中国古代史"));
    QCOMPARE(t.settings.difficulty, QStringLiteral("一般"));
    QCOMPARE(t.settings.order, QStringLiteral("顺序出题"));
    QCOMPARE(t.answered, 2);
    QCOMPARE(t.right, 1);
    QCOMPARE(t.score, 5);
    QCOMPARE(t.band, 1);
    QCOMPARE(t.perMinute(), 5 * 60.0 / 90);
    const auto answers = again.answersOf(id);
    QCOMPARE(answers.size(), size_t(2));
    QCOMPARE(answers[1].question, 2);
    QCOMPARE(answers[1].chosen, QStringLiteral("B"));
    QCOMPARE(answers[1].rightAnswer, QStringLiteral("A"));
    QVERIFY(!answers[1].right);
    QCOMPARE(answers[1].seconds, 3.5);
    QVERIFY(again.integrityOk());
}

void TestStudyRecord::unfinishedTestIsNoHistory() {
    TestFolder folder(TestFolder::EmptyTables);
    StudyRecord record(recordPath());
    const qint64 id = record.beginTest(settingsAt(QDateTime::currentDateTime()));
    QVERIFY(record.recordAnswer(id, answerOf(4, "f", false)));
    QVERIFY(record.finishedTests().empty());
    // Its answers still count for the book.
    QCOMPARE(record.wrongBookCandidates().size(), size_t(1));
}

void TestStudyRecord::textbookSummaries() {
    TestFolder folder(TestFolder::EmptyTables);
    StudyRecord record(recordPath());
    const qint64 id = record.beginTest(settingsAt(QDateTime::currentDateTime()));
    const QString world = QStringLiteral("世界近现代史");
    // Question 3 missed three times, 1 twice, 2, 4, 5, 6 once each: six
    // missed questions, of which the five most often are listed.
    for (int q : {3, 1, 3, 2, 4, 1, 3, 5, 6})
        QVERIFY(record.recordAnswer(id, answerOf(q, "f", false)));
    QVERIFY(record.recordAnswer(id, answerOf(9, "f", true)));
    QVERIFY(record.recordAnswer(id, answerOf(20, "f", true, world)));
    const auto s = record.textbookSummaries();
    QCOMPARE(s.size(), size_t(2));
    QCOMPARE(s[0].textbook, QStringLiteral("中国古代史"));
    QCOMPARE(s[0].answers, 10);
    QCOMPARE(s[0].right, 1);
    QCOMPARE(s[0].mostMissed.size(), size_t(5));
    QCOMPARE(s[0].mostMissed[0].question, 3);
    QCOMPARE(s[0].mostMissed[0].times, 3);
    QCOMPARE(s[0].mostMissed[1].question, 1);
    QCOMPARE(s[0].mostMissed[4].question, 5); // ties by 序号: 2, 4, 5 before 6
    QCOMPARE(s[1].textbook, world);
    QCOMPARE(s[1].right, 1);
    QVERIFY(s[1].mostMissed.empty());
}

void TestStudyRecord::missingFileIsCreatedInItsFolder() {
    TestFolder folder(TestFolder::EmptyTables);
    const QString path = folder.file(QStringLiteral("per-user/deeper/yzrecord.db"));
    StudyRecord record(path);
    QVERIFY2(record.isOpen(), qPrintable(record.failure()));
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY(record.setAsideTo().isEmpty());
    QVERIFY(record.integrityOk());
    // The material files are not touched.
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("data/") + kRecordFile)));
}

void TestStudyRecord::damagedFileIsSetAside_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut short") << "truncate";
    QTest::newRow("bytes overwritten") << "scribble";
    QTest::newRow("not a database") << "text";
    QTest::newRow("empty") << "empty";
    QTest::newRow("a database of another kind") << "foreign";
}

void TestStudyRecord::damagedFileIsSetAside() {
    QFETCH(QString, damage);
    TestFolder folder(TestFolder::EmptyTables);
    const QString path = recordPath();
    {
        StudyRecord record(path);
        const qint64 id = record.beginTest(settingsAt(QDateTime::currentDateTime()));
        // Long texts, so that the file spans several pages in a few commits.
        for (int n = 0; n < 30; ++n)
            QVERIFY(record.recordAnswer(
                id, answerOf(n, QStringLiteral("指纹%1").arg(n).repeated(80), false)));
        QVERIFY(record.finishTest(id, 0, 1, {}));
    }
    QFile f(path);
    const qint64 size = f.size();
    QVERIFY(size > 8192);
    if (damage == "truncate") {
        QVERIFY(f.resize(size - 700));
    } else if (damage == "scribble") {
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(size / 2);
        f.write(QByteArray(2048, '\x5a'));
        f.close();
    } else if (damage == "text") {
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("这不是成绩记录\n");
        f.close();
    } else if (damage == "empty") {
        QVERIFY(f.resize(0));
    } else {
        QVERIFY(QFile::remove(path));
        auto other = Database::openWithPassword(path, databasePassword(), true, nullptr);
        QVERIFY(other && other->exec(QStringLiteral("CREATE TABLE 别的 (x)")));
    }
    const QByteArray damagedBytes = [&] {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }();

    StudyRecord record(path);
    QVERIFY2(record.isOpen(), qPrintable(record.failure()));
    QVERIFY(!record.setAsideTo().isEmpty());
    QVERIFY(record.setAsideTo() != path);
    QCOMPARE(QFileInfo(record.setAsideTo()).dir(), QFileInfo(path).dir());
    QFile aside(record.setAsideTo());
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), damagedBytes); // kept as it was
    // A new, empty record in use.
    QVERIFY(record.finishedTests().empty());
    QVERIFY(record.integrityOk());
    const qint64 id = record.beginTest(settingsAt(QDateTime::currentDateTime()));
    QVERIFY(record.recordAnswer(id, answerOf(1, "f", true)));
    StudyRecord again(path);
    QVERIFY(again.setAsideTo().isEmpty());
    QCOMPARE(again.answersOf(id).size(), size_t(1));
}

// Several kills in the middle of writing answers: each time the file is whole
// and holds every answer whose commit was reported, at most the one being
// written beyond.
void TestStudyRecord::killDuringTestLosesAtMostOneAnswer() {
    TestFolder folder(TestFolder::EmptyTables);
    qint64 kept = 0;
    for (int round = 0; round < 5; ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--writer"), folder.path()});
        QVERIFY(writer.waitForStarted());
        // Once it writes, let it go on a while: a different moment every round.
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (out.count('\n') < 3 && t.elapsed() < 20000) {
            writer.waitForReadyRead(20);
            out += writer.readAllStandardOutput();
        }
        t.restart();
        while (t.elapsed() < 40 + round * 45) {
            writer.waitForReadyRead(5);
            out += writer.readAllStandardOutput();
        }
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished();
        out += writer.readAllStandardOutput();
        const QList<QByteArray> lines = out.trimmed().split('\n');
        QVERIFY2(lines.size() > 2, out.constData());
        const qint64 test = lines.first().mid(5).toLongLong();
        const int reported = lines.last().toInt();

        StudyRecord record(recordPath());
        QVERIFY(record.isOpen());
        QVERIFY2(record.setAsideTo().isEmpty(), "a killed write damaged the file");
        QVERIFY(record.integrityOk());
        const int stored = int(record.answersOf(test).size());
        QVERIFY2(stored == reported || stored == reported + 1,
                 qPrintable(QStringLiteral("reported %1, stored %2").arg(reported).arg(stored)));
        // The test's count agrees with its answers: both were one transaction.
        QCOMPARE(record.test(test)->answered, stored);
        kept += stored;
    }
    QVERIFY(kept > 0);
}

void TestStudyRecord::explanations() {
    TestFolder folder(TestFolder::EmptyTables);
    const QString file = dataFile(schema::kQuestionsFile);
    const qint64 q = addChoice(folder, "q", "B");
    // An older file: no table, nothing shown, nothing written.
    folder.exec(schema::kQuestionsFile, QStringLiteral("DROP TABLE 选择题解析"));
    QVERIFY(!hasExplanationTable(file));
    QVERIFY(readExplanation(file, q).isEmpty());
    QVERIFY(!writeExplanation(file, q, QStringLiteral("选B。")));
    addExplanationTable(folder);
    QVERIFY(hasExplanationTable(file));
    QVERIFY(readExplanation(file, q).isEmpty());
    QVERIFY(writeExplanation(file, q, QStringLiteral("选B。因为……")));
    QCOMPARE(readExplanation(file, q), QStringLiteral("选B。因为……"));
    QVERIFY(writeExplanation(file, q, QStringLiteral("选B。改过")));
    QCOMPARE(readExplanation(file, q), QStringLiteral("选B。改过"));
    QVERIFY(writeExplanation(file, q, QStringLiteral("  ")));
    QVERIFY(readExplanation(file, q).isEmpty());
}

void TestStudyRecord::paperQuestionsFollowTheSelection() {
    TestFolder folder(TestFolder::EmptyTables);
    addExplanationTable(folder);
    std::vector<qint64> choice;
    for (int n = 1; n <= 6; ++n)
        choice.push_back(
            addChoice(folder, QStringLiteral("选择%1").arg(n), "A",
                      n == 3 ? QStringLiteral("世界近现代史") : QStringLiteral("中国古代史")));
    writeExplanation(dataFile(schema::kQuestionsFile), choice[1], QStringLiteral("选A。解析二"));
    for (int n = 1; n <= 3; ++n)
        folder.insert(schema::kQuestionsFile, QStringLiteral("材料题"),
                      {{"内容", QStringLiteral("材料%1").arg(n)},
                       {"答案", QStringLiteral("参考%1").arg(n)},
                       {"难度", QStringLiteral("一般")},
                       {"属性", QStringLiteral("中国古代史")}});
    PaperRequest r;
    r.selection = {1, 0, 0}; // 中国古代史, in order, 一般
    r.counts = {4, 2, 3};    // no 问答题 stored: none printed
    const auto qs = paperQuestions(dataFile(schema::kQuestionsFile), r);
    QStringList got;
    for (const auto& q : qs)
        got << q.content;
    QCOMPARE(got, (QStringList{"选择1", "选择2", "选择4", "选择5", "材料1", "材料2"}));
    QCOMPARE(qs[1].explanation, QStringLiteral("选A。解析二"));
    QVERIFY(qs[0].explanation.isEmpty());
    QCOMPARE(qs[4].answer, QStringLiteral("参考1"));

    r.selection.order = 2; // 错题本: the book's questions only
    r.wrongBook = {choice[4], choice[1]};
    r.counts = {5, 0, 0};
    const auto book = paperQuestions(dataFile(schema::kQuestionsFile), r);
    QCOMPARE(book.size(), size_t(2));
    QCOMPARE(book[0].number, choice[1]);
    QCOMPARE(book[1].number, choice[4]);
    r.wrongBook.clear();
    QVERIFY(paperQuestions(dataFile(schema::kQuestionsFile), r).empty());
}

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--writer") {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestStudyRecord t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_studyrecord.moc"
