#include "edgehiding.h"

#include "platform/services.h"

namespace yz {

namespace {
// The strip left on the screen when the launcher is tucked away, and the
// overlap it is brought back to, both in twips.
constexpr int kStripTw = 90;
constexpr int kBackTw = 10;
// How near an edge (pixels for the window rectangle, twips at the right edge)
// counts as "at" it.
constexpr int kNear = 4;
} // namespace

std::optional<EdgeMove> edgeHidingStep(QSize screenPx, QPoint cursorPx, const LauncherPlace& place,
                                       int twipsPerPixel) {
    if (place.minimised)
        return std::nullopt;
    const int screenWidthTw = screenPx.width() * twipsPerPixel;
    const QRect& r = place.windowPx;
    // QRect::right() is the last pixel column; the window rectangle of the
    // platform ends one past it.
    const int rLeft = r.left(), rTop = r.top();
    const int rRight = r.left() + r.width(), rBottom = r.top() + r.height();
    const QPoint& p = cursorPx;
    const bool inside = rLeft < p.x() && p.x() < rRight && rTop < p.y() && p.y() < rBottom;

    EdgeMove move;
    if (inside) {
        if (place.topTw < 0)
            move.topTw = -kBackTw;
        else if (place.leftTw < 0)
            move.leftTw = -kBackTw;
        else if (place.leftTw + place.widthTw >= screenWidthTw)
            move.leftTw = screenWidthTw - place.widthTw + kBackTw;
        else
            return std::nullopt;
        move.bringToFront = true;
        return move;
    }
    if (rTop <= kNear)
        move.topTw = kStripTw - place.heightTw;
    else if (rLeft <= kNear)
        move.leftTw = kStripTw - place.widthTw;
    else if (place.leftTw + place.widthTw >= screenWidthTw - kNear)
        move.leftTw = screenWidthTw - kStripTw;
    else
        return std::nullopt;
    return move;
}

std::optional<EdgeMove> edgeHidingTick(const LauncherPlace& place) {
    const Screen& s = screen();
    return edgeHidingStep(s.sizePx(), s.cursorPx(), place, s.twipsPerPixel());
}

} // namespace yz
