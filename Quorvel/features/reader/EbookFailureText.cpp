/*
 * Picks the user's text by the error's dynamic type: a reader or locator error gives its own
 * description, and whatever else arrives goes through errorText().
 */
#include "Quorvel/features/reader/EbookFailureText.h"

#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "CoreZarnKit/ebook/LocatorError.h"
#include "Quorvel/foundation/ui/ErrorText.h"

namespace quorvel {

QString readerFailureText(const std::exception &error)
{
    if (const auto *reader = dynamic_cast<const czk::BookReaderError *>(&error))
        return reader->errorDescription();
    if (const auto *locator = dynamic_cast<const czk::LocatorError *>(&error))
        return locator->errorDescription();
    return errorText(error);
}

} // namespace quorvel
