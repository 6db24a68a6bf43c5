#pragma once
// What the full-text search covers: every table of the three material files,
// each as one kind of hit, with the fields that are searched, how a hit is
// titled and which window shows the record.

#include "store/schema.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace yz::search {

// In the order in which the hits are listed.
enum class Kind { Question, Term, CourseGuide, Topic, Article, Classic, Quotation, StudyMethod };
inline constexpr int kKinds = 8;
QString kindName(Kind kind); // "试题", "名词", ...

// The companion table of 选择题 with one explanation per question; older
// files lack it.
using schema::kExplanationField;
using schema::kExplanationTable;

using Values = QHash<QString, QString>;

struct Source {
    Kind kind;
    QString file; // bare name under data/
    QString table;
    QStringList fields; // searched, in this order; the ones the file lacks are left out
    std::function<QString(const Values&)> title;
};

const std::vector<Source>& sources();
const Source* findSource(const QString& file, const QString& table);

} // namespace yz::search
