// A whole EPUB: container.xml, the package document, the chapters, the contents (navigation
// document, NCX or spine), the cover and the images. The input lists the book's members, each as
// its name, a line feed and its bytes, separated by "ZMEM"; they are stored (not deflated) in a
// ZIP archive, so that mutations reach the documents rather than the compression (fuzz_zip reads
// archives). make_corpus.py writes the EPUB fixtures in this form.
#include "BookFileInput.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EpubParser.h"
#include "ZipBuilder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    std::vector<ebooktest::ZipEntryLayout> members;
    qsizetype from = 0;
    while (members.size() < 256) {
        const qsizetype at = input.indexOf("ZMEM", from);
        const QByteArray piece = input.mid(from, at < 0 ? -1 : at - from);
        const qsizetype newline = piece.indexOf('\n');
        members.push_back(ebooktest::stored(piece.left(newline < 0 ? piece.size() : newline),
                                            newline < 0 ? QByteArray() : piece.mid(newline + 1)));
        if (at < 0)
            break;
        from = at + 4;
    }
    const QByteArray book = ebooktest::buildZip(members);
    const QString path = bookfuzz::writeBook(reinterpret_cast<const uint8_t *>(book.constData()), size_t(book.size()),
                                             QStringLiteral("book.epub"));
    try {
        czk::EpubParser().parse(path, QStringLiteral("book.epub"));
    } catch (const czk::EbookParseError &) {
    }
    return 0;
}
