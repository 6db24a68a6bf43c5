#pragma once
// Window tests: does a disabled control look disabled? Its caption is drawn in
// the system's disabled text colour, as the system draws every disabled
// control, and nowhere in the colour it has when enabled. Judged on the
// rendered pixels, so a palette that only looks right cannot pass.
// Header only, like the other window-test helpers.

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <cstdlib>

namespace yz::test {

// Opaque pixels of the image within `tolerance` of the colour in every
// channel (what a control leaves unpainted is transparent in its grab).
inline int pixelsNear(const QImage& image, const QColor& colour, int tolerance = 24) {
    int n = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            if (c.alpha() == 255 && std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

// What the control draws its caption in: WindowText for labels and option
// buttons, ButtonText for push buttons.
inline QPalette::ColorRole captionRole(const QWidget* w) {
    return w->inherits("QPushButton") ? QPalette::ButtonText : QPalette::WindowText;
}

struct DisabledLook {
    int enabledColourPixels = 0;  // pixels in the colour the caption has when enabled
    int disabledColourPixels = 0; // pixels in the system's disabled text colour
    bool paletteIsTheSystems = false;
    bool looksDisabled() const {
        return enabledColourPixels == 0 && disabledColourPixels > 0 && paletteIsTheSystems;
    }
};

// The look of a disabled control, against its enabled caption colour.
inline DisabledLook disabledLook(QWidget* w) {
    const QPalette::ColorRole role = captionRole(w);
    const QColor enabled = w->palette().color(QPalette::Active, role);
    const QColor system = QApplication::palette(w).color(QPalette::Disabled, role);
    const QImage shot = w->grab().toImage();
    return {pixelsNear(shot, enabled), pixelsNear(shot, system, 12),
            w->palette().color(QPalette::Disabled, role) == system};
}

} // namespace yz::test
