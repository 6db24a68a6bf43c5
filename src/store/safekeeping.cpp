#include "safekeeping.h"

#include "companionshape.h"
#include "liveconnections.h"
#include "paths.h"
#include "schema.h"
#include "sqlengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace yz::safekeeping {
namespace {

const QString kBackupsFolder = QStringLiteral("backups");
const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
const QString kLogTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QString kDeleted = QStringLiteral("删除");
const QString kRestored = QStringLiteral("恢复");

struct RunState {
    QSet<QString> backedUp; // canonical paths of the files backed up this run
    bool reported = false;
    std::function<void(const QString&)> reporter;
};
RunState& run() {
    static RunState state;
    return state;
}

QString canonical(const QString& path) {
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

void report(const QString& text) {
    if (run().reported)
        return;
    run().reported = true;
    if (run().reporter)
        run().reporter(text);
    else
        qWarning("%s", qPrintable(text));
}

// Writes the bytes to the end of the file and waits until the disk has them.
bool appendDurably(const QString& path, const QByteArray& bytes, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Where the file cannot be opened to write, it or its folder is read-only.
        *error = QStringLiteral("%1：%2").arg(QFileInfo::exists(path)
                                                  ? QStringLiteral("文件是只读的")
                                                  : QStringLiteral("所在文件夹是只读的"),
                                              f.errorString());
        return false;
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        *error = f.errorString();
        return false;
    }
#ifdef Q_OS_WIN
    const bool synced = _commit(f.handle()) == 0;
#else
    const bool synced = ::fsync(f.handle()) == 0;
#endif
    if (!synced) {
        *error = QStringLiteral("无法写入磁盘");
        return false;
    }
    return true;
}

QString nowText() {
    return QDateTime::currentDateTime().toString(kLogTimeFormat);
}

// Copies every page of `from` into `to` through the engine's online backup.
bool copyPages(sqlite3* from, sqlite3* to, QString* error) {
    const sql::Engine* e = sql::engine();
    sqlite3_backup* b = e->backup_init(to, "main", from, "main");
    if (!b) {
        *error = QString::fromUtf8(e->errmsg(to));
        return false;
    }
    int rc;
    do
        rc = e->backup_step(b, -1);
    while (rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    const int finished = e->backup_finish(b);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        *error = QString::fromUtf8(e->errmsg(to));
        return false;
    }
    return true;
}

// Why a backup could not be made, in words.
QString backupCause(const QString& engineText, const QString& folder) {
    QFile probe(QDir(folder).filePath(QStringLiteral(".yz-probe")));
    if (QFileInfo(folder).isDir() && !probe.open(QIODevice::WriteOnly))
        return QStringLiteral("文件夹是只读的，无法在其中写入文件");
    probe.remove();
    if (engineText.contains(QLatin1String("full"), Qt::CaseInsensitive))
        return QStringLiteral("磁盘已满");
    return engineText;
}

QString makeBackup(Database& db, QString* error) {
    const QString password = databasePassword();
    const QString folder = backupFolder(db.path());
    const QString native = QDir::toNativeSeparators(folder);
    if (password.isEmpty()) {
        *error = QStringLiteral("%1：找不到数据库密码").arg(native);
        return {};
    }
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("%1：无法创建文件夹").arg(native);
        return {};
    }
    const QString base = QFileInfo(db.path()).completeBaseName();
    const QString stamp = QDateTime::currentDateTime().toString(kTimeFormat);
    QString target = QDir(folder).filePath(QStringLiteral("%1-%2.db").arg(base, stamp));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(QStringLiteral("%1-%2-%3.db").arg(base, stamp).arg(n));
    // Made under a working name and renamed when whole: a backup that stopped
    // half-way never looks like one.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    QString cause;
    {
        DataFailure failure;
        auto copy = Database::openWithPassword(part, password, true, &failure);
        if (!copy)
            cause = failure.text;
        else if (!copyPages(db.handle(), copy->handle(), &cause))
            cause = backupCause(cause, folder);
    }
    if (cause.isEmpty() && !QFile::rename(part, target))
        cause = QStringLiteral("无法写入文件夹");
    if (!cause.isEmpty()) {
        QFile::remove(part);
        *error = QStringLiteral("%1：%2").arg(native, backupCause(cause, folder));
        return {};
    }
    // Pruning is housekeeping: a backup that cannot be removed stays.
    std::vector<Backup> mine;
    for (const Backup& b : listBackups(folder))
        if (b.material == QFileInfo(db.path()).fileName())
            mine.push_back(b);
    for (const QString& old : backupsToRemove(mine, QDateTime::currentDateTime()))
        QFile::remove(old);
    return target;
}

