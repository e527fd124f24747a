// The XML an EPUB carries, without the archive around it: the input is read as a package
// document, a navigation document and an NCX, and as a chapter for its body and title; the
// XML reader is given it both as text and as bytes in the encoding it declares. The scan a
// book's opening reads its package with must agree with libxml2: a document it settles is one
// libxml2 reads, with the same elements, attributes and text.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EpubParser.h"
#include "CoreZarnKit/ebook/XmlDocument.h"
#include "FuzzCheck.h"
#include "tests/kit/ebook/XmlScanTrace.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    for (const auto &doc : {czk::XmlDocument::fromText(text), czk::XmlDocument::fromBytes(bytes)}) {
        if (!doc)
            continue;
        try {
            czk::EpubParser::parsePackage(*doc);
        } catch (const czk::EbookParseError &) {
        }
    }
    ebooktest::ScanTrace trace;
    const czk::XmlDocument::Scan scanned = czk::XmlDocument::scanDecodedBytes(bytes, trace);
    if (scanned == czk::XmlDocument::Scan::whole) {
        const auto whole = czk::XmlDocument::fromDecodedBytes(bytes);
        FUZZ_CHECK(whole != nullptr);
        trace.flush();
        FUZZ_CHECK(trace.lines == ebooktest::treeTrace(*whole));
    }
    const QString opf = QStringLiteral("OEBPS");
    const QHash<QString, qint64> chapters = {
        {QStringLiteral("text/ch1.xhtml"), 0},
        {QStringLiteral("OEBPS/text/ch1.xhtml"), 0},
        {QStringLiteral("ch2.xhtml"), 1},
        {QStringLiteral("OEBPS/ch2.xhtml"), 1},
    };
    czk::EpubParser::navToc(text, QStringLiteral("OEBPS/nav"), opf, chapters);
    czk::EpubParser::ncxToc(text, opf, opf, chapters);
    czk::EpubParser::extractBody(text);
    czk::EpubParser::chapterTitle(text, 1, QStringLiteral("OEBPS/text/ch1.xhtml"));
    return 0;
}
