#include "frmhuigu.h"

#include "selftest/answerview.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/controls.h"
#include "ui/statusbar.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace yz::selftest {
namespace {

using ui::place;

const QColor kRightColour(0, 128, 0);
const QColor kWrongColour(Qt::red);
const QColor kStartColour(255, 204, 238);

// The list's columns.
enum Column { Number, Textbook, Chosen, Right, Verdict, Explanation, Columns };

} // namespace

// Twips: the self-test window's size, the list on the left, the answer view on
// the right, the buttons under the list.
Frmhuigu::Frmhuigu(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Frmhuigu"));
    setWindowTitle(QStringLiteral("百炼成钢          ★本次测试回顾★"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ui::setOuterSize(this, 8130, 6600);
    move(ui::px(2430), ui::px(1485));

    summary_ = ui::makeLabel(this, QStringLiteral("Lblhuigu"));
    QPalette p = summary_->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 0));
    summary_->setPalette(p);
    place(summary_, 120, 90, 7800, 300);

    list_ = new QTableWidget(0, Columns, this);
    list_->setObjectName(QStringLiteral("Lsthuigu"));
    list_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("教材"),
                                      QStringLiteral("所选"), QStringLiteral("答案"),
                                      QStringLiteral("对错"), QStringLiteral("解析")});
    list_->verticalHeader()->hide();
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->horizontalHeader()->setStretchLastSection(true);
    for (int c : {Number, Chosen, Right, Verdict})
        list_->setColumnWidth(c, ui::px(480));
    list_->setColumnWidth(Textbook, ui::px(1050));
    // A column of a few pixels, past the list's edge, shows no explanation:
    // the answer view beside the list shows the picked row's in full.
    list_->setColumnHidden(Explanation, true);
    list_->horizontalHeader()->setStretchLastSection(false);
    list_->horizontalHeader()->setSectionResizeMode(Verdict, QHeaderView::Stretch);
    place(list_, 120, 450, 2940, 4800);

    // The picked question's explanation is read here, in a box tall enough
    // for the longest one (150 characters) without scrolling; the list is
    // too narrow to show it.
    view_ = new AnswerView(this);
    view_->move(ui::px(3120), ui::px(390));
    view_->setExplanationHeight(2100);

    drillButton_ = ui::makeButton(this, QStringLiteral("Cmdchonglian"), QStringLiteral("错题重练"),
                                  QStringLiteral("只练本次答错、仍在错题本中的题"));
    QPalette bp = drillButton_->palette();
    bp.setColor(QPalette::Button, kStartColour);
    drillButton_->setPalette(bp);
    place(drillButton_, 120, 5340, 1380, 450);
    auto* close = ui::makeButton(this, QStringLiteral("Cmdguanbi"), QStringLiteral("关闭窗口"));
    place(close, 1680, 5340, 1380, 450);

    connect(list_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { showRow(row); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(drillButton_, &QPushButton::clicked, this, [this] {
        if (drill_.empty() || !startDrill_)
            return;
        const auto numbers = drill_;
        const auto start = startDrill_;
        QWidget::close();
        start(numbers);
    });
}

void Frmhuigu::showTest(const StudyRecord& record, qint64 test,
                        std::function<void(const std::vector<qint64>&)> drill) {
    startDrill_ = std::move(drill);
    answers_ = record.answersOf(test);
    const QString file = dataFile(schema::kQuestionsFile);
    // One keyed handle for all the reads below, not one per explanation.
    DataFailure failure;
    const auto keep = Database::open(file, &failure);
    const auto questions = readChoiceQuestions(file);
    const auto book = record.wrongBook(questions);

    int right = 0;
    drill_.clear();
    list_->setRowCount(int(answers_.size()));
    for (int row = 0; row < int(answers_.size()); ++row) {
        const AnswerEntry& a = answers_[size_t(row)];
        right += a.right ? 1 : 0;
        if (!a.right && std::binary_search(book.begin(), book.end(), a.question) &&
            std::find(drill_.begin(), drill_.end(), a.question) == drill_.end())
            drill_.push_back(a.question);
        const QString explanation = readExplanation(file, a.question);
        const QStringList cells{QString::number(a.question),
                                a.textbook,
                                a.chosen,
                                a.rightAnswer,
                                a.right ? QStringLiteral("对") : QStringLiteral("错"),
                                explanation.isEmpty() ? QStringLiteral("—") : explanation};
        for (int c = 0; c < Columns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == Verdict)
                item->setForeground(a.right ? kRightColour : kWrongColour);
            // Hovering any cell of the row shows the explanation whole.
            if (!explanation.isEmpty())
                item->setToolTip(explanation);
            if (c != Explanation && c != Textbook)
                item->setTextAlignment(Qt::AlignCenter);
            list_->setItem(row, c, item);
        }
    }
    const int wrong = int(answers_.size()) - right;
    summary_->setText(QStringLiteral("本次共作答选择题 %1 题：答对 %2 题，答错 %3 题。"
                                     "点击一题，在右边查看题目、答案与解析。")
                          .arg(answers_.size())
                          .arg(right)
                          .arg(wrong));
    drillButton_->setEnabled(!drill_.empty());
    drillButton_->setToolTip(
        drill_.empty() ? QStringLiteral("本次没有要重练的错题")
                       : QStringLiteral("只练本次答错、仍在错题本中的 %1 题").arg(drill_.size()));
    if (!answers_.empty())
        list_->setCurrentCell(0, 0);
    else
        view_->hide();
}

void Frmhuigu::showRow(int row) {
    if (row < 0 || row >= int(answers_.size()))
        return;
    const AnswerEntry& a = answers_[size_t(row)];
    view_->show();
    view_->showQuestion(a.question, a.chosen, a.fingerprint);
}

Frmhuigu* showReview(const StudyRecord& record, qint64 test,
                     std::function<void(const std::vector<qint64>&)> drill) {
    auto* w = ui::showWindowAs<Frmhuigu>(QStringLiteral("Frmhuigu"));
    if (w)
        w->showTest(record, test, std::move(drill));
    return w;
}

} // namespace yz::selftest
