#include "pdftextmap.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace yz {

namespace {

// One text map: each glyph (character id) of a font with its text, UTF-16.
using TextMap = std::map<quint32, QString>;

struct MapObject {
    int number = 0;
    qsizetype dataStart = 0; // the stream's bytes
    qsizetype dataLength = 0;
};

struct Layout {
    std::map<int, qsizetype> offsets; // object number → offset, from the last xref table
    qsizetype xrefOffset = 0;
    QByteArray trailer; // the dictionary of the last trailer, "<< … >>"
    std::vector<MapObject> maps;
};

std::optional<qsizetype> lastStartXref(const QByteArray& pdf) {
    const qsizetype at = pdf.lastIndexOf("startxref");
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const qsizetype offset =
        pdf.mid(at + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || offset <= 0 || offset >= pdf.size())
        return std::nullopt;
    return offset;
}

// The classic cross-reference table and trailer the toolkit writes.
std::optional<Layout> readLayout(const QByteArray& pdf) {
    Layout l;
    const std::optional<qsizetype> xref = lastStartXref(pdf);
    if (!xref || !pdf.mid(*xref, 4).startsWith("xref"))
        return std::nullopt;
    l.xrefOffset = *xref;
    qsizetype pos = pdf.indexOf('\n', *xref) + 1;
    while (pos > 0 && pos < pdf.size()) {
        const qsizetype eol = pdf.indexOf('\n', pos);
        if (eol < 0)
            return std::nullopt;
        const QList<QByteArray> head = pdf.mid(pos, eol - pos).trimmed().split(' ');
        if (head.size() != 2)
            break; // "trailer"
        bool okFirst = false, okCount = false;
        const int first = head[0].toInt(&okFirst);
        const int count = head[1].toInt(&okCount);
        if (!okFirst || !okCount || count < 0)
            return std::nullopt;
        pos = eol + 1;
        for (int i = 0; i < count; ++i, pos += 20) {
            const QByteArray entry = pdf.mid(pos, 20);
            if (entry.size() < 18)
                return std::nullopt;
            if (entry[17] == 'n')
                l.offsets[first + i] = entry.left(10).toLongLong();
        }
    }
    const qsizetype trailer = pdf.indexOf("trailer", pos > 0 ? pos : *xref);
    const qsizetype open = trailer < 0 ? -1 : pdf.indexOf("<<", trailer);
    const qsizetype close = open < 0 ? -1 : pdf.indexOf(">>", open);
    if (close < 0)
        return std::nullopt;
    l.trailer = pdf.mid(open, close + 2 - open);

    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    static const QRegularExpression length(
        QStringLiteral("^\\d+ 0 obj\\s*<<\\s*/Length (\\d+)\\s*>>\\s*stream\\r?\\n"));
    QSet<int> seen;
    const QString latin = QString::fromLatin1(pdf);
    for (auto it = toUnicode.globalMatch(latin); it.hasNext();) {
        const int number = it.next().captured(1).toInt();
        if (seen.contains(number))
            continue;
        seen << number;
        const auto found = l.offsets.find(number);
        if (found == l.offsets.end())
            return std::nullopt;
        const QRegularExpressionMatch m = length.match(latin.mid(found->second, 200));
        if (!m.hasMatch())
            return std::nullopt;
        MapObject o;
        o.number = number;
        o.dataStart = found->second + m.capturedLength(0);
        o.dataLength = m.captured(1).toLongLong();
        if (o.dataStart + o.dataLength > pdf.size())
            return std::nullopt;
        l.maps.push_back(o);
    }
    return l;
}

std::optional<quint32> hexNumber(const QString& hex) {
    bool ok = false;
    const quint32 v = hex.toUInt(&ok, 16);
    return ok ? std::optional<quint32>(v) : std::nullopt;
}

// UTF-16 code units written as hexadecimal, four digits each.
std::optional<QString> hexText(const QString& hex) {
    if (hex.isEmpty() || hex.size() % 4)
        return std::nullopt;
    QString out;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        const std::optional<quint32> unit = hexNumber(hex.mid(i, 4));
        if (!unit)
            return std::nullopt;
        out += QChar(char16_t(*unit));
    }
    return out;
}

QString hexOf(const QString& text) {
    QString out;
    for (QChar c : text)
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return out;
}

// The bfchar and bfrange sections of a text map.
std::optional<TextMap> parseMap(const QString& cmap) {
    TextMap map;
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    for (auto s = section.globalMatch(cmap); s.hasNext();) {
        const QRegularExpressionMatch m = s.next();
        const bool range = m.captured(1) == QLatin1String("bfrange");
        QStringList tokens;
        for (auto t = token.globalMatch(m.captured(2)); t.hasNext();)
            tokens << t.next().captured(0);
        qsizetype i = 0;
        const auto hexAt = [&](qsizetype k) -> QString {
            const QString& t = tokens.at(k);
            return t.startsWith(u'<') ? t.mid(1, t.size() - 2) : QString();
        };
        while (i < tokens.size()) {
            if (!range) {
                if (i + 1 >= tokens.size())
                    return std::nullopt;
                const auto glyph = hexNumber(hexAt(i));
                const auto text = hexText(hexAt(i + 1));
                if (!glyph || !text)
                    return std::nullopt;
                map[*glyph] = *text;
                i += 2;
                continue;
            }
            if (i + 2 >= tokens.size())
                return std::nullopt;
            const auto first = hexNumber(hexAt(i));
            const auto last = hexNumber(hexAt(i + 1));
            if (!first || !last || *last < *first)
                return std::nullopt;
            if (tokens.at(i + 2) == QLatin1String("[")) {
                qsizetype k = i + 3;
                for (quint32 g = *first; g <= *last; ++g, ++k) {
                    if (k >= tokens.size() || !tokens.at(k).startsWith(u'<'))
                        return std::nullopt;
                    const auto text = hexText(hexAt(k));
                    if (!text)
                        return std::nullopt;
                    map[g] = *text;
                }
                if (k >= tokens.size() || tokens.at(k) != QLatin1String("]"))
                    return std::nullopt;
                i = k + 1;
                continue;
            }
            auto text = hexText(hexAt(i + 2));
            if (!text)
                return std::nullopt;
            // Successive glyphs: the last code unit counts up.
            for (quint32 g = *first; g <= *last; ++g) {
                map[g] = *text;
                (*text)[text->size() - 1] = QChar(char16_t(text->back().unicode() + 1));
            }
            i += 3;
        }
    }
    return map;
}

