// The self-test window Frmlian, driven through its controls by their names:
// load and close, question selection, marking, the timed test to its verdict,
// moving between questions and the reference answers. Time is ticked by hand.

#include "selftest/frmlian.h"

#include "editors/frmuseradd.h"

#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/soundcommand.h"
#include "selftest/questionquery.h"
#include "store/dataconnection.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace yz;
using yz::selftest::Frmlian;
using yz::test::click;
using yz::test::mouseOver;
using yz::test::mouseOverBackground;
using yz::test::TestFolder;

namespace {

const QString kChoice = QStringLiteral("选择题");
const QString kMaterial = QStringLiteral("材料题");
const QString kEssay = QStringLiteral("问答题");

void addQuestion(const TestFolder& folder, const QString& table, int number, const QString& answer,
                 const QString& difficulty = QStringLiteral("一般"),
                 const QString& book = QStringLiteral("中国古代史")) {
    QVERIFY(folder.insert(schema::kQuestionsFile, table,
                          {{"序号", number},
                           {"内容", QStringLiteral("%1第%2题").arg(table).arg(number)},
                           {"答案", answer},
                           {"难度", difficulty},
                           {"属性", book}}) > 0);
}

} // namespace

class TestFrmlian : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestFolder> folder;
    doubles::RecordingSound* sound = nullptr;
    doubles::ScriptedDialogs* dialogs = nullptr;
    doubles::ScriptedRandom* random = nullptr;
    QPointer<Frmlian> w;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    QString text(const QString& name) const {
        if (auto* l = get<QLabel>(name))
            return l->text();
        return QStringLiteral("<none>");
    }
    bool shown(const QString& name) const {
        // The control's own visibility, whichever tab is in front.
        auto* c = get(name);
        return c && !c->isHidden();
    }
    bool enabled(const QString& name) const {
        auto* c = get(name);
        return c && c->isEnabled();
    }
    QString music(const QString& verb) const {
        return verb + shortApplicationPath() + "sound\\3.MID";
    }
    QString answerSound(const QString& file) const {
        return "play " + shortApplicationPath() + "sound\\" + file;
    }
    QStringList sentStrings() const {
        QStringList out;
        for (const auto& c : sound->calls)
            if (c.api == "mciSendString")
                out << c.command;
        return out;
    }

    void open() {
        w = ui::showWindowAs<Frmlian>(QStringLiteral("Frmlian"));
        QVERIFY(w);
    }
    // Starts a test with the limit typed into the input box.
    void start(const std::optional<QString>& limit) {
        dialogs->inputs.append(limit);
        click(get("Command16"));
    }
    void answer(int option) { click(get(QStringLiteral("Option4(%1)").arg(option))); }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            w->Timer2_Timer();
    }
    // The three standard choice questions (all answered A), two material and
    // two essay questions, in the 中国古代史 / 一般 selection.
    void standardQuestions() {
        for (int n = 1; n <= 3; ++n)
            addQuestion(*folder, kChoice, n, "A");
        for (int n = 1; n <= 2; ++n) {
            addQuestion(*folder, kMaterial, n, QStringLiteral("材料答案%1").arg(n));
            addQuestion(*folder, kEssay, n, QStringLiteral("问答答案%1").arg(n));
        }
    }

private slots:
    void initTestCase() {
        ui::registerWindow(QStringLiteral("Frmlian"), [] { return new Frmlian; });
        ui::registerWindow(QStringLiteral("frmuseradd"), [] { return new editors::frmuseradd; });
    }
    void init();
    void cleanup();

    void loadsIntoTheWelcomeState();
    void bareTablesUntilAnOptionIsClicked();
    void optionClickRunsCheckAgain();
    void categoryWithoutQuestionsLeavesFieldsEmpty();
    void storedCountsAreOfWholeTables();
    void emptyQuestionTables();

    void fullTestEndsInItsBand_data();
    void fullTestEndsInItsBand();
    void marksAnswer_data();
    void marksAnswer();
    void markedOptionDoesNotScoreTwice();
    void timeLimitInput_data();
    void timeLimitInput();
    void countdownRunsInShortestDecimals();
    void newStartResetsScoreDisplay();

    void choiceNavigation();
    void answeredQuestionCountsOnce();
    void resultPanelShowsTheQuestionOnScreen_data();
    void resultPanelShowsTheQuestionOnScreen();
    void handInBesideTheStartButton();
    void handInEndsTheTestAsTimeUp_data();
    void handInEndsTheTestAsTimeUp();
    void answerTabs_data();
    void answerTabs();
    void oneAnswerButtonShowsAtItsPlace_data();
    void oneAnswerButtonShowsAtItsPlace();
    void newTestStartsWithPlainOptions();
    void navigatorMovesTheSameCursor();
    void tabChangeTextsOnlyWhileRunning();
    void hoverLooks();
    void switches();

    void dataErrorsAreShownAndWindowStaysUsable_data();
    void dataErrorsAreShownAndWindowStaysUsable();
    void closeDropsRunningTest_data();
    void closeDropsRunningTest();
};

void TestFrmlian::init() {
    folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
    auto s = std::make_unique<doubles::RecordingSound>();
    sound = s.get();
    services().sound = std::move(s);
    auto r = std::make_unique<doubles::ScriptedRandom>();
    random = r.get();
    services().random = std::move(r);
    auto d = std::make_unique<doubles::ScriptedDialogs>();
    dialogs = d.get();
    setDialogs(std::move(d));
}

void TestFrmlian::cleanup() {
    if (w)
        w->close();
    if (QWidget* chooser = ui::openWindow("frmuseradd"))
        chooser->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    folder.reset();
}

