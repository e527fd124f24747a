#pragma once

#include <QDateTime>

#include <chrono>
#include <optional>

namespace czk {

// The token bucket behind a transfer speed limit. A plain value: its owner serialises access
// (the download engine on the main thread, the upload throttle under its lock).
//
struct TransferRateBucket {
    // A point in time finer than QDateTime's milliseconds: nanoseconds since the epoch, UTC.
    using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;
    static Instant instant(const QDateTime &t);
    // Seconds from `from` to `to`; negative when `to` is earlier.
    static double secondsBetween(const QDateTime &from, Instant to);

    // Bytes per second; below 1 means no limit.
    qint64 limitBytesPerSec = 0;
    // Bytes that may still move now; negative after an overdraft.
    double tokens = 0;
    // When tokens were last added (UTC).
    QDateTime lastRefill = QDateTime::currentDateTimeUtc();

    bool operator==(const TransferRateBucket &) const = default;

    // A new bucket: limit 0, no tokens, last refill at `now`.
    static TransferRateBucket make(QDateTime now = QDateTime::currentDateTimeUtc());

    // Deficits shorter than this are carried in the tokens instead of holding transfers back.
    static constexpr double kMinimumHold = 0.015;

    // Charges `bytes` just moved at `now` and answers when the transfers may go on again, or
    // nothing when they need not wait. While the limit is below 1 nothing changes and the
    // answer is nothing. Otherwise tokens refill at the limit's rate since the last refill (a
    // clock that went back refills nothing), at most one second's worth is kept, and the bytes
    // are taken; an overdraft of kMinimumHold seconds or more is waited off at the limit's rate,
    // to the nanosecond (rounded up, so the debt is paid when the wait ends).
    std::optional<Instant> consume(qint64 bytes, const QDateTime &now);
};

} // namespace czk
