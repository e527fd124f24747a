/*
 * Builds the engine's tuning values, replacing just the address batch size with the stored
 * preference.
 */
#include "CoreZarnKit/download/DownloadDefaults.h"

#include "platform/defaults/UserDefaults.h"

#include <algorithm>

namespace czk {

DownloadEngineDefaults DownloadEngineDefaults::make(const platform::UserDefaults &defaults)
{
    DownloadEngineDefaults values;
    values.addressBatchSize = addressBatchSizeFrom(defaults);
    return values;
}

qint64 DownloadEngineDefaults::addressBatchSizeFrom(const platform::UserDefaults &defaults)
{
    const qint64 stored = kAddressBatchSize.read(defaults);
    // A stored 0 or -3 gives 15, 30 stays 30 and 200 becomes 50.
    if (stored <= 0)
        return kDefaultAddressBatchSize;
    return std::min(stored, kMaxAddressBatchSize);
}

QDateTime DownloadEngineDefaults::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace czk
