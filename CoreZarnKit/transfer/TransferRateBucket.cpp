#include "CoreZarnKit/transfer/TransferRateBucket.h"

#include "platform/numeric/SaturatingCast.h"

#include <algorithm>
#include <cmath>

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

std::optional<QDateTime> TransferRateBucket::consume(qint64 bytes, const QDateTime &now)
{
    const double wait = reserve(bytes, now);
    if (wait < kMinimumWait)
        return std::nullopt;
    return now.addMSecs(platform::saturatingToInt64(std::round(wait * 1000.0)));
}

} // namespace czk
