#pragma once

#include "CoreZarnKit/ebook/EbookImageBook.h"
#include "CoreZarnKit/preview/PreviewAssetLease.h"

#include <QString>

#include <memory>

namespace czk {

// Opens a comic book (a ZIP of page images) as an image book. Stateless.
class CbzParser {
public:
    // The lowered extensions of page entries.
    static bool isPageExtension(const QString &lowerExtension);

    // `path` is the local file, `lease` the lease on it (kept by the book), `fileName` the
    // cloud file's display name. Throws EbookParseError.
    std::shared_ptr<EbookImageBook> parse(const QString &path, std::shared_ptr<PreviewAssetLease> lease, const QString &fileName) const;
};

} // namespace czk
