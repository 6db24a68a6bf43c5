#pragma once
// The three material files, their tables and fields. Windows name tables and
// fields through these constants; the data builder creates the files from them.

#include <QString>
#include <QStringList>

#include <vector>

namespace yz::schema {

inline const QString kMainFile = QStringLiteral("yzdata.db");       // articles, reviews, terms, guides, quotations, methods
inline const QString kClassicsFile = QStringLiteral("yzdata1.db");  // classical texts
inline const QString kQuestionsFile = QStringLiteral("yzdata2.db"); // self-test questions

// Tables without 序号 get this extra key column: an AUTOINCREMENT rowid alias,
// so that a key once given is never handed out again, even after the highest
// record was deleted (a window that has not refreshed may still hold it). It is
// no field: connections leave it out of their fields and rows.
inline const QString kHiddenKey = QStringLiteral("_键");

enum class FieldKind {
    Number,   // 序号: assigned by the file on insert, never written by a window
    Text,     // short text, optionally with a length limit in characters
    LongText, // memo
};

struct Field {
    QString name;
    FieldKind kind;
    int maxLength = 0; // characters; 0 = no limit
};

struct Table {
    QString file;
    QString name;
    std::vector<Field> fields;
    // A companion table has no source of its own: its text fields are written
    // as extra blocks in the records of this table's source, and each of its
    // rows carries the 序号 of the record it belongs to.
    QString filledFrom = {};
};

// The explanations of the multiple-choice questions: one row per explained
// question, keyed by the question's 序号 (never reused, so a row left behind by
// a deleted question never attaches to another one).
inline const QString kChoiceTable = QStringLiteral("选择题");
inline const QString kExplanationTable = QStringLiteral("选择题解析");
inline const QString kExplanationField = QStringLiteral("解析");
// An explanation's length in characters, its opening "选X。" included.
inline constexpr int kExplanationMinLength = 40;
inline constexpr int kExplanationMaxLength = 150;

const std::vector<Table>& tables();
const Table* findTable(const QString& file, const QString& name);
// The companion tables filled from this table's source.
std::vector<const Table*> companionsOf(const Table& table);
bool hasNumberField(const Table& table);

// The table's CREATE statement, with its length limits as CHECK constraints and,
// where it has no 序号, the hidden key.
QString createStatement(const Table& table);

// Value domains, in the order in which the program offers them.
const QStringList& difficulties();        // 难度 of the question tables
const QStringList& questionTextbooks();   // 属性 of the question tables
const QStringList& termTextbooks();       // 属性 of 名词
const QStringList& topicNames();          // 属性 of 专题
const QStringList& courseGuideTables();   // course-guide tables, index order of the course buttons
const QStringList& choiceAnswers();       // 答案 of 选择题

} // namespace yz::schema
