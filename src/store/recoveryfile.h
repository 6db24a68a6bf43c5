#pragma once
// Edits the material files refused at the end of the program, when no window
// is left to ask about them: written to a plain text file in the user's home
// folder, so that what was typed can still be read and entered again.

#include "dataconnection.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace yz {

// The text of the recovery file: one block per edit, naming the file, the
// table, the record and each field with what was typed.
QString recoveryText(const QList<DataConnection::PendingEdit>& edits, const QDateTime& when);

// Writes the edits to a new file in `folder` (the home folder when empty),
// UTF-8 with a byte-order mark so that any editor reads the Chinese right.
// Returns its path, empty when it could not be written.
QString writeRecoveryFile(const QList<DataConnection::PendingEdit>& edits,
                          const QString& folder = {});

} // namespace yz
