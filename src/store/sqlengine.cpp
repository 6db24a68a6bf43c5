#include "sqlengine.h"

#include <QLibrary>
#include <QStringList>

#include <memory>

namespace yz::sql {
namespace {

struct Loaded {
    Engine engine;
    bool ok = false;
    QString error;
    // Kept for the program's lifetime and never unloaded: open handles and
    // prepared statements live in the library. Held here, it is no leak.
    std::unique_ptr<QLibrary> library;
};

const Loaded& loaded() {
    static const Loaded once = [] {
        Loaded l;
        l.library = std::make_unique<QLibrary>(QStringLiteral("sqlcipher"), 0);
        QLibrary* library = l.library.get();
        if (!library->load()) {
            l.error = library->errorString();
            l.library.reset();
            return l;
        }
        QStringList missing;
#define YZ_SQLITE_RESOLVE(name)                                                                    \
    l.engine.name = reinterpret_cast<decltype(l.engine.name)>(library->resolve("sqlite3_" #name)); \
    if (!l.engine.name)                                                                            \
        missing << QStringLiteral("sqlite3_" #name);
        YZ_SQLITE_FUNCTIONS(YZ_SQLITE_RESOLVE)
#undef YZ_SQLITE_RESOLVE
        if (!missing.isEmpty()) {
            l.error = QStringLiteral("%1 缺少 %2")
                          .arg(library->fileName(), missing.join(QLatin1Char(' ')));
            return l;
        }
        l.ok = true;
        return l;
    }();
    return once;
}

} // namespace

const Engine* engine() {
    return loaded().ok ? &loaded().engine : nullptr;
}

QString error() {
    return loaded().error;
}

} // namespace yz::sql
