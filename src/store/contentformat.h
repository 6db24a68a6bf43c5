#pragma once
// The text format of the delivered material under content/: one file per
// table, records separated by a line that starts with "====". Inside a record,
// "字段：值" sets a one-line field (full-width or ASCII colon) and a line
// "【字段】" starts a block field that runs to the next block or record; the
// blank lines at the end of a block are dropped. Lines starting with '#' before
// the first record are comments.

#include <QHash>
#include <QString>

#include <vector>

namespace yz::content {

using Record = QHash<QString, QString>;

// Where a record stands in its file: the line of its "====" and of each field
// (the "字段：值" line, or the "【字段】" line of a block), 1-based.
struct RecordLines {
    int record = 0;
    QHash<QString, int> fields;
};

struct ParseResult {
    std::vector<Record> records;
    std::vector<RecordLines> lines; // one per record
    QString error; // "line N: ..." for the first fault; empty when all is well
};

ParseResult parse(const QString& text);

// The bytes of a content file as text. Content files are UTF-8 (an initial
// byte-order mark is allowed and dropped) with LF or CR LF line ends; a byte
// that is not part of valid UTF-8, a NUL byte, and a carriage return that no
// line feed follows are faults. line and column (in characters, 1-based)
// point at the first one.
struct Decoded {
    QString text;
    QString error; // empty when all is well
    int line = 0;
    int column = 0;
};
Decoded decode(const QByteArray& bytes);

// The text of records in this format, fields in the given order (the builder's
// round trip and tests use it).
QString write(const std::vector<Record>& records, const QStringList& fieldOrder,
              const QStringList& blockFields);

} // namespace yz::content
