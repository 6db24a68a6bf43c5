#pragma once
// The printed test paper: its pages laid out with the program's Chinese fonts,
// numbered at the foot, a question's option list never split across pages,
// and the answer key on pages of its own that begin on a new sheet.

#include "selftest/testpaper.h"

#include <QDialog>

#include <array>
#include <vector>

class QPrinter;
class QSpinBox;
class QTextDocument;

namespace yz::selftest {

// The paper's two documents: the questions, and the key with the reference
// answers and explanations.
struct PaperDocuments {
    std::unique_ptr<QTextDocument> paper;
    std::unique_ptr<QTextDocument> key;
};
PaperDocuments paperDocuments(const QString& title, const std::vector<PaperQuestion>& questions);

// Prints the paper on the printer as it was set up; the number of pages printed.
int printPaper(QPrinter& printer, const QString& title,
               const std::vector<PaperQuestion>& questions);

// How many questions of each kind: asked before a paper is printed.
class PaperDialog : public QDialog {
    Q_OBJECT
public:
    // selectionText names the text book, difficulty and order the paper uses.
    PaperDialog(const QString& selectionText, QWidget* parent = nullptr);
    std::array<int, 3> counts() const;
    void setCounts(const std::array<int, 3>& counts);

private:
    std::array<QSpinBox*, 3> spins_{};
};

} // namespace yz::selftest
