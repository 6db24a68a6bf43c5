#pragma once
// 百炼成钢: the self-test window. It builds its controls, wires them and hands
// every decision to the core: the query rule (check), marking, scoring and the
// timed session (TestSession, through the SessionFrontend it implements).

#include "selftest/questionquery.h"
#include "selftest/studyrecord.h"
#include "selftest/testsession.h"

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace yz {
class DataConnection;
enum class DataError;
namespace ui {
class PanelStatusBar;
class ClickLabel;
class ImageControl;
class HoverGroup;
class ShapeControl;
} // namespace ui
} // namespace yz

namespace yz::selftest {

using ui::ShapeControl;

class Frmlian : public QWidget, private SessionFrontend {
    Q_OBJECT
public:
    explicit Frmlian(QWidget* parent = nullptr);
    ~Frmlian() override;

    // A test is running exactly while both timers are enabled.
    bool isTestRunning() const;
    const TestSession& session() const { return session_; }
    // Status-bar panel 1..3.
    QString statusText(int panel) const;

    // The student's record: the test being recorded (0 when none) and the
    // 错题本 of the chosen text book and difficulty.
    qint64 recordedTest() const { return recordedTest_; }
    std::vector<qint64> wrongBookForSelection() const;
    // A test of just these multiple-choice questions (those of them the 错题本
    // still holds): the review's drill.
    void startDrill(const std::vector<qint64>& questions);

public slots:
    // The countdown timer's tick (every 1000 ms while a test runs); tests call
    // it in place of waiting.
    void Timer2_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Layout, one tab at a time; geometry in twips.
    void buildWindow();
    void buildChoiceTab(QWidget* tab);
    void buildResultPanel(QWidget* tab);
    void buildSettings(QWidget* tab);
    void buildMaterialTab(QWidget* tab);
    void buildEssayTab(QWidget* tab);
    // The part both answer tabs share below the question: the reference panel,
    // the own-answer box and the five buttons, by their control names.
    struct AnswerAreaNames {
        QString panel, caption, captionText, reference, ownText;
        int captionWidth;
        QString own, show, hide, previous, next;
    };
    struct AnswerTab;
    void buildAnswerArea(QWidget* tab, AnswerTab& t, const AnswerAreaNames& n);
    void buildStatusBar();
    void buildHoverLooks();
    void wire();
    void load();

    // Question selection: one query per table, assigned and refreshed in order.
    void check();
    Selection selection() const;
    void refreshConnections();
    void onDataError(DataError code, const QString& text);

    void startTest();
    // The multiple-choice question on screen, by its record; none without one.
    std::optional<QuestionKey> currentQuestion() const;
    // 提前交卷 beside the start button: hands the running test in.
    void buildHandIn();
    void answerOption(int option);
    void choiceNext();
    void choicePrevious();
    void answerTabNext(const AnswerTab& t);
    void answerTabPrevious(const AnswerTab& t);
    void ownAnswer(const AnswerTab& t);
    void showReference(const AnswerTab& t);
    void hideReference(const AnswerTab& t);
    void showAnswerButton(const AnswerTab& t, QPushButton* button);
    void tabChanged(int index);
    void setStatus(const QString& text);
    void setOptionLook(QRadioButton* option, bool marked);
    void unselectOptions();
    void setAnswerOptionsEnabled(bool enabled);
    void setButtonColor(QPushButton* button, const QColor& color);

    // SessionFrontend
    void remindOfTimeLimit() override;
    void clearResults() override;
    std::optional<QString> askTimeLimit() override;
    void showTime(const QString& text) override;
    void setTimersRunning(bool running) override;
    void showStoredCounts() override;
    void showRunningLook(const QString& timeText) override;
    void markChosen(int option) override;
    void showAnswerCount(qint16 answers) override;
    QString revealStoredAnswer() override;
    void showFeedback(bool right) override;
    bool answerSoundOn() const override;
    void sendAnswerSound(const QString& file) override;
    void showPicture(bool right) override;
    void showScore(qint16 score, qint16 rightAnswers) override;
    void showGivenAnswer(const std::optional<GivenAnswer>& given, bool open) override;
    void showIdleLook() override;
    void showVerdict(const Verdict& verdict) override;
    void showTimeLimitError() override;
    void showAgainLook() override;

