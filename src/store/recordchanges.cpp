#include "recordchanges.h"

namespace yz {

RecordChanges& RecordChanges::instance() {
    static RecordChanges* notifier =
        new RecordChanges; // never destroyed: listeners may outlive main
    return *notifier;
}

void RecordChanges::notify(const QString& path, const QString& table, qint64 key, Change change) {
    emit instance().recordWritten(path, table, key, change);
}

} // namespace yz
