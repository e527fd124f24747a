/*
 * Converts between QDateTime and a double count of seconds, and derives average speeds from two
 * such instants.
 */
#include "CoreZarnKit/transfer/ReferenceDate.h"

#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

ReferenceDate::ReferenceDate(const QDateTime &date)
    : seconds(date.isValid() ? strict::referenceSeconds(date) : 0.0)
{
}

std::optional<ReferenceDate> ReferenceDate::fromReferenceSeconds(double seconds)
{
    // The conversion serves only as a range check; the original double is kept, so its fraction
    // below a millisecond survives.
    if (!strict::dateFromReferenceSeconds(seconds))
        return std::nullopt;
    ReferenceDate date;
    date.seconds = seconds;
    return date;
}

QDateTime ReferenceDate::toDateTime() const
{
    // addingSeconds() checks no range, so a sum outside it ends here as an invalid QDateTime.
    return strict::dateFromReferenceSeconds(seconds).value_or(QDateTime());
}

std::optional<qint64> averageBytesPerSecond(qint64 bytes, const std::optional<ReferenceDate> &from,
                                            const std::optional<ReferenceDate> &to)
{
    if (!from || !to || bytes < 1)
        return std::nullopt;
    const double seconds = to->secondsSince(*from);
    // The negated test refuses a NaN as well as zero and negative spans.
    if (!(seconds > 0))
        return std::nullopt;
    const double speed = static_cast<double>(bytes) / seconds;
    // A finished task's figure: whole bytes per second, capped where a qint64 ends.
    if (!(speed < 9.0e18))
        return std::nullopt;
    // The cast drops the fraction: 1000 bytes over 3 seconds give 333.
    return static_cast<qint64>(speed);
}

ReferenceDate ReferenceDate::addingSeconds(double delta) const
{
    ReferenceDate date;
    date.seconds = seconds + delta;
    return date;
}

} // namespace czk
