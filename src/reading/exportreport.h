#pragma once
// Export to the word processor from a window: the export, then a message
// that tells where the file was saved (and that no program opened it, when so).

#include <QString>

namespace yz {

void exportAndReport(const QString& text);

} // namespace yz
