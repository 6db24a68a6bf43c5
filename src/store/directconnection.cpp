#include "directconnection.h"

#include <limits>

namespace yz {

DirectConnection& DirectConnection::instance() {
    static DirectConnection shared;
    return shared;
}

// The file is opened by its path alone; the password comes from the settings
// file like every other connection's, and the keyed handle is the shared one.
bool DirectConnection::openDatabase(const QString& path) {
    failure_ = {};
    table_.clear();
    db_ = Database::open(path, &failure_);
    return db_ != nullptr;
}

bool DirectConnection::openRecordset(const QString& table) {
    table_.clear();
    if (!db_) {
        failure_ = {DataError::CannotOpen, QStringLiteral("数据库没有打开。")};
        return false;
    }
    if (!db_->hasTable(table)) {
        failure_ = {DataError::NoSuchTable, QStringLiteral("找不到表：%1").arg(table)};
        return false;
    }
    table_ = table;
    return true;
}

bool DirectConnection::moveLastAndCount() {
    if (!db_ || table_.isEmpty())
        return false;
    Statement st(*db_, QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table_)));
    if (!st.step()) {
        failure_ = {DataError::QueryFailed, st.error()};
        return false;
    }
    count_ = qint16(std::min<qint64>(st.int64(0), std::numeric_limits<qint16>::max()));
    return true;
}

bool DirectConnection::count(const QString& path, const QString& table) {
    return openDatabase(path) && openRecordset(table) && moveLastAndCount();
}

} // namespace yz
