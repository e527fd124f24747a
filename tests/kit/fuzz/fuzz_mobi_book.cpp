// A whole MOBI/AZW3 file: record table, record 0, text assembly (PalmDOC, HUFF/CDIC), KF8
// skeletons and NCX, chapter splitting, images. Seed with the books of tests/fixtures/ebooks/mobi.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/MobiParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        // The last byte picks the path's extension, so both formats are reached.
        const QString path = size % 2 ? QStringLiteral("/f/book.azw3") : QStringLiteral("/f/book.mobi");
        czk::MobiParser::parseBook(bytes, path, QStringLiteral("book"));
    } catch (const czk::EbookParseError &) {
    }
    return 0;
}
