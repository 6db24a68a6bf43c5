#include "numbertext.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace yz::selftest {
namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isExponentMark(QChar c) {
    return c == u'e' || c == u'E' || c == u'd' || c == u'D';
}

// Reads sign, mantissa and exponent from s starting at i. Returns the number of
// characters that form a number (0 when none does) and the C-locale text of it.
qsizetype scanNumber(const QString& s, qsizetype i, QByteArray* out) {
    const qsizetype start = i;
    QByteArray text;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        text += char(s[i++].unicode());
    int digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        text += char(s[i++].unicode());
        ++digits;
    }
    if (i < s.size() && s[i] == u'.') {
        text += '.';
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            text += char(s[i++].unicode());
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && isExponentMark(s[i])) {
        qsizetype j = i + 1;
        QByteArray exponent = "e";
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent += char(s[j++].unicode());
        const qsizetype firstDigit = j;
        while (j < s.size() && isDigit(s[j]))
            exponent += char(s[j++].unicode());
        if (j > firstDigit) {
            text += exponent;
            i = j;
        }
    }
    *out = text;
    return i - start;
}

// strtod in the C locale whatever the user's locale: the decimal point is
// always '.', overflow gives ±HUGE_VAL and underflow a value near 0.
double toDouble(const QByteArray& number) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(number.constData(), nullptr, cLocale);
}

} // namespace

bool isNumeric(const QString& text) {
    QString s = text;
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    s = s.mid(b, e - b);
    if (s.isEmpty())
        return false;
    // Blanks may stand between the sign and the digits.
    if (s[0] == u'+' || s[0] == u'-') {
        qsizetype k = 1;
        while (k < s.size() && isBlank(s[k]))
            ++k;
        s = s.left(1) + s.mid(k);
    }
    QByteArray number;
    if (scanNumber(s, 0, &number) != s.size())
        return false;
    return std::isfinite(toDouble(number));
}

double leadingNumber(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s += c;
    QByteArray number;
    if (scanNumber(s, 0, &number) == 0)
        return 0.0;
    const double v = toDouble(number);
    if (std::isinf(v))
        return std::copysign(std::numeric_limits<double>::max(), v);
    return v;
}

QString shortestDecimal(double value) {
    if (value == 0.0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    s.replace(u'e', u'E');
    return s;
}

CountdownTick countdownTick(const QString& shown) {
    CountdownTick tick;
    tick.text = shortestDecimal(leadingNumber(shown) - 1.0);
    tick.timeUp = leadingNumber(tick.text) <= 0.0;
    return tick;
}

} // namespace yz::selftest
