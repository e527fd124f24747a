#include "CoreZarnKit/transfer/ReferenceDate.h"

#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

ReferenceDate::ReferenceDate(const QDateTime &date)
    : seconds(date.isValid() ? strict::referenceSeconds(date) : 0.0)
{
}

std::optional<ReferenceDate> ReferenceDate::fromReferenceSeconds(double seconds)
{
    if (!strict::dateFromReferenceSeconds(seconds))
        return std::nullopt;
    ReferenceDate date;
    date.seconds = seconds;
    return date;
}

QDateTime ReferenceDate::toDateTime() const
{
    return strict::dateFromReferenceSeconds(seconds).value_or(QDateTime());
}

ReferenceDate ReferenceDate::addingSeconds(double delta) const
{
    ReferenceDate date;
    date.seconds = seconds + delta;
    return date;
}

} // namespace czk