// A companion table of a material table, as the program makes it: the field
// that holds the record's key and its texts.
struct CompanionRow {
    const schema::Table* table = nullptr;
    QString key;
    QStringList fields;
    QString fieldList() const {
        QStringList names;
        for (const QString& f : fields)
            names << quoteIdentifier(f);
        return names.join(',');
    }
};

// The companions of `table` in the schema; with `inFile`, only those the
// file holds.
std::vector<CompanionRow> companionRows(Database& db, const QString& table, bool inFile = true) {
    std::vector<CompanionRow> out;
    const schema::Table* own = schema::findTable(QFileInfo(db.path()).fileName(), table);
    if (!own)
        return out;
    for (const schema::Table* t : schema::companionsOf(*own)) {
        const schema::CompanionShape shape = schema::companionShape(*t);
        CompanionRow c{t, shape.key, shape.texts};
        const QStringList held = db.columns(t->name);
        const bool whole = !held.isEmpty() && held.contains(c.key) &&
                           std::all_of(c.fields.begin(), c.fields.end(),
                                       [&](const QString& f) { return held.contains(f); });
        if (!c.key.isEmpty() && (whole || (!inFile && held.isEmpty())))
            out.push_back(c);
    }
    return out;
}

// The columns of a table as the file has them, the hidden key included.
QStringList allColumns(Database& db, const QString& table) {
    QStringList out;
    Statement st(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (st.step())
        out << st.value(1).toString();
    return out;
}

} // namespace

QString backupFolder(const QString& materialPath) {
    return QDir(QFileInfo(materialPath).absolutePath()).filePath(kBackupsFolder);
}

QString deletedLogPath(const QString& materialPath) {
    return QDir(QFileInfo(materialPath).absolutePath()).filePath(kDeletedLogName);
}

