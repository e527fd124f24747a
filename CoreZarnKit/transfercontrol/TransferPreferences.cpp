#include "CoreZarnKit/transfercontrol/TransferPreferences.h"

#include "CoreZarnKit/download/DownloadEngineInterface.h"
#include "CoreZarnKit/upload/UploadEngineInterface.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>

namespace czk {

QVariantMap TransferPreferences::registerDefaults()
{
    return {
        {kDownloadSpeedLimitedKey, false},
        {kDownloadSpeedCapMBKey, defaultSpeedCapMB},
        {kDownloadIntegrityCheckEnabledKey, true},
        {kUploadSpeedLimitedKey, false},
        {kUploadSpeedCapMBKey, defaultSpeedCapMB},
        {kMaxConcurrentDownloadsKey, defaultMaxConcurrent},
        {kMaxConcurrentUploadsKey, defaultMaxConcurrent},
        {kResumeUnfinishedTransfersOnLaunchKey, false},
    };
}

TransferPreferences TransferPreferences::load(const platform::UserDefaults &defaults)
{
    TransferPreferences p;
    p.downloadSpeedLimitBytesPerSec =
        speedLimit(defaults.boolValue(kDownloadSpeedLimitedKey), defaults.integer(kDownloadSpeedCapMBKey));
    p.uploadSpeedLimitBytesPerSec =
        speedLimit(defaults.boolValue(kUploadSpeedLimitedKey), defaults.integer(kUploadSpeedCapMBKey));
    p.maxConcurrentDownloads = clampConcurrency(defaults.integer(kMaxConcurrentDownloadsKey));
    p.maxConcurrentUploads = clampConcurrency(defaults.integer(kMaxConcurrentUploadsKey));
    // Neither stored nor registered: on.
    p.downloadIntegrityCheckEnabled = defaults.contains(kDownloadIntegrityCheckEnabledKey)
        ? defaults.boolValue(kDownloadIntegrityCheckEnabledKey)
        : true;
    p.resumeUnfinishedTransfersOnLaunch = defaults.boolValue(kResumeUnfinishedTransfersOnLaunchKey);
    return p;
}

void TransferPreferences::apply(DownloadEngineInterface &downloadEngine, UploadEngineInterface &uploadEngine) const
{
    downloadEngine.setIntegrityCheckEnabled(downloadIntegrityCheckEnabled);
    downloadEngine.setSpeedLimitBytesPerSec(downloadSpeedLimitBytesPerSec);
    downloadEngine.setMaxConcurrent(maxConcurrentDownloads);
    uploadEngine.setSpeedLimitBytesPerSec(uploadSpeedLimitBytesPerSec);
    uploadEngine.setMaxConcurrent(maxConcurrentUploads);
}

qint64 TransferPreferences::speedLimit(bool limited, qint64 capMB)
{
    if (!limited)
        return 0;
    const qint64 cap = capMB <= 0 ? defaultSpeedCapMB : std::min(capMB, speedCapMaxMB);
    return cap * kBytesPerMB;
}

qint64 TransferPreferences::clampConcurrency(qint64 value)
{
    if (value <= 0)
        return defaultMaxConcurrent;
    return std::min(value, concurrencyMax);
}

} // namespace czk
