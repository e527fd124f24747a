#pragma once

#include <QDateTime>

#include <chrono>
#include <optional>

namespace czk {

// The token bucket behind a transfer speed limit. A plain value: its owner serialises access
// (the download engine's rate gate and the upload throttle, each under its lock).
//
// The bytes are admitted before they move (admit), so that the limit holds over every stretch
// of a transfer and not only on average: a transfer whose bytes ran ahead of the limit waits
// until the bucket has paid the debt off, and the bytes of every other transfer wait with it.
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
    // A bucket not looked at for longer than this (nothing moved and nothing asked to) keeps no
    // tokens saved: a transfer that starts, or goes on after a pause, starts from none instead
    // of with a second's worth at once.
    static constexpr double kIdleGap = 1.0;

    // Charges `bytes` just moved at `now` and answers when the transfers may go on again, or
    // nothing when they need not wait. While the limit is below 1 nothing changes and the
    // answer is nothing. Otherwise tokens refill at the limit's rate since the last refill (a
    // clock that went back refills nothing), at most one second's worth is kept (none after an
    // idle gap), and the bytes are taken; an overdraft of kMinimumHold seconds or more is
    // waited off at the limit's rate, to the nanosecond (rounded up, so the debt is paid when
    // the wait ends).
    std::optional<Instant> consume(qint64 bytes, const QDateTime &now);
    // Refills to `now` and answers until when the debt holds transfers back (as consume does
    // for no bytes); nothing without a limit or while the debt is below kMinimumHold.
    std::optional<Instant> heldUntil(const QDateTime &now);
    // Bytes about to move at `now`: unless the debt holds transfers back (heldUntil), they are
    // charged and the answer is true; otherwise nothing is charged and the answer is false.
    // Without a limit always true, and nothing changes.
    bool admit(qint64 bytes, const QDateTime &now);
    // A new limit from `now` on. The bytes moved so far count at the old limit: the bucket
    // refills at the old rate up to `now`, and a debt run up is kept, to be paid off at the new
    // rate; tokens saved are kept up to one second's worth of the new limit. Switching the limit
    // on or off starts from no tokens.
    void setLimit(qint64 limit, const QDateTime &now);

private:
    void refill(const QDateTime &now);
};

} // namespace czk
