// Frmlian and the student's record: the 错题本 choice and its count, each
// answer and each finished test written to the record file, the explanation
// after an answer, the review after a test, and the buttons of the score
// history and the printed paper. The decisions are the core's (studyrecord.h,
// testpaper.h); this is the window's side of them.

#include "frmlian.h"

#include "platform/dialogs.h"
#include "platform/services.h"
#include "selftest/frmchengji.h"
#include "selftest/frmhuigu.h"
#include "selftest/numbertext.h"
#include "selftest/paperprint.h"
#include "selftest/testpaper.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/controls.h"
#include "ui/twips.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace yz::selftest {
namespace {

using ui::place;

// As the window places its tab controls: by their design position on the
// tab strip, whose tabs take the top 390 twips.
void placeOnTab(QWidget* w, int left, int top, int width, int height) {
    place(w, left, top - 390, width, height);
}

// The question text in Frame3, and the same with the explanation under it.
const QRect kQuestionText = ui::twipsRect(120, 600, 4680, 2220);
const QRect kQuestionTextAbove = ui::twipsRect(120, 600, 4680, 1290);

void setTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

} // namespace

void Frmlian::buildRecordControls() {
    // 错题本 joins the order options' group: choosing it unchooses the other
    // two, and its count stands beside it.
    QWidget* tab = SSTab1->widget(0);
    wrongBookOption_ = new QRadioButton(kWrongBookOrder, tab);
    wrongBookOption_->setObjectName(QStringLiteral("Option1(2)"));
    wrongBookOption_->setToolTip(QStringLiteral("【只抽答错、还没有连续答对两次的题】"));
    placeOnTab(wrongBookOption_, 2580, 420, 945, 255);
    if (QButtonGroup* group = Option1[0]->group())
        group->addButton(wrongBookOption_);
    Lblcuoti = ui::makeLabel(tab, QStringLiteral("Lblcuoti"));
    setTextColour(Lblcuoti, QColor(128, 0, 0));
    placeOnTab(Lblcuoti, 3540, 420, 1500, 255);
    connect(wrongBookOption_, &QRadioButton::clicked, this, &Frmlian::check);

    // The explanation under the question, once it is answered.
    Lbljiexi = ui::makeLabel(Frame3, QStringLiteral("Lbljiexi"), QStringLiteral("解析："));
    setTextColour(Lbljiexi, QColor(0, 0, 192));
    place(Lbljiexi, 120, 1920, 1200, 240);
    Txtjiexi = new QPlainTextEdit(Frame3);
    Txtjiexi->setObjectName(QStringLiteral("Txtjiexi"));
    Txtjiexi->setReadOnly(true);
    Txtjiexi->setFrameShape(QFrame::NoFrame);
    Txtjiexi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    {
        QPalette p = Txtjiexi->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 192));
        Txtjiexi->setPalette(p);
    }
    place(Txtjiexi, 120, 2190, 4680, 660);
    Lbljiexi->hide();
    Txtjiexi->hide();

    // Score history and the printed paper: in the tab strip's row, right of
    // the three tabs.
    auto* corner = new QWidget(SSTab1);
    corner->setObjectName(QStringLiteral("Picturejilu"));
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, ui::px(30), ui::px(15));
    row->setSpacing(ui::px(60));
    Cmdchengji = ui::makeButton(corner, QStringLiteral("Cmdchengji"), QStringLiteral("成绩记录"),
                                QStringLiteral("【历次测试成绩、曲线与错题统计】"));
    Cmddayin = ui::makeButton(corner, QStringLiteral("Cmddayin"), QStringLiteral("打印试卷"),
                              QStringLiteral("【按当前设置打印一份测试卷】"));
    for (QPushButton* b : {Cmdchengji, Cmddayin}) {
        b->setFixedSize(ui::px(1080), ui::px(300));
        row->addWidget(b);
    }
    SSTab1->setCornerWidget(corner, Qt::TopRightCorner);
    connect(Cmdchengji, &QPushButton::clicked, this, [] { showHistory(); });
    connect(Cmddayin, &QPushButton::clicked, this, &Frmlian::printTestPaper);
}

// A damaged record file was put aside and a new one started: the student is
// told once, where the old one is.
void Frmlian::openRecord() {
    record_ = std::make_unique<StudyRecord>(dataFile(kRecordFile));
    if (!record_->setAsideTo().isEmpty())
        dialogs().messageBox(
            QStringLiteral("^_^ 成绩记录文件已损坏，已改名保存为“%1”，并新建了一个成绩记录文件。")
                .arg(QFileInfo(record_->setAsideTo()).fileName()),
            MsgButtons::Ok, MsgIcon::Exclamation);
    else if (!record_->isOpen())
        dialogs().messageBox(QStringLiteral("^_^ 成绩记录无法保存：") + record_->failure(),
                             MsgButtons::Ok, MsgIcon::Exclamation);
    showWrongBookCount();
}

bool Frmlian::wrongBookChosen() const {
    return wrongBookOption_ && wrongBookOption_->isChecked();
}

std::vector<qint64> Frmlian::wrongBookForSelection() const {
    if (!record_ || !record_->isOpen())
        return {};
    const Selection s = selection();
    return record_->wrongBook(readChoiceQuestions(dataFile(schema::kQuestionsFile)),
                              s.category ? textbookCaption(s.category) : QString(),
                              difficultyCaption(s.difficulty));
}

