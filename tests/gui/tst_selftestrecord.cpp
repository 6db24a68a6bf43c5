// The self-test with the student's record, driven through its controls: the
// 错题本 choice and its count, explanations after an answer, the review after
// a test and its drill, the score history's chart against its table, the
// printed paper read back with pdftotext, and a damaged record file.
// With YZ_SHOTS set to a folder, every new window and panel is saved there.

#include "selftest/answerview.h"
#include "selftest/frmchengji.h"
#include "selftest/frmhuigu.h"
#include "selftest/frmlian.h"
#include "selftest/paperprint.h"
#include "selftest/studyrecord.h"
#include "selftest/testpaper.h"

#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QApplication>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace yz;
using namespace yz::selftest;
using yz::test::click;
using yz::test::saveShot;
using yz::test::TestFolder;

namespace {

// Table name shared by addChoice and the SQL in the tests; the explanation table's name is this
// name followed by 解析.
const QString kChoice = QStringLiteral("选择题");

// Inserts a choice question whose stem and each of the four options carry n, so later checks can
// find text such as "第3题题干" or "A．甲3" in the window, the answer view or the printed paper. The
// returned id is the question's 序号, which the tests compare against the record and the lists.
qint64 addChoice(const TestFolder& folder, int n, const QString& answer,
                 const QString& book = QStringLiteral("中国古代史"),
                 const QString& difficulty = QStringLiteral("一般")) {
    return folder.insert(
        schema::kQuestionsFile, kChoice,
        {{"内容", QStringLiteral("第%1题题干\nA．甲%1\nB．乙%1\nC．丙%1\nD．丁%1").arg(n)},
         {"答案", answer},
         {"难度", difficulty},
         {"属性", book}});
}

// Tests that never call this run with no explanation table at all. IF NOT EXISTS makes a second
// call harmless.
void addExplanationTable(const TestFolder& folder) {
    folder.exec(schema::kQuestionsFile,
                QStringLiteral("CREATE TABLE IF NOT EXISTS 选择题解析 (序号 INTEGER PRIMARY KEY, 解析 TEXT)"));
}

// Returns nullopt when pdftotext is not on the PATH, so the caller can skip instead of failing.
// "-layout" keeps each page's arrangement, the final "-" sends the text to standard output, and
// pages come back separated by form feeds.
std::optional<QString> pdfText(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                   QStringLiteral("-")});
    // Waits up to a minute for the converter, then reads everything it wrote.
    p.waitForFinished(60000);
    // NFKC folds the Kangxi radicals a CJK font may name for 一 and the like;
    // the supplement's 页 look-alike it leaves, so that one is folded here.
    return QString::fromUtf8(p.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .replace(QChar(0x2EDA), QChar(0x9875));
}

// Answers a modal dialog that is about to open.
template <class D> void answerNextDialog(std::function<void(D*)> act) {
    // With a zero delay the lambda runs on the next event-loop pass, which happens inside the
    // modal dialog's own loop once it is open. So this must be called before the click that opens
    // the dialog. If the active modal widget is not a D, act is not called.
    QTimer::singleShot(0, [act] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget()))
            act(d);
    });
}

} // namespace

// init gives each test a fresh empty folder, a recording sound double and scripted dialogs.
// cleanup closes the windows before the folder is dropped.
class TestSelftestRecord : public QObject {
    Q_OBJECT
private:
    // Owned per test; cleanup resets it only after the windows are closed and deferred deletions
    // are flushed.
    std::unique_ptr<TestFolder> folder;
    // Non-owning pointer into the ScriptedDialogs handed to setDialogs. Tests queue inputs through
    // it and read back the boxes and prompts it recorded.
    doubles::ScriptedDialogs* dialogs = nullptr;
    // A QPointer, so it turns null if the self-test window is deleted.
    QPointer<Frmlian> w;

