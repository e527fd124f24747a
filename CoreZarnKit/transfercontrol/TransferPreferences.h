#pragma once

#include "platform/defaults/Preference.h"

#include <QString>
#include <QVariantMap>

namespace platform {
class UserDefaults;
}

namespace czk {

class DownloadEngineInterface;
class UploadEngineInterface;

// The user's transfer settings as the engines use them: speed limits in bytes per second,
// concurrency, the integrity check and resuming after launch. Read from the user defaults,
// where the settings window edits them; applied to both engines on the main thread.
struct TransferPreferences {
    static inline const platform::Preference<bool> kDownloadSpeedLimited{QStringLiteral("downloadSpeedLimited")};
    static inline const platform::Preference<qint64> kDownloadSpeedCapMB{QStringLiteral("downloadSpeedCapMB")};
    static inline const platform::Preference<bool> kDownloadIntegrityCheckEnabled{QStringLiteral("downloadIntegrityCheckEnabled"), true};
    static inline const platform::Preference<bool> kUploadSpeedLimited{QStringLiteral("uploadSpeedLimited")};
    static inline const platform::Preference<qint64> kUploadSpeedCapMB{QStringLiteral("uploadSpeedCapMB")};
    static inline const platform::Preference<qint64> kMaxConcurrentDownloads{QStringLiteral("maxConcurrentDownloads")};
    static inline const platform::Preference<qint64> kMaxConcurrentUploads{QStringLiteral("maxConcurrentUploads")};
    static inline const platform::Preference<bool> kResumeUnfinishedTransfersOnLaunch{QStringLiteral("resumeUnfinishedTransfersOnLaunch")};

    static constexpr qint64 defaultSpeedCapMB = 10;
    static constexpr qint64 speedCapMinMB = 1;
    static constexpr qint64 speedCapMaxMB = 200;
    static constexpr qint64 defaultMaxConcurrent = 3;
    static constexpr qint64 concurrencyMin = 1;
    static constexpr qint64 concurrencyMax = 5;
    static constexpr qint64 kBytesPerMB = 1'048'576;

    // 0 is no limit.
    qint64 downloadSpeedLimitBytesPerSec = 0;
    qint64 uploadSpeedLimitBytesPerSec = 0;
    qint64 maxConcurrentDownloads = defaultMaxConcurrent;
    qint64 maxConcurrentUploads = defaultMaxConcurrent;
    bool downloadIntegrityCheckEnabled = true;
    bool resumeUnfinishedTransfersOnLaunch = false;

    bool operator==(const TransferPreferences &) const = default;

    // The registered defaults of the keys (the application registers them at start).
    static QVariantMap registerDefaults();
    static TransferPreferences load(const platform::UserDefaults &defaults);
    // Pushes every value into both engines, also values that did not change.
    void apply(DownloadEngineInterface &downloadEngine, UploadEngineInterface &uploadEngine) const;

    // 0 when the switch is off; otherwise the cap (10 when 0 or less, at most 200) in bytes.
    static qint64 speedLimit(bool limited, qint64 capMB);
    // 0 or less gives 3; above 5 gives 5.
    static qint64 clampConcurrency(qint64 value);
};

} // namespace czk
