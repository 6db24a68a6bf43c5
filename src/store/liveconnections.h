#pragma once
// Every data connection that exists, so that an end of the program that runs
// no window's closing steps can still write what the user typed.

#include "dataconnection.h"

#include <QList>
#include <QStringList>

namespace yz {

class DataConnection;

namespace liveconnections {
// Called by DataConnection's constructor and destructor only.
void add(DataConnection* connection);
void remove(DataConnection* connection);
} // namespace liveconnections

// Writes the pending edits of every live connection, as leaving the record
// would, in the order the connections were made. No error signal is raised
// (the windows are gone by then); returns the failures, each "file: text".
// With `unsaved`, each refused edit is also handed over there and then
// dropped from its connection, which has nothing left to write as it goes.
QStringList flushAllPendingEdits(QList<DataConnection::PendingEdit>* unsaved = nullptr);

// Whether a live connection holds the file open (a window shows its records).
bool connectionOpenOn(const QString& path);

} // namespace yz
