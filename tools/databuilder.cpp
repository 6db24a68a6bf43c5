#include "databuilder.h"

#include "store/contentformat.h"
#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace yz::build {
namespace {

// 序号 is the engine's AutoNumber, a Long in the original files.
constexpr qint64 kLargestNumber = 2147483647;

int characters(const QString& text) {
    return int(text.toUcs4().size());
}

struct Checked {
    std::vector<content::Record> records;
    std::vector<content::RecordLines> lines;
    std::vector<qint64> numbers; // 序号 of each record, for a table that has it
};

class TableBuilder {
public:
    TableBuilder(const schema::Table& table, QString source, QStringList& errors)
        : table_(table), source_(std::move(source)), errors_(errors) {}

    // Reads and checks the source; false with errors when it holds a fault.
    bool check(Checked& out) {
        QFile in(source_);
        if (!in.open(QIODevice::ReadOnly)) {
            error(0, QStringLiteral("cannot read the file (%1)").arg(in.errorString()));
            return false;
        }
        return check(in.readAll(), out);
    }

    // Checks the source's bytes; false with errors when they hold a fault.
    bool check(const QByteArray& bytes, Checked& out) {
        const content::Decoded decoded = content::decode(bytes);
        if (!decoded.error.isEmpty()) {
            errors_ << QStringLiteral("%1:%2:%3: %4")
                           .arg(source_)
                           .arg(decoded.line)
                           .arg(decoded.column)
                           .arg(decoded.error);
            return false;
        }
        content::ParseResult parsed = content::parse(decoded.text);
        if (!parsed.error.isEmpty()) {
            static const QRegularExpression lineOf(QStringLiteral("^line (\\d+): (.*)$"));
            const auto m = lineOf.match(parsed.error);
            m.hasMatch() ? error(m.captured(1).toInt(), m.captured(2)) : error(0, parsed.error);
            return false;
        }
        // Every table of the material has records: a source without any
        // would replace a good table with an empty one.
        if (parsed.records.empty()) {
            error(1, QStringLiteral("no record: the file holds no ==== line; every table of "
                                    "the material needs at least one record"));
            return false;
        }
        const int before = int(errors_.size());
        for (size_t i = 0; i < parsed.records.size(); ++i)
            checkRecord(parsed.records[i], parsed.lines[i]);
        if (hasNumber())
            number(parsed.records, parsed.lines, out.numbers);
        out.records = std::move(parsed.records);
        out.lines = std::move(parsed.lines);
        return errors_.size() == before;
    }

    bool hasNumber() const { return schema::hasNumberField(table_); }

private:
    void error(int line, const QString& what) {
        errors_ << (line > 0 ? QStringLiteral("%1:%2: %3").arg(source_).arg(line).arg(what)
                             : QStringLiteral("%1: %2").arg(source_, what));
    }

    // A field of the table, or a text field of one of its companions, which
    // the source gives as an extra block of the record it belongs to.
    const schema::Field* field(const QString& name) const {
        for (const schema::Field& f : table_.fields)
            if (f.name == name)
                return &f;
        for (const schema::Table* companion : schema::companionsOf(table_))
            for (const schema::Field& f : companion->fields)
                if (f.kind != schema::FieldKind::Number && f.name == name)
                    return &f;
        return nullptr;
    }

    QString fieldNames() const {
        QStringList names;
        for (const schema::Field& f : table_.fields)
            names << f.name;
        for (const schema::Table* companion : schema::companionsOf(table_))
            for (const schema::Field& f : companion->fields)
                if (f.kind != schema::FieldKind::Number)
                    names << f.name;
        return names.join(QStringLiteral(", "));
    }

    void checkRecord(const content::Record& r, const content::RecordLines& lines) {
        if (r.isEmpty()) {
            error(lines.record,
                  QStringLiteral("empty record: the ==== line is followed by no field"));
            return;
        }
        // Fields in the order of their lines, so the messages follow the file.
        std::vector<std::pair<int, QString>> order;
        for (auto it = lines.fields.begin(); it != lines.fields.end(); ++it)
            order.emplace_back(it.value(), it.key());
        std::sort(order.begin(), order.end());
        for (const auto& [line, name] : order) {
            const schema::Field* f = field(name);
            const QString value = r.value(name);
            if (!f) {
                error(line,
                      QStringLiteral(
                          "unknown field %1 in the record of line %2; the fields of %3 are %4")
                          .arg(name)
                          .arg(lines.record)
                          .arg(table_.name, fieldNames()));
            } else if (f->maxLength > 0 && characters(value) > f->maxLength) {
                error(line,
                      QStringLiteral(
                          "%1 in the record of line %2 is %3 characters long; its limit is %4")
                          .arg(name)
                          .arg(lines.record)
                          .arg(characters(value))
                          .arg(f->maxLength));
            }
        }
    }

