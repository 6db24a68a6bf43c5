#include "markscheme.h"

#include <QRegularExpression>

#include <map>

namespace yz::content {
namespace {

const QRegularExpression& markPattern() {
    static const QRegularExpression re(QStringLiteral("[（(](\\d{1,3})分[）)]"));
    return re;
}
const QRegularExpression& headingPattern() {
    static const QRegularExpression re(QStringLiteral("[（(](\\d{1,3})分[）)]\\s*[：:]"));
    return re;
}
// "（k）" at the start of a line: a sub-question, or the answer to one.
const QRegularExpression& partPattern() {
    static const QRegularExpression re(QStringLiteral("^\\s*[（(](\\d{1,2})[）)]"));
    return re;
}
const QString kCircled = QStringLiteral("①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳");

QString opening(const QString& text) {
    const QString t = text.simplified();
    return t.size() > 16 ? t.left(16) + QStringLiteral("…") : t;
}

// The marks of a piece: its heading's, if it has one, else the sum of its
// marks. A heading whose inner marks add up to something else is a fault.
int pieceMarks(const QString& text, int innerFromPieces, QStringList& faults) {
    const auto heading = headingPattern().match(text);
    int inner = innerFromPieces;
    for (auto it = markPattern().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (!heading.hasMatch() || m.capturedStart() != heading.capturedStart())
            inner += m.captured(1).toInt();
    }
    if (!heading.hasMatch())
        return inner;
    const int head = heading.captured(1).toInt();
    if (inner != 0 && inner != head)
        faults << QStringLiteral("「%1」 is headed %2 marks, its points give %3")
                      .arg(opening(text))
                      .arg(head)
                      .arg(inner);
    return head;
}

// The marks of an answer part: its numbered points ①②… each count as a piece,
// and what stands before the first point may head them all.
int partMarks(const QString& text, QStringList& faults) {
    QStringList pieces{QString()};
    for (const QChar c : text) {
        if (kCircled.contains(c))
            pieces << QString();
        pieces.last() += c;
    }
    int points = 0;
    for (qsizetype i = 1; i < pieces.size(); ++i)
        points += pieceMarks(pieces[i], 0, faults);
    return pieceMarks(pieces.first(), points, faults);
}

} // namespace

QStringList markSchemeFaults(const QString& question, const QString& answer) {
    QStringList faults;
    std::map<int, int> asked; // sub-question -> its marks
    for (const QString& line : question.split('\n')) {
        const auto m = partPattern().match(line);
        if (!m.hasMatch())
            continue;
        int marks = 0;
        for (auto it = markPattern().globalMatch(line); it.hasNext();)
            marks += it.next().captured(1).toInt();
        asked[m.captured(1).toInt()] = marks;
    }
    std::map<int, QString> parts; // 0: what stands before the first "（k）"
    int current = 0;
    for (const QString& line : answer.split('\n')) {
        const auto m = partPattern().match(line);
        QString rest = line;
        if (m.hasMatch()) {
            current = m.captured(1).toInt();
            rest = line.mid(m.capturedEnd());
        }
        parts[current] += rest + '\n';
    }

    bool subMarks = false;
    for (const auto& [k, marks] : asked)
        subMarks = subMarks || marks > 0;
    if (subMarks) {
        for (const auto& [k, marks] : asked) {
            const auto part = parts.find(k);
            const int got = part == parts.end() ? 0 : partMarks(part->second, faults);
            if (got != marks)
                faults << QStringLiteral("（%1） is worth %2 marks, its points give %3")
                              .arg(k)
                              .arg(marks)
                              .arg(got);
        }
        for (const auto& [k, text] : parts)
            if (k != 0 && !asked.count(k))
                faults << QStringLiteral("the answer has a （%1） that the question does not ask")
                              .arg(k);
        return faults;
    }
    int total = -1;
    for (auto it = markPattern().globalMatch(question); it.hasNext();)
        total = it.next().captured(1).toInt();
    if (total < 0)
        return faults;
    int got = 0;
    for (const auto& [k, text] : parts)
        got += partMarks(text, faults);
    if (got != total)
        faults << QStringLiteral("the question is worth %1 marks, its points give %2")
                      .arg(total)
                      .arg(got);
    return faults;
}

} // namespace yz::content
