#pragma once
// The first picture of a few labels of a window, read back from the cache
// folder instead of drawn: the launcher's labels in its bold face would
// otherwise open a font file of their own, in two sizes, before the launcher
// could show itself, which costs its start about a tenth. Once the window has
// been drawn the labels draw themselves again; a look that was missing is
// stored, and one that no longer matches (other fonts installed, say) is
// stored anew and its label drawn again at once.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <vector>

class QLabel;
class QWidget;

namespace yz {

class StoredLooks final : public QObject {
    Q_OBJECT
public:
    explicit StoredLooks(QWidget* window);

    // label, a child of the window over opaque ground, shows its stored look
    // until finish(), when one is kept for its present text, colour, font,
    // place and size. laterColours are the text colours the label may have
    // taken by the time a slow start first draws it; their looks are kept too.
    void add(QLabel* label, const QList<QColor>& laterColours = {});
    // From now on the labels draw themselves; true once called.
    void finish();
    bool finished() const { return finished_; }

    // The name a label's look is kept under: it changes with everything the
    // label's pixels depend on apart from the artwork and the toolkit, which
    // the cache set itself is named after.
    static QString lookName(const QLabel* label, const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QLabel> label;
        QList<QColor> colours; // the first and the later ones; none where it keeps one
        QPixmap shown;         // the stored look the label showed, if any
    };
    // The label as the window draws it, the ground under it included.
    QPixmap drawnLook(QLabel* label) const;
    QWidget* window_;
    std::vector<Entry> entries_;
    bool finished_ = false;
};

} // namespace yz
