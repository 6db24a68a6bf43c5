#pragma once
// Tells whoever listens that a record of a material file was written: added,
// changed or deleted through a data connection. Indexes and caches kept beside
// the material follow the files through it. Raised on the thread that wrote
// (the user-interface thread) after the write has reached the file.

#include <QObject>
#include <QString>

namespace yz {

class RecordChanges : public QObject {
    Q_OBJECT
public:
    enum class Change { Added, Changed, Deleted };
    Q_ENUM(Change)

    // The program-wide notifier; lives until the program ends.
    static RecordChanges& instance();

    // Called by the store's write paths only.
    static void notify(const QString& path, const QString& table, qint64 key, Change change);

signals:
    // path: the file as the connection opened it; key: the record's rowid.
    void recordWritten(const QString& path, const QString& table, qint64 key,
                       yz::RecordChanges::Change change);

private:
    RecordChanges() = default;
};

} // namespace yz
