#pragma once
// What a window does with the edits its connections hold: it asks which
// version to keep when another window saved the same record meanwhile, and it
// writes them before it closes, offering to discard what the file refuses so
// that it can close at all.

#include <QList>

namespace yz {
class DataConnection;
}

namespace yz::ui {

// Answers the connection's conflict event through the dialogs service: the
// user sees both versions and keeps one, or goes back to the form.
void askWhichVersionToKeep(DataConnection* connection);

// Writes the pending edits of each connection before its window closes. When
// a file refuses one (the connection's error event has said why), the user is
// asked whether to discard it, naming what would be lost; yes drops it. True
// when the window may close; false when the user keeps the window open.
bool writeBeforeClosing(const QList<DataConnection*>& connections);

// The question of writeBeforeClosing, for tests and callers that word the
// same thing: what is lost, then whether to discard it.
QString discardQuestion(const QString& whatIsLost);

} // namespace yz::ui
