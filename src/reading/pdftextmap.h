#pragma once
// The text maps (ToUnicode) of a PDF the program printed, and their mending.
//
// A PDF tells a reader which characters each glyph stands for. The PDF writer
// of the toolkit derives that from the font alone: for each glyph it names the
// lowest code point the font maps to it. A CJK font draws a Kangxi radical or
// a CJK stroke with the glyph of the ideograph it looks like (⼀ U+2F00 and
// 一 U+4E00, ⻓ U+2ED3 and 长 U+957F), and the radicals come first, so search
// and copy in the printed PDF return the radical. The printing code knows
// which characters it printed; it tells which named characters stand for
// which printed ones, and the maps are written again with those.

#include <QByteArray>
#include <QHash>
#include <QSet>

namespace yz {

// Every character the text maps of the PDF name; empty when it has none or
// is not laid out the way the toolkit's PDF writer lays files out.
QSet<char32_t> textMapCharacters(const QByteArray& pdf);

// The PDF with each text map that names a key of `mend` written again with
// the value in its place, as an incremental update appended to the file (the
// bytes before it stay as they were). Empty when nothing is to change or the
// file is not laid out as expected.
QByteArray mendTextMaps(const QByteArray& pdf, const QHash<char32_t, char32_t>& mend);

} // namespace yz