    // Finds a control of the self-test window w by its object name.
    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    void open() {
        w = ui::showWindowAs<Frmlian>(QStringLiteral("Frmlian"));
        QVERIFY(w);
    }
    // Queues the time limit as the next scripted input, then clicks the start button that asks for
    // it. If no test starts, the queued input stays unused (see emptyWrongBookStartsNoTest).
    void start(const QString& limit) {
        dialogs->inputs.append(limit);
        click(get("Command16"));
    }
    // The option index runs 0–3 for A–D: answer(1) records B, as the review list in
    // reviewAfterTimeUpAndDrill confirms.
    void answer(int option) { click(get(QStringLiteral("Option4(%1)").arg(option))); }
    void next() { click(get("Comdxznext")); }
    // Drives the countdown by calling the timer handler directly until the test ends, instead of
    // waiting on real time.
    void timeUp() {
        while (w->isTestRunning())
            w->Timer2_Timer();
    }
    // Reads text such as "（1道题）" or "（暂无错题）".
    QString wrongBookCount() const { return get<QLabel>("Lblcuoti")->text(); }
    // Looks up the review window by its registered name; the tests call it after timeUp.
    Frmhuigu* review() const { return ui::openWindowAs<Frmhuigu>(QStringLiteral("Frmhuigu")); }

private slots:
    // Registers a factory under each window's name, so showWindowAs and openWindowAs can create or
    // find it.
    void initTestCase() {
        ui::registerWindow(QStringLiteral("Frmlian"), [] { return new Frmlian; });
        ui::registerWindow(QStringLiteral("Frmchengji"), [] { return new Frmchengji; });
        ui::registerWindow(QStringLiteral("Frmhuigu"), [] { return new Frmhuigu; });
        ui::registerWindow(QStringLiteral("Frmdaan"), [] { return new Frmdaan; });
    }
    // Each test starts with empty tables, a recording sound double and scripted dialogs, so it
    // makes no real sound and shows no real dialog.
    void init() {
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        services().sound = std::make_unique<doubles::RecordingSound>();
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = d.get();
        setDialogs(std::move(d));
    }
    // Closes the windows and flushes pending deferred deletions before the folder is reset.
    void cleanup() {
        for (const char* name : {"Frmhuigu", "Frmchengji", "Frmdaan", "Frmlian"})
            if (QWidget* o = ui::openWindow(QString::fromLatin1(name)))
                o->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        folder.reset();
    }

    void wrongBookFollowsTheRule();
    void emptyWrongBookStartsNoTest();
    void explanationAfterAnswer();
    void noExplanationTableShowsNothingNew();
    void reviewAfterTimeUpAndDrill();
    void reviewShowsTheLongestExplanationWhole();
    void historyChartAgreesWithTable();
    void printedPaper();
    void damagedRecordIsSetAsideWithMessage();
};

// Wrong → in the book; right twice in a row → out; wrong again → back.
void TestSelftestRecord::wrongBookFollowsTheRule() {
    // q1 is answered wrong below and q2 right, so only q1 enters the book.
    const qint64 q1 = addChoice(*folder, 1, "A");
    addChoice(*folder, 2, "A");
    open();
    QCOMPARE(wrongBookCount(), QStringLiteral("（暂无错题）"));
    start("60");
    // The key is A and option 1 is B. The count label already changes during the test, before time
    // is up.
    answer(1); // q1 wrong
    next();
    answer(0); // q2 right
    QCOMPARE(wrongBookCount(), QStringLiteral("（1道题）"));
    timeUp();
    // Time up opens the review. It is closed so that each later round opens it afresh.
    QVERIFY(review());
    review()->close();

    // The 错题本 choice draws only q1; right once keeps it, twice takes it out.
    click(get("Option1(2)"));
    QCOMPARE(get<DataConnection>("Data1(0)")->recordCount(), 1);
    QCOMPARE(get<DataConnection>("Data1(0)")->value("序号").toLongLong(), q1);
    saveShot(w, "frmlian-wrongbook");
    // In round 0, one right answer leaves the count at 1. In round 1 the second right answer in a
    // row empties the book.
    for (int round = 0; round < 2; ++round) {
        start("60");
        answer(0);
        timeUp();
        review()->close();
        QCOMPARE(wrongBookCount(),
                 round == 0 ? QStringLiteral("（1道题）") : QStringLiteral("（暂无错题）"));
    }
    // Wrong again: back in the book.
    click(get("Option1(0)"));
    start("60");
    answer(2);
    QCOMPARE(wrongBookCount(), QStringLiteral("（1道题）"));
    timeUp();
    // A changed question leaves the book.
    folder->exec(schema::kQuestionsFile,
                 QStringLiteral("UPDATE 选择题 SET 内容 = '改过的题' WHERE 序号 = %1").arg(q1));
    // Reselecting the 错题本 order recounts the book after the edit.
    click(get("Option1(2)"));
    QCOMPARE(wrongBookCount(), QStringLiteral("（暂无错题）"));
    QCOMPARE(get<DataConnection>("Data1(0)")->recordCount(), 0);
}

