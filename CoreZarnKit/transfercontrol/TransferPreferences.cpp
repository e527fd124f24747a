/*
 * Turns the stored transfer settings into values the engines can take and hands them over. load
 * passes the raw speed and concurrency numbers through speedLimit and clampConcurrency, which
 * bring them into range. apply pushes the fields as they stand, so a struct filled in by other
 * means is not checked there. The resume flag is loaded but not pushed, as neither engine is told
 * of it here.
 */
#include "CoreZarnKit/transfercontrol/TransferPreferences.h"

#include "CoreZarnKit/download/DownloadEngineInterface.h"
#include "CoreZarnKit/upload/UploadEngineInterface.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>

namespace czk {

QVariantMap TransferPreferences::registerDefaults()
{
    // The caps are registered in megabytes, the unit load expects, not in bytes.
    return {
        {kDownloadSpeedLimited.key(), false},
        {kDownloadSpeedCapMB.key(), defaultSpeedCapMB},
        {kDownloadIntegrityCheckEnabled.key(), true},
        {kUploadSpeedLimited.key(), false},
        {kUploadSpeedCapMB.key(), defaultSpeedCapMB},
        {kMaxConcurrentDownloads.key(), defaultMaxConcurrent},
        {kMaxConcurrentUploads.key(), defaultMaxConcurrent},
        {kResumeUnfinishedTransfersOnLaunch.key(), false},
    };
}

TransferPreferences TransferPreferences::load(const platform::UserDefaults &defaults)
{
    TransferPreferences p;
    // Switch and cap are separate keys; only their combined result is kept, so 25 with the switch
    // on gives 26214400.
    p.downloadSpeedLimitBytesPerSec =
        speedLimit(kDownloadSpeedLimited.read(defaults), kDownloadSpeedCapMB.read(defaults));
    p.uploadSpeedLimitBytesPerSec =
        speedLimit(kUploadSpeedLimited.read(defaults), kUploadSpeedCapMB.read(defaults));
    p.maxConcurrentDownloads = clampConcurrency(kMaxConcurrentDownloads.read(defaults));
    p.maxConcurrentUploads = clampConcurrency(kMaxConcurrentUploads.read(defaults));
    // Neither stored nor registered: on.
    p.downloadIntegrityCheckEnabled = kDownloadIntegrityCheckEnabled.read(defaults);
    p.resumeUnfinishedTransfersOnLaunch = kResumeUnfinishedTransfersOnLaunch.read(defaults);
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
    // Bounded before the multiplication, so the product cannot overflow: a stored 500 gives 200 *
    // 1048576 = 209715200. A cap of 0 must not pass through, since 0 would mean no limit.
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