void TestFrmlian::loadsIntoTheWelcomeState() {
    standardQuestions();
    open();
    QCOMPARE(w->windowTitle(),
             QStringLiteral("百炼成钢          ★文科历史试题三大板块自我限时仿真实测★"));
    QVERIFY(shortApplicationPath().startsWith(folder->path()));
    QCOMPARE(sound->calls, (QList<doubles::SoundCall>{{"mciExecute", music("play ")}}));
    QCOMPARE(random->seeded, 1);
    QVERIFY(!w->isTestRunning());
    QCOMPARE(get<QTabWidget>("SSTab1")->currentIndex(), 0);
    QCOMPARE(w->statusText(2), QStringLiteral("进行历史三大题型自我测试..."));
    QCOMPARE(text("LblScore"), QStringLiteral("0"));
    QCOMPARE(text("LblTime"), QStringLiteral("0"));
    QVERIFY(shown("Image13") && shown("Labeltishi"));
    QVERIFY(!shown("Shape5") && !shown("Frame3") && !shown("Frame4"));
    QCOMPARE(get<QPushButton>("Command16")->text(), QStringLiteral("开始测试"));
    QCOMPARE(get<QPushButton>("Command16")->palette().color(QPalette::Button),
             QColor(255, 204, 238));
    QVERIFY(!shown("Picture2") && !shown("Picture4") && !shown("Txtcailiao") && !shown("Txtwenda"));
    // Both answer tabs start with only 查看答案 showing, every button disabled.
    for (const char* b : {"Command6", "Command9"})
        QVERIFY(shown(b));
    for (const char* b : {"Command7", "Command10"})
        QVERIFY(!shown(b));
    for (const char* b : {"Command5", "Command6", "Command7", "Command13", "Command14", "Command9",
                          "Command10", "Command11next", "Command15prev", "Command12", "Comdxzprev",
                          "Comdxznext", "Option4(0)", "Option4(1)", "Option4(2)", "Option4(3)"})
        QVERIFY2(!enabled(b), qPrintable(b));
    QVERIFY(get<QRadioButton>("Option3(0)")->isChecked());
    QVERIFY(get<QRadioButton>("Option1(0)")->isChecked());
    QVERIFY(get<QRadioButton>("Option2(0)")->isChecked());
    QVERIFY(dialogs->boxes.isEmpty());
}

void TestFrmlian::bareTablesUntilAnOptionIsClicked() {
    addQuestion(*folder, kChoice, 1, "A", "较难", "世界近现代史");
    addQuestion(*folder, kChoice, 2, "B", "一般", "中国古代史");
    open();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(get<DataConnection>(QStringLiteral("Data1(%1)").arg(i))->recordSource(),
                 selftest::kQuestionTables[size_t(i)]);
    QCOMPARE(text("Label20(2)"), QStringLiteral("1"));
    QCOMPARE(text("Label21"), QStringLiteral("较难"));
    QCOMPARE(text("Label4"), QStringLiteral("世界近现代史"));
    start("60");
    QCOMPARE(get<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("选择题第1题"));
    click(get("Option2(0)")); // 一般: the query replaces the bare table
    QCOMPARE(text("Label20(2)"), QStringLiteral("2"));
    QCOMPARE(get<DataConnection>("Data1(0)")->recordSource(), selftest::check({0, 0, 0})[0]);
}

void TestFrmlian::optionClickRunsCheckAgain() {
    for (int n = 1; n <= 4; ++n)
        addQuestion(*folder, kChoice, n, "A");
    open();
    click(get("Option3(1)"));
    click(get("Option1(1)"));
    click(get("Option2(0)"));
    const auto queries = selftest::check({1, 1, 0});
    for (int i = 0; i < 3; ++i)
        QCOMPARE(get<DataConnection>(QStringLiteral("Data1(%1)").arg(i))->recordSource(),
                 queries[size_t(i)]);
    auto* data = get<DataConnection>("Data1(0)");
    QCOMPARE(data->recordCount(), 4);
    data->moveLast();
    QCOMPARE(data->absolutePosition(), 3);
    click(get("Option1(1)")); // already selected: runs check again, back on the first of a new draw
    QCOMPARE(data->absolutePosition(), 0);
    QVERIFY(get<QRadioButton>("Option1(1)")->isChecked());
}

void TestFrmlian::categoryWithoutQuestionsLeavesFieldsEmpty() {
    standardQuestions();
    open();
    click(get("Option2(2)")); // 较难: no question of it
    QVERIFY(dialogs->boxes.isEmpty());
    start("60");
    QVERIFY(w->isTestRunning());
    QCOMPARE(get<QPlainTextEdit>("Text1")->toPlainText(), QString());
    QCOMPARE(get<QPlainTextEdit>("Text2")->toPlainText(), QString());
    QCOMPARE(text("Label20(2)"), QString());
    answer(0); // the empty stored answer never equals the letter
    QCOMPARE(text("Label9"), QStringLiteral("对不起,你答错啦！"));
    click(get("Comdxznext"));
    click(get("Command13"));
    click(get("Command14"));
    QCOMPARE(get<QPlainTextEdit>("Text2")->toPlainText(), QString());
    QVERIFY(w->isTestRunning());
}

void TestFrmlian::storedCountsAreOfWholeTables() {
    standardQuestions();
    addQuestion(*folder, kChoice, 4, "A", "较难", "世界近现代史");
    open();
    click(get("Option2(1)")); // 中等 selects nothing, the counts are of the tables
    for (int i = 0; i < 3; ++i)
        QCOMPARE(text(QStringLiteral("Label3(%1)").arg(i)), QString());
    start("60");
    QCOMPARE(text("Label3(0)"), QStringLiteral("存库题量：4"));
    QCOMPARE(text("Label3(1)"), QStringLiteral("存库题量：2"));
    QCOMPARE(text("Label3(2)"), QStringLiteral("存库题量：2"));
}

