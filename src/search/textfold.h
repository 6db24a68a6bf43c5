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

// The keys of an index of character pairs: each pair of neighbouring
// characters (code points, so characters outside the basic plane count as
// one) as (first << 21) | second, and for a character followed by a blank or
// by the end of the text the pair (character, 0), so that every occurrence of
// a character starts one pair. Blanks themselves start no pair. Folded text
// in, sorted distinct keys out.
std::vector<qint64> pairKeys(const QString& folded);

// The keys a word's matches must all carry. A word of one character has no
// pair of its own: its matches are every key in [first, last] (see
// singleCharacterRange).
std::vector<qint64> wordKeys(const QString& foldedWord);
bool singleCharacter(const QString& foldedWord, qint64* first, qint64* last);

// The first place of `word` in `folded` at or after `from`, -1 for none.
qsizetype find(const QString& folded, const QString& foldedWord, qsizetype from = 0);

} // namespace yz::search
