#pragma once

#include "CoreZarnKit/ebook/EbookDocument.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace czk {

// A parser of one reflowable format. Parsers are stateless; a new one serves each call.
class EbookParsing {
public:
    virtual ~EbookParsing() = default;

    // Parses the complete local copy at `path`; `fileName` is the cloud file's display name
    // with its extension, the source of the fallback title. Runs wholly on the caller's
    // thread. Throws EbookParseError.
    virtual EbookDocument parse(const QString &path, const QString &fileName) const = 0;

    // How many bytes the ZIP entries of one book may inflate to in all: enough for any real
    // book of the size (text deflates to a quarter or so, pictures hardly at all), bounded for
    // one that only claims to be large, so that a small file cannot make a large read.
    static qint64 expansionBudget(qint64 fileSize)
    {
        constexpr qint64 kFloor = qint64(64) * 1024 * 1024;
        constexpr qint64 kFactor = 16;
        return std::max(kFloor, fileSize > std::numeric_limits<qint64>::max() / kFactor ? std::numeric_limits<qint64>::max() : kFactor * fileSize);
    }
};

} // namespace czk