std::vector<Backup> listBackups(const QString& folder) {
    static const QRegularExpression name(
        QStringLiteral(R"(^(.+)-(\d{8}-\d{6}-\d{3})(?:-\d+)?\.db$)"));
    std::vector<Backup> out;
    for (const QFileInfo& fi : QDir(folder).entryInfoList({QStringLiteral("*.db")}, QDir::Files)) {
        const auto m = name.match(fi.fileName());
        if (!m.hasMatch())
            continue;
        const QDateTime t = QDateTime::fromString(m.captured(2), kTimeFormat);
        if (t.isValid())
            out.push_back({fi.absoluteFilePath(), m.captured(1) + QStringLiteral(".db"), t});
    }
    std::sort(out.begin(), out.end(), [](const Backup& a, const Backup& b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    return out;
}

QStringList backupsToRemove(const std::vector<Backup>& ofOneFile, const QDateTime& now, int keep,
                            int days) {
    std::vector<Backup> sorted = ofOneFile;
    std::sort(sorted.begin(), sorted.end(), [](const Backup& a, const Backup& b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    QSet<QDate> dayKept;
    QStringList remove;
    const QDate today = now.date();
    for (size_t i = 0; i < sorted.size(); ++i) {
        const QDate day = sorted[i].time.date();
        const bool recentDay = day <= today && day > today.addDays(-days);
        const bool newestOfDay = recentDay && !dayKept.contains(day);
        if (recentDay)
            dayKept.insert(day);
        if (int(i) < keep || newestOfDay)
            continue;
        remove << sorted[i].path;
    }
    return remove;
}

QString backupNow(Database& db, QString* error) {
    QString cause;
    const QString made = makeBackup(db, &cause);
    if (error)
        *error = cause;
    return made;
}

void beforeWrite(Database& db) {
    const QString key = canonical(db.path());
    if (run().backedUp.contains(key))
        return;
    // Tried once a run: a failure is not tried again at every keystroke saved.
    run().backedUp.insert(key);
    QString error;
    if (makeBackup(db, &error).isEmpty())
        report(QStringLiteral("^_^ 无法备份数据库文件 %1，您的修改照常保存。\n备份文件夹 %2")
                   .arg(QFileInfo(db.path()).fileName(), error));
}

QString beforeDelete(Database& db, const QString& table, qint64 rowid) {
    beforeWrite(db);
    const QStringList columns = allColumns(db, table);
    QStringList names;
    for (const QString& c : columns)
        names << quoteIdentifier(c);
    Statement st(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                         .arg(names.join(','), quoteIdentifier(table)));
    st.bindInt(1, rowid);
    if (!st.step())
        return {}; // nothing there to delete, so nothing to keep
    QStringList parts{kDeleted, nowText(), QFileInfo(db.path()).fileName(), escapeValue(table)};
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = st.value(i);
        parts << (v.isNull() ? escapeValue(columns[i])
                             : escapeValue(columns[i]) + '=' + escapeValue(v.toString()));
    }
    st.reset();
    // The companion texts go with the record (an explanation with its
    // question), each under its field's name.
    for (const CompanionRow& c : companionRows(db, table)) {
        Statement row(
            db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(c.fieldList(), quoteIdentifier(c.table->name), quoteIdentifier(c.key)));
        row.bindInt(1, rowid);
        if (!row.step())
            continue;
        for (int i = 0; i < c.fields.size(); ++i)
            if (const QVariant v = row.value(i); !v.isNull())
                parts << escapeValue(c.fields[i]) + '=' + escapeValue(v.toString());
    }
    const QString log = deletedLogPath(db.path());
    QString error;
    if (!appendDurably(log, (parts.join('\t') + '\n').toUtf8(), &error))
        return QStringLiteral("删除失败，记录没有删除：无法写入删除记录文件 %1（%2）。\n%3")
            .arg(QDir::toNativeSeparators(log), error, QDir::toNativeSeparators(db.path()));
    return {};
}

void setFailureReporter(std::function<void(const QString&)> reporter) {
    run().reporter = std::move(reporter);
}

void startNewRun() {
    run().backedUp.clear();
    run().reported = false;
}

QString escapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescapeValue(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        out += n == 't' ? QChar('\t') : n == 'n' ? QChar('\n') : n == 'r' ? QChar('\r') : n;
    }
    return out;
}

QVariant DeletedRecord::value(const QString& field) const {
    const qsizetype i = fields.indexOf(field);
    return i < 0 ? QVariant() : values.at(i);
}

QString DeletedRecord::title() const {
    for (const char* f : {"标题", "类别", "章节"}) {
        const QString t = value(QString::fromUtf8(f)).toString().trimmed();
        if (!t.isEmpty())
            return t;
    }
    QString content = value(QStringLiteral("内容")).toString().simplified();
    if (content.size() > 30)
        content = content.left(30) + QStringLiteral("…");
    return content;
}

std::vector<DeletedRecord> readDeletedLog(const QString& logPath, QString* error) {
    std::vector<DeletedRecord> out;
    QFile f(logPath);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    std::map<int, size_t> byLine;
    int n = 0;
    bool faulted = false;
    auto fault = [&](int line) {
        if (!faulted && error)
            *error = QStringLiteral("%1：第 %2 行无法读取")
                         .arg(QDir::toNativeSeparators(logPath))
                         .arg(line);
        faulted = true;
    };
    while (!f.atEnd()) {
        ++n;
        QByteArray raw = f.readLine();
        // A line cut short by a crash has no line end; it is not a record.
        if (!raw.endsWith('\n')) {
            fault(n);
            break;
        }
        raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        const QStringList parts = QString::fromUtf8(raw).split('\t');
        if (parts.size() < 4) {
            fault(n);
            continue;
        }
        if (parts[0] == kRestored) {
            for (const QString& p : parts.mid(4))
                if (p.startsWith(QStringLiteral("行="))) {
                    const auto it = byLine.find(p.mid(2).toInt());
                    if (it != byLine.end())
                        out[it->second].restored = true;
                }
            continue;
        }
        if (parts[0] != kDeleted) {
            fault(n);
            continue;
        }
        DeletedRecord r;
        r.line = n;
        r.time = QDateTime::fromString(parts[1], kLogTimeFormat);
        r.file = unescapeValue(parts[2]);
        r.table = unescapeValue(parts[3]);
        for (const QString& p : parts.mid(4)) {
            const qsizetype eq = p.indexOf('=');
            r.fields << unescapeValue(eq < 0 ? p : p.left(eq));
            r.values << (eq < 0 ? QVariant() : QVariant(unescapeValue(p.mid(eq + 1))));
        }
        byLine[n] = out.size();
        out.push_back(std::move(r));
    }
    return out;
}

qint64 restoreRecord(const QString& logPath, const DeletedRecord& record, QString* error) {
    const QString material = QDir(QFileInfo(logPath).absolutePath()).filePath(record.file);
    DataFailure failure;
    auto db = Database::open(material, &failure);
    if (!db) {
        *error = failure.text;
        return -1;
    }
    const QStringList columns = allColumns(*db, record.table);
    if (columns.isEmpty()) {
        *error = QStringLiteral("找不到表：%1").arg(record.table);
        return -1;
    }
    // The keys are the file's to give: a restored record gets a new one.
    const QString key = db->keyColumn(record.table);
    QStringList names, marks;
    QVariantList values;
    for (int i = 0; i < record.fields.size(); ++i) {
        const QString& f = record.fields[i];
        if (f == key || f == schema::kHiddenKey || !columns.contains(f))
            continue;
        names << quoteIdentifier(f);
        marks << QStringLiteral("?");
        values << record.values[i];
    }
    if (names.isEmpty()) {
        *error = QStringLiteral("记录没有可恢复的字段");
        return -1;
    }
    beforeWrite(*db);
    Statement insert(*db,
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoteIdentifier(record.table), names.join(','), marks.join(',')));
    for (int i = 0; i < values.size(); ++i)
        insert.bind(i + 1, values[i]);
    insert.step();
    db->noteWrite();
    if (insert.failed()) {
        *error = QStringLiteral("%1（%2）")
                     .arg(db->writeFailureReason(insert.resultCode()), insert.error());
        return -1;
    }
    const qint64 newKey = db->lastInsertRowid();
    // The companion texts logged with the record come back under its new key;
    // a table the file no longer has is made again.
    for (const CompanionRow& c : companionRows(*db, record.table, false)) {
        QStringList names, marks;
        QVariantList texts;
        for (const QString& f : c.fields)
            if (const QVariant v = record.value(f); !v.isNull() && !columns.contains(f)) {
                names << quoteIdentifier(f);
                marks << QStringLiteral("?");
                texts << v;
            }
        if (names.isEmpty())
            continue;
        if (!db->hasTable(c.table->name))
            db->exec(schema::createStatement(*c.table));
        Statement companion(*db, QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES (?, %4)")
                                     .arg(quoteIdentifier(c.table->name), quoteIdentifier(c.key),
                                          names.join(','), marks.join(',')));
        companion.bindInt(1, newKey);
        for (int i = 0; i < texts.size(); ++i)
            companion.bind(i + 2, texts[i]);
        companion.step();
    }
    const QStringList line{kRestored,
                           nowText(),
                           escapeValue(record.file),
                           escapeValue(record.table),
                           QStringLiteral("行=%1").arg(record.line),
                           QStringLiteral("新键=%1").arg(newKey)};
    QString logError;
    // The record is back; a note the log cannot take only leaves it listed.
    appendDurably(logPath, (line.join('\t') + '\n').toUtf8(), &logError);
    return newKey;
}

bool fileInUse(const QString& materialPath) {
    return connectionOpenOn(materialPath);
}

bool restoreFile(const QString& materialPath, const QString& backupPath, QString* error) {
    const QString name = QFileInfo(materialPath).fileName();
    if (fileInUse(materialPath)) {
        *error = QStringLiteral("有窗口正在使用 %1，请先关闭这些窗口再恢复。").arg(name);
        return false;
    }
    const QString password = databasePassword();
    DataFailure failure;
    auto backup = Database::openWithPassword(backupPath, password, true, &failure);
    if (!backup) {
        *error = QStringLiteral("备份文件无法打开：%1").arg(failure.text);
        return false;
    }
    {
        Statement check(*backup, QStringLiteral("PRAGMA integrity_check"));
        if (!check.step() || check.value(0).toString() != QLatin1String("ok")) {
            *error = QStringLiteral("备份文件已损坏：%1").arg(QDir::toNativeSeparators(backupPath));
            return false;
        }
    }
    auto current = Database::open(materialPath, &failure);
    if (!current) {
        if (failure.code != DataError::Damaged && failure.code != DataError::FileMissing &&
            failure.code != DataError::NotADatabase) {
            *error = failure.text;
            return false;
        }
        // A file that cannot be opened at all is set aside whole (nothing
        // has it open) and the backup is copied into a new file in its place.
        if (QFileInfo::exists(materialPath)) {
            QDir().mkpath(backupFolder(materialPath));
            const QString aside =
                QDir(backupFolder(materialPath))
                    .filePath(QStringLiteral("%1-damaged-%2.bad")
                                  .arg(QFileInfo(materialPath).completeBaseName(),
                                       QDateTime::currentDateTime().toString(kTimeFormat)));
            if (!QFile::rename(materialPath, aside)) {
                *error = QStringLiteral("无法移开损坏的文件 %1")
                             .arg(QDir::toNativeSeparators(materialPath));
                return false;
            }
        }
        auto fresh = Database::openWithPassword(materialPath, password, true, &failure);
        QString cause;
        if (!fresh || !copyPages(backup->handle(), fresh->handle(), &cause)) {
            *error = fresh ? cause : failure.text;
            return false;
        }
        return true;
    }
    QString cause;
    if (backupNow(*current, &cause).isEmpty()) {
        *error = QStringLiteral("恢复前无法备份当前文件：%1").arg(cause);
        return false;
    }
    run().backedUp.insert(canonical(materialPath));
    // Into the open handle itself, so that every holder of it (the direct
    // connection among them) reads the restored pages.
    const bool copied = copyPages(backup->handle(), current->handle(), &cause);
    current->noteWrite();
    if (!copied) {
        *error = cause;
        return false;
    }
    return true;
}

} // namespace yz::safekeeping
