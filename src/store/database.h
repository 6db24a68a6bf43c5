#pragma once
// One keyed SQLCipher handle per material file, shared by every connection that
// opens it: deriving the key costs ~30 ms, so it is paid once per file, not per
// connection or per window.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

#include "likematch.h"

struct sqlite3;
struct sqlite3_stmt;

namespace yz {

enum class DataError {
    None,
    FileMissing,  // no file at the path
    CannotOpen,   // unreadable (permissions, disk error)
    NotADatabase, // wrong password, or not one of the material files
    Damaged,      // cut short or otherwise broken
    CannotWrite,  // an unfinished write must be rolled back, and the file or folder is read-only
    NoPassword,   // settings file or its password missing
    NoSuchTable,
    NoSuchField,
    NoCurrentRecord, // an edit with no record to hold it
    ChangedElsewhere, // another connection changed the record being saved
    QueryFailed,   // a record source or criterion the engine refuses
    ValueRefused,  // a value a field does not accept
    RecordDeleted, // the record was deleted by another connection
    WriteFailed,   // read-only file or folder, full disk, file in use
};

struct DataFailure {
    DataError code = DataError::None;
    QString text;
    explicit operator bool() const { return code != DataError::None; }
};

class Statement;

class Database {
public:
    // The shared handle of the file, opened with the settings file's password.
    // Returns null and fills failure when the file cannot be opened or keyed.
    static std::shared_ptr<Database> open(const QString& path, DataFailure* failure);
    // Opens with an explicit password (the data builder creates files this way).
    static std::shared_ptr<Database> openWithPassword(const QString& path, const QString& password,
                                                      bool create, DataFailure* failure);
    // A handle of its own, shared with no one: for a worker thread, which must
    // not use the handles of the user-interface thread. create makes a
    // missing file (the program's own files only, never the material).
    // pageSize: the encrypted page size in bytes of one of the program's own
    // files (each page costs a fixed share of processor time to encrypt, so
    // a large file is cheaper in larger pages); 0 keeps the engine's. A file
    // written in another page size does not open with it.
    static std::shared_ptr<Database> openUnshared(const QString& path, const QString& password,
                                                  bool create, DataFailure* failure,
                                                  int pageSize = 0);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }

    // Columns of a table in the file's order, without the hidden key; empty
    // when there is no such table.
    QStringList columns(const QString& table);
    // The table's rowid alias: 序号, or the hidden key; empty in a file made
    // before tables without 序号 got one.
    QString keyColumn(const QString& table);
    bool hasTable(const QString& table) { return !columns(table).isEmpty(); }
    // The keys (rowids) of every record of a table, ascending. The engine
    // hands them over inside one statement instead of as one result row
    // each, which halves the cost of reading a large table's keys. False,
    // with the engine's text, when the table cannot be read.
    bool tableKeys(const QString& table, std::vector<qint64>& keys, QString* error);

    // Counts the writes made through this handle; readers that cache records
    // compare it to know their copies are still current.
    quint64 generation() const { return generation_; }
    void noteWrite() { ++generation_; }

    QString lastError() const;
    // Why a write through this handle failed, in words, from the engine's
    // result code (read-only file, read-only folder, full disk, ...).
    QString writeFailureReason(int resultCode) const;
    // Whether the file at the path is no longer the one this handle opened
    // (deleted, renamed, or replaced by another file).
    bool hasMoved() const;
    qint64 lastInsertRowid() const;
    int changes() const;
    bool exec(const QString& sql, DataFailure* failure = nullptr);

private:
    Database(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}
    static std::shared_ptr<Database> openHandle(const QString& path, const QString& password,
                                                bool create, bool shared, DataFailure* failure,
                                                int pageSize = 0);
    void registerFunctions();

    sqlite3* db_;
    QString path_;
    quint64 generation_ = 0;
    std::vector<qint64>* keySink_ = nullptr; // where yz_keys() puts the keys it is given
    struct TableInfo {
        QStringList columns;
        QString key;
    };
    QHash<QString, TableInfo> tables_;
    TableInfo& info(const QString& table);
};

// A prepared statement with bound parameters; finalised on destruction.
class Statement {
public:
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    QString error() const { return error_; }
    void bind(int index, const QVariant& value); // 1-based
    void bindText(int index, const QByteArray& utf8);
    void bindInt(int index, qint64 value);
    // SQLITE_ROW → true; done or failure → false (see failed()).
    bool step();
    bool failed() const { return failed_; }
    void reset();
    int columnCount() const;
    qint64 int64(int col) const;
    QVariant value(int col) const;
    // A column as the engine holds it: its type (SQLITE_INTEGER, ...), the
    // number, and the text as UTF-8, valid until the next step.
    int columnType(int col) const;
    double real(int col) const;
    QByteArrayView utf8(int col) const;
    // The engine's extended result code of the last failed step (its low
    // byte is the primary code).
    int resultCode() const { return rc_; }
    // The last step failed on a constraint: a value the table refuses.
    bool constraintFailed() const;

private:
    Database& database_;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString error_;
    bool failed_ = false;
    int rc_ = 0;
};

// Rows read from a statement and kept as the engine gave them: numbers, and
// texts as UTF-8 one after the other in one buffer. A block of rows costs one
// buffer instead of a string per field, and is small enough to stay in the
// processor's cache while it is read; a text becomes a QString only when its
// row is read.
class RowBlock {
public:
    // Empties the block for rows of `columns` values; keeps its memory.
    void clear(int columns);
    // Appends the current row of st, its columns first, first + 1, ...;
    // returns the row's number in the block.
    int append(const Statement& st, int first);
    // Row number `row` as Statement::value() gives its values.
    void read(int row, QVariantList& values) const;

private:
    enum class Kind : quint8 { Null, Integer, Real, Text };
    struct Cell {
        Kind kind = Kind::Null;
        int length = 0; // of a text, in bytes
        union {
            qint64 integer;
            double real;
            qsizetype offset; // of a text in text_
        };
    };
    int columns_ = 0;
    std::vector<Cell> cells_;
    QByteArray text_;
};

// Quotes an identifier for SQL ("name" with inner quotes doubled).
QString quoteIdentifier(const QString& name);

} // namespace yz
