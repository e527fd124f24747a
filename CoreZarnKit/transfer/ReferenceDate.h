#pragma once

#include <QDateTime>

#include <compare>
#include <optional>

namespace czk {

// An instant as the transfer task stores keep it: seconds since 2001-01-01 00:00:00 UTC, with
// the fraction a double holds (well below a microsecond for present dates). QDateTime keeps
// only milliseconds, which is too coarse for tasks added a microsecond apart: their order of
// start is their order of addition. A plain value; any QDateTime converts to it.
struct ReferenceDate {
    double seconds = 0;

    ReferenceDate() = default;
    // The instant of a date; an invalid date counts as the reference date itself.
    ReferenceDate(const QDateTime &date);

    // Nothing for a number that is not finite or lies outside what QDateTime can show.
    static std::optional<ReferenceDate> fromReferenceSeconds(double seconds);

    // The instant to the millisecond, in UTC.
    QDateTime toDateTime() const;
    ReferenceDate addingSeconds(double delta) const;
    // This instant minus the other one, in seconds.
    double secondsSince(const ReferenceDate &other) const { return seconds - other.seconds; }

    auto operator<=>(const ReferenceDate &) const = default;
    bool operator==(const ReferenceDate &) const = default;
};

// The bytes a task moved over the time between two instants, in whole bytes per second;
// nothing without both instants, when no time passed or without bytes.
std::optional<qint64> averageBytesPerSecond(qint64 bytes, const std::optional<ReferenceDate> &from,
                                            const std::optional<ReferenceDate> &to);

} // namespace czk
