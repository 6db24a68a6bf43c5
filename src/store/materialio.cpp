#include "materialio.h"

#include "contentcheck.h"
#include "database.h"
#include "paths.h"
#include "safekeeping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <map>

namespace yz::materialio {
namespace {

const QString kHeader = QStringLiteral("# 砚舟书斋导出：");

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The check's findings in the words of the program.
QString inChinese(const QString& message) {
    struct Rule {
        const char* pattern;
        const char* text;
    };
    static const Rule rules[] = {
        {R"(^not a field of (.+)$)", "不是表“%1”的字段"},
        {R"(^missing$)", "缺少这个字段"},
        {R"(^empty$)", "内容为空"},
        {R"(^(\d+) characters, more than (\d+)$)", "有 %1 个字，超过上限 %2 个字"},
        {R"(^(.+) is not one of (.+)$)", "%1 不是可选的值（可选：%2）"},
        {R"(^no question before the options$)", "选项前没有题干"},
        {R"(^option (\S) missing$)", "缺少选项 %1"},
        {R"(^option (\S) given twice$)", "选项 %1 出现了两次"},
        {R"(^option (\S) has no text$)", "选项 %1 没有内容"},
        {R"(^options (\S) and (\S) are the same$)", "选项 %1 和 %2 相同"},
        {R"(^same question as the record at line (\d+)$)", "与第 %1 行的记录是同一道题"},
        {R"(^(.+) already at line (\d+)$)", "%1 与第 %2 行的记录重复"},
        {R"(^text before the first record$)", "第一条记录（“====”行）之前有多余的文字"},
        {R"(^field (.+) given twice$)", "字段“%1”出现了两次"},
        {R"(^expected .*$)", "应为“字段：值”或“【字段】”"},
    };
    for (const Rule& r : rules) {
        const QRegularExpression re(QString::fromUtf8(r.pattern));
        const auto m = re.match(message);
        if (!m.hasMatch())
            continue;
        QString out = QString::fromUtf8(r.text);
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            out = out.arg(m.captured(i));
        return out;
    }
    return message;
}

QString refusal(const QString& file, int line, const QString& why) {
    return line > 0
               ? QStringLiteral("^_^ 无法导入 %1：第 %2 行%3。没有导入任何记录。")
                     .arg(native(file))
                     .arg(line)
                     .arg(why)
               : QStringLiteral("^_^ 无法导入 %1：%2。没有导入任何记录。").arg(native(file), why);
}

// Why the bytes are no content file, from the decoder's finding.
QString decodeReason(const content::Decoded& d) {
    if (d.error.startsWith(QLatin1String("a NUL")))
        return QStringLiteral("第 %1 列有空字节，这是二进制文件，不是文本文件").arg(d.column);
    if (d.error.contains(QLatin1String("UTF-16")))
        return QStringLiteral("文件是 UTF-16 编码，请另存为 UTF-8 编码");
    if (d.error.contains(QLatin1String("GBK")))
        return QStringLiteral("第 %1 列起不是 UTF-8 编码（像是 GBK 编码），请另存为 UTF-8 编码")
            .arg(d.column);
    return QStringLiteral("第 %1 列不是 UTF-8 编码（可能是别的编码或二进制文件）").arg(d.column);
}

std::vector<content::Record> readTable(Database& db, const schema::Table& table, QString* error) {
    QStringList names;
    for (const schema::Field& f : table.fields)
        if (f.kind != schema::FieldKind::Number)
            names << quoteIdentifier(f.name);
    std::vector<content::Record> out;
    Statement st(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                         .arg(names.join(','), quoteIdentifier(table.name)));
    while (st.step()) {
        content::Record r;
        int c = 0;
        for (const schema::Field& f : table.fields)
            if (f.kind != schema::FieldKind::Number)
                r.insert(f.name, st.value(c++).toString());
        out.push_back(std::move(r));
    }
    if (st.failed() && error)
        *error = st.error();
    return out;
}

} // namespace

QString tableText(const QString& materialPath, const QString& table, QString* error) {
    const QString fileName = QFileInfo(materialPath).fileName();
    const schema::Table* t = schema::findTable(fileName, table);
    if (!t) {
        *error = QStringLiteral("找不到表：%1").arg(table);
        return {};
    }
    DataFailure failure;
    auto db = Database::open(materialPath, &failure);
    if (!db) {
        *error = failure.text;
        return {};
    }
    QString readError;
    const std::vector<content::Record> records = readTable(*db, *t, &readError);
    if (!readError.isEmpty()) {
        *error = readError;
        return {};
    }
    QStringList order, blocks;
    for (const schema::Field& f : t->fields)
        if (f.kind != schema::FieldKind::Number) {
            order << f.name;
            if (f.kind == schema::FieldKind::LongText)
                blocks << f.name;
        }
    QString out = kHeader + fileName + ' ' + t->name + '\n' +
                  QStringLiteral("# 共 %1 条记录，UTF-8 编码。每条记录以“====”行开始。\n")
                      .arg(records.size());
    for (const content::Record& r : records) {
        // A block runs to the next block or record, so the one-line fields come
        // first; a one-line field whose value has line breaks is a block too.
        QStringList lines, recordBlocks;
        for (const QString& f : order)
            (blocks.contains(f) || r.value(f).contains('\n') ? recordBlocks : lines) << f;
        out += content::write({r}, lines + recordBlocks, recordBlocks);
    }
    return out;
}

bool exportTable(const QString& materialPath, const QString& table, const QString& target,
                 QString* error) {
    const QString text = tableText(materialPath, table, error);
    if (text.isEmpty())
        return false;
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        *error = QStringLiteral("无法写入 %1（%2）").arg(native(target), f.errorString());
        return false;
    }
    return true;
}

