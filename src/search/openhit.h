#pragma once
// Opening a hit of the full-text search: the window that owns the record is
// shown at that record, the way its user would get there (its tab, its
// choice buttons, a click in its list), and the match is highlighted where
// the window shows the text.

#include "searchindex.h"

#include <QString>

class QWidget;

namespace yz::search {

struct Opened {
    QWidget* window = nullptr; // null where this build has no such window
    bool onRecord = false;     // the record is current in it
    QString note;              // for the status bar: what happened, in words
};

Opened openHit(const Hit& hit);

// Highlights the first place of the folded word in a text box (QTextEdit or
// QPlainTextEdit) and scrolls it into view; false when the box does not show
// it.
bool highlightWord(QWidget* textBox, const QString& foldedWord);

} // namespace yz::search
