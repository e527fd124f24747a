#pragma once

#include "CoreZarnKit/ebook/EbookParsing.h"

#include <QString>

#include <memory>

namespace czk {

// Picks the parser of a reflowable book by its file extension alone.
class EbookParserFactory {
public:
    EbookParserFactory() = delete;

    // EPUB, TXT and FB2/FBZ parsers; none for comic books ("cbz": the caller opens those as
    // image books), for MOBI/AZW/AZW3 until their parser is built in, and for any unknown
    // extension.
    static std::unique_ptr<EbookParsing> parser(const QString &fileExtension);
};

} // namespace czk
