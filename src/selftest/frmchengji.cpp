#include "frmchengji.h"

#include "selftest/answerview.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/controls.h"
#include "ui/statusbar.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <optional>

namespace yz::selftest {
namespace {

using ui::place;

const QString kAllDifficulties = QStringLiteral("全部难度");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// One line per text-book choice, in the order of the self-test's options.
QStringList seriesNames() {
    return {textbookCaption(0), textbookCaption(1), textbookCaption(2), textbookCaption(3)};
}
const QColor kSeriesColours[] = {QColor(128, 0, 0), QColor(0, 0, 192), QColor(0, 128, 0),
                                 QColor(192, 0, 192)};

QString rateText(double r) {
    return QString::number(r, 'f', 1);
}

} // namespace

// ---- The table ------------------------------------------------------------

void HistoryModel::setTests(std::vector<TestEntry> tests) {
    beginResetModel();
    tests_ = std::move(tests);
    endResetModel();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(tests_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(tests_.size()))
        return {};
    const TestEntry& t = tests_[size_t(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Verdict ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                         : int(Qt::AlignCenter);
    if (role == Qt::UserRole) // the value as the chart holds it
        return index.column() == Start ? QVariant(double(t.settings.start.toMSecsSinceEpoch()))
                                       : QVariant(t.perMinute());
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Start:
        return t.settings.start.toString(kDateFormat);
    case Limit:
        return QString::number(t.settings.limitSeconds, 'g', 10);
    case Textbook:
        return t.settings.textbook;
    case Difficulty:
        return t.settings.difficulty;
    case Order:
        return t.settings.order;
    case Answered:
        return t.answered;
    case Right:
        return t.right;
    case Score:
        return t.score;
    case PerMinute:
        return rateText(t.perMinute());
    case Verdict:
        return t.verdict;
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    static const QStringList names{QStringLiteral("开始时间"),   QStringLiteral("限时(秒)"),
                                   QStringLiteral("教材"),       QStringLiteral("难度"),
                                   QStringLiteral("出题"),       QStringLiteral("作答"),
                                   QStringLiteral("答对"),       QStringLiteral("得分"),
                                   QStringLiteral("每分钟得分"), QStringLiteral("评语")};
    return names.value(section);
}

// ---- The window -------------------------------------------------------------

// Twips: the self-test window's size and placing, its tab strip and status bar.
Frmchengji::Frmchengji(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Frmchengji"));
    setWindowTitle(QStringLiteral("百炼成钢          ★历次测试成绩记录★"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ui::setOuterSize(this, 8130, 6600);
    move(ui::px(2430), ui::px(1485));

    place(ui::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("难度：")), 5130, 75, 600,
          300);
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("Combo1"));
    filter_->addItem(kAllDifficulties);
    filter_->addItems(schema::difficulties());
    place(filter_, 5730, 30, 1200, 330);
    auto* close = ui::makeButton(this, QStringLiteral("Cmdguanbi"), QStringLiteral("关闭窗口"));
    place(close, 6990, 30, 990, 330);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    place(tabs_, 30, 30, 8130 - 180, 6600 - 480 - 330 - 60);
    auto* chartPage = new QWidget;
    chartPage->setObjectName(QStringLiteral("SSTab1(0)"));
    auto* tablePage = new QWidget;
    tablePage->setObjectName(QStringLiteral("SSTab1(1)"));
    statsPage_ = new QWidget;
    statsPage_->setObjectName(QStringLiteral("SSTab1(2)"));
    tabs_->addTab(chartPage, QStringLiteral("【成绩曲线】"));
    tabs_->addTab(tablePage, QStringLiteral("【成绩列表】"));
    tabs_->addTab(statsPage_, QStringLiteral("【各册统计】"));
    // The filter and the close button stand in the tab strip's row, right of
    // the tabs.
    filter_->raise();
    close->raise();
    findChild<QLabel*>(QStringLiteral("Label1"))->raise();

    model_ = new HistoryModel(this);
    table_ = new QTableView(tablePage);
    table_->setObjectName(QStringLiteral("Tblchengji"));
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->setColumnWidth(HistoryModel::Start, ui::px(1620));
    for (int c = HistoryModel::Limit; c < HistoryModel::Verdict; ++c)
        table_->setColumnWidth(c, ui::px(c == HistoryModel::Textbook ? 1200 : 720));
    table_->setGeometry(ui::twipsRect(60, 60, 7740, 5040));

    buildChart(chartPage);
    buildStats(statsPage_);

    auto* status = new ui::PanelStatusBar(
        this, {{QStringLiteral("《砚舟书斋》"), {}},
               {QStringLiteral("历次测试成绩：每分钟得分 = 得分 ÷ 设定时间（分钟）"), {}},
               {QStringLiteral("砚舟工作室 · 百炼成钢"), {}}});
    status->setObjectName(QStringLiteral("StatusBar1"));
    place(status, 0, 6600 - 480 - 330, 8130 - 120, 330);

    connect(filter_, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (statsStale_ && tabs_->currentWidget() == statsPage_)
            fillStats();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    record_ = std::make_unique<StudyRecord>(dataFile(kRecordFile));
    reload();
}

Frmchengji::~Frmchengji() = default;

void Frmchengji::buildChart(QWidget* page) {
    chart_ = new QChart;
    chart_->setTitle(QStringLiteral("每分钟得分"));
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    auto* x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("MM-dd"));
    x->setTickCount(6);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%d"));
    y->setMin(0);
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);
    const QStringList names = seriesNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* s = new QLineSeries;
        s->setName(names[i]);
        s->setPointsVisible(true);
        s->setColor(kSeriesColours[i]);
        chart_->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
        connect(s, &QLineSeries::hovered, this, [this, name = names[i], s](QPointF p, bool on) {
            if (!on)
                return;
            // The point nearest to where the mouse is.
            const auto points = s->points();
            int best = -1;
            double bestDistance = 0;
            for (int k = 0; k < points.size(); ++k) {
                const double d = std::abs(points[k].x() - p.x());
                if (best < 0 || d < bestDistance) {
                    best = k;
                    bestDistance = d;
                }
            }
            hoverPoint(name, best);
            QToolTip::showText(QCursor::pos(), hover_->text(), chartView_);
        });
        seriesRows_.push_back({s, {}});
    }
    chartView_ = new QChartView(chart_, page);
    chartView_->setObjectName(QStringLiteral("Chart1"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setGeometry(ui::twipsRect(60, 60, 7740, 4620));
    hover_ = ui::makeLabel(page, QStringLiteral("Lbltishi"),
                           QStringLiteral("把鼠标移到曲线上的点，查看那一次测试。"));
    QPalette p = hover_->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 0));
    hover_->setPalette(p);
    place(hover_, 120, 4740, 7680, 300);
}

void Frmchengji::buildStats(QWidget* page) {
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("Scrolltongji"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setGeometry(ui::twipsRect(60, 60, 7740, 5040));
    auto* inner = new QWidget;
    statsLayout_ = new QVBoxLayout(inner);
    scroll->setWidget(inner);
}

void Frmchengji::setDifficultyFilter(int index) {
    filter_->setCurrentIndex(index);
}

void Frmchengji::reload() {
    all_ = record_->finishedTests();
    const QString difficulty = filter_->currentIndex() > 0 ? filter_->currentText() : QString();
    std::vector<TestEntry> shown;
    shown.reserve(all_.size());
    for (const TestEntry& t : all_)
        if (difficulty.isEmpty() || t.settings.difficulty == difficulty)
            shown.push_back(t);
    model_->setTests(std::move(shown));
    fillChart();
    statsStale_ = true;
    if (tabs_->currentWidget() == statsPage_)
        fillStats();
}

// Each series gets its points in one replace: adding 10,000 points one by one
// would redraw the chart 10,000 times.
void Frmchengji::fillChart() {
    const QStringList names = seriesNames();
    std::vector<QList<QPointF>> points(names.size());
    for (auto& [series, rows] : seriesRows_)
        rows.clear();
    double top = 0;
    // In milliseconds: a local time converts to them at every comparison.
    std::optional<qint64> earliest, latest;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const TestEntry& t = model_->test(row);
        const int i = int(names.indexOf(t.settings.textbook));
        if (i < 0)
            continue;
        const qint64 ms = t.settings.start.toMSecsSinceEpoch();
        points[size_t(i)].append(QPointF(double(ms), t.perMinute()));
        seriesRows_[size_t(i)].second.push_back(row);
        top = std::max(top, t.perMinute());
        earliest = std::min(earliest.value_or(ms), ms);
        latest = std::max(latest.value_or(ms), ms);
    }
    QDateTime first, last;
    if (earliest) {
        first = QDateTime::fromMSecsSinceEpoch(*earliest);
        last = QDateTime::fromMSecsSinceEpoch(*latest);
    }
    // The axes first: each change of their ranges maps every point of every
    // series again.
    auto* x = qobject_cast<QDateTimeAxis*>(chart_->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart_->axes(Qt::Vertical).value(0));
    if (!first.isValid()) {
        first = QDateTime::currentDateTime().addDays(-7);
        last = QDateTime::currentDateTime();
    }
    if (first == last) {
        first = first.addSecs(-3600);
        last = last.addSecs(3600);
    }
    x->setRange(first, last);
    x->setFormat(first.daysTo(last) > 300 ? QStringLiteral("yyyy-MM") : QStringLiteral("MM-dd"));
    y->setRange(0, std::max(20.0, std::ceil(top / 20.0) * 20.0));
    // A marker on every point is drawn one by one: shown while a line holds
    // few enough tests to tell them apart.
    qsizetype most = 0;
    for (size_t i = 0; i < seriesRows_.size(); ++i) {
        seriesRows_[i].first->setPointsVisible(points[i].size() <= 200);
        seriesRows_[i].first->replace(points[i]);
        most = std::max(most, points[i].size());
    }
    // Smoothing thousands of segments costs more than it shows.
    chartView_->setRenderHint(QPainter::Antialiasing, most <= 200);
}

void Frmchengji::fillStats() {
    statsStale_ = false;
    while (QLayoutItem* item = statsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto summaries = record_->textbookSummaries();
    if (summaries.empty()) {
        statsLayout_->addWidget(
            ui::makeLabel(nullptr, QStringLiteral("Lblwu"), QStringLiteral("还没有作答记录。")));
    }
    for (const TextbookSummary& s : summaries) {
        auto* box =
            new QGroupBox(s.textbook.isEmpty() ? QStringLiteral("（未标教材）") : s.textbook);
        box->setObjectName(QStringLiteral("Frame_") + s.textbook);
        auto* v = new QVBoxLayout(box);
        const double share = s.answers ? 100.0 * s.right / s.answers : 0;
        auto* line = ui::makeLabel(box, QStringLiteral("Lbltongji"),
                                   QStringLiteral("共作答 %1 题，答对 %2 题，正确率 %3%")
                                       .arg(s.answers)
                                       .arg(s.right)
                                       .arg(QString::number(share, 'f', 1)));
        v->addWidget(line);
        if (!s.mostMissed.empty()) {
            v->addWidget(ui::makeLabel(box, QStringLiteral("Lblcuozui"),
                                       QStringLiteral("答错最多的题（点击查看）：")));
            auto* row = new QHBoxLayout;
            for (const auto& m : s.mostMissed) {
                auto* b =
                    ui::makeButton(box, QStringLiteral("Cmdti%1").arg(m.question),
                                   QStringLiteral("第%1题 错%2次").arg(m.question).arg(m.times));
                connect(b, &QPushButton::clicked, this,
                        [number = m.question] { showInAnswerView(number); });
                row->addWidget(b);
            }
            row->addStretch();
            v->addLayout(row);
        }
        statsLayout_->addWidget(box);
    }
    statsLayout_->addStretch();
}

QLineSeries* Frmchengji::series(const QString& textbook) const {
    for (const auto& [s, rows] : seriesRows_)
        if (s->name() == textbook)
            return s;
    return nullptr;
}

const TestEntry* Frmchengji::testAt(const QString& textbook, int point) const {
    for (const auto& [s, rows] : seriesRows_)
        if (s->name() == textbook && point >= 0 && point < int(rows.size()))
            return &model_->test(rows[size_t(point)]);
    return nullptr;
}

void Frmchengji::hoverPoint(const QString& textbook, int point) {
    const TestEntry* t = testAt(textbook, point);
    if (!t)
        return;
    hover_->setText(
        QStringLiteral("%1  %2 · %3 · %4  限时%5秒  作答%6题 答对%7题  得分%8  每分钟%9分")
            .arg(t->settings.start.toString(kDateFormat), t->settings.textbook,
                 t->settings.difficulty, t->settings.order)
            .arg(t->settings.limitSeconds)
            .arg(t->answered)
            .arg(t->right)
            .arg(t->score)
            .arg(rateText(t->perMinute())));
}

QString Frmchengji::hoverText() const {
    return hover_->text();
}

Frmchengji* showHistory() {
    return ui::showWindowAs<Frmchengji>(QStringLiteral("Frmchengji"));
}

} // namespace yz::selftest
