#pragma once
// The launcher's artwork: SVG drawings from the program's resources, with the
// Chinese captions set over them at load time so that they render in the
// desktop's CJK font.

#include <QPixmap>
#include <QSize>
#include <QString>

namespace yz::art {

// A wide button of the launcher with its caption (88 × 37 pixels at 96 dpi).
QPixmap wideButton(const QString& caption, QSize size, bool hover);
// A small round icon; glyph names one of the glyph_*.svg drawings.
QPixmap roundIcon(const QString& glyph, QSize size, bool hover);
QPixmap logo(QSize size, bool hover);
// The red seal with one character, the decoration at the launcher's corner.
QPixmap seal(const QString& character, QSize size);
QPixmap background(QSize size);
QPixmap panel(QSize size);

} // namespace yz::art
