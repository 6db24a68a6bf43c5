#pragma once
// The tips file of the tip window: one tip per line in data/tipofday.dat under
// the program's folder, read once per opening of the window, one drawn at random.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace yz::utilities {

// The file's name as the window's load spells it, and as the full view and the
// add-content message spell it. Both find the same file whatever the case of
// its name on disk.
inline const QString kTipsFileAtLoad = QStringLiteral("data\\TIPOFDAY.DAT");
inline const QString kTipsFileInFullView = QStringLiteral("data\\tipofday.dat");

// The lines of a tips text. A line ends at a carriage return, a carriage return
// and line feed, or a lone line feed (a file written on Linux); every line is a
// tip, an empty one included; a final line end adds no empty tip.
QStringList splitTips(const QString& text);

// The tips of a file's bytes: GBK, or UTF-8 where the bytes are valid UTF-8,
// or UTF-16 after its byte-order mark (decodeAnsiText).
QStringList parseTips(const QByteArray& bytes);

// A file by the program's relative name ("data\\TIPOFDAY.DAT"), where the
// program keeps it (programPath in store/paths.h):
// each part of the name is matched without regard to case where the exact
// spelling is not there. Never taken from the current directory.
QString programFile(const QString& relative);

// Reads the tips of a file. nullopt when the path is empty, no such file
// exists, or it cannot be read (the tip list then stays empty).
std::optional<QStringList> readTips(const QString& path);

// The tip number drawn for a random number r, 0 ≤ r < 1: the whole part of
// r × count + 1, so 1 to count, each equally likely; 1 for an empty list.
int pickTipNumber(double r, qsizetype count);

// The whole text shown by the full view, line ends as the text box wants them.
// Where the file is missing it is created empty, but only in the program's own
// data folder, and the view stays empty; a folder that is not there or not
// writable leaves it empty too.
QString readFullView();

// The notice shown in place of a tip when the file is missing at load. Line
// breaks in these texts are "\n", the toolkit's own.
QString missingTipsNotice();

// The message of 添加内容.
QString addTipsMessage();

} // namespace yz::utilities