void TestSelftestRecord::emptyWrongBookStartsNoTest() {
    addChoice(*folder, 1, "A");
    open();
    click(get("Option1(2)"));
    QCOMPARE(wrongBookCount(), QStringLiteral("（暂无错题）"));
    // Cleared so that the count below covers only this start attempt.
    dialogs->boxes.clear();
    start("60");
    QVERIFY(!w->isTestRunning());
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes[0].text, QStringLiteral("^_^ 错题本里没有所选教材和难度的错题！"));
    QVERIFY(dialogs->prompts.isEmpty()); // no time limit asked
    // The other orders are untouched.
    click(get("Option1(0)"));
    start("60");
    QVERIFY(w->isTestRunning());
}

void TestSelftestRecord::explanationAfterAnswer() {
    // The table must exist before writeExplanation stores into it.
    addExplanationTable(*folder);
    const qint64 q1 = addChoice(*folder, 1, "C");
    addChoice(*folder, 2, "A");
    QVERIFY(writeExplanation(dataFile(schema::kQuestionsFile), q1,
                             QStringLiteral("选C。青苗法在青黄不接时贷钱粮给农民。")));
    open();
    start("60");
    auto* text = get<QPlainTextEdit>("Txtjiexi");
    QVERIFY(text->isHidden()); // not before the answer
    answer(1);
    QVERIFY(!text->isHidden());
    QCOMPARE(text->toPlainText(), QStringLiteral("选C。青苗法在青黄不接时贷钱粮给农民。"));
    // The question above stays whole, above the explanation.
    auto* question = get("Text1");
    // Nothing covers the explanation: the widget on top at its place is the box itself or one of
    // its children, such as its viewport.
    QVERIFY(question->geometry().bottom() < get("Lbljiexi")->geometry().top());
    QWidget* top = test::visibleAt(w, text);
    QVERIFY(top == text || text->isAncestorOf(top));
    saveShot(w, "frmlian-explanation");
    next(); // question 2 has none
    QVERIFY(text->isHidden());
    answer(0);
    QVERIFY(text->isHidden());
    // Returning to an answered question shows its explanation again; time up hides it.
    click(get("Comdxzprev")); // back to the answered question 1: shown again
    QVERIFY(!text->isHidden());
    timeUp();
    QVERIFY(text->isHidden());
}

// No explanation table is created here. Answering still shows no explanation widgets, and column 5
// of the review list holds a dash.
void TestSelftestRecord::noExplanationTableShowsNothingNew() {
    addChoice(*folder, 1, "C");
    open();
    start("60");
    answer(2);
    QVERIFY(get("Txtjiexi")->isHidden());
    QVERIFY(get("Lbljiexi")->isHidden());
    timeUp();
    QVERIFY(review());
    QCOMPARE(review()->findChild<QTableWidget*>("Lsthuigu")->item(0, 5)->text(),
             QStringLiteral("—"));
}