bool exportFile(const QString& materialPath, const QString& folder, QStringList* written,
                QString* error) {
    const QString fileName = QFileInfo(materialPath).fileName();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("无法创建文件夹 %1").arg(native(folder));
        return false;
    }
    for (const schema::Table& t : schema::tables()) {
        if (t.file != fileName || !t.filledFrom.isEmpty())
            continue;
        const QString target = QDir(folder).filePath(t.name + QStringLiteral(".txt"));
        if (!exportTable(materialPath, t.name, target, error))
            return false;
        if (written)
            *written << target;
    }
    return true;
}

const schema::Table* tableOfFile(const QString& path, const QString& text) {
    for (const QString& line : text.left(4096).split('\n')) {
        if (!line.startsWith(kHeader))
            continue;
        const QStringList parts = line.mid(kHeader.size()).trimmed().split(' ');
        if (parts.size() == 2)
            if (const schema::Table* t = schema::findTable(parts[0], parts[1]))
                return t;
    }
    const QString base = QFileInfo(path).completeBaseName();
    for (const schema::Table& t : schema::tables())
        if (t.name == base && t.filledFrom.isEmpty())
            return &t;
    return nullptr;
}

QString Skipped::text() const {
    QString s = QStringLiteral("%1 第 %2 行").arg(QFileInfo(file).fileName()).arg(line);
    if (!field.isEmpty())
        s += QStringLiteral(" %1").arg(field);
    return s + QStringLiteral("：") + reason;
}

QString ImportPlan::summary(int maxSkippedShown) const {
    if (!error.isEmpty())
        return error;
    QString s = QStringLiteral("从 %1 导入到 %2 的表“%3”：\n将添加 %4 条记录，跳过 %5 条。")
                    .arg(native(source), QFileInfo(materialPath).fileName(), table->name)
                    .arg(adds.size())
                    .arg(skipped.size());
    if (!skipped.empty()) {
        s += QStringLiteral("\n\n跳过的记录及原因：");
        for (size_t i = 0; i < skipped.size() && int(i) < maxSkippedShown; ++i)
            s += '\n' + skipped[i].text();
        if (int(skipped.size()) > maxSkippedShown)
            s += QStringLiteral("\n……另有 %1 条").arg(int(skipped.size()) - maxSkippedShown);
    }
    return s;
}

