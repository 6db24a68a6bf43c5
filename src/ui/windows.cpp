#include "windows.h"
#include "fonts.h"

#include <QHash>
#include <QPointer>
#include <QShortcut>

#include <vector>

namespace yz::ui {
namespace {
struct Slot {
    WindowFactory factory;
    QPointer<QWidget> instance;
};
QHash<QString, Slot>& windowSlots() {
    static QHash<QString, Slot> all;
    return all;
}
struct WindowShortcut {
    QKeySequence keys;
    QString target;
};
std::vector<WindowShortcut>& windowShortcuts() {
    static std::vector<WindowShortcut> all;
    return all;
}
} // namespace

void addWindowShortcut(const QKeySequence& keys, const QString& target) {
    // One target per key: two shortcuts of the same key would make it ambiguous.
    std::erase_if(windowShortcuts(), [&](const WindowShortcut& k) { return k.keys == keys; });
    windowShortcuts().push_back({keys, target});
}

void registerWindow(const QString& name, WindowFactory factory) {
    windowSlots()[name].factory = std::move(factory);
}

bool isRegistered(const QString& name) {
    return windowSlots().contains(name) && windowSlots()[name].factory;
}

QStringList registeredWindows() {
    QStringList names;
    for (auto it = windowSlots().cbegin(); it != windowSlots().cend(); ++it)
        if (it->factory)
            names << it.key();
    names.sort();
    return names;
}

QWidget* showWindow(const QString& name) {
    auto it = windowSlots().find(name);
    if (it == windowSlots().end() || !it->factory)
        return nullptr;
    if (!it->instance) {
        // Windows name their fonts in Chinese; the program resolves the names
        // once its launcher is up, and at the latest here.
        installFontSubstitutions();
        QWidget* w = it->factory();
        w->setAttribute(Qt::WA_DeleteOnClose);
        for (const WindowShortcut& k : windowShortcuts()) {
            auto* shortcut = new QShortcut(k.keys, w);
            shortcut->setObjectName(QStringLiteral("shortcut:") + k.target);
            QObject::connect(shortcut, &QShortcut::activated, w,
                             [target = k.target] { showWindow(target); });
        }
        it->instance = w;
        w->show();
        return w;
    }
    QWidget* w = it->instance;
    if (w->isMinimized())
        w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

QWidget* handOver(QWidget* current, const QString& next, HandOver order) {
    if (!isRegistered(next))
        return nullptr;
    if (order == HandOver::CloseThenShow && !current->close())
        return nullptr;
    QWidget* shown = showWindow(next);
    if (order == HandOver::ShowThenClose)
        current->close();
    return shown;
}

QWidget* openWindow(const QString& name) {
    auto it = windowSlots().find(name);
    return it == windowSlots().end() ? nullptr : it->instance.data();
}

} // namespace yz::ui
