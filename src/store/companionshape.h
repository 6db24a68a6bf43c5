#pragma once

#include "schema.h"

#include <QStringList>

namespace yz::schema {

// How a companion table holds its rows: the field with the key of the record
// it belongs to, and its texts.
struct CompanionShape {
    QString key;
    QStringList texts;
};
CompanionShape companionShape(const Table& companion);

} // namespace yz::schema
