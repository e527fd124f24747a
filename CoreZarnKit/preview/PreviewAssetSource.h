#pragma once

#include "CoreZarnKit/api/URLRequest.h"

namespace czk {

// How the cache downloads a file it holds no valid copy of.
struct PreviewAssetSource {
    URLRequest request;
    // Bytes; 0 or less when unknown.
    qint64 fileSize = 0;
};

} // namespace czk
