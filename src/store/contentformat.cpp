#include "contentformat.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace yz::content {

ParseResult parse(const QString& text) {
    ParseResult result;
    static const QRegularExpression blockLine(QStringLiteral("^【([^】]+)】\\s*$"));
    static const QRegularExpression fieldLine(QStringLiteral("^([^：:\\s]+)\\s*[：:]\\s?(.*)$"));

    const QStringList lines = text.split('\n');
    Record* record = nullptr;
    QString block;
    QStringList blockText;
    auto closeBlock = [&] {
        if (record && !block.isEmpty()) {
            while (!blockText.isEmpty() && blockText.last().trimmed().isEmpty())
                blockText.removeLast();
            record->insert(block, blockText.join('\n'));
        }
        block.clear();
        blockText.clear();
    };
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(QLatin1String("===="))) {
            closeBlock();
            result.records.emplace_back();
            result.lines.push_back({n + 1, {}});
            record = &result.records.back();
            continue;
        }
        if (!record) {
            if (line.trimmed().isEmpty() || line.startsWith('#'))
                continue;
            result.error = QStringLiteral("line %1: text before the first record").arg(n + 1);
            return result;
        }
        if (const auto b = blockLine.match(line); b.hasMatch()) {
            closeBlock();
            block = b.captured(1);
            if (record->contains(block)) {
                result.error =
                    QStringLiteral("line %1: field %2 given twice").arg(n + 1).arg(block);
                return result;
            }
            result.lines.back().fields.insert(block, n + 1);
            continue;
        }
        if (!block.isEmpty()) {
            blockText << line;
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        const auto f = fieldLine.match(line);
        if (!f.hasMatch()) {
            result.error = QStringLiteral("line %1: expected 字段：值 or 【字段】").arg(n + 1);
            return result;
        }
        if (record->contains(f.captured(1))) {
            result.error =
                QStringLiteral("line %1: field %2 given twice").arg(n + 1).arg(f.captured(1));
            return result;
        }
        record->insert(f.captured(1), f.captured(2).trimmed());
        result.lines.back().fields.insert(f.captured(1), n + 1);
    }
    closeBlock();
    return result;
}

namespace {

// Length of the UTF-8 sequence at bytes[i] if it is a valid one (shortest form,
// no surrogates, at most U+10FFFF), else 0.
int validSequence(const QByteArray& bytes, qsizetype i) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char c = at(i);
    if (c < 0x80)
        return 1;
    int n = 0;
    unsigned lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    if (i + n > bytes.size() || at(i + 1) < lo || at(i + 1) > hi)
        return 0;
    for (int k = 2; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
    return n;
}

// Whether the bytes from i on read as GBK (code page 936): every byte above
// 0x7F a lead byte 0x81..0xFE followed by a trail byte 0x40..0xFE other than 0x7F.
bool readsAsGbk(const QByteArray& bytes, qsizetype i) {
    bool any = false;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c == 0x80 || c == 0xFF || i + 1 >= bytes.size())
            return false;
        const auto t = static_cast<unsigned char>(bytes[i + 1]);
        if (t < 0x40 || t == 0x7F || t == 0xFF)
            return false;
        any = true;
        i += 2;
    }
    return any;
}

} // namespace

Decoded decode(const QByteArray& bytes) {
    Decoded d;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        d.line = d.column = 1;
        d.error = QStringLiteral("the file is UTF-16; save it as UTF-8");
        return d;
    }
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int line = 1, column = 1;
    bool multibyte = false; // a UTF-8 file that is damaged, rather than one in GBK
    for (qsizetype i = start; i < bytes.size();) {
        const char c = bytes[i];
        if (c == '\0') {
            d.line = line;
            d.column = column;
            d.error = QStringLiteral("a NUL byte");
            return d;
        }
        const int n = validSequence(bytes, i);
        if (n == 0) {
            d.line = line;
            d.column = column;
            d.error =
                !multibyte && readsAsGbk(bytes, start)
                    ? QStringLiteral("not UTF-8: the text reads as GBK; save the file as UTF-8")
                    : QStringLiteral("not UTF-8: byte 0x%1 is not part of a valid UTF-8 sequence")
                          .arg(QString::number(static_cast<unsigned char>(c), 16).toUpper());
            return d;
        }
        // Lines end in LF or CR LF. A file whose lines end in CR alone would
        // read as one line (all of it a comment when it starts with '#').
        if (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) {
            d.line = line;
            d.column = column;
            d.error = QStringLiteral("a carriage return without a line feed: lines ending in CR "
                                     "alone cannot be split; save the file with LF or CR LF "
                                     "line ends");
            return d;
        }
        multibyte = multibyte || n > 1;
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        i += n;
    }
    // Only the first byte-order mark is dropped; a second one is text (and
    // QString::fromUtf8 would drop it as well).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    d.text = utf8(QByteArrayView(bytes).sliced(start));
    return d;
}

QString write(const std::vector<Record>& records, const QStringList& fieldOrder,
              const QStringList& blockFields) {
    QString out;
    for (const Record& r : records) {
        out += QStringLiteral("====\n");
        for (const QString& f : fieldOrder) {
            if (!r.contains(f))
                continue;
            if (blockFields.contains(f))
                out += QStringLiteral("【%1】\n%2\n").arg(f, r.value(f));
            else
                out += QStringLiteral("%1：%2\n").arg(f, r.value(f));
        }
    }
    return out;
}

} // namespace yz::content
