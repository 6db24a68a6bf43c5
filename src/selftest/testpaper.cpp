#include "testpaper.h"

#include "selftest/studyrecord.h"
#include "store/database.h"

#include <QStringList>

namespace yz::selftest {

QString wrongBookQuery(const std::vector<qint64>& numbers) {
    QStringList list;
    for (qint64 n : numbers)
        list << QString::number(n);
    return QStringLiteral("select * from 选择题 where 序号 in (%1) order by 序号 ASC")
        .arg(list.join(QLatin1Char(',')));
}

std::vector<PaperQuestion> paperQuestions(const QString& questionFile,
                                          const PaperRequest& request) {
    std::vector<PaperQuestion> out;
    DataFailure failure;
    auto db = Database::open(questionFile, &failure);
    if (!db)
        return out;
    const bool explained = db->hasTable(kExplanationTable);
    for (int kind = 0; kind < int(kQuestionTables.size()); ++kind) {
        const int wanted = request.counts[size_t(kind)];
        if (wanted <= 0)
            continue;
        const bool fromBook = kind == 0 && request.selection.order == 2;
        if (fromBook && request.wrongBook.empty())
            continue;
        // The self-test's own query texts; only the fields are named.
        QString query =
            fromBook ? wrongBookQuery(request.wrongBook) : questionQuery(kind, request.selection);
        query.replace(QStringLiteral("select * from"),
                      QStringLiteral("select 序号, 内容, 答案 from"));
        Statement st(*db, query);
        for (int left = wanted; left > 0 && st.step(); --left) {
            PaperQuestion q;
            q.kind = kind;
            q.number = st.int64(0);
            q.content = st.value(1).toString();
            q.answer = st.value(2).toString();
            out.push_back(q);
        }
    }
    if (explained) {
        Statement ex(*db, QStringLiteral("SELECT 解析 FROM 选择题解析 WHERE 序号 = ?"));
        for (PaperQuestion& q : out) {
            if (q.kind != 0)
                continue;
            ex.reset();
            ex.bindInt(1, q.number);
            if (ex.step())
                q.explanation = ex.value(0).toString().trimmed();
        }
    }
    return out;
}

QString paperTitle(const Selection& selection) {
    return QStringLiteral("百炼成钢 历史测试卷（%1 · %2）")
        .arg(textbookCaption(selection.category), difficultyCaption(selection.difficulty));
}

QString partHeading(int part, int kind, int count) {
    static const QStringList numerals{QStringLiteral("一"), QStringLiteral("二"),
                                      QStringLiteral("三")};
    const QString name = kQuestionTables[size_t(kind)];
    const QString points = kind == 0 ? QStringLiteral("，每题5分") : QString();
    return QStringLiteral("%1、%2（共%3题%4）")
        .arg(numerals.value(part, QString::number(part + 1)), name)
        .arg(count)
        .arg(points);
}

} // namespace yz::selftest
