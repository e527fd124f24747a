#include "CoreZarnKit/transfer/TransferRateBucket.h"

#include <algorithm>

namespace czk {

TransferRateBucket TransferRateBucket::make(QDateTime now)
{
    TransferRateBucket bucket;
    bucket.lastRefill = std::move(now);
    return bucket;
}

double TransferRateBucket::reserve(qint64 bytes, const QDateTime &now)
{
    if (limitBytesPerSec < 1)
        return 0;
    const double limit = double(limitBytesPerSec);
    // A clock that went back refills nothing.
    const double elapsed = std::max(0.0, double(lastRefill.msecsTo(now)) / 1000.0);
    lastRefill = now;
    tokens = std::min(tokens + elapsed * limit, limit) - double(std::max<qint64>(bytes, 0));
    if (tokens >= 0)
        return 0;
    return -tokens / limit;
}

} // namespace czk
