// The self-test's logic: the query rule, the numeric input test, the countdown,
// scoring with its 16-bit limits, the verdict bands and the session flow.

#include "selftest/numbertext.h"
#include "selftest/questionquery.h"
#include "selftest/scoring.h"
#include "selftest/testsession.h"

#include "store/dataconnection.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace yz;
using namespace yz::selftest;

namespace {

// Records the frontend calls in order, answers from what the test set.
class FakeFrontend final : public SessionFrontend {
public:
    void remindOfTimeLimit() override { calls << "remind"; }
    void clearResults() override { calls << "clear"; }
    std::optional<QString> askTimeLimit() override {
        calls << "ask";
        return limit;
    }
    void showTime(const QString& text) override { times << text; }
    void setTimersRunning(bool running) override {
        calls << (running ? "timers on" : "timers off");
    }
    void showStoredCounts() override { calls << "counts"; }
    void showRunningLook(const QString& timeText) override { calls << "running " + timeText; }
    void markChosen(int option) override { calls << QStringLiteral("mark %1").arg(option); }
    void showAnswerCount(qint16 answers) override {
        calls << QStringLiteral("answers %1").arg(answers);
    }
    QString revealStoredAnswer() override { return stored; }
    void showFeedback(bool right) override {
        calls << (right ? "feedback right" : "feedback wrong");
    }
    bool answerSoundOn() const override { return soundOn; }
    void sendAnswerSound(const QString& file) override { calls << "sound " + file; }
    void showPicture(bool right) override { calls << (right ? "picture right" : "picture wrong"); }
    void showScore(qint16 score, qint16 right) override {
        calls << QStringLiteral("score %1/%2").arg(score).arg(right);
    }
    void showIdleLook() override { calls << "idle"; }
    void showVerdict(const Verdict& v) override {
        calls << QStringLiteral("verdict %1").arg(v.band);
        verdicts << v;
    }
    void showTimeLimitError() override { calls << "time error"; }
    void showAgainLook() override { calls << "again"; }
    void showGivenAnswer(const std::optional<GivenAnswer>& given, bool open) override {
        calls << (given ? QStringLiteral("given %1 %2")
                              .arg(given->option)
                              .arg(given->right ? "right" : "wrong")
                        : QStringLiteral("given none")) +
                     (open ? " open" : " closed");
    }

    std::optional<QString> limit;
    QString stored = QStringLiteral("A");
    bool soundOn = true;
    QStringList calls;
    QStringList times;
    QList<Verdict> verdicts;
};

// The query in its regular form: single blanks, a blank before "order by",
// lower-case keywords.
QString regularForm(QString q) {
    q.replace(QRegularExpression(QStringLiteral("'order by")), QStringLiteral("' order by"));
    q.replace(QStringLiteral(" And "), QStringLiteral(" and "));
    return q.simplified();
}

} // namespace

class TestSelfTest : public QObject {
    Q_OBJECT
private slots:
    void givenQueriesWordForWord_data();
    void givenQueriesWordForWord();
    void everyQueryFollowsTheRule();
    void irregularBlanksDoNotChangeTheResult();

    void numericTest_data();
    void numericTest();
    void leadingNumber_data();
    void leadingNumber();
    void countdown_data();
    void countdown();

    void verdictBands_data();
    void verdictBands();
    void verdictOnEveryEdgeBelow1000Seconds();
    void scoresSaturateAt16Bits();
    void answerSoundSwitch();

    void sessionStartNeedsNumericLimit_data();
    void sessionStartNeedsNumericLimit();
    void sessionRunsToVerdictInOrder();
    void sessionMarksOncePerOpening();
    void soundSwitchGovernsSoundsOnly();
    void nonPositiveLimitEndsWithError_data();
    void nonPositiveLimitEndsWithError();
    void droppedSessionGivesNoVerdict();
    void eachQuestionCountsOnce();
    void questionsArriveOpenOrWithTheirAnswer_data();
    void questionsArriveOpenOrWithTheirAnswer();
    void handInEndsAsTimeUp_data();
    void handInEndsAsTimeUp();
};

