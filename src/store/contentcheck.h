#pragma once
// Checks of the delivered material under content/ that the database itself does
// not enforce: value domains the windows filter on, complete records, answer
// letters and options of the choice questions, duplicates a user could not tell
// apart, field limits, and the tips file. The build runs them (tools/yzcheck)
// before it makes the material files, so a faulty record stops the build.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace yz::content {

struct Problem {
    QString file;  // as given to the check, e.g. "yzdata2/选择题.txt"
    int line = 0;  // the record's "====" line, or the tip's line; 0 for the whole file
    QString field; // empty when the fault is not in one field
    QString message;

    // "file:line: field: message", the form compilers use, so editors can jump to it.
    QString text() const;
};

// The tips file, beside the three material folders.
inline const QString kTipsFile = QStringLiteral("tipofday.dat");
constexpr int kTipMaxLength = 200;

// Checks one source: "<folder>/<table>.txt" (the folder named after the
// material file without ".db") or the tips file. data is the file's bytes.
// The delivered material explains every multiple-choice question; records a
// student imports may come without an explanation.
enum class Explanations { Required, Optional };
std::vector<Problem> checkSource(const QString& relativePath, const QByteArray& data,
                                 Explanations explanations = Explanations::Required);

// The text by which two records of a table count as the same one, as the
// duplicate checks above compare them: a question's stem, or the field a
// user picks the record by (标题, 类别, 章节). Empty when it has none.
QString recordIdentity(const QString& file, const QString& table, const QHash<QString, QString>& r);

// Checks every table's source and the tips file under contentDir; a missing
// source is a problem too. Problems name files relative to contentDir.
std::vector<Problem> checkFolder(const QString& contentDir);

} // namespace yz::content
