#pragma once
// Builds the three encrypted material files from the text sources under
// content/: one folder per file (content/yzdata/, content/yzdata1/,
// content/yzdata2/), one UTF-8 .txt per table in the format of contentformat.h.

#include <QString>
#include <QStringList>

#include <vector>

namespace yz::build {

struct Result {
    bool ok = false;
    // One line per fault found, "FILE:LINE: what" ("FILE:LINE:COLUMN: what" for
    // encoding faults); every file is checked, so one run shows them all.
    QStringList errors;
    // What was built, and the tables left empty for want of a source.
    QStringList messages;
};

// Builds yzdata.db, yzdata1.db and yzdata2.db into outDir, keyed with password.
// All three are made as temporary files first; the files in outDir are replaced
// only when every one of them was built, so after a failure each is as it was.
// A content folder that is not there or lacks one of the three folders, a table
// without its source, and a source without a record are faults.
Result buildMaterial(const QString& contentDir, const QString& password, const QString& outDir);

// The checks the build runs on one table's source, without building: the
// faults found ("SOURCE:LINE: what"), and where there is none, the number of
// records and, for a table with 序号, the 序号 each record gets.
struct SourceCheck {
    QStringList errors;
    int records = 0;
    std::vector<qint64> numbers;
};
SourceCheck checkSource(const QString& file, const QString& table, const QString& source,
                        const QByteArray& bytes);

} // namespace yz::build
