/*
 * Picks the text shown for a caught exception by testing for three known error types in turn; an
 * exception of another type falls back to its what() text, read as UTF-8.
 */
#include "Quorvel/reader/EbookFailureText.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "CoreZarnKit/ebook/LocatorError.h"

namespace quorvel {

QString readerFailureText(const std::exception &error)
{
    if (const auto *reader = dynamic_cast<const czk::BookReaderError *>(&error))
        return reader->errorDescription();
    if (const auto *api = dynamic_cast<const czk::APIError *>(&error))
        return api->userMessage();
    if (const auto *locator = dynamic_cast<const czk::LocatorError *>(&error))
        return locator->errorDescription();
    return QString::fromUtf8(error.what());
}

} // namespace quorvel
