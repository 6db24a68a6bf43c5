#pragma once
// Numbers typed as text, the way the platform reads and writes them: the numeric
// test of the time-limit input, the leading number of a caption, and the
// shortest decimal form a number is written back in.

#include <QString>

namespace yz::selftest {

// The platform's numeric test: optional blanks, an optional sign (blanks may
// follow it), digits with at most one decimal point (at least one digit), an
// optional exponent (E or D, optionally signed), optional blanks. An empty or
// blank text is not numeric, nor is a number too large for a double.
bool isNumeric(const QString& text);

// The leading number of a text, 0 when there is none. Blanks, tabs and line
// feeds anywhere in the text are skipped; reading stops at the first character
// that cannot continue the number ("12abc" gives 12, "1 2" gives 12). A number
// too large for a double gives the largest double of its sign.
double leadingNumber(const QString& text);

// The shortest decimal form with at most 15 significant digits: 29.5, 0.5,
// -0.5, 59, 1E+308. Negative zero is written "0".
QString shortestDecimal(double value);

// One tick of the self-test countdown: the number shown less one second, and
// whether the time is up (the new number is 0 or less).
struct CountdownTick {
    QString text;
    bool timeUp = false;
};
CountdownTick countdownTick(const QString& shown);

} // namespace yz::selftest
