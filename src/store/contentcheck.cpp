#include "contentcheck.h"

#include "contentformat.h"
#include "markscheme.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <map>

namespace yz::content {
namespace {

// A short text field is a short text even where the schema sets no limit of
// its own: like every such field of the program it holds at most 255 characters.
constexpr int kShortTextLimit = 255;

// Characters as the database counts them (code points, not UTF-16 units).
int characters(const QString& s) {
    return int(s.toUcs4().size());
}

QString quotedValue(const QString& value) {
    const QString shown = characters(value) > 40 ? value.left(40) + QStringLiteral("…") : value;
    return QStringLiteral("\"%1\"").arg(shown);
}

// Values outside a field's list that are delivered on purpose, named one by one.
// The step-by-step window lists a term whose text book is none of the six only
// under 全部教科书; the term 纪传体 with the text book 其他 is delivered so that
// the user meets that case. Any other value outside a list is a slip.
struct Allowance {
    const char* table;
    const char* title;
    const char* field;
    const char* value;
};
constexpr Allowance kAllowedOutsideList[] = {{"名词", "纪传体", "属性", "其他"}};

bool allowedOutsideList(const QString& table, const Record& r, const QString& field) {
    for (const Allowance& a : kAllowedOutsideList)
        if (table == QString::fromUtf8(a.table) && field == QString::fromUtf8(a.field) &&
            r.value(QStringLiteral("标题")) == QString::fromUtf8(a.title) &&
            r.value(field) == QString::fromUtf8(a.value))
            return true;
    return false;
}

bool isQuestionTable(const schema::Table& t) {
    return t.file == schema::kQuestionsFile;
}
bool isChoiceTable(const schema::Table& t) {
    return isQuestionTable(t) && t.name == QStringLiteral("选择题");
}

// The list a field's value must come from, or null for free text.
const QStringList* listOf(const schema::Table& t, const QString& field) {
    if (isQuestionTable(t)) {
        if (field == QStringLiteral("难度"))
            return &schema::difficulties();
        if (field == QStringLiteral("属性"))
            return &schema::questionTextbooks();
        if (field == QStringLiteral("答案") && isChoiceTable(t))
            return &schema::choiceAnswers();
        return nullptr;
    }
    if (t.file == schema::kMainFile && field == QStringLiteral("属性")) {
        if (t.name == QStringLiteral("名词"))
            return &schema::termTextbooks();
        if (t.name == QStringLiteral("专题"))
            return &schema::topicNames();
    }
    return nullptr;
}

// The field by which a user picks a record from a list or finds it by its exact
// value; two records with the same value there cannot be told apart.
QString namingField(const schema::Table& t) {
    if (t.file == schema::kQuestionsFile)
        return {};
    if (t.name == QStringLiteral("名言佳句"))
        return QStringLiteral("类别");
    if (schema::courseGuideTables().contains(t.name))
        return QStringLiteral("章节");
    return QStringLiteral("标题");
}

// A choice question's text: the stem, then one line per option "A．…" (or the
// ASCII "A.").
struct ChoiceText {
    QString stem;
    std::array<QStringList, 4> options; // the texts given for A to D
};

ChoiceText splitChoice(const QString& content) {
    static const QRegularExpression optionLine(QStringLiteral("^\\s*([ABCD])[．.](.*)$"));
    ChoiceText c;
    QStringList stem;
    bool inOptions = false;
    for (const QString& line : content.split('\n')) {
        const auto m = optionLine.match(line);
        if (m.hasMatch()) {
            inOptions = true;
            c.options[size_t(m.captured(1).at(0).unicode() - 'A')] << m.captured(2).trimmed();
        } else if (!inOptions) {
            stem << line;
        }
    }
    c.stem = stem.join('\n').trimmed();
    return c;
}

// Text that counts as the same for a reader: runs of blanks and line breaks
// are one blank.
QString sameness(const QString& s) {
    return s.simplified();
}

void checkChoice(const QString& file, int line, const QString& content, std::vector<Problem>& out) {
    const QString field = QStringLiteral("内容");
    const ChoiceText c = splitChoice(content);
    if (c.stem.isEmpty())
        out.push_back({file, line, field, QStringLiteral("no question before the options")});
    std::map<QString, QChar> seen;
    for (int i = 0; i < 4; ++i) {
        const QChar letter('A' + i);
        const QStringList& given = c.options[size_t(i)];
        if (given.isEmpty()) {
            out.push_back({file, line, field, QStringLiteral("option %1 missing").arg(letter)});
            continue;
        }
        if (given.size() > 1)
            out.push_back({file, line, field, QStringLiteral("option %1 given twice").arg(letter)});
        const QString text = sameness(given.first());
        if (text.isEmpty()) {
            out.push_back({file, line, field, QStringLiteral("option %1 has no text").arg(letter)});
            continue;
        }
        if (const auto it = seen.find(text); it != seen.end())
            out.push_back(
                {file, line, field,
                 QStringLiteral("options %1 and %2 are the same").arg(it->second, letter)});
        else
            seen.emplace(text, letter);
    }
}

// A field the table's source may give: one of its own, or a text field of a
// companion table.
bool isSourceField(const schema::Table& table, const QString& name) {
    const auto named = [&](const schema::Field& f) { return f.name == name; };
    if (std::any_of(table.fields.begin(), table.fields.end(), named))
        return true;
    for (const schema::Table* companion : schema::companionsOf(table))
        if (std::any_of(companion->fields.begin(), companion->fields.end(), named))
            return true;
    return false;
}

// Every delivered multiple-choice question is explained: "选X。" with X its
// answer, then why, within the explanation's length. An answer that is no
// letter is a fault of its own and is not compared.
void checkExplanation(const QString& file, int line, const Record& r, std::vector<Problem>& out) {
    const QString& field = schema::kExplanationField;
    if (!r.contains(field)) {
        out.push_back({file, line, field, QStringLiteral("missing")});
        return;
    }
    const QString text = r.value(field).trimmed();
    if (text.isEmpty()) {
        out.push_back({file, line, field, QStringLiteral("empty")});
        return;
    }
    const int length = characters(text);
    if (length < schema::kExplanationMinLength || length > schema::kExplanationMaxLength)
        out.push_back({file, line, field,
                       QStringLiteral("%1 characters, not from %2 to %3")
                           .arg(length)
                           .arg(schema::kExplanationMinLength)
                           .arg(schema::kExplanationMaxLength)});
    static const QRegularExpression named(QStringLiteral("^选([A-D])。"));
    const auto m = named.match(text);
    const QString answer = r.value(QStringLiteral("答案"));
    if (!m.hasMatch())
        out.push_back({file, line, field, QStringLiteral("does not begin with 选X。")});
    else if (schema::choiceAnswers().contains(answer) && m.captured(1) != answer)
        out.push_back({file, line, field,
                       QStringLiteral("names %1, the answer is %2").arg(m.captured(1), answer)});
}

std::vector<Problem> checkTable(const schema::Table& table, const QString& file,
                                const QString& text, Explanations explanations) {
    std::vector<Problem> out;
    const ParseResult parsed = parse(text);
    if (!parsed.error.isEmpty()) {
        static const QRegularExpression lineError(QStringLiteral("^line (\\d+): (.*)$"));
        const auto m = lineError.match(parsed.error);
        out.push_back({file, m.hasMatch() ? m.captured(1).toInt() : 0, QString(),
                       m.hasMatch() ? m.captured(2) : parsed.error});
        return out;
    }
    const QString naming = namingField(table);
    QHash<QString, int> firstNamed; // value of the naming field -> line
    QHash<QString, int> firstStem;  // question stem -> line
    for (size_t i = 0; i < parsed.records.size(); ++i) {
        const Record& r = parsed.records[i];
        const int line = parsed.lines[i].record;
        for (auto it = r.begin(); it != r.end(); ++it)
            if (!isSourceField(table, it.key()))
                out.push_back(
                    {file, line, it.key(), QStringLiteral("not a field of %1").arg(table.name)});
        for (const schema::Field& f : table.fields) {
            if (f.kind == schema::FieldKind::Number)
                continue; // assigned by the file
            if (!r.contains(f.name)) {
                out.push_back({file, line, f.name, QStringLiteral("missing")});
                continue;
            }
            const QString value = r.value(f.name);
            if (value.trimmed().isEmpty()) {
                out.push_back({file, line, f.name, QStringLiteral("empty")});
                continue;
            }
            const int limit = f.maxLength > 0                     ? f.maxLength
                              : f.kind == schema::FieldKind::Text ? kShortTextLimit
                                                                  : 0;
            if (limit > 0 && characters(value) > limit)
                out.push_back({file, line, f.name,
                               QStringLiteral("%1 characters, more than %2")
                                   .arg(characters(value))
                                   .arg(limit)});
            const QStringList* list = listOf(table, f.name);
            if (list && !list->contains(value) && !allowedOutsideList(table.name, r, f.name))
                out.push_back({file, line, f.name,
                               QStringLiteral("%1 is not one of %2")
                                   .arg(quotedValue(value), list->join(' '))});
        }
        if (isChoiceTable(table) && !r.value(QStringLiteral("内容")).trimmed().isEmpty())
            checkChoice(file, line, r.value(QStringLiteral("内容")), out);
        if (isChoiceTable(table) &&
            (explanations == Explanations::Required || r.contains(schema::kExplanationField)))
            checkExplanation(file, line, r, out);
        if (isQuestionTable(table) && !isChoiceTable(table))
            for (const QString& fault : markSchemeFaults(r.value(QStringLiteral("内容")),
                                                         r.value(QStringLiteral("答案"))))
                out.push_back({file, line, QStringLiteral("答案"), fault});
        if (isQuestionTable(table)) {
            const QString content = r.value(QStringLiteral("内容"));
            const QString stem =
                sameness(isChoiceTable(table) ? splitChoice(content).stem : content);
            if (!stem.isEmpty()) {
                if (const auto seen = firstStem.constFind(stem); seen != firstStem.cend())
                    out.push_back(
                        {file, line, QStringLiteral("内容"),
                         QStringLiteral("same question as the record at line %1").arg(*seen)});
                else
                    firstStem.insert(stem, line);
            }
        }
        if (!naming.isEmpty()) {
            const QString name = r.value(naming).trimmed();
            if (!name.isEmpty()) {
                if (const auto seen = firstNamed.constFind(name); seen != firstNamed.cend())
                    out.push_back({file, line, naming,
                                   QStringLiteral("%1 already at line %2")
                                       .arg(quotedValue(name))
                                       .arg(*seen)});
                else
                    firstNamed.insert(name, line);
            }
        }
    }
    return out;
}

// The tips window reads the file in the GBK code page, one tip per line. The
// source may be kept in UTF-8; either way every tip must have a GBK form.
std::vector<Problem> checkTips(const QString& file, const QByteArray& data) {
    std::vector<Problem> out;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError()) {
        QStringDecoder gbk("GBK");
        text = gbk.isValid() ? gbk.decode(data) : QString();
        if (!gbk.isValid() || gbk.hasError()) {
            out.push_back({file, 0, QString(), QStringLiteral("neither UTF-8 nor GBK text")});
            return out;
        }
    }
    // The encoder converts only when its result is taken as bytes.
    const auto hasGbkForm = [](const QString& s) {
        QStringEncoder gbk("GBK");
        const QByteArray bytes = gbk.encode(s);
        Q_UNUSED(bytes);
        return gbk.isValid() && !gbk.hasError();
    };
    if (!QStringEncoder("GBK").isValid()) {
        out.push_back(
            {file, 0, QString(), QStringLiteral("no GBK converter to check the tips with")});
        return out;
    }
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a final line end adds no tip
    for (int n = 0; n < lines.size(); ++n) {
        const QString& tip = lines[n];
        if (tip.trimmed().isEmpty()) {
            out.push_back(
                {file, n + 1, QString(), QStringLiteral("empty line, shown as an empty tip")});
            continue;
        }
        if (characters(tip) > kTipMaxLength)
            out.push_back({file, n + 1, QString(),
                           QStringLiteral("%1 characters, more than %2")
                               .arg(characters(tip))
                               .arg(kTipMaxLength)});
        if (hasGbkForm(tip))
            continue;
        for (const char32_t c : tip.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            if (!hasGbkForm(one)) {
                const QString code = QString::number(uint(c), 16).toUpper().rightJustified(4, '0');
                out.push_back({file, n + 1, QString(),
                               QStringLiteral("\"%1\" (U+%2) has no GBK form").arg(one, code)});
                break;
            }
        }
    }
    return out;
}

const schema::Table* tableOfSource(const QString& relativePath) {
    const QFileInfo info(relativePath);
    if (info.suffix() != QStringLiteral("txt"))
        return nullptr;
    const QString folder = info.path();
    const schema::Table* t = schema::findTable(folder + QStringLiteral(".db"), info.completeBaseName());
    return t && t->filledFrom.isEmpty() ? t : nullptr; // a companion is filled from its base's source
}

QString sourceOf(const schema::Table& t) {
    return QFileInfo(t.file).completeBaseName() + '/' + t.name + QStringLiteral(".txt");
}

} // namespace

