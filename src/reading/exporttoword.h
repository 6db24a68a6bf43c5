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

// Where an export went: the folder asked for, the file written there (empty
// when none could be written) and whether a word processor took it.
struct WordExport {
    QString folder;
    QString path;
    bool opened = false;
};

// Writes the text (plain, one paragraph per line) to a new file and opens it
// with yz::wordProcessor(). A failing step is skipped. The file stays where it
// was written, opened or not: the window tells the user where it is
// (exportMessage).
WordExport ExportToWord(const QString& text);
// The same into the given folder (tests; the program uses exportFolder()).
WordExport ExportToWord(const QString& text, const QString& folder);

// What the user is told after an export: where the file was saved, and that
// no program could open it when none did; or that nothing could be saved.
// Warnings begin "^_^ ".
QString exportMessage(const WordExport& result);

// The user's documents folder, or the temporary folder when there is none.
QString exportFolder();

// A file name in `folder` that does not exist yet.
QString newExportPath(const QString& folder);

} // namespace yz
