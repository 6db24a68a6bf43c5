#pragma once
// Material in and out: a table, or every table of a material file, written in
// the text format of the delivered material (contentformat.h), and such a
// file read back into its table. An import is checked whole before anything
// is written, by the rules of the build's check (contentcheck.h) and against
// the records already in the table, and is written in one transaction.

#include "contentformat.h"
#include "schema.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace yz::materialio {

// The largest file an import reads; the delivered material is far smaller.
constexpr qint64 kMaxImportBytes = 16 * 1024 * 1024;
// A table holds at most this many records: the program counts them in 16 bits.
constexpr int kMaxRecords = 32767;

// The text of a table in the content format: a comment naming the file and
// table (an import finds the table by it), then every record in the table's
// order, without its key. Empty with the cause in error.
QString tableText(const QString& materialPath, const QString& table, QString* error);
// Writes one table to a file (UTF-8).
bool exportTable(const QString& materialPath, const QString& table, const QString& target,
                 QString* error);
// Writes every table of a material file into a folder, one "<table>.txt" each,
// as the delivered material is laid out. The files written in `written`.
bool exportFile(const QString& materialPath, const QString& folder, QStringList* written,
                QString* error);

// The table a content file is for: the table its comment names, else the
// table named like the file. Null when neither names one.
const schema::Table* tableOfFile(const QString& path, const QString& text);

struct Skipped {
    QString file;
    int line = 0;
    QString field;
    QString reason;
    QString text() const; // "file 第 N 行 字段：reason"
};

struct ImportPlan {
    // Set when the input is refused as a whole: nothing will be written.
    QString error;
    QString materialPath;
    const schema::Table* table = nullptr;
    QString source;
    std::vector<content::Record> adds;
    std::vector<int> addLines;
    std::vector<Skipped> skipped;
    // What will be added and what skipped and why, for the confirmation.
    QString summary(int maxSkippedShown = 20) const;
};

// Reads and checks a file for import into its table of the material folder
// (the folder of dataFile()).
ImportPlan planImport(const QString& path);
// Writes the plan's records in one transaction; all or none. The number
// added, or -1 with the cause in error.
int applyImport(const ImportPlan& plan, QString* error);

} // namespace yz::materialio
