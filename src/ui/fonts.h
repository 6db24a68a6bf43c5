#pragma once
// The Chinese font names the windows ask for (宋体, 楷体_GB2312, 黑体, ...) mapped
// onto the CJK families installed here.

#include <QString>
#include <QStringList>

namespace yz {

// Installs the substitutions once per program; call after the application
// object exists. Names that are installed under their own name stay as they are.
void installFontSubstitutions();

// The installed families that stand in for a Chinese font name, best first;
// empty when no CJK family is installed or the name is not one of ours.
QStringList fontSubstitutes(const QString& chineseName);

} // namespace yz
