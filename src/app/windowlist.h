#pragma once

namespace yz {
// Makes every window of this build known to the window registry by its design
// name; the launcher shows them by name.
void registerAllWindows();
} // namespace yz
