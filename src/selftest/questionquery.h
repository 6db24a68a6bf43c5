#pragma once
// The question selection of the self-test: the three setting groups turned into
// one query text per question table.

#include <QString>

#include <array>

namespace yz::selftest {

// Index of the selected option in each setting group.
struct Selection {
    int category = 0; // 0 全部教科书, 1 中国古代史, 2 中国近现代史, 3 世界近现代史
    int order = 0;      // 0 顺序出题, 1 随机抽题
    int difficulty = 0; // 0 一般, 1 中等, 2 较难
};

// The question tables in the order of the window's connections Data1(0..2).
inline const std::array<QString, 3> kQuestionTables = {
    QStringLiteral("选择题"), QStringLiteral("材料题"), QStringLiteral("问答题")};

// The query text of one question table (index into kQuestionTables).
// Out-of-range option indexes are clamped to the first option.
QString questionQuery(int table, const Selection& selection);

// The three query texts, in connection order.
std::array<QString, 3> check(const Selection& selection);

} // namespace yz::selftest