void Frmlian::showWrongBookCount() {
    const size_t n = wrongBookForSelection().size();
    Lblcuoti->setText(n ? QStringLiteral("（%1道题）").arg(n) : QStringLiteral("（暂无错题）"));
    Lblcuoti->setToolTip(
        QStringLiteral("错题本中%1、%2的题")
            .arg(textbookCaption(selection().category), difficultyCaption(selection().difficulty)));
}

void Frmlian::beginRecordedTest() {
    answeredInTest_.clear();
    hideExplanation();
    questionShown_.start();
    recordedTest_ = 0;
    if (!record_ || !record_->isOpen())
        return;
    const Selection s = selection();
    const QString order = !drill_.empty()     ? kDrillOrder
                          : wrongBookChosen() ? kWrongBookOrder
                                              : orderCaption(s.order);
    recordedTest_ =
        record_->beginTest({clock().now(), leadingNumber(session_.testTime()),
                            textbookCaption(s.category), difficultyCaption(s.difficulty), order});
}

void Frmlian::recordAnswer(int option) {
    DataConnection* d = Data1[0];
    if (!d->hasCurrent())
        return;
    const qint64 number = d->value(QStringLiteral("序号")).toLongLong();
    const QString stored = d->value(QStringLiteral("答案")).toString();
    AnswerEntry a;
    a.question = number;
    a.fingerprint = questionFingerprint(d->value(QStringLiteral("内容")).toString(), stored);
    a.textbook = d->value(QStringLiteral("属性")).toString();
    a.difficulty = d->value(QStringLiteral("难度")).toString();
    a.chosen = kAnswerLetters[size_t(option)];
    a.rightAnswer = stored;
    a.right = isRightAnswer(a.chosen, stored);
    a.seconds = questionShown_.isValid() ? questionShown_.elapsed() / 1000.0 : 0;
    a.at = clock().now();
    answeredInTest_.insert(number, a.chosen);
    if (record_ && recordedTest_)
        record_->recordAnswer(recordedTest_, a);
    showExplanation(number);
    showWrongBookCount();
}

// The end of every test, time up or handed in: its score and verdict go into
// the record, and the review follows the verdict.
void Frmlian::finishRecordedTest() {
    hideExplanation();
    const qint64 test = std::exchange(recordedTest_, 0);
    if (!drill_.empty()) {
        // A drill ends: the next test draws by the options again.
        drill_.clear();
        check();
    }
    showWrongBookCount();
    if (!record_ || !test)
        return;
    const double limit = leadingNumber(session_.testTime());
    if (limit > 0) {
        const Verdict v = verdict(session_.board().score(), limit);
        record_->finishTest(test, session_.board().score(), v.band, v.message.trimmed());
    }
    if (record_->answersOf(test).empty())
        return;
    QPointer<Frmlian> self = this;
    showReview(*record_, test, [self](const std::vector<qint64>& questions) {
        if (self)
            self->startDrill(questions);
    });
}

void Frmlian::startDrill(const std::vector<qint64>& questions) {
    if (session_.isRunning() || !record_)
        return;
    // Only what the 错题本 still holds, whatever the options show.
    const auto book = record_->wrongBook(readChoiceQuestions(dataFile(schema::kQuestionsFile)));
    std::vector<qint64> drill;
    for (qint64 q : questions)
        if (std::binary_search(book.begin(), book.end(), q))
            drill.push_back(q);
    if (drill.empty()) {
        dialogs().messageBox(QStringLiteral("^_^ 这些题已经不在错题本里了！"));
        return;
    }
    drill_ = drill;
    Data1[0]->setRecordSource(wrongBookQuery(drill_));
    Data1[0]->refresh();
    SSTab1->setCurrentIndex(0);
    show();
    raise();
    activateWindow();
    startTest();
}

void Frmlian::showExplanation(qint64 number) {
    const QString text = readExplanation(dataFile(schema::kQuestionsFile), number);
    if (text.isEmpty()) {
        hideExplanation();
        return;
    }
    Txtjiexi->setPlainText(text);
    if (auto* question = Frame3->findChild<QWidget*>(QStringLiteral("Text1")))
        question->setGeometry(kQuestionTextAbove);
    Lbljiexi->show();
    Txtjiexi->show();
}

void Frmlian::hideExplanation() {
    if (!Txtjiexi)
        return;
    Lbljiexi->hide();
    Txtjiexi->hide();
    Txtjiexi->clear();
    if (auto* question = Frame3->findChild<QWidget*>(QStringLiteral("Text1")))
        question->setGeometry(kQuestionText);
}

void Frmlian::printTestPaper() {
    const Selection s = selection();
    const bool book = wrongBookChosen();
    PaperDialog dialog(QStringLiteral("按当前设置出卷 —— 教材：%1    难度：%2    出题：%3")
                           .arg(textbookCaption(s.category), difficultyCaption(s.difficulty),
                                book ? kWrongBookOrder : orderCaption(s.order)),
                       this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PaperRequest request;
    request.selection = s;
    request.counts = dialog.counts();
    if (book) {
        request.selection.order = 2;
        request.wrongBook = wrongBookForSelection();
    }
    const auto questions = paperQuestions(dataFile(schema::kQuestionsFile), request);
    if (questions.empty()) {
        dialogs().messageBox(QStringLiteral("^_^ 按当前设置没有可以打印的题目！"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs().choosePrinter(printer, false, this))
        return;
    printPaper(printer, paperTitle(s), questions);
}

} // namespace yz::selftest