void TestFrmlian::emptyQuestionTables() {
    open();
    QVERIFY(dialogs->boxes.isEmpty());
    dialogs->inputs.append(QStringLiteral("2"));
    click(get("Image13")); // the welcome picture starts a test like 开始测试
    QVERIFY(w->isTestRunning());
    QCOMPARE(dialogs->prompts.size(), 1);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(text(QStringLiteral("Label3(%1)").arg(i)), QStringLiteral("存库题量：0"));
    answer(2);
    QCOMPARE(text("Label9"), QStringLiteral("对不起,你答错啦！"));
    click(get("Comdxznext"));
    click(get("Comdxzprev"));
    for (const char* b : {"Command13", "Command14", "Command11next", "Command15prev", "Command9"})
        click(get(b));
    QCOMPARE(get<QPlainTextEdit>("Text3")->toPlainText(), QString());
    tick(2);
    QCOMPARE(dialogs->boxes.last().text, QStringLiteral("\r\n你总共得了0分！别泄气，重新再来!"));
}

void TestFrmlian::fullTestEndsInItsBand_data() {
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("hint");
    QTest::newRow("no answer") << 0 << 0 << "\r\n你总共得了0分！别泄气，重新再来!"
                               << "友情提示：应注重双基学习与巩固提高！";
    QTest::newRow("r = 15") << 3 << 1 << "\r\n你总共得了15分！别泄气，重新再来!"
                            << "友情提示：应注重双基学习与巩固提高！";
    QTest::newRow("r = 25") << 5 << 2 << "\r\n你总共得了25分！表现不错，继续努力!"
                            << "友情提示：务必补缺补漏提高学习能力！";
    QTest::newRow("r = 60") << 12 << 0 << "\r\n你答的还可以啊!总共得了60分！"
                            << "友情提示：希望再接再励不断取得进步！";
    QTest::newRow("r = 100") << 20 << 3 << "\r\n你总共得了100分！祝你更上一层楼！"
                             << "友情提示：务必发挥所长力求举一反三！";
}

void TestFrmlian::fullTestEndsInItsBand() {
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(QString, message);
    QFETCH(QString, hint);
    standardQuestions();
    // A question for each answer: each question counts once.
    for (int n = 4; n <= right + wrong; ++n)
        addQuestion(*folder, kChoice, n, "A");
    open();
    sound->calls.clear();
    start("60");
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes[0].text, QStringLiteral("请结合自己学习基础相应延长或减少设定时间！"));
    QCOMPARE(dialogs->boxes[0].icon, MsgIcon::None);
    QCOMPARE(dialogs->prompts,
             (QList<QPair<QString, QString>>{
                 {"请你输入测试时间（单位为秒）：", "建议：结合自己学习基础设置测试时间"}}));
    QVERIFY(w->isTestRunning());
    QCOMPARE(get<QPushButton>("Command16")->text(), QStringLiteral("正在测试"));
    QVERIFY(!enabled("Command16"));
    QVERIFY(shown("Frame3") && shown("Frame4") && !shown("Image13") && !shown("Labeltishi"));
    QCOMPARE(text("Label11jieguo"), QStringLiteral("您本次设定时间：60秒"));

    QStringList expectedSounds;
    for (int i = 0; i < right + wrong; ++i) {
        answer(i < right ? 0 : 1);
        expectedSounds << answerSound(i < right ? "right.wav" : "error.wav");
        click(get("Comdxznext"));
    }
    QCOMPARE(text("Lbltiliang"),
             right + wrong ? QStringLiteral("您总共作答：%1题").arg(right + wrong) : QString());
    tick(59);
    QCOMPARE(text("LblTime"), QStringLiteral("1"));
    QVERIFY(w->isTestRunning());
    QCOMPARE(dialogs->boxes.size(), 1);
    tick();
    expectedSounds << answerSound("xuanze.wav");
    QCOMPARE(sentStrings(), expectedSounds);
    QCOMPARE(text("LblTime"), QStringLiteral("0"));
    QVERIFY(!w->isTestRunning());
    QCOMPARE(dialogs->boxes.size(), 2);
    QCOMPARE(dialogs->boxes[1].text, message);
    QCOMPARE(dialogs->boxes[1].icon, MsgIcon::None);
    QCOMPARE(dialogs->boxes[1].title, kAppTitle);
    QCOMPARE(text("Labeljianyi"), hint);

    // The results look.
    QCOMPARE(text("LblScore"), QString::number(right * 5));
    QCOMPARE(get<QPushButton>("Command16")->text(), QStringLiteral("再来一次"));
    QVERIFY(enabled("Command16"));
    QCOMPARE(get<QPushButton>("Command16")->palette().color(QPalette::Button), QColor(Qt::white));
    QVERIFY(shown("Image13") && shown("Shape5") && shown("Frame4") && !shown("Frame3"));
    QCOMPARE(get("Image13")->mapTo(get("SSTab1"), QPoint(0, 0)).y(), ui::px(1195));
    QVERIFY(!shown("Label7") && !shown("Image1") && !shown("Image2"));
    QCOMPARE(text("Label5"), QString());
    for (const char* c :
         {"Comdxzprev", "Comdxznext", "Option4(0)", "Command5", "Command13", "Command11next"})
        QVERIFY2(!enabled(c), qPrintable(c));
    QVERIFY(!shown("Picture1") && !shown("Picture3"));
    QCOMPARE(w->statusText(2), QStringLiteral("进行历史三大题型自我测试..."));
    QCOMPARE(w->session().board().score(), qint16(0));
    QCOMPARE(w->session().board().answers(), qint16(0));
    tick(); // the time-up steps ran once
    QCOMPARE(dialogs->boxes.size(), 2);
}

