#pragma once

#include <QDateTime>

namespace czk {

// The token bucket behind a transfer speed limit. A plain value: its owner serialises access
// (the download engine on the main thread, the upload throttle under its lock).
//
// Only what the kit's defaults need is here so far: a new bucket and the reservation step.
// The transfer subsystem completes the bucket with its own refill rules.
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
};

} // namespace czk
