#include "windowlist.h"

#include "ui/windows.h"

namespace yz {

void registerAllWindows() {
    // One line per window: ui::registerWindow("Name", [] { return new Name; });
}

} // namespace yz