void TestFrmlian::marksAnswer_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<bool>("right");
    QTest::newRow("right, sound on") << "A" << true << true;
    QTest::newRow("right, sound off") << "A" << false << true;
    QTest::newRow("wrong, sound on") << "B" << true << false;
    QTest::newRow("wrong, sound off") << "B" << false << false;
    QTest::newRow("lower case") << "a" << true << false;
    QTest::newRow("blank before") << " A" << true << false;
    QTest::newRow("full-width") << "Ａ" << true << false;
}

void TestFrmlian::marksAnswer() {
    QFETCH(QString, stored);
    QFETCH(bool, soundOn);
    QFETCH(bool, right);
    addQuestion(*folder, kChoice, 1, stored);
    open();
    if (!soundOn)
        click(get("Label1"));
    QCOMPARE(text("Label1"), soundOn ? QStringLiteral("答题音响×") : QStringLiteral("答题音响√"));
    start("60");
    QVERIFY(!shown("Label6") && !shown("Label7") && !shown("Label8"));
    answer(0);
    QCOMPARE(text("Label5"), QStringLiteral("A"));
    QVERIFY(shown("Label6") && shown("Label7") && shown("Label8"));
    QCOMPARE(text("Label7"), stored);
    QVERIFY(enabled("Comdxznext"));
    auto* chosen = get<QRadioButton>("Option4(0)");
    QVERIFY(chosen->isEnabled() && chosen->isChecked() && chosen->font().bold());
    QCOMPARE(chosen->font().pointSize(), 12);
    QCOMPARE(chosen->palette().color(QPalette::WindowText), QColor(Qt::red));
    for (int i = 1; i < 4; ++i)
        QVERIFY(!enabled(QStringLiteral("Option4(%1)").arg(i)));
    QCOMPARE(text("Lbltiliang"), QStringLiteral("您总共作答：1题"));
    QCOMPARE(sentStrings(),
             soundOn ? QStringList{answerSound(right ? "right.wav" : "error.wav")} : QStringList());
    // Pictures and points do not depend on the answer-sound switch.
    QCOMPARE(shown("Image1"), right);
    QCOMPARE(shown("Image2"), !right);
    QCOMPARE(text("Label9"),
             right ? QStringLiteral("恭喜你答对啦！") : QStringLiteral("对不起,你答错啦！"));
    QCOMPARE(text("LblScore"), right ? QStringLiteral("5") : QStringLiteral("0"));
    QCOMPARE(text("Label11fenshu"), right ? QStringLiteral("得分：5") : QString());
    QCOMPARE(shown("Lblduicuo"), right);
    QCOMPARE(text("Lblduicuo"), right ? QStringLiteral("正确：1") : QString());
}

void TestFrmlian::markedOptionDoesNotScoreTwice() {
    addQuestion(*folder, kChoice, 1, "A");
    open();
    start("60");
    answer(0);
    answer(0);
    QCOMPARE(text("Lbltiliang"), QStringLiteral("您总共作答：1题"));
    QCOMPARE(text("LblScore"), QStringLiteral("5"));
    QCOMPARE(sentStrings().size(), 1);
}

void TestFrmlian::timeLimitInput_data() {
    QTest::addColumn<std::optional<QString>>("limit");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("errorAfterOneTick");
    QTest::newRow("cancelled") << std::optional<QString>() << false << false;
    QTest::newRow("empty") << std::optional<QString>("") << false << false;
    QTest::newRow("letters") << std::optional<QString>("abc") << false << false;
    QTest::newRow("beyond a double") << std::optional<QString>("1e400") << false << false;
    QTest::newRow("zero") << std::optional<QString>("0") << true << true;
    QTest::newRow("negative") << std::optional<QString>("-5") << true << true;
    QTest::newRow("huge") << std::optional<QString>("1e308") << true << false;
}

void TestFrmlian::timeLimitInput() {
    QFETCH(std::optional<QString>, limit);
    QFETCH(bool, starts);
    QFETCH(bool, errorAfterOneTick);
    standardQuestions();
    open();
    start(limit);
    QCOMPARE(w->isTestRunning(), starts);
    QCOMPARE(dialogs->boxes.size(), 1); // the reminder only
    QCOMPARE(text("LblScore"), QStringLiteral("0"));
    if (!starts) {
        QCOMPARE(get<QPushButton>("Command16")->text(), QStringLiteral("开始测试"));
        QVERIFY(shown("Image13") && !shown("Frame3"));
        QVERIFY(!enabled("Option4(0)"));
        QCOMPARE(text("LblTime"), QStringLiteral("0"));
        return;
    }
    QCOMPARE(text("LblTime"), *limit);
    sound->calls.clear();
    tick();
    QCOMPARE(w->isTestRunning(), !errorAfterOneTick);
    if (errorAfterOneTick) {
        QCOMPARE(dialogs->boxes.size(), 2);
        QCOMPARE(dialogs->boxes[1].text, QStringLiteral(" ^_^ 你闹着玩啊！时间错误，请重新输入!"));
        QCOMPARE(dialogs->boxes[1].icon, MsgIcon::Exclamation);
        QCOMPARE(sentStrings(), QStringList{answerSound("xuanze.wav")});
        QCOMPARE(get<QPushButton>("Command16")->text(), QStringLiteral("再来一次"));
        QCOMPARE(text("Labeljianyi"), QString());
    } else {
        QCOMPARE(text("LblTime"), QStringLiteral("1E+308"));
        QCOMPARE(dialogs->boxes.size(), 1);
    }
}