void TestSelfTest::givenQueriesWordForWord_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<QString>("query");
    QTest::newRow("选择题 全部 顺序 一般")
        << 0 << 0 << 0 << 0
        << QStringLiteral("select * from 选择题 where 难度='一般'order by 序号 ASC");
    QTest::newRow("材料题 古代 随机 中等")
        << 1 << 1 << 1 << 1
        << QStringLiteral(
               "select * from 材料题 where 难度='中等' and 属性='中国古代史'order by Rnd(序号)");
    QTest::newRow("问答题 世界 随机 较难")
        << 2 << 3 << 1 << 2
        << QStringLiteral(
               "select * from 问答题 where 属性='世界近现代史' and 难度='较难' order by Rnd(序号)");
}

void TestSelfTest::givenQueriesWordForWord() {
    QFETCH(int, table);
    QFETCH(int, category);
    QFETCH(int, order);
    QFETCH(int, difficulty);
    QFETCH(QString, query);
    QCOMPARE(questionQuery(table, {category, order, difficulty}), query);
    QCOMPARE(check({category, order, difficulty})[size_t(table)], query);
}

// All 72 texts: the regular rule once blanks and the capital And are evened out,
// and the irregular ones exactly where the rule's comment places them.
void TestSelfTest::everyQueryFollowsTheRule() {
    const QStringList difficulty = schema::difficulties();
    const QStringList book = schema::questionTextbooks();
    QSet<QString> all;
    for (int c = 0; c < 4; ++c)
        for (int o = 0; o < 2; ++o)
            for (int d = 0; d < 3; ++d) {
                const auto texts = check({c, o, d});
                for (int t = 0; t < 3; ++t) {
                    const QString q = texts[size_t(t)];
                    all.insert(q);
                    const QString D = QStringLiteral("难度='%1'").arg(difficulty[d]);
                    const QString condition =
                        c == 0   ? D
                        : c == 1 ? D + QStringLiteral(" and 属性='中国古代史'")
                                 : QStringLiteral("属性='%1' and ").arg(book[c - 1]) + D;
                    const QString expected = QStringLiteral("select * from ") +
                                             kQuestionTables[size_t(t)] +
                                             QStringLiteral(" where ") + condition +
                                             (o == 0 ? QStringLiteral(" order by 序号 ASC")
                                                     : QStringLiteral(" order by Rnd(序号)"));
                    QCOMPARE(regularForm(q), expected);
                    QCOMPARE(q.contains(QStringLiteral(" And ")), c == 1 && o == 0 && d == 0);
                    QCOMPARE(q.contains(QStringLiteral("  属性")), c == 1 && o == 1 && d == 2);
                    QCOMPARE(q.contains(QStringLiteral("'order by")), c < 2);
                }
            }
    QCOMPARE(all.size(), 72);
}

// Every text runs on the engine and draws exactly the matching questions: in
// number order for 顺序出题, all of them in some order for 随机抽题.
void TestSelfTest::irregularBlanksDoNotChangeTheResult() {
    test::TestFolder folder(test::TestFolder::EmptyTables);
    const QStringList difficulty = schema::difficulties();
    const QStringList book = schema::questionTextbooks();
    // Inserted out of number order, two of each book and difficulty.
    QList<std::pair<int, QString>> rows; // 序号, key "book|difficulty"
    int number = 100;
    for (int b = 2; b >= 0; --b)
        for (int d = 0; d < 3; ++d)
            for (int k = 0; k < 2; ++k) {
                const int n = number--;
                for (const QString& t : kQuestionTables)
                    QVERIFY(folder.insert(schema::kQuestionsFile, t,
                                          {{"序号", n},
                                           {"内容", QStringLiteral("题%1").arg(n)},
                                           {"答案", "A"},
                                           {"难度", difficulty[d]},
                                           {"属性", book[b]}}) > 0);
                rows.append({n, book[b] + '|' + difficulty[d]});
            }
    DataConnection data;
    data.setDatabaseName(folder.file("data/yzdata2.db"));
    for (int c = 0; c < 4; ++c)
        for (int o = 0; o < 2; ++o)
            for (int d = 0; d < 3; ++d)
                for (int t = 0; t < 3; ++t) {
                    data.setRecordSource(questionQuery(t, {c, o, d}));
                    QVERIFY2(data.refresh(), qPrintable(data.lastFailure().text));
                    QList<int> got;
                    for (; !data.eof(); data.moveNext())
                        got << data.value("序号").toInt();
                    QList<int> expected;
                    for (const auto& [n, key] : rows)
                        if (key.endsWith(difficulty[d]) &&
                            (c == 0 || key.startsWith(book[c - 1] + '|')))
                            expected << n;
                    std::sort(expected.begin(), expected.end());
                    if (o == 1)
                        std::sort(got.begin(), got.end());
                    QCOMPARE(got, expected);
                }
}

