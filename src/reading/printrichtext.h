#pragma once
// Printing of a rich-text box through the platform's printer dialog.

class QTextEdit;

namespace yz {

// Asks for the printer and prints the selection if there is one, else the
// whole text, with its formatting. With nothing selected the dialog opens on
// its "selection" choice, as the program always has; the choice made there
// does not change what is printed. Cancel: nothing. Reports nothing. The box
// stays as locked or unlocked as it was: printing never opens a text to typing.
// Printed to a PDF file, the file names every glyph by the character printed
// with it, so that search and copy in it give the text back (pdftextmap.h).
void PrintRichText(QTextEdit* box);

} // namespace yz