    // The number of every record: the one it gives, else the next free one
    // after the previous record's (the file would give the same, but this way a
    // number given further down can never meet one handed out before it).
    void number(const std::vector<content::Record>& records,
                const std::vector<content::RecordLines>& lines, std::vector<qint64>& numbers) {
        const QString key = [&] {
            for (const schema::Field& f : table_.fields)
                if (f.kind == schema::FieldKind::Number)
                    return f.name;
            return QString();
        }();
        static const QRegularExpression whole(QStringLiteral("^[1-9][0-9]{0,9}$"));
        std::map<qint64, int> given; // number -> line of the record that gives it
        numbers.assign(records.size(), 0);
        for (size_t i = 0; i < records.size(); ++i) {
            if (!records[i].contains(key))
                continue;
            const QString text = records[i].value(key);
            const int line = lines[i].fields.value(key);
            const qint64 n = whole.match(text).hasMatch() ? text.toLongLong() : 0;
            if (n < 1 || n > kLargestNumber) {
                error(line,
                      QStringLiteral(
                          "%1 '%2' in the record of line %3 is not a whole number from 1 to %4")
                          .arg(key, text)
                          .arg(lines[i].record)
                          .arg(kLargestNumber));
                continue;
            }
            if (const auto g = given.find(n); g != given.end()) {
                error(
                    line,
                    QStringLiteral(
                        "%1 %2 in the record of line %3 is already the %1 of the record of line %4")
                        .arg(key)
                        .arg(n)
                        .arg(lines[i].record)
                        .arg(g->second));
                continue;
            }
            given.emplace(n, lines[i].record);
            numbers[i] = n;
        }
        std::set<qint64> taken;
        for (const auto& g : given)
            taken.insert(g.first);
        qint64 previous = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            if (numbers[i] == 0 && !records[i].contains(key)) {
                qint64 n = previous + 1;
                while (taken.count(n))
                    ++n;
                if (n > kLargestNumber) {
                    // The numbers run on from the record before; past the
                    // largest one the file holds there is none to give.
                    error(lines[i].record,
                          QStringLiteral("the record of line %1 would be numbered %2, past the "
                                         "largest %3 %4; give it a %3 of its own")
                              .arg(lines[i].record)
                              .arg(n)
                              .arg(key)
                              .arg(kLargestNumber));
                    continue;
                }
                numbers[i] = n;
                taken.insert(n);
            }
            if (numbers[i] > 0)
                previous = numbers[i];
        }
    }

    const schema::Table& table_;
    QString source_;
    QStringList& errors_;
};

// Inserts the records of a table, or, for a companion table, one row for each
// record of its base table's source that gives any of the companion's fields,
// under that record's 序号.
bool insertAll(Database& db, const schema::Table& table, const Checked& checked,
               const QString& source, QStringList& errors, int* inserted) {
    *inserted = 0;
    for (size_t i = 0; i < checked.records.size(); ++i) {
        const content::Record& r = checked.records[i];
        if (!table.filledFrom.isEmpty() &&
            std::none_of(table.fields.begin(), table.fields.end(), [&](const schema::Field& f) {
                return f.kind != schema::FieldKind::Number && r.contains(f.name);
            }))
            continue;
        QStringList cols, marks;
        QVariantList values;
        for (const schema::Field& f : table.fields) {
            if (f.kind == schema::FieldKind::Number) {
                cols << quoteIdentifier(f.name);
                values << QVariant(qint64(checked.numbers[i]));
            } else if (r.contains(f.name)) {
                cols << quoteIdentifier(f.name);
                values << r.value(f.name);
            } else {
                continue;
            }
            marks << QStringLiteral("?");
        }
        Statement insert(db,
                         QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quoteIdentifier(table.name), cols.join(','), marks.join(',')));
        for (int k = 0; k < values.size(); ++k)
            insert.bind(k + 1, values[k]);
        insert.step();
        if (insert.failed()) {
            errors << QStringLiteral("%1:%2: the record cannot be stored (%3)")
                          .arg(source)
                          .arg(checked.lines[i].record)
                          .arg(insert.error());
            return false;
        }
        ++*inserted;
    }
    return true;
}

} // namespace