void TestSelfTest::numericTest_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("whole") << "60" << true;
    QTest::newRow("blanks around") << "  60 " << true;
    QTest::newRow("plus") << "+5" << true;
    QTest::newRow("minus") << "-5" << true;
    QTest::newRow("blank after sign") << "- 5" << true;
    QTest::newRow("decimal") << "30.5" << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("trailing point") << "5." << true;
    QTest::newRow("exponent") << "1e3" << true;
    QTest::newRow("signed exponent") << "2.5E-2" << true;
    QTest::newRow("D exponent") << "1D2" << true;
    QTest::newRow("huge") << "1e308" << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("too large for a double") << "1e400" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("trailing letters") << "12abc" << false;
    QTest::newRow("exponent without digits") << "1e" << false;
    QTest::newRow("point only") << "." << false;
    QTest::newRow("sign only") << "+" << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("two signs") << "--5" << false;
    QTest::newRow("blank inside") << "5 5" << false;
    QTest::newRow("full-width digits") << "６０" << false;
}

void TestSelfTest::numericTest() {
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(isNumeric(text), numeric);
}

void TestSelfTest::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("whole") << "60" << 60.0;
    QTest::newRow("signed decimal with blanks") << " +30.5 " << 30.5;
    QTest::newRow("negative") << "-0.5" << -0.5;
    QTest::newRow("stops at letters") << "12abc" << 12.0;
    QTest::newRow("blanks inside skipped") << "1 2" << 12.0;
    QTest::newRow("exponent") << "1E+3x" << 1000.0;
    QTest::newRow("unfinished exponent") << "7e" << 7.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("overflow") << "1e400" << std::numeric_limits<double>::max();
}

void TestSelfTest::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(selftest::leadingNumber(text), number);
}

void TestSelfTest::countdown_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QStringList>("firstShown");
    QTest::addColumn<QString>("lastShown");
    QTest::addColumn<int>("ticks"); // until time is up; 0: not within 100 ticks
    QTest::newRow("60") << "60" << QStringList{"59", "58", "57"} << "0" << 60;
    QTest::newRow("30.5") << "30.5" << QStringList{"29.5", "28.5"} << "-0.5" << 31;
    QTest::newRow("30.1 keeps 15 digits") << "30.1" << QStringList{"29.1", "28.1"} << "-0.9" << 31;
    QTest::newRow("as typed with blanks") << " 3 " << QStringList{"2", "1"} << "0" << 3;
    QTest::newRow("zero") << "0" << QStringList{"-1"} << "-1" << 1;
    QTest::newRow("negative") << "-5" << QStringList{"-6"} << "-6" << 1;
    QTest::newRow("huge never ends") << "1e308" << QStringList{"1E+308", "1E+308"} << "1E+308" << 0;
}

void TestSelfTest::countdown() {
    QFETCH(QString, limit);
    QFETCH(QStringList, firstShown);
    QFETCH(QString, lastShown);
    QFETCH(int, ticks);
    QString shown = limit;
    QStringList seen;
    int n = 0;
    bool up = false;
    while (!up && n < 100) {
        const CountdownTick t = countdownTick(shown);
        shown = t.text;
        seen << shown;
        up = t.timeUp;
        ++n;
    }
    QCOMPARE(seen.mid(0, firstShown.size()), firstShown);
    QCOMPARE(seen.last(), lastShown);
    QCOMPARE(up ? n : 0, ticks);
}

