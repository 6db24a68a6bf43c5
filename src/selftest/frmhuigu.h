#pragma once
// The review after a test: the test's multiple-choice answers in a list (the
// letter chosen, the right letter, right or wrong, the explanation), the one
// picked shown in the answer view, and a drill of the wrong ones that the
// 错题本 still holds.

#include "selftest/studyrecord.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace yz::selftest {

class AnswerView;

class Frmhuigu : public QWidget {
    Q_OBJECT
public:
    explicit Frmhuigu(QWidget* parent = nullptr);

    // Shows the answers of test `test` of the record. drill starts a test of
    // the questions given (the self-test window does it).
    void showTest(const StudyRecord& record, qint64 test,
                  std::function<void(const std::vector<qint64>&)> drill);
    // The wrong ones the drill would take: answered wrong in this test and
    // still in the 错题本 as the questions are now.
    const std::vector<qint64>& drillQuestions() const { return drill_; }

private:
    void showRow(int row);

    QLabel* summary_ = nullptr;
    QTableWidget* list_ = nullptr;
    AnswerView* view_ = nullptr;
    QPushButton* drillButton_ = nullptr;
    std::vector<AnswerEntry> answers_;
    std::vector<qint64> drill_;
    std::function<void(const std::vector<qint64>&)> startDrill_;
};

// Shows the review window on a test.
Frmhuigu* showReview(const StudyRecord& record, qint64 test,
                     std::function<void(const std::vector<qint64>&)> drill);

} // namespace yz::selftest
