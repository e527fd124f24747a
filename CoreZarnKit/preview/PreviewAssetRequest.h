#pragma once

#include <QString>

namespace czk {

// The request for one cached preview asset.
struct PreviewAssetRequest {
    // The cache identity of the file (the ebook engine uses the pick code).
    QString cacheKey;
    // The file extension of the cached copy.
    QString ext;
    // Bytes; 0 or less when unknown.
    qint64 expectedSize = 0;

    bool operator==(const PreviewAssetRequest &) const = default;
};

} // namespace czk