void TestSelfTest::verdictBands_data() {
    QTest::addColumn<int>("score");
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("hint");
    const QString h1 = QStringLiteral("友情提示：应注重双基学习与巩固提高！");
    const QString h2 = QStringLiteral("友情提示：务必补缺补漏提高学习能力！");
    const QString h3 = QStringLiteral("友情提示：希望再接再励不断取得进步！");
    const QString h4 = QStringLiteral("友情提示：务必发挥所长力求举一反三！");
    QTest::newRow("no answer") << 0 << 60.0 << 1
                               << QStringLiteral("\r\n你总共得了0分！别泄气，重新再来!") << h1;
    QTest::newRow("r = 15") << 15 << 60.0 << 1
                            << QStringLiteral("\r\n你总共得了15分！别泄气，重新再来!") << h1;
    QTest::newRow("r = 20 exactly")
        << 20 << 60.0 << 1 << QStringLiteral("\r\n你总共得了20分！别泄气，重新再来!") << h1;
    QTest::newRow("r just over 20")
        << 10 << 29.9 << 2 << QStringLiteral("\r\n你总共得了10分！表现不错，继续努力!") << h2;
    QTest::newRow("r = 55") << 55 << 60.0 << 2
                            << QStringLiteral("\r\n你总共得了55分！表现不错，继续努力!") << h2;
    QTest::newRow("r = 60 exactly")
        << 60 << 60.0 << 3 << QStringLiteral("\r\n你答的还可以啊!总共得了60分！") << h3;
    QTest::newRow("r = 95") << 95 << 60.0 << 3
                            << QStringLiteral("\r\n你答的还可以啊!总共得了95分！") << h3;
    QTest::newRow("r = 100 exactly")
        << 100 << 60.0 << 4 << QStringLiteral("\r\n你总共得了100分！祝你更上一层楼！") << h4;
    QTest::newRow("r = 100 over 30 s")
        << 50 << 30.0 << 4 << QStringLiteral("\r\n你总共得了50分！祝你更上一层楼！") << h4;
    QTest::newRow("huge limit") << 32765 << 1e308 << 1
                                << QStringLiteral("\r\n你总共得了32765分！别泄气，重新再来!") << h1;
    // Whole-second limits below 1,000 s whose rate lies exactly on a band's
    // edge but which the division puts just below it (59.99999999999999 or
    // 99.99999999999999): 7 right answers in 35 s is exactly 60 a minute.
    struct Edge {
        int score, limit, band;
    };
    const Edge edges[] = {
        {55, 33, 4},    {35, 35, 3},   {110, 66, 4},   {70, 70, 3},   {125, 125, 3},  {220, 132, 4},
        {140, 140, 3},  {245, 147, 4}, {415, 249, 4},  {250, 250, 3}, {440, 264, 4},  {265, 265, 3},
        {465, 279, 4},  {280, 280, 3}, {490, 294, 4},  {295, 295, 3}, {805, 483, 4},  {485, 485, 3},
        {830, 498, 4},  {500, 500, 3}, {855, 513, 4},  {515, 515, 3}, {880, 528, 4},  {530, 530, 3},
        {905, 543, 4},  {545, 545, 3}, {930, 558, 4},  {560, 560, 3}, {955, 573, 4},  {575, 575, 3},
        {980, 588, 4},  {590, 590, 3}, {1610, 966, 4}, {970, 970, 3}, {1635, 981, 4}, {985, 985, 3},
        {1660, 996, 4},
    };
    const QStringList messages{{},
                               QStringLiteral("\r\n你总共得了%1分！别泄气，重新再来!"),
                               QStringLiteral("\r\n你总共得了%1分！表现不错，继续努力!"),
                               QStringLiteral("\r\n你答的还可以啊!总共得了%1分！"),
                               QStringLiteral("\r\n你总共得了%1分！祝你更上一层楼！")};
    const QStringList hints{{}, h1, h2, h3, h4};
    for (const Edge& e : edges)
        QTest::addRow("%d points in %d s = %d a minute", e.score, e.limit, e.score * 60 / e.limit)
            << e.score << double(e.limit) << e.band << messages[e.band].arg(e.score)
            << hints[e.band];
    // Limits a hair either side of an edge stay on their side of it.
    QTest::newRow("35 points in a hair over 35 s")
        << 35 << std::nextafter(35.0, 36.0) << 2 << messages[2].arg(35) << h2;
    QTest::newRow("35 points in a hair under 35 s")
        << 35 << std::nextafter(35.0, 34.0) << 3 << messages[3].arg(35) << h3;
    QTest::newRow("55 points in a hair over 33 s")
        << 55 << std::nextafter(33.0, 34.0) << 3 << messages[3].arg(55) << h3;
    QTest::newRow("5 points in a hair over 15 s")
        << 5 << std::nextafter(15.0, 16.0) << 1 << messages[1].arg(5) << h1;
    QTest::newRow("5 points in a hair under 15 s")
        << 5 << std::nextafter(15.0, 14.0) << 2 << messages[2].arg(5) << h2;
    QTest::newRow("5 points in the smallest limit")
        << 5 << std::numeric_limits<double>::denorm_min() << 4 << messages[4].arg(5) << h4;
    QTest::newRow("the largest score in 2^53 s")
        << 32765 << 9007199254740992.0 << 1 << messages[1].arg(32765) << h1;
}

