#pragma once
// The marks of the material and essay questions, as their texts write them.
//
// A mark is "（N分）" (or with ASCII parentheses), right after the point it
// scores. A mark followed by a colon, "①原因（6分）：", heads the piece it
// opens: the point ①…, or the answer to a sub-question "（2）……（4分）：";
// it stands for the whole piece, and the marks inside that piece, if any, must
// add up to it. A question's sub-questions "（k）……（N分）" are matched with the
// answer's lines that begin "（k）"; a question without sub-questions states its
// total in its last mark.

#include <QString>
#include <QStringList>

namespace yz::content {

// What is wrong with the marking scheme of a question: sub-questions whose
// points do not add up to their marks, pieces whose inner marks do not add up
// to their heading, answers to sub-questions the question does not ask. Empty
// when the question states no marks, or when all adds up.
QStringList markSchemeFaults(const QString& question, const QString& answer);

} // namespace yz::content