QString textFor(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

// The map written again: the head up to the code space, one bfchar entry per
// glyph in blocks of at most 100, the tail from endcmap.
QByteArray writeMap(const QString& original, const TextMap& map) {
    const qsizetype headEnd = original.indexOf(QLatin1String("endcodespacerange"));
    const qsizetype tailStart = original.indexOf(QLatin1String("endcmap"));
    QString out = original.left(headEnd + int(sizeof("endcodespacerange")) - 1) + u'\n';
    std::vector<std::pair<quint32, QString>> entries(map.begin(), map.end());
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        out += QStringLiteral("%1 beginbfchar\n").arg(n);
        for (size_t k = i; k < i + n; ++k)
            out += QStringLiteral("<%1> <%2>\n")
                       .arg(entries[k].first, 4, 16, QLatin1Char('0'))
                       .arg(hexOf(entries[k].second));
        out += QStringLiteral("endbfchar\n");
    }
    out += original.mid(tailStart);
    return out.toLatin1();
}

std::optional<std::pair<Layout, std::vector<TextMap>>> readMaps(const QByteArray& pdf) {
    std::optional<Layout> layout = readLayout(pdf);
    if (!layout)
        return std::nullopt;
    std::vector<TextMap> maps;
    for (const MapObject& o : layout->maps) {
        const QString cmap = QString::fromLatin1(pdf.mid(o.dataStart, o.dataLength));
        if (!cmap.contains(QLatin1String("endcodespacerange")) ||
            !cmap.contains(QLatin1String("endcmap")))
            return std::nullopt;
        std::optional<TextMap> map = parseMap(cmap);
        if (!map)
            return std::nullopt;
        maps.push_back(std::move(*map));
    }
    return std::make_pair(std::move(*layout), std::move(maps));
}

} // namespace

QSet<char32_t> textMapCharacters(const QByteArray& pdf) {
    QSet<char32_t> out;
    const auto read = readMaps(pdf);
    if (!read)
        return out;
    for (const TextMap& map : read->second)
        for (const auto& [glyph, text] : map)
            for (char32_t c : text.toUcs4())
                out << c;
    return out;
}

QByteArray mendTextMaps(const QByteArray& pdf, const QHash<char32_t, char32_t>& mend) {
    if (mend.isEmpty())
        return {};
    const auto read = readMaps(pdf);
    if (!read)
        return {};
    const auto& [layout, maps] = *read;

    QByteArray update;
    const qsizetype base = pdf.size() + (pdf.endsWith('\n') ? 0 : 1);
    std::vector<std::pair<int, qsizetype>> written;
    for (size_t i = 0; i < maps.size(); ++i) {
        TextMap map = maps[i];
        bool changed = false;
        for (auto& [glyph, text] : map) {
            const QList<uint> units = text.toUcs4();
            if (units.size() != 1 || !mend.contains(units[0]))
                continue;
            text = textFor(mend.value(units[0]));
            changed = true;
        }
        if (!changed)
            continue;
        const MapObject& o = layout.maps[i];
        const QByteArray cmap =
            writeMap(QString::fromLatin1(pdf.mid(o.dataStart, o.dataLength)), map);
        written.emplace_back(o.number, base + update.size());
        update += QByteArray::number(o.number) + " 0 obj\n<< /Length " +
                  QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap +
                  "\nendstream\nendobj\n";
    }
    if (written.empty())
        return {};

    static const QRegularExpression reference(QStringLiteral("/(Root|Info) (\\d+) 0 R"));
    static const QRegularExpression size(QStringLiteral("/Size (\\d+)"));
    const QString trailer = QString::fromLatin1(layout.trailer);
    const QRegularExpressionMatch sizeMatch = size.match(trailer);
    if (!sizeMatch.hasMatch())
        return {};
    QByteArray dictionary = "<<\n/Size " + sizeMatch.captured(1).toLatin1() + "\n";
    for (auto it = reference.globalMatch(trailer); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        dictionary += "/" + m.captured(1).toLatin1() + " " + m.captured(2).toLatin1() + " 0 R\n";
    }
    dictionary += "/Prev " + QByteArray::number(layout.xrefOffset) + "\n>>\n";

    const qsizetype xref = base + update.size();
    update += "xref\n0 1\n0000000000 65535 f \n";
    for (const auto& [number, offset] : written)
        update += QByteArray::number(number) + " 1\n" +
                  QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n" + dictionary + "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    return out + update;
}

} // namespace yz
