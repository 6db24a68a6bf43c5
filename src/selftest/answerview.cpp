#include "answerview.h"

#include "selftest/scoring.h"
#include "selftest/studyrecord.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace yz::selftest {
namespace {

using ui::place;

void setLook(QWidget* w, const QColor& text, qreal points = 0, bool bold = false) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    if (points > 0) {
        QFont f = w->font();
        f.setPointSizeF(points);
        f.setBold(bold);
        w->setFont(f);
    }
}

// Locked, scrolling, borderless, on the given background: the self-test's
// question boxes.
QPlainTextEdit* makeText(QWidget* parent, const QString& name, const QColor& back) {
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    t->setFrameShape(QFrame::NoFrame);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = t->palette();
    p.setColor(QPalette::Base, back);
    t->setPalette(p);
    return t;
}

} // namespace

// Twips; 4920 × 4260, the width of the self-test's question frame.
AnswerView::AnswerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AnswerView"));
    frame_ = new QGroupBox(QStringLiteral("题目与答案"), this);
    frame_->setObjectName(QStringLiteral("Framedaan"));
    place(frame_, 0, 0, 4920, 4260);
    header_ = ui::makeLabel(frame_, QStringLiteral("Lbldaantou"));
    place(header_, 120, 270, 4680, 270);
    content_ = makeText(frame_, QStringLiteral("Txtdaanti"), ui::buttonFace());
    place(content_, 120, 570, 4680, 1740);
    chosenCaption_ =
        ui::makeLabel(frame_, QStringLiteral("Lbldaanxuan"), QStringLiteral("你选择的答案是"));
    place(chosenCaption_, 120, 2430, 1260, 300);
    chosen_ = ui::makeLabel(frame_, QStringLiteral("Lbldaanzimu"));
    setLook(chosen_, Qt::red, 14, true);
    place(chosen_, 1380, 2370, 420, 390);
    place(ui::makeLabel(frame_, QStringLiteral("Lbldaanzheng"), QStringLiteral("本题正确答案是")),
          1920, 2430, 1260, 300);
    right_ = ui::makeLabel(frame_, QStringLiteral("Lbldaanzhengzimu"));
    setLook(right_, ui::buttonText(), 14, true);
    place(right_, 3180, 2370, 420, 390);
    feedback_ = ui::makeLabel(frame_, QStringLiteral("Lbldaanjieguo"));
    setLook(feedback_, Qt::magenta, 10.5, true);
    place(feedback_, 3600, 2430, 1260, 300);
    explanationCaption_ =
        ui::makeLabel(frame_, QStringLiteral("Lbljiexi"), QStringLiteral("解析："));
    setLook(explanationCaption_, QColor(0, 0, 192));
    place(explanationCaption_, 120, 2850, 1200, 270);
    explanation_ = makeText(frame_, QStringLiteral("Txtjiexi"), QColor(255, 255, 192));
    place(explanation_, 120, 3150, 4680, 990);
    ui::setOuterSize(this, 4920, 4260);
    setFixedSize(ui::twipsRect(0, 0, 4920, 4260).size());
}

void AnswerView::showQuestion(qint64 number, const std::optional<QString>& chosen,
                              const QString& fingerprint) {
    number_ = number;
    const QString file = dataFile(schema::kQuestionsFile);
    const auto questions = readChoiceQuestions(file);
    const auto q = questions.constFind(number);
    const bool found = q != questions.constEnd();
    if (!found) {
        header_->setText(QStringLiteral("序号 %1").arg(number));
        content_->setPlainText(QStringLiteral("这道题已从题库中删除。"));
    } else {
        QString head = QStringLiteral("序号 %1    难度：%2    所属教材：%3")
                           .arg(number)
                           .arg(q->difficulty, q->textbook);
        if (!fingerprint.isEmpty() && fingerprint != q->fingerprint)
            head += QStringLiteral("    （作答后已修改）");
        header_->setText(head);
        content_->setPlainText(q->content);
    }
    chosenCaption_->setVisible(chosen.has_value());
    chosen_->setText(chosen.value_or(QString()));
    right_->setText(found ? q->answer : QString());
    if (chosen && found)
        feedback_->setText(isRightAnswer(*chosen, q->answer) ? QStringLiteral("答对了")
                                                             : QStringLiteral("答错了"));
    else
        feedback_->clear();
    const QString text = found ? readExplanation(file, number) : QString();
    explanationCaption_->setVisible(!text.isEmpty());
    explanation_->setVisible(!text.isEmpty());
    explanation_->setPlainText(text);
}

void AnswerView::setExplanationHeight(int twips) {
    explanationHeight_ = twips;
    const int height = 4260 - 990 + twips;
    place(frame_, 0, 0, 4920, height);
    place(explanation_, 120, 3150, 4680, twips);
    setFixedSize(ui::twipsRect(0, 0, 4920, height).size());
}

Frmdaan::Frmdaan(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Frmdaan"));
    setWindowTitle(QStringLiteral("百炼成钢          ★题目与答案★"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    view_ = new AnswerView(this);
    view_->move(ui::px(90), ui::px(90));
    setFixedSize(view_->width() + ui::px(180), view_->height() + ui::px(180));
}

void showInAnswerView(qint64 number) {
    if (auto* w = ui::showWindowAs<Frmdaan>(QStringLiteral("Frmdaan")))
        w->view()->showQuestion(number);
}

} // namespace yz::selftest
