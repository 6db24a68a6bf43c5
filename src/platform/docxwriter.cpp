#include "docxwriter.h"

#include <QByteArrayList>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>

#include <zip.h>

namespace yz {
namespace {

const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(</Types>)";

const char kPackageRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

const char kDocumentRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// Word's default for Chinese documents: 宋体 五号 (10.5 pt; sizes are in half points).
const char kStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr>)"
    R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="宋体" w:cs="Times New Roman"/>)"
    R"(<w:sz w:val="21"/><w:szCs w:val="21"/><w:lang w:val="en-US" w:eastAsia="zh-CN"/>)"
    R"(</w:rPr></w:rPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
    R"(</w:styles>)";

// Characters XML 1.0 cannot carry at all (controls other than tab and line ends).
bool xmlAllowed(char32_t c) {
    if (c < 0x20)
        return c == 0x9;
    return c < 0xD800 || (c > 0xDFFF && c < 0xFFFE) || c >= 0x10000;
}

void appendEscaped(QString& out, QStringView text) {
    for (char32_t c : text.toUcs4()) {
        switch (c) {
        case U'&':
            out += u"&amp;";
            break;
        case U'<':
            out += u"&lt;";
            break;
        case U'>':
            out += u"&gt;";
            break;
        case U'"':
            out += u"&quot;";
            break;
        case U'\'':
            out += u"&apos;";
            break;
        default:
            if (xmlAllowed(c))
                out += QString::fromUcs4(&c, 1);
        }
    }
}

} // namespace

QByteArray docxDocumentXml(const QString& text) {
    QString body;
    body.reserve(text.size() + text.size() / 4 + 512);
    body += QStringLiteral(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)");
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineEnd);
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            body += u"<w:p/>";
            continue;
        }
        body += u"<w:p><w:r>";
        // A tab is its own element in a run; the text between tabs keeps its blanks.
        bool first = true;
        for (QStringView part : QStringView(line).tokenize(u'\t')) {
            if (!first)
                body += u"<w:tab/>";
            first = false;
            if (part.isEmpty())
                continue;
            body += u"<w:t xml:space=\"preserve\">";
            appendEscaped(body, part);
            body += u"</w:t>";
        }
        body += u"</w:r></w:p>";
    }
    // A4 portrait, 2.54 cm / 3.17 cm margins (twips).
    body += QStringLiteral(
        R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
        R"(<w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/>)"
        R"(</w:sectPr></w:body></w:document>)");
    return body.toUtf8();
}

namespace {

// libzip is opened on the first export rather than linked: it brings OpenSSL's
// libcrypto with it, which every start of the program would otherwise pay for.
struct Zip {
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_source_buffer) source_buffer = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_close) close = nullptr;
};

// Null when the library cannot be loaded.
const Zip* zipLibrary() {
    // Kept for the program's lifetime and never unloaded, like every library
    // the program opens; held here, it is no leak.
    static QLibrary library(QStringLiteral("zip"), 4);
    static const Zip* const loaded = []() -> const Zip* {
        if (!library.load()) {
            qWarning("Export to Word is not available: %s", qUtf8Printable(library.errorString()));
            return nullptr;
        }
        const auto resolve = [](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                library.resolve(name));
            return function != nullptr;
        };
        static Zip z;
        if (resolve(z.open, "zip_open") && resolve(z.source_buffer, "zip_source_buffer") &&
            resolve(z.file_add, "zip_file_add") && resolve(z.source_free, "zip_source_free") &&
            resolve(z.discard, "zip_discard") && resolve(z.close, "zip_close"))
            return &z;
        qWarning("Export to Word is not available: %s lacks a function",
                 qUtf8Printable(library.fileName()));
        return nullptr;
    }();
    return loaded;
}

} // namespace

bool writeDocx(const QString& path, const QString& text) {
    const Zip* lib = zipLibrary();
    if (!lib)
        return false;
    int error = 0;
    const QByteArray native = QFile::encodeName(path);
    zip_t* zip = lib->open(native.constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!zip)
        return false;
    // libzip reads the buffers only in zip_close, so they live until then.
    const QByteArrayList parts = {kContentTypes, kPackageRels, kDocumentRels, kStyles,
                                  docxDocumentXml(text)};
    const char* names[] = {"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
                           "word/styles.xml", "word/document.xml"};
    bool ok = true;
    for (qsizetype i = 0; ok && i < parts.size(); ++i) {
        zip_source_t* src =
            lib->source_buffer(zip, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
        ok = src && lib->file_add(zip, names[i], src, ZIP_FL_ENC_UTF_8) >= 0;
        if (src && !ok)
            lib->source_free(src);
    }
    if (!ok) {
        lib->discard(zip);
        return false;
    }
    if (lib->close(zip) != 0) {
        lib->discard(zip);
        QFile::remove(path);
        return false;
    }
    return true;
}

} // namespace yz
