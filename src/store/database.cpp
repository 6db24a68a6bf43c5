#include "database.h"
#include "paths.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "sqlengine.h"

#include <algorithm>
#include <cstring>

namespace yz {
namespace {

// The engine's functions; set at the first open, before any handle exists.
const sql::Engine* sqlite = nullptr;

QHash<QString, std::weak_ptr<Database>>& openFiles() {
    static QHash<QString, std::weak_ptr<Database>> files;
    return files;
}

QString fileKey(const QString& path) {
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

// Every database file is a whole number of pages, and a page has at least 512 bytes.
constexpr qint64 kSmallestPage = 512;

QString openFailure(const QString& reason, const QString& path) {
    return QStringLiteral("无法打开数据库：%1：%2").arg(reason, QDir::toNativeSeparators(path));
}

// Why the first read of a file failed. The engine cannot tell a wrong password
// from a file that is no database at all; a file cut short shows as a
// malformed image; an unfinished write (a journal left beside the file) must be
// rolled back before anything is read, and where the file or its folder is
// read-only that shows as a read-only or a disk error.
DataFailure firstReadFailure(sqlite3* db, int rc, const QString& path) {
    const bool journalLeft = QFileInfo::exists(path + QStringLiteral("-journal"));
    switch (rc & 0xFF) {
    case SQLITE_NOTADB: {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16))
            return {DataError::NotADatabase,
                    openFailure(QStringLiteral("文件是未加密的数据库，不是本程序的数据库"), path)};
        // A file cut short inside its first page cannot be read at all; it
        // still shows by its size, which a database never has.
        if (f.size() % kSmallestPage != 0)
            return {
                DataError::Damaged,
                openFailure(QStringLiteral("文件已损坏（不完整或被截断），或不是本程序的数据库"),
                            path)};
        return {DataError::NotADatabase,
                openFailure(QStringLiteral("密码错误，或文件不是本程序的数据库"), path)};
    }
    case SQLITE_CORRUPT:
        return {DataError::Damaged,
                openFailure(QStringLiteral("文件已损坏（不完整或被截断）"), path)};
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        if (journalLeft)
            return {
                DataError::CannotWrite,
                openFailure(QStringLiteral(
                                "上次的写入没有完成，恢复它需要写入，但文件或所在文件夹是只读的"),
                            path)};
        break;
    default:
        break;
    }
    return {
        DataError::CannotOpen,
        openFailure(QStringLiteral("无法读取文件（%1）").arg(QString::fromUtf8(sqlite->errmsg(db))),
                    path)};
}

// A file that opened can still be cut short inside its last page: the engine
// notices only when that page is read. Every page of an encrypted file is
// whole, so the size tells.
DataFailure wholePagesFailure(sqlite3* db, const QString& path) {
    const qint64 size = QFileInfo(path).size();
    if (size == 0)
        return {DataError::Damaged, openFailure(QStringLiteral("文件是空的"), path)};
    sqlite3_stmt* st = nullptr;
    qint64 pageSize = 0;
    if (sqlite->prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK &&
        sqlite->step(st) == SQLITE_ROW)
        pageSize = sqlite->column_int64(st, 0);
    sqlite->finalize(st);
    if (pageSize > 0 && size % pageSize != 0)
        return {DataError::Damaged,
                openFailure(QStringLiteral("文件已损坏（不完整或被截断）"), path)};
    return {};
}

// Rnd(x): a fresh random number in [0, 1) for every row, as the Access engine's
// Rnd gives in "order by Rnd(序号)".
void rndFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    quint64 r = 0;
    sqlite->randomness(sizeof r, &r);
    sqlite->result_double(ctx, double(r >> 11) * (1.0 / 9007199254740992.0));
}