void TestFrmlian::countdownRunsInShortestDecimals() {
    standardQuestions();
    open();
    click(get("Label1")); // answer sound off: no time-up sound, everything else the same
    start("30.5");
    QStringList shown;
    for (int i = 0; i < 31 && w->isTestRunning(); ++i) {
        tick();
        shown << text("LblTime");
    }
    QCOMPARE(shown.size(), 31);
    QCOMPARE(shown.mid(0, 2), (QStringList{"29.5", "28.5"}));
    QCOMPARE(shown.mid(29), (QStringList{"0.5", "-0.5"}));
    QVERIFY(!w->isTestRunning());
    QVERIFY(sentStrings().isEmpty());
    QCOMPARE(dialogs->boxes.last().text, QStringLiteral("\r\n你总共得了0分！别泄气，重新再来!"));
}

void TestFrmlian::newStartResetsScoreDisplay() {
    standardQuestions();
    open();
    start("5");
    answer(0);
    tick(5);
    QCOMPARE(text("LblScore"), QStringLiteral("5"));
    QCOMPARE(text("Lbltiliang"), QStringLiteral("您总共作答：1题"));
    start("abc");
    QCOMPARE(text("LblScore"), QStringLiteral("0"));
    QCOMPARE(text("Lbltiliang"), QString());
    QCOMPARE(get<QPushButton>("Command16")->text(), QStringLiteral("再来一次"));
    start("5");
    answer(0);
    QCOMPARE(text("LblScore"), QStringLiteral("5")); // a new test starts from 0
}

void TestFrmlian::choiceNavigation() {
    standardQuestions();
    open();
    start("60");
    QVERIFY(!enabled("Comdxzprev") && !enabled("Comdxznext"));
    answer(1);
    click(get("Comdxznext"));
    QCOMPARE(text("Label20(2)"), QStringLiteral("2"));
    QCOMPARE(w->statusText(2), QStringLiteral("正在测试:中国古代史 选择题"));
    QVERIFY(enabled("Comdxzprev") && !enabled("Comdxznext"));
    QVERIFY(!shown("Label7") && !shown("Image2"));
    QCOMPARE(text("Label5"), QString());
    QCOMPARE(text("Label9"), QString());
    QVERIFY(shown("Label6") && shown("Label8")); // stay once shown
    for (int i = 0; i < 4; ++i) {
        auto* o = get<QRadioButton>(QStringLiteral("Option4(%1)").arg(i));
        QVERIFY(o->isEnabled() && !o->isChecked() && !o->font().bold());
        QCOMPARE(o->font().pointSize(), 10);
    }
    click(get("Comdxzprev"));
    QCOMPARE(text("Label20(2)"), QStringLiteral("1"));
    QCOMPARE(dialogs->boxes.last().text, QStringLiteral("^_^ 可以查看题目，可不能修改答案哦！"));
    QVERIFY(!enabled("Option4(0)"));
    QVERIFY(enabled("Comdxzprev") && enabled("Comdxznext"));
    const int boxes = dialogs->boxes.size();
    click(get("Comdxzprev")); // from the first: the notice again, the first question kept
    QCOMPARE(dialogs->boxes.size(), boxes + 1);
    QCOMPARE(text("Label20(2)"), QStringLiteral("1"));
    QVERIFY(!enabled("Comdxzprev") && enabled("Comdxznext"));

    // To the last question, and once more: the last again, with its answer.
    click(get("Comdxznext"));
    answer(0);
    click(get("Comdxznext"));
    answer(0);
    QCOMPARE(text("Label20(2)"), QStringLiteral("3"));
    click(get("Comdxznext"));
    QCOMPARE(text("Label20(2)"), QStringLiteral("3"));
    QVERIFY(!enabled("Option4(0)") && !enabled("Comdxznext"));
    QCOMPARE(text("Label5"), QStringLiteral("A"));
}

// Back and forth shows an answered question with its answer and never marks
// it again: the score and the answer count take each question once.
void TestFrmlian::answeredQuestionCountsOnce() {
    standardQuestions();
    open();
    start("60");
    answer(0);
    click(get("Comdxznext"));
    answer(0);
    for (int round = 0; round < 3; ++round) {
        click(get("Comdxzprev"));
        click(get("Comdxznext"));
        QCOMPARE(text("Label20(2)"), QStringLiteral("2"));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!enabled(QStringLiteral("Option4(%1)").arg(i)));
        answer(0);
        answer(1);
    }
    QCOMPARE(text("LblScore"), QStringLiteral("10"));
    QCOMPARE(text("Lbltiliang"), QStringLiteral("您总共作答：2题"));
    QCOMPARE(text("Lblduicuo"), QStringLiteral("正确：2"));
    // Answered, it lets the student on to the next question, which opens.
    QVERIFY(enabled("Comdxznext"));
    click(get("Comdxznext"));
    QCOMPARE(text("Label20(2)"), QStringLiteral("3"));
    QVERIFY(enabled("Option4(0)"));
    answer(0);
    QCOMPARE(text("LblScore"), QStringLiteral("15"));
    QCOMPARE(text("Lbltiliang"), QStringLiteral("您总共作答：3题"));
}

void TestFrmlian::resultPanelShowsTheQuestionOnScreen_data() {
    QTest::addColumn<int>("firstChoice"); // -1: the first question left unanswered
    QTest::newRow("first answered wrong") << 1;
    QTest::newRow("first answered right") << 0;
    QTest::newRow("first not answered") << -1;
}

