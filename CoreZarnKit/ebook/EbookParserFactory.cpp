/*
 * Chooses a parser in two steps, extension to format and format to parser, and hands the caller a
 * new one to own.
 */
#include "CoreZarnKit/ebook/EbookParserFactory.h"

#include "CoreZarnKit/ebook/EbookFormat.h"
#include "CoreZarnKit/ebook/EpubParser.h"
#include "CoreZarnKit/ebook/Fb2Parser.h"
#include "CoreZarnKit/ebook/MobiParser.h"
#include "CoreZarnKit/ebook/TxtParser.h"

namespace czk {

std::unique_ptr<EbookParsing> EbookParserFactory::parser(const QString &fileExtension)
{
    const auto format = ebookFormatFromFileExtension(fileExtension);
    if (!format)
        return nullptr;
    switch (*format) {
    case EbookFormat::epub: return std::make_unique<EpubParser>();
    case EbookFormat::txt: return std::make_unique<TxtParser>();
    case EbookFormat::fb2: return std::make_unique<Fb2Parser>();
    case EbookFormat::mobi:
    case EbookFormat::azw3:
        return std::make_unique<MobiParser>();
    // The result is the same null as for an unknown extension, so callers must recognise comic
    // books themselves.
    case EbookFormat::cbz:
        return nullptr;
    }
    return nullptr;
}

} // namespace czk
