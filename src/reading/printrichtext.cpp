#include "printrichtext.h"

#include "platform/dialogs.h"
#include "reading/pdftextmap.h"

#include <QFile>
#include <QGlyphRun>
#include <QPrinter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <set>

namespace yz {

namespace {

// The fonts the characters are drawn with in the document's formats,
// fallbacks included: the raw fonts of a layout of the characters in each.
std::vector<QRawFont> fontsOf(const QTextDocument* document, const QString& characters) {
    std::set<QString> seen;
    std::vector<QFont> fonts{document->defaultFont()};
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            fonts.push_back(it.fragment().charFormat().font().resolve(document->defaultFont()));
    std::vector<QRawFont> out;
    std::set<QString> seenRaw;
    for (const QFont& f : fonts) {
        if (!seen.insert(f.key()).second)
            continue;
        QTextLayout layout(characters, f);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(1e6);
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QString key = raw.familyName() + u'|' + raw.styleName();
            if (raw.isValid() && seenRaw.insert(key).second)
                out.push_back(raw);
        }
    }
    return out;
}

quint32 glyphOf(const QRawFont& font, char32_t c) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
    return glyphs.size() == 1 ? glyphs[0] : 0;
}

// For each character a text map names that the printed text does not hold,
// the printed character drawn with the same glyph, where one is.
QHash<char32_t, char32_t> glyphTwins(const QTextDocument* document, const QString& printed,
                                     const QSet<char32_t>& named) {
    QSet<char32_t> own;
    QString characters;
    for (char32_t c : printed.toUcs4())
        if (!own.contains(c) && c > u' ') {
            own << c;
            characters += QString::fromUcs4(&c, 1);
        }
    QHash<char32_t, char32_t> twins;
    for (const QRawFont& font : fontsOf(document, characters)) {
        QHash<quint32, char32_t> byGlyph;
        QSet<quint32> shared; // two printed characters on one glyph: no telling them apart
        for (char32_t c : own) {
            const quint32 g = glyphOf(font, c);
            if (!g)
                continue;
            if (byGlyph.contains(g))
                shared << g;
            byGlyph.insert(g, c);
        }
        for (char32_t c : named) {
            if (own.contains(c) || twins.contains(c))
                continue;
            const quint32 g = glyphOf(font, c);
            if (g && byGlyph.contains(g) && !shared.contains(g))
                twins.insert(c, byGlyph.value(g));
        }
    }
    return twins;
}

// The PDF names each glyph by the character the printing meant.
void mendPrintedPdf(const QString& path, const QTextDocument* document, const QString& printed) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray pdf = in.readAll();
    in.close();
    const QHash<char32_t, char32_t> twins = glyphTwins(document, printed, textMapCharacters(pdf));
    const QByteArray mended = mendTextMaps(pdf, twins);
    if (mended.isEmpty())
        return;
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(mended) == mended.size())
        out.commit();
}

} // namespace

void PrintRichText(QTextEdit* box) {
    if (!box)
        return;
    const bool hasSelection = box->textCursor().hasSelection();
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs().choosePrinter(printer, !hasSelection, box))
        return;
    // QTextEdit prints only its selection under the Selection range.
    printer.setPrintRange(hasSelection ? QPrinter::Selection : QPrinter::AllPages);
    box->print(&printer);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        mendPrintedPdf(printer.outputFileName(), box->document(),
                       hasSelection ? box->textCursor().selectedText() : box->toPlainText());
}

} // namespace yz