// After 回上一题 the panel tells the result of the question shown, not of the
// one answered last.
void TestFrmlian::resultPanelShowsTheQuestionOnScreen() {
    QFETCH(int, firstChoice);
    standardQuestions();
    open();
    start("60");
    if (firstChoice < 0) { // on to the second by the record navigator, without an answer
        click(get("Data1(0)")->findChild<QToolButton*>("next"));
    } else {
        answer(firstChoice);
        click(get("Comdxznext"));
    }
    QVERIFY(enabled("Option4(0)"));
    answer(0); // the second, right
    QCOMPARE(text("Label9"), QStringLiteral("恭喜你答对啦！"));
    click(get("Comdxzprev"));
    QCOMPARE(text("Label20(2)"), QStringLiteral("1"));
    QCOMPARE(dialogs->boxes.last().text, QStringLiteral("^_^ 可以查看题目，可不能修改答案哦！"));
    for (int i = 0; i < 4; ++i) {
        auto* o = get<QRadioButton>(QStringLiteral("Option4(%1)").arg(i));
        QVERIFY(!o->isEnabled());
        QCOMPARE(o->isChecked(), i == firstChoice);
    }
    if (firstChoice < 0) {
        QCOMPARE(text("Label5"), QString());
        QCOMPARE(text("Label9"), QString());
        QVERIFY(!shown("Label7") && !shown("Image1") && !shown("Image2"));
    } else {
        const bool right = firstChoice == 0;
        QCOMPARE(text("Label5"), firstChoice == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        QVERIFY(shown("Label7"));
        QCOMPARE(text("Label7"), QStringLiteral("A"));
        QCOMPARE(text("Label9"),
                 right ? QStringLiteral("恭喜你答对啦！") : QStringLiteral("对不起,你答错啦！"));
        QCOMPARE(shown("Image1"), right);
        QCOMPARE(shown("Image2"), !right);
    }
    // Forward again: the second question with its own answer.
    click(get("Comdxznext"));
    QCOMPARE(text("Label20(2)"), QStringLiteral("2"));
    QCOMPARE(text("Label5"), QStringLiteral("A"));
    QCOMPARE(text("Label9"), QStringLiteral("恭喜你答对啦！"));
    QVERIFY(shown("Image1") && !shown("Image2"));
    QVERIFY(get<QRadioButton>("Option4(0)")->isChecked());
    test::saveShot(w, QStringLiteral("frmlian-back-forward"));
}

void TestFrmlian::handInBesideTheStartButton() {
    standardQuestions();
    open();
    auto* handIn = get<QLabel>("Lbljiaojuan");
    QCOMPARE(handIn->text(), QStringLiteral("提前交卷"));
    QCOMPARE(handIn->toolTip(), QStringLiteral("【提前交卷】"));
    QVERIFY(!handIn->isEnabled()); // no test to hand in
    click(handIn);
    QVERIFY(dialogs->boxes.isEmpty());
    // Beside the start button, in the column of links, under none of them.
    QWidget* start16 = get("Command16");
    const QRect b = start16->geometry(), h = handIn->geometry();
    QVERIFY(h.left() > b.right());
    QVERIFY(h.top() < b.bottom() + ui::px(120) && h.bottom() > b.top());
    QCOMPARE(test::visibleAt(w, handIn), handIn);
    for (const char* other : {"Label30", "Label11", "Frame5", "Command16"})
        QVERIFY2(!get(other)->geometry().intersects(h), other);
    QVERIFY(get("Frame1")->rect().contains(h));
    QVERIFY(handIn->width() >= handIn->sizeHint().width());
    QVERIFY(handIn->height() >=
            QFontMetrics(handIn->font()).tightBoundingRect(handIn->text()).height());
}

void TestFrmlian::handInEndsTheTestAsTimeUp_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("ending");
    QTest::newRow("600 s, one right answer") << "600"
                                             << "\r\n你总共得了5分！别泄气，重新再来!";
    QTest::newRow("no positive limit") << "0"
                                       << " ^_^ 你闹着玩啊！时间错误，请重新输入!";
}

void TestFrmlian::handInEndsTheTestAsTimeUp() {
    QFETCH(QString, limit);
    QFETCH(QString, ending);
    standardQuestions();
    open();
    start(limit);
    QVERIFY(w->isTestRunning());
    QVERIFY(enabled("Lbljiaojuan"));
    answer(0);
    sound->calls.clear();
    click(get("Lbljiaojuan"));
    QVERIFY(!w->isTestRunning());
    QCOMPARE(dialogs->boxes.size(), 2);
    QCOMPARE(dialogs->boxes[1].text, ending);
    QCOMPARE(sentStrings(), QStringList{answerSound("xuanze.wav")});
    QCOMPARE(get<QPushButton>("Command16")->text(), QStringLiteral("再来一次"));
    QVERIFY(enabled("Command16") && !enabled("Lbljiaojuan") && !enabled("Option4(0)"));
    QCOMPARE(text("LblTime"), limit); // the time left when handed in
    QVERIFY(!shown("Frame3") && shown("Frame4"));
    tick(3); // the test is over: no second ending
    QCOMPARE(dialogs->boxes.size(), 2);
}

void TestFrmlian::answerTabs_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>(
        "names"); // own, show, hide, previous, next, answer panel, own text, 属性 label
    QTest::addColumn<QString>("kind");
    QTest::newRow("材料题") << 1 << QStringList{"Command5",   "Command6",   "Command7",
                                                "Command14",  "Command13",  "Picture4",
                                                "Txtcailiao", "Label20(4)", "Text5"}
                            << " 材料题";
    QTest::newRow("问答题") << 2 << QStringList{"Command12",     "Command9",      "Command10",
                                                "Command15prev", "Command11next", "Picture2",
                                                "Txtwenda",      "Label20(6)",    "Text4"}
                            << " 问答题";
}

