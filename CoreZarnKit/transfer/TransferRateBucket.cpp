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

std::optional<QDateTime> TransferRateBucket::consume(qint64 bytes, const QDateTime &now)
{
    if (limitBytesPerSec < 1)
        return std::nullopt;
    const double limit = double(limitBytesPerSec);
    const double elapsed = std::max(0.0, double(lastRefill.msecsTo(now)) / 1000.0);
    lastRefill = now;
    tokens = std::min(tokens + elapsed * limit, limit) - double(bytes);
    if (tokens >= 0)
        return std::nullopt;
    const double deficit = -tokens / limit;
    if (deficit < kMinimumHold)
        return std::nullopt;
    return now.addMSecs(platform::saturatingToInt64(std::ceil(deficit * 1000.0)));
}

} // namespace czk
