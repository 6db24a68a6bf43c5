#pragma once
// The direct connection: one program-wide database handle, one table cursor and
// one 16-bit stored count, shared by all windows; each counting step replaces
// them.

#include "database.h"

namespace yz {

class DirectConnection {
public:
    static DirectConnection& instance();

    // Opens the file by its path, replacing the shared handle.
    bool openDatabase(const QString& path);
    // Opens a table cursor by name, replacing the shared one.
    bool openRecordset(const QString& table);
    // Moves to the last record and reads the record count into the stored count.
    bool moveLastAndCount();

    // The three steps in one: open the file, open the table, count. The count
    // saturates at 32767 (a 16-bit count cannot hold more).
    bool count(const QString& path, const QString& table);

    qint16 storedCount() const { return count_; }
    DataFailure lastFailure() const { return failure_; }

private:
    std::shared_ptr<Database> db_;
    QString table_;
    qint16 count_ = 0;
    DataFailure failure_;
};

} // namespace yz
