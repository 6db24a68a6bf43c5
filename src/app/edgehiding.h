#pragma once
// Edge hiding of the launcher: left at the top, left or right edge of the
// screen it tucks itself away, leaving a thin strip, and comes back when the
// cursor is inside it. The bottom edge is never used.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace yz {

// The launcher as one tick of edge hiding sees it.
struct LauncherPlace {
    QRect windowPx;    // the window rectangle on the screen, pixels
    int leftTw = 0;    // the window's own position and size, twips
    int topTw = 0;
    int widthTw = 0;
    int heightTw = 0;
    bool minimised = false;
};

// Where the launcher goes; an unset coordinate stays as it is.
struct EdgeMove {
    std::optional<int> leftTw;
    std::optional<int> topTw;
    bool bringToFront = false; // a launcher coming back is shown in front
    bool operator==(const EdgeMove&) const = default;
};

// One tick. The cursor and the window rectangle are tested in pixels against
// 4, the launcher's position and size in twips against the screen width in
// twips (screen width in pixels × twipsPerPixel); the inside test is strict,
// so a cursor on a border pixel counts as outside. nullopt: leave it be.
std::optional<EdgeMove> edgeHidingStep(QSize screenPx, QPoint cursorPx, const LauncherPlace& place,
                                       int twipsPerPixel = 15);

// The same, with the screen size, cursor and twips per pixel read from the
// platform's screen service.
std::optional<EdgeMove> edgeHidingTick(const LauncherPlace& place);

} // namespace yz
