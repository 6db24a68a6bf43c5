#pragma once
// Printing of a rich-text box through the platform's printer dialog.

class QTextEdit;

namespace yz {

// Unlocks the box (it stays editable afterwards), asks for the printer, and
// prints the selection if there is one, else the whole text, with its
// formatting. With nothing selected the dialog opens on its "selection"
// choice, as the program always has; the choice made there does not change
// what is printed. Cancel: nothing. Reports nothing.
void PrintRichText(QTextEdit* box);

} // namespace yz
