#include "database.h"
#include "paths.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>

namespace yz {
namespace {

QHash<QString, std::weak_ptr<Database>>& openFiles() {
    static QHash<QString, std::weak_ptr<Database>> files;
    return files;
}

QString fileKey(const QString& path) {
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

// Rnd(x): a fresh random number in [0, 1) for every row, as the Access engine's
// Rnd gives in "order by Rnd(序号)".
void rndFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    quint64 r = 0;
    sqlite3_randomness(sizeof r, &r);
    sqlite3_result_double(ctx, double(r >> 11) * (1.0 / 9007199254740992.0));
}

// yz_like(value, pattern): see accessLike. The pattern comes in as a bound
// parameter, so a keyword can never change the query around it.
void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // Numbers (序号) are compared through their text form.
    const auto* v = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int vn = sqlite3_value_bytes(argv[0]);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int pn = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(ctx, accessLike({p, size_t(pn)}, {v, size_t(vn)}) ? 1 : 0);
}

inline unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Length of the UTF-8 sequence starting with lead byte c.
inline size_t utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}

bool hasAsciiLetter(std::string_view s) {
    for (unsigned char c : s)
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
            return true;
    return false;
}

size_t findFolded(std::string_view hay, std::string_view needle) {
    if (needle.empty())
        return 0;
    if (!hasAsciiLetter(needle))
        return hay.find(needle);
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && foldAscii(hay[i + k]) == foldAscii(needle[k]))
            ++k;
        if (k == needle.size())
            return i;
    }
    return std::string_view::npos;
}

} // namespace

bool accessLike(std::string_view pattern, std::string_view value) {
    // The common content search, "*keyword*" without other wildcards: a plain
    // substring search.
    if (pattern.size() >= 2 && pattern.front() == '*' && pattern.back() == '*') {
        const std::string_view inner = pattern.substr(1, pattern.size() - 2);
        if (inner.find_first_of("*?") == std::string_view::npos)
            return findFolded(value, inner) != std::string_view::npos;
    }
    // Greedy match with backtracking to the last '*'; '?' takes one code point.
    size_t p = 0, v = 0, starP = std::string_view::npos, starV = 0;
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starV = v;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            v += utf8Length(value[v]);
            continue;
        }
        if (p < pattern.size()) {
            const size_t n = utf8Length(pattern[p]);
            bool same = v + n <= value.size();
            for (size_t k = 0; same && k < n; ++k)
                same = foldAscii(pattern[p + k]) == foldAscii(value[v + k]);
            if (same) {
                p += n;
                v += n;
                continue;
            }
        }
        if (starP == std::string_view::npos)
            return false;
        p = starP;
        starV += utf8Length(value[starV]);
        v = starV;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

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
                        QStringLiteral("找不到数据库密码：程序目录下的设置文件 %1 缺失或不完整。")
                            .arg(QFileInfo(settingsFile()).fileName())};
        return nullptr;
    }
    return openWithPassword(path, password, false, failure);
}

std::shared_ptr<Database> Database::openWithPassword(const QString& path, const QString& password,
                                                     bool create, DataFailure* failure) {
    const QString key = fileKey(path);
    if (!create) {
        if (auto shared = openFiles().value(key).lock())
            return shared;
        if (!QFileInfo(path).isFile()) {
            if (failure)
                *failure = {DataError::FileMissing, QStringLiteral("找不到数据库文件：%1").arg(path)};
            return nullptr;
        }
    }
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        if (failure)
            *failure = {DataError::CannotOpen, QStringLiteral("无法打开数据库文件：%1（%2）")
                                                   .arg(path, QString::fromUtf8(sqlite3_errmsg(db)))};
        sqlite3_close(db);
        return nullptr;
    }
    const QByteArray pwd = password.toUtf8();
    sqlite3_key(db, pwd.constData(), int(pwd.size()));
    // The first read of the file checks the key: a wrong password and a file
    // that is no database look the same to the engine.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (failure)
            *failure = {DataError::CannotOpen,
                        QStringLiteral("无法打开数据库：密码错误，或文件不是本程序的数据库：%1").arg(path)};
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // Decrypted pages stay cached so that walking a table decrypts each page once.
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    std::shared_ptr<Database> opened(new Database(db, path));
    opened->registerFunctions();
    if (!create)
        openFiles().insert(key, opened);
    return opened;
}

Database::~Database() {
    sqlite3_close_v2(db_);
}

void Database::registerFunctions() {
    sqlite3_create_function_v2(db_, "Rnd", 1, SQLITE_UTF8, nullptr, rndFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "yz_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               likeFunction, nullptr, nullptr, nullptr);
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
        ti.columns << name;
        if (st.int64(5) == 1 && st.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            ti.key = name;
    }
    // Tables are never created at run time, so only a found table is cached.
    if (ti.columns.isEmpty()) {
        static TableInfo none;
        none = {};
        return none;
    }
    return *tables_.insert(table, ti);
}

QStringList Database::columns(const QString& table) { return info(table).columns; }
QString Database::keyColumn(const QString& table) { return info(table).key; }

qint64 Database::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }

QString Database::lastError() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

bool Database::exec(const QString& sql, DataFailure* failure) {
    char* msg = nullptr;
    noteWrite();
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    if (failure)
        *failure = {DataError::QueryFailed, QString::fromUtf8(msg ? msg : "")};
    sqlite3_free(msg);
    return false;
}

Statement::Statement(Database& db, const QString& sql) : database_(db), db_(db.handle()) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        failed_ = true;
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bind(int index, const QVariant& value) {
    if (!stmt_)
        return;
    if (value.isNull() || !value.isValid())
        sqlite3_bind_null(stmt_, index);
    else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
             value.typeId() == QMetaType::Short)
        sqlite3_bind_int64(stmt_, index, value.toLongLong());
    else
        bindText(index, value.toString().toUtf8());
}

void Statement::bindText(int index, const QByteArray& utf8) {
    if (stmt_)
        sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::bindInt(int index, qint64 value) {
    if (stmt_)
        sqlite3_bind_int64(stmt_, index, value);
}

bool Statement::step() {
    if (!stmt_)
        return false;
    if (!sqlite3_stmt_readonly(stmt_))
        database_.noteWrite();
    rc_ = sqlite3_step(stmt_);
    if (rc_ == SQLITE_ROW)
        return true;
    if (rc_ != SQLITE_DONE) {
        failed_ = true;
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    }
    return false;
}

void Statement::reset() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    failed_ = false;
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

qint64 Statement::int64(int col) const { return sqlite3_column_int64(stmt_, col); }

QVariant Statement::value(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt_, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, col));
    case SQLITE_NULL: return QVariant();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, col));
    }
    }
}

} // namespace yz