QString Problem::text() const {
    QString s = file;
    if (line > 0)
        s += ':' + QString::number(line);
    s += QStringLiteral(": ");
    if (!field.isEmpty())
        s += field + QStringLiteral(": ");
    return s + message;
}

std::vector<Problem> checkSource(const QString& relativePath, const QByteArray& data,
                                 Explanations explanations) {
    if (relativePath == kTipsFile)
        return checkTips(relativePath, data);
    if (const schema::Table* t = tableOfSource(relativePath))
        return checkTable(*t, relativePath, QString::fromUtf8(data), explanations);
    return {{relativePath, 0, QString(),
             QStringLiteral("not the source of a table; the data builder would ignore it")}};
}

QString recordIdentity(const QString& file, const QString& table, const Record& r) {
    const schema::Table* t = schema::findTable(file, table);
    if (!t)
        return {};
    if (isQuestionTable(*t)) {
        const QString content = r.value(QStringLiteral("内容"));
        return sameness(isChoiceTable(*t) ? splitChoice(content).stem : content);
    }
    const QString naming = namingField(*t);
    return naming.isEmpty() ? QString() : r.value(naming).trimmed();
}

std::vector<Problem> checkFolder(const QString& contentDir) {
    const QDir dir(contentDir);
    QStringList sources{kTipsFile};
    for (const schema::Table& t : schema::tables())
        if (t.filledFrom.isEmpty())
            sources << sourceOf(t);
    for (const QString& file : {schema::kMainFile, schema::kClassicsFile, schema::kQuestionsFile}) {
        const QString folder = QFileInfo(file).completeBaseName();
        for (const QString& name :
             QDir(dir.filePath(folder)).entryList({QStringLiteral("*.txt")}, QDir::Files))
            if (!sources.contains(folder + '/' + name))
                sources << folder + '/' + name;
    }
    std::vector<Problem> out;
    for (const QString& source : sources) {
        QFile f(dir.filePath(source));
        if (!f.open(QIODevice::ReadOnly)) {
            out.push_back(
                {source, 0, QString(), QStringLiteral("missing; it would be delivered empty")});
            continue;
        }
        for (Problem& p : checkSource(source, f.readAll()))
            out.push_back(std::move(p));
    }
    return out;
}

} // namespace yz::content