// Every whole-second limit below 1,000 s with a score exactly on an edge
// lands in the band that edge opens or closes: 20 in the first, 60 in the
// third, 100 in the fourth.
void TestSelfTest::verdictOnEveryEdgeBelow1000Seconds() {
    int onEdge = 0;
    for (int limit = 1; limit < 1000; ++limit)
        for (int score = 0; score <= ScoreBoard::kMaxScore; score += kPointsPerRightAnswer)
            for (const auto& [perMinute, band] : {std::pair{20, 1}, {60, 3}, {100, 4}}) {
                if (score * 60 != limit * perMinute)
                    continue;
                ++onEdge;
                const Verdict v = verdict(qint16(score), limit);
                if (v.band != band)
                    QFAIL(qPrintable(QStringLiteral("%1 points in %2 s: band %3, not %4")
                                         .arg(score)
                                         .arg(limit)
                                         .arg(v.band)
                                         .arg(band)));
                QCOMPARE(compareRate(qint16(score), limit, perMinute), 0);
                QCOMPARE(compareRate(qint16(score), limit + 1, perMinute), -1);
                QCOMPARE(compareRate(qint16(score), limit - 0.5, perMinute), 1);
            }
    QVERIFY(onEdge > 0);
}

void TestSelfTest::verdictBands() {
    QFETCH(int, score);
    QFETCH(double, limit);
    QFETCH(int, band);
    QFETCH(QString, message);
    QFETCH(QString, hint);
    const Verdict v = verdict(qint16(score), limit);
    QCOMPARE(v.band, band);
    QCOMPARE(v.message, message);
    QCOMPARE(v.hint, hint);
}

void TestSelfTest::scoresSaturateAt16Bits() {
    ScoreBoard board;
    for (int i = 0; i < 6553; ++i)
        board.addRightAnswer();
    QCOMPARE(board.score(), qint16(32765));
    board.addRightAnswer();
    QCOMPARE(board.score(), qint16(32765));
    QCOMPARE(board.rightAnswers(), qint16(6553));
    for (int i = 0; i < 40000; ++i)
        board.countAnswer();
    QCOMPARE(board.answers(), qint16(32767));
    board.reset();
    QCOMPARE(board.score(), qint16(0));
    QCOMPARE(board.answers(), qint16(0));
}

void TestSelfTest::answerSoundSwitch() {
    QCOMPARE(answerSoundClick(kAnswerSoundOn).caption, kAnswerSoundOff);
    QCOMPARE(answerSoundClick(kAnswerSoundOn).tooltip, QStringLiteral("点击打开"));
    QCOMPARE(answerSoundClick(kAnswerSoundOff).caption, kAnswerSoundOn);
    QCOMPARE(answerSoundClick(kAnswerSoundOff).tooltip, QStringLiteral("点击关闭"));
    QCOMPARE(answerSoundClick(QStringLiteral("其他")).caption, kAnswerSoundOn);
}

void TestSelfTest::sessionStartNeedsNumericLimit_data() {
    QTest::addColumn<std::optional<QString>>("limit");
    QTest::addColumn<bool>("starts");
    QTest::newRow("cancelled") << std::optional<QString>() << false;
    QTest::newRow("empty") << std::optional<QString>(QString()) << false;
    QTest::newRow("letters") << std::optional<QString>("abc") << false;
    QTest::newRow("too large") << std::optional<QString>("1e400") << false;
    QTest::newRow("huge") << std::optional<QString>("1e308") << true;
    QTest::newRow("decimal") << std::optional<QString>(" 30.5") << true;
}

void TestSelfTest::sessionStartNeedsNumericLimit() {
    QFETCH(std::optional<QString>, limit);
    QFETCH(bool, starts);
    FakeFrontend fe;
    fe.limit = limit;
    TestSession s(fe);
    QCOMPARE(s.start(), starts);
    QCOMPARE(s.isRunning(), starts);
    if (!starts) {
        QCOMPARE(fe.calls, (QStringList{"remind", "clear", "ask"}));
        QVERIFY(fe.times.isEmpty());
        return;
    }
    QCOMPARE(fe.calls,
             (QStringList{"remind", "clear", "ask", "timers on", "counts", "running " + *limit}));
    QCOMPARE(fe.times, QStringList{*limit});
}

