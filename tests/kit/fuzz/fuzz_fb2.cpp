// A whole FictionBook: the XML in its declared encoding, else as UTF-8 or windows-1251 text, the
// description, the cover, the sections as chapters and contents. An input that begins with "PK",
// or whose last byte is odd (the file is then named ".fbz"), is read as a packed book first.
#include "BookFileInput.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/Fb2Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = size && data[size - 1] % 2 ? QStringLiteral("book.fbz") : QStringLiteral("book.fb2");
    const QString path = bookfuzz::writeBook(data, size, name);
    try {
        czk::Fb2Parser().parse(path, name);
    } catch (const czk::EbookParseError &) {
    }
    return 0;
}
