#include "ansitext.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

namespace yz {
namespace {
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

// How many of the bytes form whole GBK (GB18030) characters: one byte below
// 0x81, else a lead byte and one more, or three more where the second is a
// digit (GB18030's four-byte form).
qsizetype wholeGbkCharacters(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        qsizetype length = 1;
        if (c >= 0x81 && c <= 0xFE) {
            const bool fourBytes = i + 1 < n && bytes[i + 1] >= '0' && bytes[i + 1] <= '9';
            length = fourBytes ? 4 : 2;
        }
        if (i + length > n)
            break;
        i += length;
    }
    return i;
}

} // namespace

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    Q_UNUSED(text);
    return !utf8.hasError();
}

QString decodeAnsiText(const QByteArray& bytes) {
    // A byte-order mark of UTF-16 never begins GBK text (0xFF is no GBK byte,
    // and 0xFE is not followed by 0xFF in GBK) nor UTF-8 text.
    for (const auto& [bom, encoding] : {std::pair{kUtf16LeBom, QStringDecoder::Utf16LE},
                                        std::pair{kUtf16BeBom, QStringDecoder::Utf16BE}})
        if (bytes.startsWith(bom)) {
            // An odd last byte is half a character: marked, never dropped.
            const QByteArrayView units = QByteArrayView(bytes).sliced(bom.size());
            const bool odd = units.size() % 2 != 0;
            // Only the first mark is dropped: a second one is text.
            QStringDecoder utf16(encoding, QStringDecoder::Flag::ConvertInitialBom);
            return utf16.decode(units.first(units.size() - (odd ? 1 : 0))) +
                   (odd ? QString(QChar::ReplacementCharacter) : QString());
        }
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes.startsWith(kUtf8Bom) ? bytes.mid(kUtf8Bom.size()) : bytes);
    // The decoder holds back a character cut off at the end of the bytes,
    // waiting for bytes that never come: it is marked instead.
    const qsizetype whole = wholeGbkCharacters(bytes);
    const QString cut = whole < bytes.size() ? QString(QChar::ReplacementCharacter) : QString();
    // GB18030 reads every GBK sequence as GBK does, and is there wherever the
    // converter has any Chinese code page at all.
    for (const char* name : {"GBK", "GB18030"}) {
        QStringDecoder gbk(name);
        if (gbk.isValid())
            return gbk.decode(QByteArrayView(bytes).first(whole)) + cut;
    }
    return QString::fromLocal8Bit(bytes);
}

QByteArray encodeAnsiText(const QString& text, bool* ok) {
    QStringEncoder gbk("GBK");
    if (!gbk.isValid()) {
        if (ok)
            *ok = false;
        return text.toLocal8Bit();
    }
    QByteArray out = gbk.encode(text);
    if (ok)
        *ok = !gbk.hasError();
    return out;
}

} // namespace yz
