#pragma once
// readme.txt beside the program, shown whole by the about and links windows.

#include <QString>

namespace yz::utilities {

// The text of readme.txt in the program's folder (GBK, or UTF-8 where the file
// is valid UTF-8, or UTF-16 after its byte-order mark), line ends as the text box wants them. A
// missing or unreadable file gives a notice in its place; it is never created.
QString readReadme();

// The notice shown where readme.txt cannot be read.
QString missingReadmeNotice();

} // namespace yz::utilities
