#include "schema.h"

namespace yz::schema {
namespace {

Field num(const char* n) { return {QString::fromUtf8(n), FieldKind::Number, 0}; }
Field text(const char* n, int max = 0) { return {QString::fromUtf8(n), FieldKind::Text, max}; }
Field memo(const char* n) { return {QString::fromUtf8(n), FieldKind::LongText, 0}; }

std::vector<Table> build() {
    std::vector<Table> t;
    for (const char* q : {"选择题", "材料题", "问答题"})
        t.push_back({kQuestionsFile, QString::fromUtf8(q),
                     {num("序号"), memo("内容"), std::string_view(q) == "选择题" ? text("答案") : memo("答案"),
                      text("难度"), text("属性")}});
    t.push_back({kQuestionsFile, kExplanationTable, {num("序号"), memo("解析")}, kChoiceTable});
    t.push_back({kMainFile, QStringLiteral("砚舟"),
                 {num("序号"), text("标题", 255), text("作者", 30), text("来源", 255), text("更新"),
                  memo("内容")}});
    t.push_back({kMainFile, QStringLiteral("专题"), {text("标题"), text("属性"), memo("内容")}});
    t.push_back({kMainFile, QStringLiteral("名词"), {text("标题"), text("属性"), memo("内容")}});
    for (const QString& g : courseGuideTables())
        t.push_back({kMainFile, g, {text("章节"), text("标题"), memo("内容")}});
    t.push_back({kMainFile, QStringLiteral("名言佳句"), {text("类别"), memo("内容")}});
    t.push_back({kMainFile, QStringLiteral("学法考经"), {text("标题"), memo("内容")}});
    t.push_back({kClassicsFile, QStringLiteral("古典名篇"), {text("标题"), text("作者"), memo("内容")}});
    return t;
}

QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

} // namespace

const std::vector<Table>& tables() {
    static const std::vector<Table> all = build();
    return all;
}

const Table* findTable(const QString& file, const QString& name) {
    for (const Table& t : tables())
        if (t.file == file && t.name == name)
            return &t;
    return nullptr;
}

std::vector<const Table*> companionsOf(const Table& table) {
    std::vector<const Table*> out;
    for (const Table& t : tables())
        if (t.file == table.file && t.filledFrom == table.name)
            out.push_back(&t);
    return out;
}

bool hasNumberField(const Table& table) {
    for (const Field& f : table.fields)
        if (f.kind == FieldKind::Number)
            return true;
    return false;
}

QString createStatement(const Table& table) {
    QStringList cols;
    if (!hasNumberField(table))
        cols << quoted(kHiddenKey) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    for (const Field& f : table.fields) {
        const QString n = quoted(f.name);
        switch (f.kind) {
        case FieldKind::Number:
            // AUTOINCREMENT: a number once given is never handed out again.
            cols << n + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            break;
        case FieldKind::Text:
        case FieldKind::LongText:
            cols << n + QStringLiteral(" TEXT") +
                        (f.maxLength > 0
                             ? QStringLiteral(" CHECK(length(%1) <= %2)").arg(n).arg(f.maxLength)
                             : QString());
            break;
        }
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), cols.join(QStringLiteral(", ")));
}

const QStringList& difficulties() {
    static const QStringList v{QStringLiteral("一般"), QStringLiteral("中等"), QStringLiteral("较难")};
    return v;
}
const QStringList& questionTextbooks() {
    static const QStringList v{QStringLiteral("中国古代史"), QStringLiteral("中国近现代史"),
                               QStringLiteral("世界近现代史")};
    return v;
}
const QStringList& termTextbooks() {
    static const QStringList v{QStringLiteral("中国古代史"), QStringLiteral("中国近代史"),
                               QStringLiteral("中国现代史"), QStringLiteral("世界近代史"),
                               QStringLiteral("世界现代史"), QStringLiteral("历史科综合")};
    return v;
}
const QStringList& topicNames() {
    static const QStringList v{
        QStringLiteral("中国古代政治发展史"), QStringLiteral("中国古代经济发展史"),
        QStringLiteral("中国古代民族关系史"), QStringLiteral("中国古代对外关系史"),
        QStringLiteral("中国古代思想文化史"), QStringLiteral("近现代国共关系史"),
        QStringLiteral("中国民族资本主义发展史"), QStringLiteral("世界资本主义发展史"),
        QStringLiteral("世界民族解放运动史"), QStringLiteral("世界无产阶级运动史"),
        QStringLiteral("近现代国际关系发展史"), QStringLiteral("时代热点与焦点扫描"),
        QStringLiteral("历史基本理论概说")};
    return v;
}
const QStringList& courseGuideTables() {
    static const QStringList v{QStringLiteral("中国古代史"), QStringLiteral("中国近现代史上册"),
                               QStringLiteral("中国近现代史下册"), QStringLiteral("世界近现代史上册"),
                               QStringLiteral("世界近现代史下册")};
    return v;
}
const QStringList& choiceAnswers() {
    static const QStringList v{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                               QStringLiteral("D")};
    return v;
}

} // namespace yz::schema
