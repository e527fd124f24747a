// A whole EPUB: the archive, container.xml, the package document, the chapters, the contents
// (navigation document, NCX or spine), the cover and the images. Seeded with the EPUB fixtures.
#include "BookFileInput.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EpubParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = bookfuzz::writeBook(data, size, QStringLiteral("book.epub"));
    try {
        // A smaller expansion budget than a real book's keeps ZIP bombs quick.
        czk::EpubParser(qint64(16) * 1024 * 1024).parse(path, QStringLiteral("book.epub"));
    } catch (const czk::EbookParseError &) {
    }
    return 0;
}
