#include "patterns.h"

#include "controls.h"

#include "platform/services.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

namespace yz::ui {
namespace {

class DragFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* surface = qobject_cast<QWidget*>(watched);
        if (!surface)
            return false;
        QWidget* window = surface->window();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            offset_ = e->globalPosition().toPoint() - window->frameGeometry().topLeft();
            byHand_ = !(window->windowHandle() && window->windowHandle()->startSystemMove());
            dragging_ = true;
            return false;
        }
        case QEvent::MouseMove:
            if (dragging_ && byHand_) {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->buttons() != Qt::NoButton)
                    window->move(e->globalPosition().toPoint() - offset_);
            }
            return false;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return false;
        default:
            return false;
        }
    }

private:
    QPoint offset_;
    bool dragging_ = false;
    bool byHand_ = false;
};

class DefaultButtons : public QObject {
public:
    DefaultButtons(QWidget* window, QPushButton* enter, QPushButton* escape)
        : QObject(window), enter_(enter), escape_(escape) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        QPushButton* target = nullptr;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            target = focused && focused->window() == parent() ? focused : enter_.data();
        } else if (key == Qt::Key_Escape) {
            target = escape_;
        }
        if (!target || !target->isVisible() || !target->isEnabled())
            return false;
        target->click();
        return true;
    }

private:
    QPointer<QPushButton> enter_;
    QPointer<QPushButton> escape_;
};

} // namespace

void setDefaultButtons(QWidget* window, QPushButton* enter, QPushButton* escape) {
    // Keys no control takes travel up to the window, where this filter sees them.
    window->installEventFilter(new DefaultButtons(window, enter, escape));
}

QColor inactiveCaptionText() {
    return QColor(216, 228, 248);
}
QColor titleBarText() {
    return QColor(255, 255, 255);
}
QColor windowBackground() {
    return QApplication::palette().color(QPalette::Base);
}
QColor menuText() {
    return QApplication::palette().color(QPalette::WindowText);
}
QColor highlightText() {
    return QApplication::palette().color(QPalette::HighlightedText);
}

void installWindowDrag(QWidget* surface) {
    static QObject owner;
    static DragFilter* filter = new DragFilter(&owner);
    surface->installEventFilter(filter);
}

void HoverGroup::add(QWidget* control, std::function<void()> hoverLook, std::function<void()> normalLook,
                     bool hoverSound) {
    control->setMouseTracking(true);
    control->installEventFilter(this);
    entries_.push_back({control, std::move(hoverLook), std::move(normalLook), hoverSound});
}

void HoverGroup::addBold(QWidget* label, QWidget* backing, bool hoverSound) {
    QPointer<QWidget> l(label), b(backing);
    add(
        label,
        [l, b] {
            if (l) setBold(l, true);
            if (b) b->show();
        },
        [l, b] {
            if (l) setBold(l, false);
            if (b) b->hide();
        },
        hoverSound);
}

void HoverGroup::addRestoreSurface(QWidget* surface) {
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
    surfaces_.push_back(surface);
}

void HoverGroup::restoreAll() {
    for (const Entry& e : entries_)
        if (e.control && e.normal)
            e.normal();
}

bool HoverGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove)
        return false;
    for (const Entry& e : entries_) {
        if (e.control != watched)
            continue;
        if (e.hover)
            e.hover();
        if (e.sound)
            playCommand(QStringLiteral("play "), kHoverSound);
        emit hovered(e.control);
        return false;
    }
    for (const auto& s : surfaces_) {
        if (s != watched)
            continue;
        // Only a move over the surface itself: a move that a child left
        // unhandled comes up to its container, and does not count.
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!s->childAt(pos))
            restoreAll();
    }
    return false;
}

std::optional<QString> flipCaption(QLabel* label, const QString& a, const QString& b) {
    if (label->text() == a)
        label->setText(b);
    else if (label->text() == b)
        label->setText(a);
    else
        return std::nullopt;
    return label->text();
}

void bindMusicSwitch(QLabel* label, const MusicSwitch& sw) {
    auto* click = qobject_cast<ClickLabel*>(label);
    if (!click)
        return;
    QObject::connect(click, &ClickLabel::clicked, label, [label, sw] {
        const MusicSwitchStep step = musicSwitchClick(sw, label->text());
        if (step.caption.isEmpty())
            return;
        label->setText(step.caption);
        label->setToolTip(step.tooltip);
        sound().mciExecute(step.command);
    });
}

void setBold(QWidget* w, bool bold) {
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

void setTextColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    setEnabledColour(p, QPalette::WindowText, color);
    setEnabledColour(p, QPalette::Text, color);
    w->setPalette(p);
}

void setEnabledColour(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        palette.setColor(g, role, colour);
}

void setBackColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace yz::ui