// Time up (the one end-of-test path): the verdict first, then the review.
void TestSelftestRecord::reviewAfterTimeUpAndDrill() {
    // Four questions, all keyed B; only the third gets an explanation.
    addExplanationTable(*folder);
    std::vector<qint64> q;
    for (int n = 1; n <= 4; ++n)
        q.push_back(addChoice(*folder, n, "B"));
    writeExplanation(dataFile(schema::kQuestionsFile), q[2], QStringLiteral("选B。第三题的解析"));
    open();
    start("60");
    for (int option : {1, 0, 3, 1}) { // right, wrong, wrong, right
        answer(option);
        next();
    }
    // Cleared so that only the boxes from time up are counted.
    dialogs->boxes.clear();
    timeUp();
    QCOMPARE(dialogs->boxes.size(), 1); // the verdict came before
    Frmhuigu* r = review();
    QVERIFY(r);
    QVERIFY(r->isVisible());
    auto* list = r->findChild<QTableWidget*>("Lsthuigu");
    QCOMPARE(list->rowCount(), 4);
    const QStringList chosen{"B", "A", "D", "B"};
    for (int row = 0; row < 4; ++row) {
        // Column 0 holds the question id, 2 the choice, 3 the key, 4 对 or 错, and 5 the
        // explanation.
        QCOMPARE(list->item(row, 0)->text(), QString::number(q[size_t(row)]));
        QCOMPARE(list->item(row, 2)->text(), chosen[row]);
        QCOMPARE(list->item(row, 3)->text(), QStringLiteral("B"));
        QCOMPARE(list->item(row, 4)->text(),
                 row == 0 || row == 3 ? QStringLiteral("对") : QStringLiteral("错"));
    }
    QCOMPARE(list->item(2, 5)->text(), QStringLiteral("选B。第三题的解析"));
    saveShot(r, "frmhuigu");

    // A click shows the question in the answer view.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2, 0)).center());
    auto* view = r->findChild<AnswerView*>();
    QCOMPARE(view->number(), q[2]);
    QVERIFY(view->findChild<QPlainTextEdit*>("Txtdaanti")->toPlainText().startsWith("第3题题干"));
    QCOMPARE(view->findChild<QLabel*>("Lbldaanzimu")->text(), QStringLiteral("D"));
    QCOMPARE(view->findChild<QLabel*>("Lbldaanzhengzimu")->text(), QStringLiteral("B"));
    QCOMPARE(view->findChild<QPlainTextEdit*>("Txtjiexi")->toPlainText(),
             QStringLiteral("选B。第三题的解析"));
    saveShot(r, "frmhuigu-picked");

    // The drill: just the two wrong ones.
    QCOMPARE(r->drillQuestions(), (std::vector<qint64>{q[1], q[2]}));
    // The drill asks for its own time limit, answered with 30.
    dialogs->inputs.append(QStringLiteral("30"));
    click(r->findChild<QPushButton*>("Cmdchonglian"));
    QVERIFY(w->isTestRunning());
    auto* data = get<DataConnection>("Data1(0)");
    QCOMPARE(data->recordCount(), 2);
    QCOMPARE(data->value("序号").toLongLong(), q[1]);
    // Option 1 is B, right for q[1]. Only one question is answered, so the drill's record shows
    // answered 1.
    answer(1); // right: once, still in the book
    timeUp();
    // Two finished tests: the first test and the drill, which is recorded with kDrillOrder.
    const auto tests = StudyRecord(dataFile(kRecordFile)).finishedTests();
    QCOMPARE(tests.size(), size_t(2));
    QCOMPARE(tests.back().settings.order, kDrillOrder);
    QCOMPARE(tests.back().answered, 1);
    // After the drill the options draw again.
    QCOMPARE(data->recordCount(), 4);
}

// The chart's series hold exactly the recorded values, and the table the same
// tests; the difficulty filter thins both.
// The longest explanation the material holds (150 characters) is read whole
// beside the list, without scrolling; the list itself scrolls no column out of
// sight, and hovering a row shows the explanation too.
void TestSelftestRecord::reviewShowsTheLongestExplanationWhole() {
    addExplanationTable(*folder);
    const qint64 q = addChoice(*folder, 1, "C");
    // "选C。" is 3 characters and the repeated sentence 21, so 3 + 21×7 = 150, which the next line
    // checks.
    const QString longest =
        QStringLiteral("选C。") + QStringLiteral("商鞅变法废井田开阡陌，奖励耕战，推行县制。").repeated(7);
    QCOMPARE(longest.size(), 150);
    QVERIFY(writeExplanation(dataFile(schema::kQuestionsFile), q, longest));
    // Builds one finished test straight into the record, without a window. The scope ends this
    // StudyRecord before another is opened on the same file.
    qint64 test = 0;
    {
        StudyRecord record(dataFile(kRecordFile));
        test = record.beginTest({QDateTime::currentDateTime(), 60, "全部教科书", "一般", "顺序出题"});
        AnswerEntry e;
        e.question = q;
        e.fingerprint = "f";
        e.textbook = QStringLiteral("中国古代史");
        e.chosen = "A";
        e.rightAnswer = "C";
        e.at = QDateTime::currentDateTime();
        QVERIFY(record.recordAnswer(test, e));
        // The second argument is the score, here 0, with one wrong answer recorded.
        QVERIFY(record.finishTest(test, 0, 1, {}));
    }
    StudyRecord record(dataFile(kRecordFile));
    Frmhuigu* r = showReview(record, test, {});
    QVERIFY(r);
    QVERIFY(QTest::qWaitForWindowExposed(r));
    auto* list = r->findChild<QTableWidget*>("Lsthuigu");
    // A maximum of 0 means no horizontal scrolling, so every column fits.
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    // The first cell's tooltip carries the whole explanation; this is what hovering the row shows.
    QCOMPARE(list->item(0, 0)->toolTip(), longest);
    auto* box = r->findChild<AnswerView*>()->findChild<QPlainTextEdit*>("Txtjiexi");
    QVERIFY(box->isVisible());
    QCOMPARE(box->toPlainText(), longest);
    // No vertical scrolling; the box's bottom edge lies inside the window, and nothing overlaps
    // its viewport.
    QCOMPARE(box->verticalScrollBar()->maximum(), 0);
    QVERIFY(box->mapTo(r, QPoint(0, box->height())).y() <= r->height());
    QCOMPARE(test::visibleAt(r, box), box->viewport());
    saveShot(r, "frmhuigu-longest");
    r->close();
}