    // The student's record, 错题本, explanations, review, history and paper.
    void buildRecordControls();
    void openRecord();
    bool wrongBookChosen() const;
    void showWrongBookCount();
    void beginRecordedTest();
    void recordAnswer(int option);
    void finishRecordedTest();
    void showExplanation(qint64 number);
    void hideExplanation();
    void showExplanationIfAnswered();
    void printTestPaper();

    std::unique_ptr<StudyRecord> record_;
    qint64 recordedTest_ = 0;
    std::vector<qint64> drill_;               // the questions of a drill, until the next selection
    QHash<qint64, QString> answeredInTest_;   // 序号 → letter, this test
    QElapsedTimer questionShown_;             // since the open question was shown
    QRadioButton* wrongBookOption_ = nullptr; // Option1(2) 错题本
    QLabel* Lblcuoti = nullptr;               // the 错题本's count
    QLabel* Lbljiexi = nullptr;               // "解析："
    QPlainTextEdit* Txtjiexi = nullptr;
    QPushButton* Cmdchengji = nullptr; // 成绩记录
    QPushButton* Cmddayin = nullptr;   // 打印试卷

    TestSession session_;
    // The answer sounds' reply text: kept, never read.
    QString SoundReply;

    std::array<DataConnection*, 3> Data1{};
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    ui::PanelStatusBar* StatusBar1 = nullptr;
    ui::HoverGroup* hover_ = nullptr;
    bool collectingErrors_ = false;
    QStringList dataErrors_;

    // Tab 0
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    ui::ImageControl* Image1 = nullptr;
    ui::ImageControl* Image2 = nullptr;
    ui::ImageControl* Image13 = nullptr;
    ShapeControl* Shape5 = nullptr;
    QLabel* Labeltishi = nullptr;
    QLabel* Labeljianyi = nullptr;
    QLabel* Label11jieguo = nullptr;
    QLabel* Lbltiliang = nullptr;
    QLabel* Lblduicuo = nullptr;
    QLabel* Label11fenshu = nullptr;
    std::array<QLabel*, 3> Label3{};

    // Settings panel
    QGroupBox* Frame1 = nullptr;
    ui::ClickLabel* LblTime = nullptr;
    QLabel* LblScore = nullptr;
    ui::ClickLabel* Label1 = nullptr;
    ui::ClickLabel* Label2 = nullptr;
    ui::ClickLabel* Label11 = nullptr;
    ui::ClickLabel* Label30 = nullptr;
    QPushButton* Command16 = nullptr;
    std::array<QRadioButton*, 4> Option3{};
    std::array<QRadioButton*, 2> Option1{};
    std::array<QRadioButton*, 3> Option2{};
    std::array<QRadioButton*, 4> Option4{};
    QButtonGroup* Option4Group = nullptr;
    ui::ClickLabel* Comdxzprev = nullptr;
    ui::ClickLabel* Comdxznext = nullptr;
    ui::ClickLabel* Lbljiaojuan = nullptr;
    ShapeControl* Shape9 = nullptr;       // the hover backing of Lbljiaojuan
    std::array<ShapeControl*, 9> Shape{}; // Shape1..Shape8 by number; [0] unused

    // Tabs 1 and 2: the same controls under their own names.
    struct AnswerTab {
        DataConnection* data = nullptr;
        QLabel* textbook = nullptr;        // Label17 / Label19, bound to 属性
        QWidget* question = nullptr;       // Picture3 / Picture1
        QWidget* reference = nullptr;      // Picture4 / Picture2
        QPlainTextEdit* ownText = nullptr; // Txtcailiao / Txtwenda
        QPushButton* own = nullptr;        // Command5 / Command12
        QPushButton* show = nullptr;       // Command6 / Command9
        QPushButton* hide = nullptr;       // Command7 / Command10
        QPushButton* previous = nullptr;   // Command14 / Command15prev
        QPushButton* next = nullptr;       // Command13 / Command11next
        QString kind;                      // " 材料题" / " 问答题"
    };
    AnswerTab material_;
    AnswerTab essay_;
};

} // namespace yz::selftest