void TestFrmlian::answerTabs() {
    QFETCH(int, tab);
    QFETCH(QStringList, names);
    QFETCH(QString, kind);
    const QString own = names[0], show = names[1], hide = names[2], previous = names[3],
                  next = names[4], panel = names[5], box = names[6], number = names[7],
                  reference = names[8];
    standardQuestions();
    open();
    get<QTabWidget>("SSTab1")->setCurrentIndex(tab);
    start("60");
    for (const QString& b : {own, show, hide, previous, next})
        QVERIFY2(enabled(b), qPrintable(b));
    QVERIFY(shown(show) && !shown(hide) && !shown(panel) && !shown(box));

    click(get(own));
    QVERIFY(shown(box) && !shown(panel) && shown(show));
    get<QPlainTextEdit>(box)->insertPlainText(QStringLiteral("我的答案"));
    click(get(show));
    QVERIFY(shown(panel) && shown(hide) && !shown(show) && !shown(box));
    QCOMPARE(get<QPlainTextEdit>(reference)->toPlainText(), (tab == 1 ? "材料答案1" : "问答答案1"));
    click(get(hide));
    QVERIFY(!shown(panel) && shown(show) && !shown(hide) && !shown(box));

    click(get(own));
    click(get(next)); // the box is cleared for the next question
    QCOMPARE(get<QPlainTextEdit>(box)->toPlainText(), QString());
    QCOMPARE(text(number), QStringLiteral("2"));
    QCOMPARE(w->statusText(2), QStringLiteral("正在测试:中国古代史") + kind);
    click(get(next)); // past the last: the last again, next disabled
    QCOMPARE(text(number), QStringLiteral("2"));
    QVERIFY(!enabled(next) && enabled(previous));
    click(get(show));
    click(get(previous)); // going back leaves the answer panel as it was
    QVERIFY(shown(panel));
    QVERIFY(enabled(next));
    click(get(previous));
    QCOMPARE(text(number), QStringLiteral("1"));
    QVERIFY(!enabled(previous));
}

void TestFrmlian::oneAnswerButtonShowsAtItsPlace_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("names"); // own, show, hide, previous, next, answer panel
    QTest::newRow("材料题") << 1 << QStringList{"Command5",  "Command6",  "Command7",
                                                "Command14", "Command13", "Picture4"};
    QTest::newRow("问答题") << 2 << QStringList{"Command12",     "Command9",      "Command10",
                                                "Command15prev", "Command11next", "Picture2"};
}

// 查看答案 and 隐藏答案 share one place. After every handler the button the
// user sees there is 隐藏答案 exactly while the reference answer shows, and
// the other one of the pair is hidden, not merely covered.
void TestFrmlian::oneAnswerButtonShowsAtItsPlace() {
    QFETCH(int, tab);
    QFETCH(QStringList, names);
    const QString own = names[0], show = names[1], hide = names[2], previous = names[3],
                  next = names[4], panel = names[5];
    standardQuestions();
    open();
    get<QTabWidget>("SSTab1")->setCurrentIndex(tab);
    auto* showButton = get(show);
    QWidget* page = showButton->parentWidget();
    QCOMPARE(get(hide)->geometry(), showButton->geometry());
    const auto check = [&](const char* step) {
        const QString expected = shown(panel) ? hide : show;
        QWidget* atPlace = page->childAt(showButton->geometry().center());
        const QString seen = atPlace ? atPlace->objectName() : QStringLiteral("<nothing>");
        QVERIFY2(seen == expected,
                 qPrintable(
                     QStringLiteral("after %1: %2 at the place of %3").arg(step, seen, expected)));
        QVERIFY2(shown(show) != shown(hide), step);
    };
    check("opening");
    start("5");
    check("start");
    const QList<std::pair<const char*, QString>> steps{
        {"查看答案", show}, {"做下一题", next},
        {"查看答案", show}, {"自写答案", own},
        {"查看答案", show}, {"隐藏答案", hide},
        {"查看答案", show}, {"回上一题", previous},
        {"做下一题", next}, {"做下一题 at the end", next},
        {"自写答案", own}};
    for (const auto& [step, button] : steps) {
        click(get(button));
        check(step);
        if (QTest::currentTestFailed())
            return;
    }
    click(get(show));
    tick(5); // time is up with the reference answer open
    check("time up");
    start("5");
    check("a new start");
    QVERIFY(!shown(panel));
}

// The option marked in one test is back in its plain look when the next starts.
void TestFrmlian::newTestStartsWithPlainOptions() {
    standardQuestions();
    open();
    start("5");
    answer(2);
    tick(5);
    start("5");
    for (int i = 0; i < 4; ++i) {
        auto* o = get<QRadioButton>(QStringLiteral("Option4(%1)").arg(i));
        QVERIFY(o->isEnabled() && !o->isChecked());
        QVERIFY2(!o->font().bold(), qPrintable(o->objectName()));
        QCOMPARE(o->font().pointSize(), 10);
        QCOMPARE(o->palette().color(QPalette::WindowText), ui::buttonText());
    }
}

void TestFrmlian::navigatorMovesTheSameCursor() {
    standardQuestions();
    open();
    auto* navigator = get("Data1(0)");
    QVERIFY(navigator && navigator->isWidgetType());
    QCOMPARE(navigator->findChild<QLabel*>("caption")->text(), QStringLiteral("Data1"));
    click(navigator->findChild<QToolButton*>("next"));
    QCOMPARE(text("Label20(2)"), QStringLiteral("2"));
    click(navigator->findChild<QToolButton*>("last"));
    click(navigator->findChild<QToolButton*>("next")); // stays on the last
    QCOMPARE(text("Label20(2)"), QStringLiteral("3"));
    click(get("Data1(1)")->findChild<QToolButton*>("next"));
    QCOMPARE(text("Label20(4)"), QStringLiteral("2"));
    start("60");
    // The window's own buttons go on from where the navigators left the cursors.
    answer(0);
    click(get("Comdxznext"));
    QCOMPARE(text("Label20(2)"), QStringLiteral("3"));
    QVERIFY(!enabled("Comdxznext"));
    click(get("Command14"));
    QCOMPARE(text("Label20(4)"), QStringLiteral("1"));
}