void TestSelftestRecord::historyChartAgreesWithTable() {
    {
        StudyRecord record(dataFile(kRecordFile));
        const QStringList books{"全部教科书", "中国古代史", "世界近现代史"};
        // Test i starts on April 1+i at 20:00, with a limit of 60, 90 or 120 s in turn. The
        // textbook cycles through three books and the difficulty alternates. The score 5×(i/2)
        // runs 0,0,5,5,10,10,15,15,20.
        for (int i = 0; i < 9; ++i) {
            const qint64 id = record.beginTest(
                {QDateTime(QDate(2026, 4, 1 + i), QTime(20, 0)), 60.0 + 30 * (i % 3), books[i % 3],
                 schema::difficulties()[i % 2], QStringLiteral("顺序出题")});
            // Test i records i answers to questions 100+a. Odd a are right. a=0 is wrong in every
            // test from i=1 to 8, so question 100 is missed 8 times.
            for (int a = 0; a < i; ++a) {
                AnswerEntry e;
                e.question = 100 + a;
                e.fingerprint = "f";
                e.textbook = QStringLiteral("中国古代史");
                e.chosen = "A";
                e.rightAnswer = a % 2 ? "A" : "B";
                e.right = a % 2;
                e.at = QDateTime::currentDateTime();
                QVERIFY(record.recordAnswer(id, e));
            }
            QVERIFY(record.finishTest(id, 5 * (i / 2), 1, QStringLiteral("评语%1").arg(i)));
        }
        // Begun but never finished, so check(9) must leave it out.
        record.beginTest({QDateTime::currentDateTime(), 60, "中国古代史", "一般", "顺序出题"});
    }
    auto* h = showHistory();
    QVERIFY(h);
    // For each book, the k-th point must match the k-th table row of that book. x is the start
    // time in ms and y is score×60/limit. For i=5: 10×60/120 = 5.0, which the table shows as
    // "5.0". The 中国近现代史 series exists but stays empty.
    const auto check = [&](int expectedRows) {
        HistoryModel* m = h->model();
        QCOMPARE(m->rowCount(), expectedRows);
        int points = 0;
        for (const QString& book : {"全部教科书", "中国古代史", "中国近现代史", "世界近现代史"}) {
            QLineSeries* s = h->series(book);
            QVERIFY(s);
            const auto pts = s->points();
            points += int(pts.size());
            int k = 0;
            for (int row = 0; row < m->rowCount(); ++row) {
                const TestEntry& t = m->test(row);
                if (t.settings.textbook != book)
                    continue;
                QVERIFY(k < pts.size());
                QCOMPARE(pts[k].x(), double(t.settings.start.toMSecsSinceEpoch()));
                QCOMPARE(pts[k].y(), t.score * 60.0 / t.settings.limitSeconds);
                // The table shows the same test.
                QCOMPARE(m->index(row, HistoryModel::Score).data().toInt(), t.score);
                QCOMPARE(m->index(row, HistoryModel::PerMinute).data().toString(),
                         QString::number(pts[k].y(), 'f', 1));
                QCOMPARE(m->index(row, HistoryModel::Start).data().toString(),
                         QDateTime::fromMSecsSinceEpoch(qint64(pts[k].x()))
                             .toString("yyyy-MM-dd HH:mm"));
                ++k;
            }
            QCOMPARE(k, int(pts.size()));
        }
        // The point total equals the row count, so every point has a row.
        QCOMPARE(points, expectedRows);
    };
    check(9); // the unfinished test is not there
    saveShot(h, "frmchengji-chart");
    // Only the odd tests (1,3,5,7) share a difficulty, and exactly four rows must remain.
    h->setDifficultyFilter(2); // 中等
    check(4);
    // Filter 0 brings all nine rows back for the hover check.
    h->setDifficultyFilter(0);
    // Hovering a point names its test.
    h->hoverPoint(QStringLiteral("世界近现代史"), 1);
    QVERIFY2(h->hoverText().startsWith(QStringLiteral("2026-04-06 20:00  世界近现代史")),
             qPrintable(h->hoverText()));
    QVERIFY(h->hoverText().contains(QStringLiteral("得分10")));
    auto* tabs = h->findChild<QTabWidget*>("SSTab1");
    tabs->setCurrentIndex(1);
    saveShot(h, "frmchengji-table");
    tabs->setCurrentIndex(2);
    saveShot(h, "frmchengji-stats");
    // The most missed question of 中国古代史 opens in the answer view.
    auto* missed = h->findChild<QPushButton*>("Cmdti100");
    QVERIFY(missed);
    QCOMPARE(missed->text(), QStringLiteral("第100题 错8次"));
    click(missed);
    auto* answerWindow = ui::openWindowAs<Frmdaan>(QStringLiteral("Frmdaan"));
    QVERIFY(answerWindow);
    // Question 100 was never inserted into the question file, yet the answer view opens on it.
    QCOMPARE(answerWindow->view()->number(), 100);
    saveShot(answerWindow, "frmdaan-deleted");
}