// yz_like(value, pattern): see accessLike. The pattern comes in as a bound
// parameter, so a keyword can never change the query around it.
void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite->value_type(argv[0]) == SQLITE_NULL || sqlite->value_type(argv[1]) == SQLITE_NULL) {
        sqlite->result_int(ctx, 0);
        return;
    }
    // Numbers (序号) are compared through their text form.
    const auto* v = reinterpret_cast<const char*>(sqlite->value_text(argv[0]));
    const int vn = sqlite->value_bytes(argv[0]);
    const auto* p = reinterpret_cast<const char*>(sqlite->value_text(argv[1]));
    const int pn = sqlite->value_bytes(argv[1]);
    // A text pointer can be null for an empty value; the byte counts say so.
    const std::string_view value = v ? std::string_view(v, size_t(vn)) : std::string_view();
    const std::string_view pattern = p ? std::string_view(p, size_t(pn)) : std::string_view();
    sqlite->result_int(ctx, accessLike(pattern, value) ? 1 : 0);
}

void keysStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (auto* keys = *static_cast<std::vector<qint64>**>(sqlite->user_data(ctx)))
        keys->push_back(sqlite->value_int64(argv[0]));
}

void keysFinal(sqlite3_context*) {}

} // namespace

QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

std::shared_ptr<Database> Database::open(const QString& path, DataFailure* failure) {
    const QString password = databasePassword();
    if (password.isEmpty()) {
        if (failure)
            *failure = {DataError::NoPassword,
                        QStringLiteral("找不到数据库密码：设置文件 %1 缺失或不完整。")
                            .arg(QDir::toNativeSeparators(settingsFile()))};
        return nullptr;
    }
    return openWithPassword(path, password, false, failure);
}

std::shared_ptr<Database> Database::openWithPassword(const QString& path, const QString& password,
                                                     bool create, DataFailure* failure) {
    return openHandle(path, password, create, !create, failure);
}

std::shared_ptr<Database> Database::openUnshared(const QString& path, const QString& password,
                                                 bool create, DataFailure* failure, int pageSize) {
    return openHandle(path, password, create, false, failure, pageSize);
}

std::shared_ptr<Database> Database::openHandle(const QString& path, const QString& password,
                                               bool create, bool shared, DataFailure* failure,
                                               int pageSize) {
    const QString key = shared ? fileKey(path) : QString();
    if (!create) {
        // A handle whose file was deleted or replaced meanwhile stays with
        // those who hold it; whoever opens the path now gets the file there.
        if (shared)
            if (auto open = openFiles().value(key).lock(); open && !open->hasMoved())
                return open;
        if (!QFileInfo(path).isFile()) {
            if (failure)
                *failure = {DataError::FileMissing,
                            QStringLiteral("找不到数据库文件：%1").arg(path)};
            return nullptr;
        }
    }
    if (!(sqlite = sql::engine())) {
        if (failure)
            *failure = {DataError::CannotOpen,
                        QStringLiteral("无法载入数据库引擎 SQLCipher：%1").arg(sql::error())};
        return nullptr;
    }
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite->open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        if (failure)
            *failure = {DataError::CannotOpen,
                        QStringLiteral("无法打开数据库文件：%1（%2）")
                            .arg(path, QString::fromUtf8(sqlite->errmsg(db)))};
        sqlite->close(db);
        return nullptr;
    }
    const QByteArray pwd = password.toUtf8();
    sqlite->key(db, pwd.constData(), int(pwd.size()));
    if (pageSize > 0) // before the first read, which decrypts the first page
        sqlite->exec(
            db, QByteArray("PRAGMA cipher_page_size = " + QByteArray::number(pageSize)).constData(),
            nullptr, nullptr, nullptr);
    // The first read of the file checks the key.
    const int rc =
        sqlite->exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    DataFailure fault = rc == SQLITE_OK ? (create ? DataFailure{} : wholePagesFailure(db, path))
                                        : firstReadFailure(db, rc, path);
    if (fault) {
        if (failure)
            *failure = fault;
        sqlite->close(db);
        return nullptr;
    }
    sqlite->busy_timeout(db, 2000);
    // Decrypted pages stay cached so that walking a table decrypts each page once.
    sqlite->exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    std::shared_ptr<Database> opened(new Database(db, path));
    opened->registerFunctions();
    if (shared)
        openFiles().insert(key, opened);
    return opened;
}

