#pragma once

#include <QDateTime>

#include <optional>

namespace czk {

// The token bucket behind a transfer speed limit. A plain value: its owner serialises access
// (the download engine on the main thread, the upload throttle under its lock).
// An engine that sets a new limit makes a fresh bucket (no tokens, last refill now), so a
// new limit starts empty.
struct TransferRateBucket {
    // Bytes per second; below 1 means no limit.
    qint64 limitBytesPerSec = 0;
    // Bytes that may still move now; negative after an overdraft.
    double tokens = 0;
    // When tokens were last added (UTC).
    QDateTime lastRefill = QDateTime::currentDateTimeUtc();

    bool operator==(const TransferRateBucket &) const = default;

    // A new bucket: limit 0, no tokens, last refill at `now`.
    static TransferRateBucket make(QDateTime now = QDateTime::currentDateTimeUtc());

    // Charges `bytes` just moved at `now` and returns how many seconds the caller holds the
    // transfer back (0: go on at once). While the limit is below 1 nothing is charged and the
    // answer is always 0. Otherwise tokens refill at the limit's rate, at most one second's
    // worth is kept, and an overdraft is waited off at the limit's rate.
    double reserve(qint64 bytes, const QDateTime &now);

    // Waits shorter than this are not imposed; the debt stays and later refills pay it.
    static constexpr double kMinimumWait = 0.015;
    // Charges `bytes` just moved at `now` as reserve() does and answers until when the caller
    // holds the transfer back, or nothing to go on at once. A caller that waits does not call
    // again for the same bytes.
    std::optional<QDateTime> consume(qint64 bytes, const QDateTime &now);
};

} // namespace czk
