#pragma once
// Export of a text to the word processor: a new .docx in the user's documents
// folder, opened in a new document window.

#include <QString>

#include <memory>

namespace yz {

// What the last export handed to the word processor. Each export makes a new
// one; windows that end the program's use of Word release it (WordApp.reset()).
struct WordApplication {
    QString document; // the file opened; empty when nothing could be opened
};

// Program-wide, empty at start. User-interface thread only.
extern std::shared_ptr<WordApplication> WordApp;

// Writes the text (plain, one paragraph per line) to a new file and opens it
// with yz::wordProcessor(). Reports nothing: a failing step is skipped. When
// no word processor takes the file, the file is removed again, so nothing is
// left behind from an export the user never saw.
void ExportToWord(const QString& text);
// The same into the given folder (tests; the program uses exportFolder()).
void ExportToWord(const QString& text, const QString& folder);

// The user's documents folder, or the temporary folder when there is none.
QString exportFolder();

// A file name in `folder` that does not exist yet.
QString newExportPath(const QString& folder);

} // namespace yz
