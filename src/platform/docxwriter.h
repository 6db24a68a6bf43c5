#pragma once
// A minimal Word document (Office Open XML, .docx) holding plain text: one
// paragraph per line, set in the East Asian default font 宋体.

#include <QString>

namespace yz {

// Writes a new file; fails (and leaves no file) when `path` exists already or
// cannot be written. Line ends may be "\r\n", "\n" or "\r".
bool writeDocx(const QString& path, const QString& text);

// The body of word/document.xml for the text; tests compare against it.
QByteArray docxDocumentXml(const QString& text);

} // namespace yz