void TestFrmlian::tabChangeTextsOnlyWhileRunning() {
    standardQuestions();
    open();
    auto* tabs = get<QTabWidget>("SSTab1");
    tabs->setCurrentIndex(2);
    QCOMPARE(w->statusText(2), QStringLiteral("进行历史三大题型自我测试..."));
    start("60");
    tabs->setCurrentIndex(1);
    QCOMPARE(w->statusText(2), QStringLiteral("正在测试题型：材料题【仔细分析 提取有用信息】"));
    tabs->setCurrentIndex(2);
    QCOMPARE(w->statusText(2), QStringLiteral("正在测试题型：问答题【认真审题 组织优化答案】"));
    tabs->setCurrentIndex(0);
    QCOMPARE(w->statusText(2), QStringLiteral("正在测试题型：选择题【重视题干 注意识别筛选】"));
}

void TestFrmlian::hoverLooks() {
    standardQuestions();
    open();
    const QList<std::pair<QString, QString>> looks{
        {"Label11", "Shape1"}, {"Label2", "Shape2"}, {"Label1", "Shape3"}, {"Label30", "Shape8"}};
    for (const auto& [label, shape] : looks)
        mouseOver(get(label));
    mouseOver(get("Command16"));
    for (const auto& [label, shape] : looks) {
        QVERIFY2(get(label)->font().bold() && shown(shape), qPrintable(label));
    }
    QVERIFY(shown("Shape4"));
    start("60");
    answer(0);
    click(get("Comdxznext")); // enables 回上一题
    mouseOver(get("Comdxzprev"));
    QVERIFY(get("Comdxzprev")->font().bold() && shown("Shape7"));
    mouseOverBackground(get("Frame1"));
    for (const auto& [label, shape] : looks)
        QVERIFY(!get(label)->font().bold() && !shown(shape));
    QVERIFY(!shown("Shape4") && !shown("Shape7") && !get("Comdxzprev")->font().bold());
}

void TestFrmlian::switches() {
    standardQuestions();
    open();
    sound->calls.clear();
    auto* musicSwitch = get<QLabel>("Label2");
    QCOMPARE(musicSwitch->text(), QStringLiteral("背景音乐×"));
    click(musicSwitch);
    QCOMPARE(musicSwitch->toolTip(), QStringLiteral("点击打开"));
    click(musicSwitch);
    QCOMPARE(musicSwitch->text(), QStringLiteral("背景音乐×"));
    QCOMPARE(musicSwitch->toolTip(), QStringLiteral("点击关闭"));
    QCOMPARE(sound->commands(), (QStringList{music("STOP "), music("play ")}));

    auto* answerSwitch = get<QLabel>("Label1");
    click(answerSwitch);
    QCOMPARE(answerSwitch->text(), QStringLiteral("答题音响√"));
    QCOMPARE(answerSwitch->toolTip(), QStringLiteral("点击打开"));
    click(answerSwitch);
    QCOMPARE(answerSwitch->text(), QStringLiteral("答题音响×"));
    QCOMPARE(answerSwitch->toolTip(), QStringLiteral("点击关闭"));
    QCOMPARE(sound->calls.size(), 2); // the answer-sound switch sends nothing itself

    click(get("LblTime"));
    QCOMPARE(dialogs->boxes.last().text,
             QStringLiteral("请结合自己学习基础相应延长或减少设定时间！"));
}

void TestFrmlian::dataErrorsAreShownAndWindowStaysUsable_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("not a database") << QByteArray("this is no database file\n").repeated(100);
}

void TestFrmlian::dataErrorsAreShownAndWindowStaysUsable() {
    QFETCH(QByteArray, content);
    const QString file = folder->file("data/yzdata2.db");
    QVERIFY(QFile::remove(file));
    if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    open();
    QCOMPARE(dialogs->boxes.size(), 1);
    QVERIFY(dialogs->boxes[0].text.startsWith(QStringLiteral("数据错误事件命中错误：")));
    QVERIFY(dialogs->boxes[0].text.size() > QStringLiteral("数据错误事件命中错误：").size());
    click(get("Option2(1)"));
    QCOMPARE(dialogs->boxes.size(), 2);
    start("2");
    QVERIFY(w->isTestRunning());
    QCOMPARE(text("Label3(0)"), QString());
    answer(0);
    click(get("Comdxznext"));
    click(get("Comdxzprev"));
    click(get("Command13"));
    tick(2);
    QVERIFY(!w->isTestRunning());
    QCOMPARE(dialogs->boxes.last().text, QStringLiteral("\r\n你总共得了0分！别泄气，重新再来!"));
}

void TestFrmlian::closeDropsRunningTest_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("关闭窗口") << "Label11";
    QTest::newRow("添加数据") << "Label30";
    QTest::newRow("close box") << "";
}

void TestFrmlian::closeDropsRunningTest() {
    QFETCH(QString, how);
    standardQuestions();
    open();
    start("60");
    answer(0);
    QPointer<QTimer> timer = get<QTimer>("Timer2");
    sound->calls.clear();
    const int boxes = dialogs->boxes.size();
    if (how.isEmpty())
        w->close();
    else
        click(get(how));
    QCOMPARE(sound->calls, (QList<doubles::SoundCall>{{"mciExecute", music("STOP ")}}));
    QVERIFY(timer && !timer->isActive());
    QCOMPARE(dialogs->boxes.size(), boxes); // no verdict
    // 添加数据 hands the window over to the add-content chooser.
    QCOMPARE(ui::openWindow("frmuseradd") != nullptr, how == "Label30");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);

    open(); // afresh: the welcome state with score 0
    QCOMPARE(text("LblScore"), QStringLiteral("0"));
    QCOMPARE(get<QPushButton>("Command16")->text(), QStringLiteral("开始测试"));
    QVERIFY(shown("Image13") && !shown("Frame4"));
}

QTEST_MAIN(TestFrmlian)
#include "tst_frmlian.moc"
