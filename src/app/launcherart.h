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

// The look of a part of the launcher that the toolkit draws (a label over the
// artwork), kept beside the artwork so that a new drawing of it makes the look
// go too; storedLook is null when none is kept under name at that size.
QPixmap storedLook(const QString& name, QSize size);
void keepLook(const QString& name, const QPixmap& look);

} // namespace yz::art
