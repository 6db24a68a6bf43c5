// The text maps of a PDF as the toolkit's PDF writer lays them out, read and
// written again as an incremental update. The printed PDFs themselves are
// read back with pdftotext by the printing test.

#include "reading/pdftextmap.h"

#include <QtTest>

using namespace yz;

namespace {

// A PDF in the toolkit's layout: one Type0 font whose text map is `cmap`.
QByteArray pdfWith(const QByteArray& cmap) {
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray& body) {
        offsets << pdf.size();
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "endobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>\n");
    object("<< /Type /Pages /Kids [] /Count 0 >>\n");
    object("<< /Type /Font /Subtype /Type0 /BaseFont /Song /Encoding /Identity-H\n"
           "/ToUnicode 4 0 R>>\n");
    object("<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap +
           "\nendstream\n");
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size 5\n/Info 2 0 R\n/Root 1 0 R\n>>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

const QByteArray kMap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                        "3 beginbfrange\n<0000> <0000> <0000>\n"
                        "<0001> <0002> [<2F00> <0041> ]\n"
                        "<0003> <000e> <2F08>\n"
                        "endbfrange\n"
                        "1 beginbfchar\n<0010> <2ED3>\nendbfchar\n"
                        "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

} // namespace

class TestPdfTextMap : public QObject {
    Q_OBJECT
private slots:
    void readsEveryKindOfEntry() {
        const QSet<char32_t> named = textMapCharacters(pdfWith(kMap));
        QSet<char32_t> expected{0, 0x2F00, 0x41, 0x2ED3};
        for (char32_t c = 0x2F08; c <= 0x2F13; ++c)
            expected << c;
        QCOMPARE(named, expected);
    }

    void mendsByAnUpdateAppended() {
        const QByteArray pdf = pdfWith(kMap);
        // ⼀ → 一, ⼊ (inside the run of successive glyphs) → 入, ⻓ → 长.
        const QByteArray mended =
            mendTextMaps(pdf, {{0x2F00, 0x4E00}, {0x2F0A, 0x5165}, {0x2ED3, 0x957F}});
        QVERIFY(mended.startsWith(pdf)); // the bytes printed stay as they were
        QVERIFY(mended.endsWith("%%EOF\n"));
        const qsizetype oldXref = pdf.lastIndexOf("\nxref\n") + 1;
        QVERIFY(mended.mid(pdf.size()).contains("/Prev " + QByteArray::number(oldXref)));
        QVERIFY(mended.mid(pdf.size()).contains("/Root 1 0 R"));
        QSet<char32_t> expected{0, 0x4E00, 0x41, 0x957F, 0x5165};
        for (char32_t c = 0x2F08; c <= 0x2F13; ++c)
            if (c != 0x2F0A)
                expected << c;
        QCOMPARE(textMapCharacters(mended), expected);
        // The new object's offset in the new cross-reference table is right.
        const qsizetype xref = mended.lastIndexOf("\nxref\n") + 1;
        const qsizetype entry = mended.indexOf("4 1\n", xref) + 4;
        const qsizetype offset = mended.mid(entry, 10).toLongLong();
        QVERIFY(mended.mid(offset).startsWith("4 0 obj\n<< /Length "));
        QCOMPARE(mended.mid(mended.lastIndexOf("startxref\n") + 10)
                     .trimmed()
                     .split('\n')[0]
                     .toLongLong(),
                 xref);
    }

    void nothingToMend() {
        const QByteArray pdf = pdfWith(kMap);
        QVERIFY(mendTextMaps(pdf, {}).isEmpty());
        QVERIFY(mendTextMaps(pdf, {{0x3400, 0x4E00}}).isEmpty());
        // Not in the expected layout: left alone.
        QVERIFY(mendTextMaps("%PDF-1.4\nnot a pdf\n", {{0x2F00, 0x4E00}}).isEmpty());
        QVERIFY(textMapCharacters(QByteArray(pdf).replace("/Length ", "/Length 9")).isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestPdfTextMap)
#include "tst_pdftextmap.moc"