Database::~Database() {
    sqlite->close_v2(db_);
}

bool Database::tableKeys(const QString& table, std::vector<qint64>& keys, QString* error) {
    keys.clear();
    Statement st(*this,
                 QStringLiteral("SELECT yz_keys(rowid) FROM %1").arg(quoteIdentifier(table)));
    keySink_ = &keys;
    st.step();
    keySink_ = nullptr;
    if (st.failed()) {
        keys.clear();
        if (error)
            *error = st.error();
        return false;
    }
    // A scan of the table meets the records in key order; sorted all the same.
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    return true;
}

void Database::registerFunctions() {
    sqlite->create_function_v2(db_, "Rnd", 1, SQLITE_UTF8, nullptr, rndFunction, nullptr, nullptr,
                               nullptr);
    sqlite->create_function_v2(db_, "yz_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               likeFunction, nullptr, nullptr, nullptr);
    // yz_keys(rowid): an aggregate that appends every key it is given to the
    // vector tableKeys() points it at.
    sqlite->create_function_v2(db_, "yz_keys", 1, SQLITE_UTF8, &keySink_, nullptr, keysStep,
                               keysFinal, nullptr);
}

Database::TableInfo& Database::info(const QString& table) {
    auto it = tables_.find(table);
    if (it != tables_.end())
        return *it;
    TableInfo ti;
    // The engine's table_info pragma takes no parameters; the name is quoted.
    Statement st(*this, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (st.step()) { // cid, name, type, notnull, default, pk
        const QString name = st.value(1).toString();
        if (st.int64(5) == 1 &&
            st.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            ti.key = name;
        // The hidden key is no field: no window binds it and no query shows it.
        if (name != schema::kHiddenKey)
            ti.columns << name;
    }
    // Tables are never created at run time, so only a found table is cached.
    if (ti.columns.isEmpty()) {
        static TableInfo none;
        none = {};
        return none;
    }
    return *tables_.insert(table, ti);
}

QStringList Database::columns(const QString& table) {
    return info(table).columns;
}
QString Database::keyColumn(const QString& table) {
    return info(table).key;
}

bool Database::hasMoved() const {
    int moved = 0;
    return sqlite->file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
           moved != 0;
}

qint64 Database::lastInsertRowid() const {
    return sqlite->last_insert_rowid(db_);
}
int Database::changes() const {
    return sqlite->changes(db_);
}

QString Database::lastError() const {
    return QString::fromUtf8(sqlite->errmsg(db_));
}

QString Database::writeFailureReason(int resultCode) const {
    // The file this handle holds is no longer the one at its path: deleted,
    // renamed, or replaced by another file.
    if (resultCode == SQLITE_READONLY_DBMOVED || hasMoved())
        return QStringLiteral("数据库文件在打开期间被移动、删除或替换了");
    switch (resultCode & 0xFF) {
    case SQLITE_READONLY:
        return sqlite->db_readonly(db_, "main") == 1
                   ? QStringLiteral("数据库文件是只读的")
                   : QStringLiteral("数据库文件或所在文件夹是只读的");
    case SQLITE_CANTOPEN: // the journal beside the file cannot be made
        return QStringLiteral("数据库文件所在的文件夹是只读的");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库文件正被其他程序使用");
    case SQLITE_IOERR:
        return QStringLiteral("磁盘读写出错");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏");
    default:
        return lastError();
    }
}

bool Database::exec(const QString& sql, DataFailure* failure) {
    char* msg = nullptr;
    noteWrite();
    if (sqlite->exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    if (failure)
        *failure = {DataError::QueryFailed, QString::fromUtf8(msg ? msg : "")};
    sqlite->free(msg);
    return false;
}

Statement::Statement(Database& db, const QString& sql) : database_(db), db_(db.handle()) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite->prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite->errmsg(db_));
        sqlite->finalize(stmt_);
        stmt_ = nullptr;
        failed_ = true;
    }
}

Statement::~Statement() {
    sqlite->finalize(stmt_);
}

void Statement::bind(int index, const QVariant& value) {
    if (!stmt_)
        return;
    if (value.isNull() || !value.isValid())
        sqlite->bind_null(stmt_, index);
    else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
             value.typeId() == QMetaType::Short)
        sqlite->bind_int64(stmt_, index, value.toLongLong());
    else
        bindText(index, value.toString().toUtf8());
}

