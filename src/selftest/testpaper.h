#pragma once
// A printed test paper: which questions it holds, drawn from the question file
// with the self-test's own selection, and the texts of its sheets.

#include "selftest/questionquery.h"

#include <QString>

#include <array>
#include <vector>

namespace yz::selftest {

struct PaperQuestion {
    int kind = 0;      // index into kQuestionTables
    qint64 number = 0; // 序号
    QString content;
    QString answer;
    QString explanation; // 选择题 only, empty without one
};

struct PaperRequest {
    Selection selection;
    // Questions of each kind (选择题, 材料题, 问答题); 0 leaves the kind out.
    std::array<int, 3> counts{};
    // With the 错题本 order: the multiple-choice questions in the book, in
    // their order; the other kinds are drawn in stored order.
    std::vector<qint64> wrongBook;
};

// The questions of the paper, kind by kind, each kind in the selection's
// order and cut to its count. Empty when the file cannot be read.
std::vector<PaperQuestion> paperQuestions(const QString& questionFile, const PaperRequest& request);

// The paper's title: "百炼成钢 历史测试卷" with the text book and difficulty.
QString paperTitle(const Selection& selection);
// The heading of each kind's part: "一、选择题（共5题，每题5分）" and so on;
// part is the running number of the parts printed.
QString partHeading(int part, int kind, int count);

// The query of the 错题本 order for 选择题: the questions by 序号, in order.
QString wrongBookQuery(const std::vector<qint64>& numbers);

} // namespace yz::selftest
