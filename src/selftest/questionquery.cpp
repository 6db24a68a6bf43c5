#include "questionquery.h"

#include "store/schema.h"

namespace yz::selftest {
namespace {

int clampIndex(int value, int count) {
    return value >= 0 && value < count ? value : 0;
}

} // namespace

// The query texts keep the spacing the program has always sent, which is
// irregular, but never in a way that changes the result:
//  - a blank stands before "order by" only where the condition ends with the
//    difficulty (the categories 中国近现代史 and 世界近现代史); after
//    "难度='…'" or "属性='中国古代史'" the quote itself ends the condition;
//  - the texts for 中国古代史 + 顺序出题 + 一般 join their two conditions with a
//    capital "And";
//  - the texts for 中国古代史 + 随机抽题 + 较难 carry a doubled blank before 属性.
// The engine reads all of them as the regular form
// "select * from T where <condition> order by ...".
QString questionQuery(int table, const Selection& selection) {
    const int c = clampIndex(selection.category, 4);
    const int o = clampIndex(selection.order, 2);
    const int d = clampIndex(selection.difficulty, 3);
    const QString& name = kQuestionTables[size_t(clampIndex(table, 3))];
    const QString difficulty = QStringLiteral("难度='%1'").arg(schema::difficulties().at(d));

    QString condition;
    switch (c) {
    case 0:
        condition = difficulty;
        break;
    case 1: {
        const QString conjunction = (o == 0 && d == 0)   ? QStringLiteral(" And ")
                                    : (o == 1 && d == 2) ? QStringLiteral(" and  ")
                                                         : QStringLiteral(" and ");
        condition = difficulty + conjunction +
                    QStringLiteral("属性='%1'").arg(schema::questionTextbooks().at(0));
        break;
    }
    default:
        condition = QStringLiteral("属性='%1' and ").arg(schema::questionTextbooks().at(c - 1)) +
                    difficulty;
        break;
    }
    const QString gap = c >= 2 ? QStringLiteral(" ") : QString();
    const QString order =
        o == 0 ? QStringLiteral("order by 序号 ASC") : QStringLiteral("order by Rnd(序号)");
    return QStringLiteral("select * from ") + name + QStringLiteral(" where ") + condition + gap +
           order;
}

std::array<QString, 3> check(const Selection& selection) {
    return {questionQuery(0, selection), questionQuery(1, selection), questionQuery(2, selection)};
}

} // namespace yz::selftest