void TestSelfTest::sessionRunsToVerdictInOrder() {
    FakeFrontend fe;
    fe.limit = "60";
    TestSession s(fe);
    QVERIFY(s.start());
    for (int i = 0; i < 12; ++i) {
        s.answer(0);
        s.reopenQuestion();
    }
    fe.calls.clear();
    for (int i = 0; i < 59; ++i)
        s.tick();
    QVERIFY(s.isRunning());
    QVERIFY(fe.calls.isEmpty());
    s.tick();
    QCOMPARE(fe.times.last(), QStringLiteral("0"));
    QCOMPARE(fe.calls,
             (QStringList{"timers off", "sound sound\\xuanze.wav", "idle", "verdict 3", "again"}));
    QCOMPARE(fe.verdicts.first().message, QStringLiteral("\r\n你答的还可以啊!总共得了60分！"));
    QCOMPARE(s.state(), TestSession::State::Results);
    QCOMPARE(s.board().score(), qint16(0));
    QCOMPARE(s.board().answers(), qint16(0));
    s.tick(); // time-up runs once per test
    QCOMPARE(fe.verdicts.size(), 1);
}

void TestSelfTest::sessionMarksOncePerOpening() {
    FakeFrontend fe;
    fe.limit = "60";
    TestSession s(fe);
    s.answer(0); // before any test
    QVERIFY(fe.calls.isEmpty());
    QVERIFY(s.start());
    fe.calls.clear();
    s.answer(0);
    s.answer(0); // the marked option is clicked again
    QCOMPARE(fe.calls, (QStringList{"mark 0", "answers 1", "feedback right",
                                    "sound sound\\right.wav", "picture right", "score 5/1"}));
    s.closeQuestion();
    s.reopenQuestion();
    fe.stored = "a";
    fe.calls.clear();
    s.answer(0);
    QCOMPARE(fe.calls, (QStringList{"mark 0", "answers 2", "feedback wrong",
                                    "sound sound\\error.wav", "picture wrong"}));
    QCOMPARE(s.board().score(), qint16(5));
}

void TestSelfTest::soundSwitchGovernsSoundsOnly() {
    FakeFrontend fe;
    fe.limit = "60";
    fe.soundOn = false;
    TestSession s(fe);
    QVERIFY(s.start());
    fe.calls.clear();
    s.answer(0);
    QCOMPARE(fe.calls,
             (QStringList{"mark 0", "answers 1", "feedback right", "picture right", "score 5/1"}));
    s.reopenQuestion();
    s.answer(1);
    fe.calls.clear();
    for (int i = 0; i < 60; ++i)
        s.tick();
    QCOMPARE(fe.calls, (QStringList{"timers off", "idle", "verdict 1", "again"}));
    QCOMPARE(fe.verdicts.first().message, QStringLiteral("\r\n你总共得了5分！别泄气，重新再来!"));
}

void TestSelfTest::nonPositiveLimitEndsWithError_data() {
    QTest::addColumn<QString>("limit");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("negative fraction") << "-0.5";
}

void TestSelfTest::nonPositiveLimitEndsWithError() {
    QFETCH(QString, limit);
    FakeFrontend fe;
    fe.limit = limit;
    TestSession s(fe);
    QVERIFY(s.start());
    fe.calls.clear();
    s.tick();
    QCOMPARE(fe.calls,
             (QStringList{"timers off", "sound sound\\xuanze.wav", "idle", "time error", "again"}));
    QVERIFY(!s.isRunning());
}

void TestSelfTest::droppedSessionGivesNoVerdict() {
    FakeFrontend fe;
    fe.limit = "5";
    TestSession s(fe);
    QVERIFY(s.start());
    s.answer(0);
    fe.calls.clear();
    s.drop();
    QCOMPARE(fe.calls, QStringList{"timers off"});
    for (int i = 0; i < 10; ++i)
        s.tick();
    QCOMPARE(fe.calls, QStringList{"timers off"});
    QCOMPARE(s.board().score(), qint16(0));
}