// The printed paper read back: questions in order with their options, the
// answers only on the key pages, every page numbered, no option list split.
void TestSelftestRecord::printedPaper() {
    addExplanationTable(*folder);
    const QString letters = "ABCD";
    // The key is letters[n%4], so question 1 is keyed B, matching the "选B。解析文字1" checked in the
    // key pages.
    for (int n = 1; n <= 24; ++n) {
        const qint64 id = addChoice(*folder, n, QString(letters[n % 4]));
        writeExplanation(dataFile(schema::kQuestionsFile), id,
                         QStringLiteral("选%1。解析文字%2").arg(letters[n % 4]).arg(n));
    }
    for (int n = 1; n <= 3; ++n)
        folder->insert(schema::kQuestionsFile, QStringLiteral("材料题"),
                       {{"内容", QStringLiteral("材料%1：").arg(n) +
                                     QStringLiteral("史料原文。").repeated(40)},
                        {"答案", QStringLiteral("材料参考答案%1").arg(n)},
                        {"难度", QStringLiteral("一般")},
                        {"属性", QStringLiteral("中国古代史")}});
    folder->insert(schema::kQuestionsFile, QStringLiteral("问答题"),
                   {{"内容", QStringLiteral("问答题一道")},
                    {"答案", QStringLiteral("问答参考答案")},
                    {"难度", QStringLiteral("一般")},
                    {"属性", QStringLiteral("中国古代史")}});
    open();
    QTemporaryDir out;
    // With YZ_SHOTS set, the PDF is kept in that folder; otherwise it goes to a temporary folder
    // that is removed afterwards.
    dialogs->printToFile = qEnvironmentVariable("YZ_SHOTS").isEmpty()
                               ? out.filePath("paper.pdf")
                               : QDir(qEnvironmentVariable("YZ_SHOTS")).filePath("paper.pdf");
    // Queued before the click that opens the dialog. It saves the dialog, asks for 20 choice, 2
    // material and 1 essay question, then accepts.
    answerNextDialog<PaperDialog>([](PaperDialog* d) {
        saveShot(d, "frmdayin");
        d->setCounts({20, 2, 1});
        d->accept();
    });
    click(get("Cmddayin"));
    QVERIFY(QFileInfo::exists(dialogs->printToFile));
    const auto text = pdfText(dialogs->printToFile);
    if (!text)
        QSKIP("pdftotext is not installed");
    // The last form feed leaves an empty trailing piece, which is dropped.
    QStringList pages = text->split(QLatin1Char('\f'));
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    QVERIFY2(pages.size() >= 3, qPrintable(*text));
    int keyStart = -1;
    for (int p = 0; p < pages.size(); ++p) {
        const QString& page = pages[p];
        // A page counts as a key page when "参考答案" is followed by whitespace and "第". Once the
        // first key page is seen, every later page must be one too.
        const bool key = page.contains(QRegularExpression(QStringLiteral("参考答案\\s+第")));
        if (key && keyStart < 0)
            keyStart = p;
        QVERIFY2(key == (keyStart >= 0), "a question page after the key");
        // Every page numbered.
        const int n = key ? p - keyStart + 1 : p + 1;
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("第\\s*%1\\s*页").arg(n))),
                 qPrintable(page));
        // Answers only on the key pages.
        if (!key)
            for (const char* answer : {"解析", "材料参考答案", "问答参考答案"})
                QVERIFY2(!page.contains(QString::fromUtf8(answer)), answer);
    }
    // Expected answers are normalized like the extracted text, so full-width characters compare
    // equal.
    const QString keyText = pages.mid(keyStart).join(QLatin1Char('\n'));
    for (const QString& answer : {QStringLiteral("解析：选B。解析文字1"),
                                  QStringLiteral("材料参考答案2"), QStringLiteral("问答参考答案")})
        QVERIFY2(keyText.contains(answer.normalized(QString::NormalizationForm_KC)),
                 qPrintable(answer));
    // At least one question page comes before the key.
    QVERIFY(keyStart > 0);
    // The questions in order with their options, each option list on the
    // page of its question.
    int lastPage = 0;
    // For each question, the first page before the key that holds its stem must not come before
    // the previous question's page. Options A–D must follow the stem in that order on the same
    // page.
    for (int n = 1; n <= 20; ++n) {
        int at = -1;
        for (int p = 0; p < keyStart && at < 0; ++p)
            if (pages[p].contains(QStringLiteral("%1. 第%1题题干").arg(n)))
                at = p;
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("question %1 missing").arg(n)));
        QVERIFY(at >= lastPage);
        lastPage = at;
        const QString& page = pages[at];
        int pos = page.indexOf(QStringLiteral("%1. 第%1题题干").arg(n));
        for (const QString& option : {QStringLiteral("A．甲%1"), QStringLiteral("B．乙%1"),
                                      QStringLiteral("C．丙%1"), QStringLiteral("D．丁%1")}) {
            const int next =
                page.indexOf(option.arg(n).normalized(QString::NormalizationForm_KC), pos);
            QVERIFY2(next > pos,
                     qPrintable(QStringLiteral("question %1: %2 not after it on its page")
                                    .arg(n)
                                    .arg(option.arg(n))));
            pos = next;
        }
    }
    // Only 20 choice questions were asked for. The material questions follow as 21 and 22, and the
    // essay question as 23.
    QVERIFY2(!pages[0].contains(QStringLiteral("第21题题干")), "more questions than asked");
    QVERIFY(text->contains(QStringLiteral("21. 材料1")));
    QVERIFY(text->contains(QStringLiteral("23. 问答题一道")));
}

