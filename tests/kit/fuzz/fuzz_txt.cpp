// A plain-text book: the choice of its encoding (UTF-8, GB 18030, UTF-16, repaired UTF-8), the
// chapter headings and the cut into parts. Seeded with the TXT fixtures.
#include "BookFileInput.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/TxtParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = bookfuzz::writeBook(data, size, QStringLiteral("book.txt"));
    try {
        czk::TxtParser().parse(path, QStringLiteral("book.txt"));
    } catch (const czk::EbookParseError &) {
    }
    return 0;
}
