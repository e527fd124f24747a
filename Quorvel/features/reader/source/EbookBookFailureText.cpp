/*
 * Picks the text for a failure by the exception's runtime type, so callers can pass whatever
 * std::exception they caught, by reference, and the two book error types keep their own wording.
 */
#include "Quorvel/features/reader/source/EbookBookFailureText.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "Quorvel/foundation/ui/ErrorText.h"

namespace quorvel {

QString bookFailureText(const std::exception &error)
{
    if (const auto *reader = dynamic_cast<const czk::BookReaderError *>(&error))
        return reader->errorDescription();
    if (const auto *parse = dynamic_cast<const czk::EbookParseError *>(&error))
        return parse->errorDescription();
    return errorText(error);
}

} // namespace quorvel