void TestSelftestRecord::damagedRecordIsSetAsideWithMessage() {
    addChoice(*folder, 1, "A");
    // 5000 bytes of 'x' stand as the record file before the window opens.
    QFile f(dataFile(kRecordFile));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
    f.close();
    open();
    // Opening shows exactly one box. It names the file that was set aside, and a file matching the
    // pattern is found in the data folder.
    QCOMPARE(dialogs->boxes.size(), 1);
    QVERIFY2(
        dialogs->boxes[0].text.startsWith(QStringLiteral("^_^ 成绩记录文件已损坏，已改名保存为")),
        qPrintable(dialogs->boxes[0].text));
    QCOMPARE(dialogs->boxes[0].icon, MsgIcon::Exclamation);
    const QStringList aside =
        QDir(folder->file("data")).entryList({QStringLiteral("yzrecord-损坏-*.db")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(dialogs->boxes[0].text.contains(aside.first()));
    // A new record in use.
    start("60");
    answer(1);
    timeUp();
    StudyRecord record(dataFile(kRecordFile));
    QVERIFY(record.setAsideTo().isEmpty());
    QCOMPARE(record.finishedTests().size(), size_t(1));
}

QTEST_MAIN(TestSelftestRecord)
#include "tst_selftestrecord.moc"
