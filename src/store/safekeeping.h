#pragma once
// The safety net under the material files: a consistent copy of each file
// before the first write of a run, and a log of every record deleted, from
// which a record or a whole file can be brought back.
//
// Backups. Beside each material file stands the folder "backups"; before the
// first write of a run to a file (an edit, a new record, a delete, an import,
// a restore) the file is copied there through the engine's online backup, keyed
// with the same password, as "<name>-<yyyyMMdd-HHmmss-zzz>.db" (local time).
// Kept: the newest 10 of each file, and the newest of each of the last 7 days.
// A backup that fails never stops the write; it is reported once per run.
//
// Deleted-records log. Beside the material files stands "deleted-records.txt",
// UTF-8, one line per event, appended and flushed to the disk before the
// record is deleted. Fields of a line are separated by a tab:
//
//   删除 <tab> 2026-12-13T19:20:01 <tab> yzdata2.db <tab> 选择题 <tab> 序号=12 <tab> 内容=… …
//   恢复 <tab> 2026-12-13T19:25:00 <tab> yzdata2.db <tab> 选择题 <tab> 行=3 <tab> 新键=45
//
// A 删除 line holds every column of the record, key included, as 字段=值; a
// field without "=" was empty (null). Inside a value a backslash is written
// "\\", a tab "\t", a line break "\n" and a carriage return "\r". A 恢复 line
// says that the record of the 删除 line number 行 was added again under the
// new key 新键.

#include "database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace yz::safekeeping {

// The backups folder beside a material file, and the log beside it.
QString backupFolder(const QString& materialPath);
QString deletedLogPath(const QString& materialPath);
inline const QString kDeletedLogName = QStringLiteral("deleted-records.txt");

struct Backup {
    QString path;
    QString material; // the material file's name, "yzdata2.db"
    QDateTime time;
};
// The backups in a folder, newest first.
std::vector<Backup> listBackups(const QString& folder);
// Which backups of one material file to remove so that the newest `keep` and
// the newest of each of the last `days` days (now's day included) stay.
QStringList backupsToRemove(const std::vector<Backup>& ofOneFile, const QDateTime& now,
                            int keep = 10, int days = 7);

// Copies the open file into its backups folder now and prunes the old ones.
// The path made, or empty with the cause in error.
QString backupNow(Database& db, QString* error);

// Called by every write path before it writes: the first call of a run for a
// file takes its backup. Never fails the write.
void beforeWrite(Database& db);
// Called before a record is deleted: takes the first backup of the run and
// appends the record to the deleted-records log, on the disk before it
// returns. Empty when the delete may go ahead, else why it must not (the log
// cannot be written, so the record would be lost for good).
QString beforeDelete(Database& db, const QString& table, qint64 rowid);

// A backup failure, once per run: "folder: cause" in words. The program's
// windows show it; without a reporter it goes to the warning log.
void setFailureReporter(std::function<void(const QString&)> reporter);
// Starts afresh as a new run would: every file is backed up again at its next
// write, and a failure is reported again.
void startNewRun();

struct DeletedRecord {
    int line = 0; // in the log, 1-based
    QDateTime time;
    QString file;  // "yzdata2.db"
    QString table; // "选择题"
    QStringList fields;
    QVariantList values; // null for an empty field
    bool restored = false;
    QVariant value(const QString& field) const;
    // What a person knows the record by: its title, category, chapter or the
    // start of a question.
    QString title() const;
};
// The deleted records of a log, oldest first. A line that cannot be read is
// skipped; error names the first one.
std::vector<DeletedRecord> readDeletedLog(const QString& logPath, QString* error = nullptr);

// Adds a deleted record again as a new record of its table (a new key; the
// key columns are not written) and notes it in the log. The new key, or -1
// with the cause in error.
qint64 restoreRecord(const QString& logPath, const DeletedRecord& record, QString* error);

// Whether a window holds a data connection open on the file.
bool fileInUse(const QString& materialPath);
// Replaces a material file by a backup of it: refused while a window is open
// on the file; the current file is backed up first. False with the cause.
bool restoreFile(const QString& materialPath, const QString& backupPath, QString* error);

// Line-level helpers of the log's format (tests read the log through them).
QString escapeValue(const QString& value);
QString unescapeValue(const QString& text);

} // namespace yz::safekeeping
