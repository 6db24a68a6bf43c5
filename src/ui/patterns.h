#pragma once
// Window patterns shared by every window: the window drag, the hover look with
// its restore by the container's background, two-state captions and the
// background-music switch.

#include "platform/soundcommand.h"

#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QPushButton;

#include <functional>
#include <optional>
#include <vector>

namespace yz::ui {

// Any mouse button pressed on a drag surface moves the whole window with the
// mouse, as if its title bar were dragged. The window system's own move is
// asked for first; where it has none (no window manager), the window follows
// the mouse by hand.
void installWindowDrag(QWidget* surface);

// Hover looks of a container's controls. A mouse-move over a control gives it
// its hover look (and, for some, sends the hover sound on every move event); a
// mouse-move over a restore surface gives every control its normal look again.
class HoverGroup : public QObject {
    Q_OBJECT
public:
    explicit HoverGroup(QObject* parent = nullptr) : QObject(parent) {}

    void add(QWidget* control, std::function<void()> hoverLook, std::function<void()> normalLook,
             bool hoverSound = false);
    // The usual looks: bold caption, a text colour, a backing widget shown.
    void addBold(QWidget* label, QWidget* backing = nullptr, bool hoverSound = false);
    void addRestoreSurface(QWidget* surface);
    void restoreAll();

signals:
    void hovered(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        std::function<void()> hover;
        std::function<void()> normal;
        bool sound;
    };
    std::vector<Entry> entries_;
    std::vector<QPointer<QWidget>> surfaces_;
};

// A two-state caption: flips between a and b, or returns nullopt (and changes
// nothing) when the caption is neither.
std::optional<QString> flipCaption(QLabel* label, const QString& a, const QString& b);

// Wires a background-music switch label: each click flips its caption and
// tooltip and sends "play " or "STOP " for the window's music file.
void bindMusicSwitch(QLabel* label, const MusicSwitch& sw);

// Enter presses `enter` (or the button that has the focus, if it is another
// one) and Esc presses `escape`, anywhere in the window. Either may be null.
void setDefaultButtons(QWidget* window, QPushButton* enter, QPushButton* escape = nullptr);

// The desktop scheme's colours that windows name by their system colour
// index and Qt's palette has no role for.
QColor inactiveCaptionText(); // 19: the text of an inactive title bar
QColor titleBarText();        // 9: the text of an active title bar
QColor highlightText();       // 14
// The window background (of text boxes and lists) and the menu text.
QColor windowBackground();
QColor menuText();

// Sets a font weight without touching the rest of the font.
void setBold(QWidget* w, bool bold);
// The text colour of the enabled control only: a disabled one is drawn in the
// system's grey, as the system draws every disabled control.
void setTextColor(QWidget* w, const QColor& color);
// A colour of the palette's enabled states (active and inactive window); the
// disabled state keeps the system's.
void setEnabledColour(QPalette& palette, QPalette::ColorRole role, const QColor& colour);
// The back colour of a label or button (it then fills its background).
void setBackColour(QWidget* w, const QColor& colour);

} // namespace yz::ui
