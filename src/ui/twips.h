#pragma once
// The program's layouts are drawn in twips: 1/1440 inch, 15 to a pixel at 96 dpi.

#include <QRect>
#include <QWidget>

namespace yz::ui {

constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / kTwipsPerPixel; }
constexpr int twips(int pixels) { return pixels * kTwipsPerPixel; }

inline QRect twipsRect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

// Places a control by its design geometry in twips.
inline void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twipsRect(left, top, width, height));
}

} // namespace yz::ui
