#pragma once

#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/transfer/SpeedTracker.h"
#include "CoreZarnKit/transfer/TransferRateBucket.h"
#include "platform/defaults/Preference.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace czk {

// The download engine's tuning values. Times are seconds.
struct DownloadEngineDefaults {
    static inline const platform::Preference<qint64> kAddressBatchSize{QStringLiteral("addressBatchSize")};
    static constexpr qint64 kDefaultAddressBatchSize = 15;
    static constexpr qint64 kMaxAddressBatchSize = 50;

    bool integrityCheckEnabled = true;
    qint64 maxConcurrent = 3;
    qint64 connections = 4;
    qint64 addressRetryMaxAttempts = 3;
    double addressRetryBaseDelay = 0.8;
    qint64 httpRetryMaxAttempts = 3;
    qint64 httpRetryMaxTotalAttempts = 8;
    double httpRetryBaseDelay = 2.0;
    // Fraction of the delay.
    double httpRetryJitterFraction = 0.25;
    qint64 cdn403CircuitThreshold = 3;
    double cdn403CircuitWindow = 10;
    double cdn403CircuitBaseCooldown = 30;
    double cdn403CircuitMaxCooldown = 120;
    qint64 segmentResetMaxAttempts = 3;
    double segmentResetBaseDelay = 2.0;
    // Pick codes per address request; see addressBatchSizeFrom.
    qint64 addressBatchSize = kDefaultAddressBatchSize;
    double downloadURLMaxAge = 1800;
    double intermediateURLMaxAge = 600;
    qint64 addressLookaheadRounds = 3;
    double downloadURLExpirySafetyMargin = 300;
    // Bytes.
    qint64 diskSpaceSafetyMargin = 0;
    // Bytes per second; 0 is no limit.
    qint64 speedLimitBytesPerSec = 0;
    qint64 currentUserBudget = 8;
    // The distant past: no wait.
    QDateTime addressPrefetchRetryAfter = distantPast();
    std::function<std::optional<qint64>(const QString &path)> availableDiskCapacity = &czk::availableDiskCapacity;
    // Syncs a partial file before a save records its bytes (run on the store's thread).
    std::function<int(int fd)> syncPartFile = &czk::syncFileData;
    SpeedTracker speedTracker{SpeedTracker::kDefaultWindow};
    TransferRateBucket rateBucket = TransferRateBucket::make();

    // The defaults with the address batch size read from the user defaults.
    static DownloadEngineDefaults make(const platform::UserDefaults &defaults);
    // "addressBatchSize" of the user defaults: 15 when missing, 0 or negative; otherwise the
    // value limited to 1...50.
    static qint64 addressBatchSizeFrom(const platform::UserDefaults &defaults);
    // The earliest date the kit uses for "no wait" (year 1, UTC).
    static QDateTime distantPast();
};

// The download addressing service's starting values.
struct DownloadAddressingDefaults {
    // Pick codes per address request.
    qint64 currentBatchSize = 15;
    bool batchSizePinned = false;
    bool operator==(const DownloadAddressingDefaults &) const = default;
};

} // namespace czk
