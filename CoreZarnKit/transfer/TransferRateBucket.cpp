/*
 * Keeps a balance of bytes that grows with time at the limit's rate and shrinks by what is
 * charged; a negative balance is turned into the moment until which transfers wait. With a limit
 * set, admit, consume and heldUntil refill before they judge the balance. Repeating that at the
 * same time adds nothing, so these methods can call one another freely.
 */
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

TransferRateBucket::Instant TransferRateBucket::instant(const QDateTime &t)
{
    return Instant(std::chrono::milliseconds(t.toMSecsSinceEpoch()));
}

double TransferRateBucket::secondsBetween(const QDateTime &from, Instant to)
{
    return std::chrono::duration<double>(to - instant(from)).count();
}

void TransferRateBucket::refill(const QDateTime &now)
{
    const double limit = double(limitBytesPerSec);
    const double elapsed = std::max(0.0, double(lastRefill.msecsTo(now)) / 1000.0);
    lastRefill = now;
    // The cap limits savings and does not forgive debt. At limit 1000, 2 idle seconds turn -500
    // into 0, but -5000 into -3000.
    tokens = std::min(tokens + elapsed * limit, elapsed > kIdleGap ? 0.0 : limit);
}

std::optional<TransferRateBucket::Instant> TransferRateBucket::heldUntil(const QDateTime &now)
{
    if (limitBytesPerSec < 1)
        return std::nullopt;
    refill(now);
    if (tokens >= 0)
        return std::nullopt;
    // At limit 1000, -10 tokens are 0.01 s and hold nothing back, while -500 hold for 0.5 s.
    const double deficit = -tokens / double(limitBytesPerSec);
    if (deficit < kMinimumHold)
        return std::nullopt;
    // A debt past the nanosecond count's range holds for as long as that range reaches.
    const qint64 start = instant(now).time_since_epoch().count();
    return Instant(std::chrono::nanoseconds(
        platform::saturatingAdd(start, platform::saturatingToInt64(std::ceil(deficit * 1e9)))));
}

std::optional<TransferRateBucket::Instant> TransferRateBucket::consume(qint64 bytes, const QDateTime &now)
{
    if (limitBytesPerSec < 1)
        return std::nullopt;
    refill(now);
    tokens -= double(bytes);
    return heldUntil(now);
}

bool TransferRateBucket::admit(qint64 bytes, const QDateTime &now)
{
    if (heldUntil(now))
        return false;
    consume(bytes, now);
    return true;
}

void TransferRateBucket::setLimit(qint64 limit, const QDateTime &now)
{
    if (limitBytesPerSec >= 1 && limit >= 1) {
        refill(now);
        tokens = std::min(tokens, double(limit));
    } else {
        tokens = 0;
        lastRefill = now;
    }
    // Assigned last, because the refill above has to use the old rate.
    limitBytesPerSec = limit;
}

} // namespace czk
