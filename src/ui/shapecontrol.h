#pragma once
// A shape: a rectangle or rounded rectangle drawn behind other controls. Like
// the shapes of the program's design it takes no mouse input, so a mouse-move
// over it reaches the container beneath (which restores the hover looks).

#include <QColor>
#include <QWidget>

namespace yz::ui {

class ShapeControl : public QWidget {
    Q_OBJECT
public:
    // radius in pixels (0: square corners); an invalid fill leaves it transparent.
    ShapeControl(QWidget* parent, const QString& name, int radius, const QColor& border,
                 int borderWidth, const QColor& fill = {});
    void setFillColor(const QColor& fill);
    QColor fillColor() const { return fill_; }
    QColor borderColor() const { return border_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int radius_;
    QColor border_;
    int borderWidth_;
    QColor fill_;
};

} // namespace yz::ui