ImportPlan planImport(const QString& path) {
    ImportPlan plan;
    plan.source = path;
    const QFileInfo info(path);
    if (!info.isFile()) {
        plan.error = refusal(path, 0, QStringLiteral("找不到文件"));
        return plan;
    }
    if (info.size() > kMaxImportBytes) {
        plan.error = refusal(path, 0,
                             QStringLiteral("文件太大（%1 MB），导入的文件最大 %2 MB")
                                 .arg(double(info.size()) / (1024 * 1024), 0, 'f', 1)
                                 .arg(kMaxImportBytes / (1024 * 1024)));
        return plan;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        plan.error = refusal(path, 0, QStringLiteral("无法读取（%1）").arg(f.errorString()));
        return plan;
    }
    const QByteArray bytes = f.readAll();
    const content::Decoded decoded = content::decode(bytes);
    if (!decoded.error.isEmpty()) {
        plan.error = refusal(path, decoded.line, decodeReason(decoded));
        return plan;
    }
    const QString& text = decoded.text;
    const int lineCount = int(text.count('\n')) + 1;
    // Every file this program writes ends with a line break; one that stops
    // inside a line was cut short.
    if (!text.isEmpty() && !text.endsWith('\n')) {
        plan.error = refusal(path, lineCount, QStringLiteral("没有结束，文件不完整（可能被截断）"));
        return plan;
    }
    plan.table = tableOfFile(path, text);
    if (!plan.table) {
        plan.error =
            refusal(path, 1,
                    QStringLiteral("没有说明是哪个表的内容：文件名应为表名（例如“选择题.txt”），"
                                   "或第一行为本程序导出时写的说明"));
        return plan;
    }
    plan.materialPath = dataFile(plan.table->file);
    const content::ParseResult parsed = content::parse(text);
    if (!parsed.error.isEmpty()) {
        static const QRegularExpression lineError(QStringLiteral("^line (\\d+): (.*)$"));
        const auto m = lineError.match(parsed.error);
        plan.error = m.hasMatch() ? refusal(path, m.captured(1).toInt(),
                                            QStringLiteral("：") + inChinese(m.captured(2)))
                                  : refusal(path, 0, parsed.error);
        return plan;
    }
    if (parsed.records.empty()) {
        plan.error = refusal(path, 0, QStringLiteral("文件中没有记录（每条记录以“====”行开始）"));
        return plan;
    }

    // The build's checks, on the file as the source of its table.
    const QString relative = QFileInfo(plan.table->file).completeBaseName() + '/' +
                             plan.table->name + QStringLiteral(".txt");
    std::map<int, std::vector<content::Problem>> problems; // by the record's line
    for (content::Problem& p : content::checkSource(relative, text.toUtf8(), content::Explanations::Optional))
        problems[p.line].push_back(std::move(p));
    // A record cut short at the end of the file is a file cut short.
    const size_t last = parsed.records.size() - 1;
    const auto lastProblems = problems.find(parsed.lines[last].record);
    if (lastProblems != problems.end())
        for (const content::Problem& p : lastProblems->second)
            if (p.message == QLatin1String("missing")) {
                plan.error =
                    refusal(path, parsed.lines[last].record,
                            QStringLiteral("开始的最后一条记录缺少“%1”，文件不完整（可能被截断）")
                                .arg(p.field));
                return plan;
            }

    DataFailure failure;
    auto db = Database::open(plan.materialPath, &failure);
    if (!db) {
        plan.error = refusal(path, 0, failure.text);
        return plan;
    }
    QString readError;
    const std::vector<content::Record> existing = readTable(*db, *plan.table, &readError);
    if (!readError.isEmpty()) {
        plan.error = refusal(path, 0, readError);
        return plan;
    }
    QHash<QString, int> there;
    for (const content::Record& r : existing) {
        const QString id = content::recordIdentity(plan.table->file, plan.table->name, r);
        if (!id.isEmpty())
            there.insert(id, 1);
    }

    for (size_t i = 0; i < parsed.records.size(); ++i) {
        const content::Record& r = parsed.records[i];
        const content::RecordLines& lines = parsed.lines[i];
        const auto found = problems.find(lines.record);
        if (found != problems.end()) {
            // The first fault of the record says why it is skipped; each of
            // its faults is listed.
            for (const content::Problem& p : found->second)
                plan.skipped.push_back({path, lines.fields.value(p.field, lines.record), p.field,
                                        inChinese(p.message)});
            continue;
        }
        const QString id = content::recordIdentity(plan.table->file, plan.table->name, r);
        if (!id.isEmpty() && there.contains(id)) {
            plan.skipped.push_back(
                {path, lines.record, QString(), QStringLiteral("表中已有相同的记录")});
            continue;
        }
        plan.adds.push_back(r);
        plan.addLines.push_back(lines.record);
    }
    const qsizetype room = kMaxRecords - qsizetype(existing.size());
    if (qsizetype(plan.adds.size()) > room) {
        const int line = plan.addLines[size_t(std::max<qsizetype>(room, 0))];
        plan.error = refusal(path, line,
                             QStringLiteral("的记录超出了表“%1”的容量：表中已有 %2 条，"
                                            "最多 %3 条，这次要添加 %4 条")
                                 .arg(plan.table->name)
                                 .arg(existing.size())
                                 .arg(kMaxRecords)
                                 .arg(plan.adds.size()));
        plan.adds.clear();
        plan.addLines.clear();
    }
    return plan;
}

int applyImport(const ImportPlan& plan, QString* error) {
    error->clear();
    if (!plan.error.isEmpty() || !plan.table) {
        *error = plan.error;
        return -1;
    }
    if (plan.adds.empty())
        return 0;
    DataFailure failure;
    auto db = Database::open(plan.materialPath, &failure);
    if (!db) {
        *error = failure.text;
        return -1;
    }
    safekeeping::beforeWrite(*db);
    QStringList names, marks, fields;
    for (const schema::Field& f : plan.table->fields)
        if (f.kind != schema::FieldKind::Number) {
            fields << f.name;
            names << quoteIdentifier(f.name);
            marks << QStringLiteral("?");
        }
    if (!db->exec(QStringLiteral("BEGIN IMMEDIATE"), &failure)) {
        *error = QStringLiteral("无法开始写入：%1").arg(failure.text);
        return -1;
    }
    {
        Statement insert(
            *db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(quoteIdentifier(plan.table->name), names.join(','), marks.join(',')));
        for (size_t i = 0; i < plan.adds.size(); ++i) {
            insert.reset();
            for (int c = 0; c < fields.size(); ++c)
                insert.bind(c + 1, plan.adds[i].value(fields[c]));
            insert.step();
            if (insert.failed()) {
                *error = QStringLiteral("第 %1 行的记录无法写入：%2（%3）")
                             .arg(plan.addLines[i])
                             .arg(db->writeFailureReason(insert.resultCode()), insert.error());
                break;
            }
        }
    }
    if (!error->isEmpty() || !db->exec(QStringLiteral("COMMIT"), &failure)) {
        if (error->isEmpty())
            *error = QStringLiteral("无法完成写入：%1").arg(failure.text);
        db->exec(QStringLiteral("ROLLBACK"));
        return -1;
    }
    return int(plan.adds.size());
}

} // namespace yz::materialio