SourceCheck checkSource(const QString& file, const QString& table, const QString& source,
                        const QByteArray& bytes) {
    SourceCheck c;
    const schema::Table* t = schema::findTable(file, table);
    if (!t) {
        c.errors << QStringLiteral("%1: no table %2 in %3").arg(source, table, file);
        return c;
    }
    Checked checked;
    TableBuilder builder(*t, source, c.errors);
    if (builder.check(bytes, checked)) {
        c.records = int(checked.records.size());
        c.numbers = std::move(checked.numbers);
    }
    return c;
}

Result buildMaterial(const QString& contentDir, const QString& password, const QString& outDir) {
    Result result;
    const QDir content(contentDir);
    const QDir out(outDir);
    if (!QDir().mkpath(outDir)) {
        result.errors << QStringLiteral("%1: cannot make the folder").arg(outDir);
        return result;
    }
    const QStringList files{schema::kMainFile, schema::kClassicsFile, schema::kQuestionsFile};
    // A wrong content folder is told as such, not as a missing file per table.
    if (!QFileInfo(contentDir).isDir()) {
        result.errors << QStringLiteral("%1: no such folder: the content folder holds yzdata/, "
                                        "yzdata1/ and yzdata2/")
                             .arg(contentDir);
        return result;
    }
    for (const QString& file : files) {
        const QString folder = content.filePath(QFileInfo(file).completeBaseName());
        if (!QFileInfo(folder).isDir())
            result.errors << QStringLiteral("%1: no such folder: the sources of %2 are missing "
                                            "(is %3 the content folder?)")
                                 .arg(folder, file, contentDir);
    }
    QStringList temporaries;
    auto dropTemporaries = [&] {
        for (const QString& t : temporaries)
            QFile::remove(t);
    };

    for (const QString& file : files) {
        const QString temp = out.filePath(file + QStringLiteral(".building"));
        QFile::remove(temp);
        temporaries << temp;
        DataFailure failure;
        auto db = Database::openWithPassword(temp, password, true, &failure);
        if (!db) {
            result.errors << QStringLiteral("%1: %2").arg(temp, failure.text);
            continue;
        }
        db->exec(QStringLiteral("BEGIN"));
        // The checked sources of this file's tables, for their companions.
        std::map<QString, std::pair<QString, Checked>> sources;
        for (const schema::Table& table : schema::tables()) {
            if (table.file != file)
                continue;
            if (!db->exec(schema::createStatement(table), &failure)) {
                result.errors
                    << QStringLiteral("%1: table %2: %3").arg(temp, table.name, failure.text);
                continue;
            }
            const QString& sourceTable = table.filledFrom.isEmpty() ? table.name : table.filledFrom;
            auto known = sources.find(sourceTable);
            if (known == sources.end()) {
                const QString folder = content.filePath(QFileInfo(file).completeBaseName());
                if (!QFileInfo(folder).isDir())
                    continue; // said once for the folder, above
                const QString source = folder + '/' + sourceTable + QStringLiteral(".txt");
                if (!QFileInfo(source).isFile()) {
                    result.errors << QStringLiteral("%1: no such file: every table of the material "
                                                    "needs its source")
                                         .arg(source);
                    continue;
                }
                // Checked once, also when it fails, so its faults are listed once.
                Checked checked;
                const schema::Table* base = schema::findTable(file, sourceTable);
                const bool ok = base && TableBuilder(*base, source, result.errors).check(checked);
                known = sources.emplace(sourceTable, std::make_pair(source, std::move(checked)))
                            .first;
                if (!ok)
                    continue;
            }
            if (!result.errors.isEmpty()) // checked only: nothing will be kept
                continue;
            int inserted = 0;
            if (insertAll(*db, table, known->second.second, known->second.first, result.errors,
                          &inserted))
                result.messages
                    << QStringLiteral("%1 %2: %3 records").arg(file, table.name).arg(inserted);
        }
        if (result.errors.isEmpty() && !db->exec(QStringLiteral("COMMIT"), &failure))
            result.errors << QStringLiteral("%1: %2").arg(temp, failure.text);
    }
    if (!result.errors.isEmpty()) {
        dropTemporaries();
        return result;
    }
    // Every file is built: now they take the places of the old ones. A rename
    // within one folder replaces its target in one step.
    for (int i = 0; i < files.size(); ++i) {
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(temporaries[i]).toStdString(),
                                QFile::encodeName(out.filePath(files[i])).toStdString(), ec);
        if (ec) {
            result.errors << QStringLiteral("%1: cannot replace it (%2)")
                                 .arg(out.filePath(files[i]), QString::fromStdString(ec.message()));
            dropTemporaries();
            return result;
        }
    }
    result.ok = true;
    return result;
}

} // namespace yz::build
