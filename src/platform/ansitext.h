#pragma once
// Plain-text files of the program (the tips file, readme.txt) are written in
// the Chinese ANSI code page, GBK. A file that is valid UTF-8, with or without
// a byte-order mark, is taken as UTF-8 instead, and one that begins with the
// byte-order mark of UTF-16 (little or big end first) as UTF-16: such a file
// was saved by a modern editor (Notepad's "Unicode"), and GBK would garble it.

#include <QByteArray>
#include <QString>

namespace yz {

// The text of a file's bytes: UTF-16LE or UTF-16BE after their byte-order
// mark, UTF-8 when they are valid UTF-8 (a leading byte-order mark dropped),
// else GBK. Bytes that are neither come out as
// replacement characters; nothing is thrown away silently.
QString decodeAnsiText(const QByteArray& bytes);

// Whether the bytes are valid UTF-8 (a byte-order mark allowed). Plain ASCII is.
bool isUtf8(const QByteArray& bytes);

// The GBK form of a text; characters GBK cannot hold (e.g. 𠀀) become "?".
// ok, when given, tells whether every character had a GBK form.
QByteArray encodeAnsiText(const QString& text, bool* ok = nullptr);

} // namespace yz
