#include "liveconnections.h"

#include "dataconnection.h"

#include <QFileInfo>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace yz {
namespace {

// User-interface thread only, like the connections themselves.
std::vector<DataConnection*>& live() {
    static std::vector<DataConnection*> all;
    return all;
}

} // namespace

void liveconnections::add(DataConnection* connection) {
    live().push_back(connection);
}

void liveconnections::remove(DataConnection* connection) {
    std::erase(live(), connection);
}

QStringList flushAllPendingEdits(QList<DataConnection::PendingEdit>* unsaved) {
    QStringList failures;
    // A copy: nothing here should create or destroy a connection, but a
    // window's slot might, and the list must not change under the loop.
    const std::vector<DataConnection*> all = live();
    for (DataConnection* c : all) {
        if (std::find(live().begin(), live().end(), c) == live().end() || !c->isDirty())
            continue;
        const QSignalBlocker quiet(c);
        if (c->updateRecord())
            continue;
        failures << c->databaseName() + QStringLiteral(": ") + c->lastFailure().text;
        if (unsaved) {
            *unsaved << c->pendingEdit();
            c->cancelUpdate();
        }
    }
    return failures;
}

bool connectionOpenOn(const QString& path) {
    const auto same = [](const QString& a, const QString& b) {
        const QFileInfo x(a), y(b);
        const QString cx = x.canonicalFilePath(), cy = y.canonicalFilePath();
        return !cx.isEmpty() ? cx == cy : x.absoluteFilePath() == y.absoluteFilePath();
    };
    return std::any_of(live().begin(), live().end(), [&](DataConnection* c) {
        return c->isOpen() && same(c->databaseName(), path);
    });
}

} // namespace yz