void Statement::bindText(int index, const QByteArray& utf8) {
    if (stmt_)
        sqlite->bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::bindInt(int index, qint64 value) {
    if (stmt_)
        sqlite->bind_int64(stmt_, index, value);
}

bool Statement::step() {
    if (!stmt_)
        return false;
    if (!sqlite->stmt_readonly(stmt_))
        database_.noteWrite();
    rc_ = sqlite->step(stmt_);
    if (rc_ == SQLITE_ROW)
        return true;
    if (rc_ != SQLITE_DONE) {
        failed_ = true;
        // The extended code tells, for one, a file moved or deleted while open
        // from a read-only one; its low byte is the primary code.
        rc_ = sqlite->extended_errcode(db_);
        error_ = QString::fromUtf8(sqlite->errmsg(db_));
    }
    return false;
}

void Statement::reset() {
    if (stmt_) {
        sqlite->reset(stmt_);
        sqlite->clear_bindings(stmt_);
    }
    failed_ = false;
}

bool Statement::constraintFailed() const {
    return failed_ && (rc_ & 0xFF) == SQLITE_CONSTRAINT;
}

int Statement::columnCount() const {
    return stmt_ ? sqlite->column_count(stmt_) : 0;
}

qint64 Statement::int64(int col) const {
    return sqlite->column_int64(stmt_, col);
}

int Statement::columnType(int col) const {
    return sqlite->column_type(stmt_, col);
}

double Statement::real(int col) const {
    return sqlite->column_double(stmt_, col);
}

QByteArrayView Statement::utf8(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite->column_text(stmt_, col));
    return QByteArrayView(text, sqlite->column_bytes(stmt_, col));
}

void RowBlock::clear(int columns) {
    columns_ = columns;
    cells_.clear();
    text_.resize(0); // keeps its capacity, where clear() would free it
}

int RowBlock::append(const Statement& st, int first) {
    const int row = columns_ ? int(cells_.size()) / columns_ : 0;
    for (int c = first; c < first + columns_; ++c) {
        Cell cell;
        switch (st.columnType(c)) {
        case SQLITE_INTEGER:
            cell.kind = Kind::Integer;
            cell.integer = st.int64(c);
            break;
        case SQLITE_FLOAT:
            cell.kind = Kind::Real;
            cell.real = st.real(c);
            break;
        case SQLITE_NULL:
            cell.kind = Kind::Null;
            cell.integer = 0;
            break;
        default: {
            const QByteArrayView bytes = st.utf8(c);
            cell.kind = Kind::Text;
            cell.offset = text_.size();
            cell.length = int(bytes.size());
            text_.append(bytes);
        }
        }
        cells_.push_back(cell);
    }
    return row;
}

void RowBlock::read(int row, QVariantList& values) const {
    values.clear();
    values.reserve(columns_);
    const Cell* cell = cells_.data() + size_t(row) * size_t(columns_);
    for (int c = 0; c < columns_; ++c, ++cell) {
        switch (cell->kind) {
        case Kind::Integer:
            values.append(QVariant(cell->integer));
            break;
        case Kind::Real:
            values.append(QVariant(cell->real));
            break;
        case Kind::Null:
            values.append(QVariant());
            break;
        case Kind::Text:
            values.append(QString::fromUtf8(text_.constData() + cell->offset, cell->length));
            break;
        }
    }
}

QVariant Statement::value(int col) const {
    switch (sqlite->column_type(stmt_, col)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite->column_int64(stmt_, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite->column_double(stmt_, col));
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite->column_text(stmt_, col));
        return QString::fromUtf8(text, sqlite->column_bytes(stmt_, col));
    }
    }
}

} // namespace yz