// Going back and forth cannot score a question twice: the first answer stands.
void TestSelfTest::eachQuestionCountsOnce() {
    FakeFrontend fe;
    fe.limit = "60";
    TestSession s(fe);
    QVERIFY(s.start());
    s.showQuestion(1, TestSession::Arrival::Forward);
    s.answer(0);
    s.showQuestion(2, TestSession::Arrival::Forward);
    fe.stored = "B";
    s.answer(0); // wrong
    for (int round = 0; round < 5; ++round) {
        s.showQuestion(1, TestSession::Arrival::Back);
        s.answer(0);
        s.showQuestion(2, TestSession::Arrival::Forward);
        fe.stored = "A";
        s.answer(0);
        s.answer(1);
    }
    QCOMPARE(s.board().answers(), qint16(2));
    QCOMPARE(s.board().score(), qint16(5));
    QCOMPARE(s.sheet().size(), 2);
    QCOMPARE(s.sheet().find(1), (std::optional<GivenAnswer>{GivenAnswer{0, true}}));
    QCOMPARE(s.sheet().find(2), (std::optional<GivenAnswer>{GivenAnswer{0, false}}));
    // A new test starts with a clean sheet.
    for (int i = 0; i < 60; ++i)
        s.tick();
    QCOMPARE(s.sheet().size(), 2); // kept for a look back after the test
    QVERIFY(s.start());
    QCOMPARE(s.sheet().size(), 0);
    s.showQuestion(1, TestSession::Arrival::Forward);
    s.answer(0);
    QCOMPARE(s.board().score(), qint16(5));
}

void TestSelfTest::questionsArriveOpenOrWithTheirAnswer_data() {
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("arrival");
    QTest::addColumn<QString>("shown");
    QTest::newRow("answered, forward")
        << true << int(TestSession::Arrival::Forward) << "given 2 wrong closed";
    QTest::newRow("answered, back")
        << true << int(TestSession::Arrival::Back) << "given 2 wrong closed";
    QTest::newRow("not answered, forward")
        << false << int(TestSession::Arrival::Forward) << "given none open";
    QTest::newRow("not answered, back")
        << false << int(TestSession::Arrival::Back) << "given none closed";
}

void TestSelfTest::questionsArriveOpenOrWithTheirAnswer() {
    QFETCH(bool, answered);
    QFETCH(int, arrival);
    QFETCH(QString, shown);
    FakeFrontend fe;
    fe.limit = "60";
    TestSession s(fe);
    QVERIFY(s.start());
    s.showQuestion(7, TestSession::Arrival::Forward);
    if (answered)
        s.answer(2);
    s.showQuestion(8, TestSession::Arrival::Forward);
    fe.calls.clear();
    s.showQuestion(7, TestSession::Arrival(arrival));
    QCOMPARE(fe.calls, QStringList{shown});
    QCOMPARE(s.questionOpen(), shown.endsWith("open"));
}

void TestSelfTest::handInEndsAsTimeUp_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QStringList>("ending");
    QTest::newRow("a limit") << "600"
                             << QStringList{"timers off", "sound sound\\xuanze.wav", "idle",
                                            "verdict 1", "again"};
    QTest::newRow("no positive limit")
        << "0"
        << QStringList{"timers off", "sound sound\\xuanze.wav", "idle", "time error", "again"};
}

// Handing in ends the test by the time-up steps, with the verdict over the
// limit that was set, so that handing in early earns no better band.
void TestSelfTest::handInEndsAsTimeUp() {
    QFETCH(QString, limit);
    QFETCH(QStringList, ending);
    FakeFrontend fe;
    fe.limit = limit;
    TestSession s(fe);
    s.handIn(); // no test: nothing
    QVERIFY(fe.calls.isEmpty());
    QVERIFY(s.start());
    s.showQuestion(1, TestSession::Arrival::Forward);
    s.answer(0);
    fe.calls.clear();
    s.handIn();
    QCOMPARE(fe.calls, ending);
    QCOMPARE(s.state(), TestSession::State::Results);
    if (!fe.verdicts.isEmpty())
        QCOMPARE(fe.verdicts.first().message,
                 QStringLiteral("\r\n你总共得了5分！别泄气，重新再来!"));
    fe.calls.clear();
    s.handIn();
    s.tick();
    QVERIFY(fe.calls.isEmpty()); // ended once
}

QTEST_GUILESS_MAIN(TestSelfTest)
#include "tst_selftest.moc"
