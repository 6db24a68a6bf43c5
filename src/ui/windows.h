#pragma once
// One program-wide instance per window: created (and loaded) when first shown,
// released when it closes, brought to the front when shown again. All windows
// are modeless.

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace yz::ui {

using WindowFactory = std::function<QWidget*()>;

// Windows are known by their design name ("Frmlian", "Frmxue", ...).
void registerWindow(const QString& name, WindowFactory factory);
bool isRegistered(const QString& name);
// The names of every registered window, sorted.
QStringList registeredWindows();

// A key that, in every window the registry makes, shows the window `target`
// (a search, say, reachable from wherever the user reads). Windows made
// before the call do not get it.
void addWindowShortcut(const QKeySequence& keys, const QString& target);

// Shows the window, creating it when it is not open; null when no window of
// that name exists in this build (the caller then does nothing visible).
QWidget* showWindow(const QString& name);
// The open instance, or null.
QWidget* openWindow(const QString& name);

// A window that hands over to another: closes `current` and shows the window
// named `next`, in the order given. A click never closes a window and opens
// nothing: where this build has no window `next`, or `current` refuses to
// close first (a pending edit the file would not take), nothing is shown and
// `current` stays open. The window shown, or null.
enum class HandOver { CloseThenShow, ShowThenClose };
QWidget* handOver(QWidget* current, const QString& next, HandOver order = HandOver::CloseThenShow);

template <class W> W* showWindowAs(const QString& name) {
    return qobject_cast<W*>(showWindow(name));
}
template <class W> W* openWindowAs(const QString& name) {
    return qobject_cast<W*>(openWindow(name));
}

} // namespace yz::ui
