#pragma once
// The score history: every finished test in a table and, per text book, a
// line of points per minute of the time limit over time, with the difficulty
// as a filter; hovering a point names its test. Per text book, the answers
// given, the share right and the five questions missed most often, each
// opening in the answer view.

#include "selftest/studyrecord.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QTabWidget;
class QTableView;
class QVBoxLayout;

class QChart;
class QChartView;
class QLineSeries;

namespace yz::selftest {

// The finished tests as rows, oldest first.
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Start,
        Limit,
        Textbook,
        Difficulty,
        Order,
        Answered,
        Right,
        Score,
        PerMinute,
        Verdict,
        Columns
    };
    using QAbstractTableModel::QAbstractTableModel;
    void setTests(std::vector<TestEntry> tests);
    const TestEntry& test(int row) const { return tests_[size_t(row)]; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    std::vector<TestEntry> tests_;
};

class Frmchengji : public QWidget {
    Q_OBJECT
public:
    explicit Frmchengji(QWidget* parent = nullptr);
    ~Frmchengji() override;

    // Reads the record again and shows it with the difficulty filter (0: all).
    void reload();
    void setDifficultyFilter(int index);
    HistoryModel* model() const { return model_; }
    QChart* chart() const { return chart_; }
    // The series of a text book caption ("全部教科书", "中国古代史", ...).
    QLineSeries* series(const QString& textbook) const;
    // What hovering a point shows.
    QString hoverText() const;
    // The test a point of a series stands for; null when none.
    const TestEntry* testAt(const QString& textbook, int point) const;
    // Hovering point `point` of a series, as the chart reports it.
    void hoverPoint(const QString& textbook, int point);

private:
    void buildChart(QWidget* page);
    void buildStats(QWidget* page);
    void fillChart();
    void fillStats();

    std::unique_ptr<StudyRecord> record_;
    std::vector<TestEntry> all_;
    QComboBox* filter_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    HistoryModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* chartView_ = nullptr;
    QLabel* hover_ = nullptr;
    QWidget* statsPage_ = nullptr;
    QVBoxLayout* statsLayout_ = nullptr;
    // The statistics read every answer: read when their tab is first shown
    // after a reload, not while the window opens.
    bool statsStale_ = true;
    // Each series' points, as rows of the model.
    std::vector<std::pair<QLineSeries*, std::vector<int>>> seriesRows_;
};

// Shows the score history window.
Frmchengji* showHistory();

} // namespace yz::selftest
