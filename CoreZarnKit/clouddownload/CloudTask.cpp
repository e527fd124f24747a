/*
 * Turns raw numbers into enum values and yields nothing for a number that names no value.
 */
#include "CoreZarnKit/clouddownload/CloudTask.h"

namespace czk {

std::optional<CloudTaskStat> cloudTaskStatFromRaw(qint64 raw)
{
    // The raw values 0, 9, 11 and 12 leave gaps, so each one is compared.
    for (const CloudTaskStat stat :
         {CloudTaskStat::all, CloudTaskStat::failed, CloudTaskStat::finished, CloudTaskStat::downloading}) {
        if (raw == static_cast<qint64>(stat))
            return stat;
    }
    return std::nullopt;
}

std::optional<CloudClearFlag> cloudClearFlagFromRaw(qint64 raw)
{
    if (raw < 0 || raw > static_cast<qint64>(CloudClearFlag::allAndFiles))
        return std::nullopt;
    return static_cast<CloudClearFlag>(raw);
}

} // namespace czk
