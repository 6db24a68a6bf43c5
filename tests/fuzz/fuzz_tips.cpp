// The reader of the program's plain-text files (the tips file, readme.txt) on
// any bytes: the encoding told by byte-order mark or by the bytes (UTF-16,
// UTF-8, else GBK), then the tips split at their line ends. Besides what the
// sanitizers catch, no tip may hold a line end, an empty text gives no tip,
// valid UTF-8 must read as UTF-8 and UTF-16 must take one character per two
// bytes.

#include "platform/ansitext.h"
#include "utilities/tips.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = yz::decodeAnsiText(bytes);
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (utf16) {
        // Two bytes to a UTF-16 unit; an odd last byte becomes one more.
        if (text.size() != (bytes.size() - 2 + 1) / 2)
            std::abort();
    } else if (yz::isUtf8(bytes)) {
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        if (text != QString::fromUtf8(body))
            std::abort();
    } else if (text.isEmpty() != bytes.isEmpty()) {
        std::abort();
    }

    const QStringList tips = yz::utilities::parseTips(bytes);
    if (text.isEmpty() != tips.isEmpty())
        std::abort();
    qsizetype ends = 0;
    for (const QChar c : text)
        ends += c == u'\r' || c == u'\n';
    if (tips.size() > ends + 1)
        std::abort();
    for (const QString& t : tips)
        if (t.contains(u'\r') || t.contains(u'\n'))
            std::abort();
    const int picked = yz::utilities::pickTipNumber(0.999999999999, tips.size());
    if (picked < 1 || (!tips.isEmpty() && picked > tips.size()))
        std::abort();
    return 0;
}
