#pragma once

#include "CoreZarnKit/ebook/EbookParsing.h"

#include <QString>

#include <memory>

namespace czk {

// Picks the parser of a reflowable book by its file extension alone.
class EbookParserFactory {
public:
    EbookParserFactory() = delete;

    // EPUB, TXT, FB2/FBZ and MOBI/AZW/AZW3 parsers; none for comic books ("cbz": the caller
    // opens those as image books) and for any unknown extension.
    static std::unique_ptr<EbookParsing> parser(const QString &fileExtension);
};

} // namespace czk
