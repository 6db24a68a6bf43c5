#pragma once
// How the full-text search compares text: full-width and half-width forms of
// the same character are one character, and Latin letters one case. Folding
// maps each UTF-16 unit to exactly one unit, so a position in the folded text
// is the same position in the text as stored (snippets and highlights rely on
// it).

#include <QString>
#include <QStringList>

#include <vector>

namespace yz::search {

QChar foldChar(QChar c);
QString fold(const QString& text);

// The words of what the user typed: folded, split at blanks (half- or
// full-width), empty words dropped, each kept only once. Every word is
// searched as plain text; no character has a meaning of its own.
QStringList queryWords(const QString& typed);

// The keys of an index of characters and character pairs: each character
// (a code point, so one outside the basic plane counts as one) as
// (character << 21), and each pair of neighbouring characters as
// (first << 21) | second. Blanks take part in no key. A text contains a word
// of one or two characters exactly when it carries that word's key. Folded
// text in, sorted distinct keys out.
std::vector<qint64> pairKeys(const QString& folded);

// The keys a word's matches must all carry: its own character's key for a
// word of one character, else the keys of its pairs.
std::vector<qint64> wordKeys(const QString& foldedWord);
// Whether carrying the word's keys is the same as containing the word (a
// word of one or two characters), so that no text needs to be read to know.
bool keysAreExact(const QString& foldedWord);

// The first place of `word` in `folded` at or after `from`, -1 for none.
qsizetype find(const QString& folded, const QString& foldedWord, qsizetype from = 0);

} // namespace yz::search
