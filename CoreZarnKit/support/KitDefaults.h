#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/transfer/SpeedTracker.h"
#include "CoreZarnKit/transfer/TransferRateBucket.h"
#include "platform/log/Logger.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include <functional>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace czk {

// The starting values that the kit's services, engines and stores share, one group per owner.
// Every owner copies them when an instance is created, so instances never share state through
// this file; the only process-wide objects are the global loggers of KitLog.

// The unified log of the kit: one subsystem, one category per owner.
struct KitLog {
    static inline const QString kSubsystem = QStringLiteral("com.zarn.quorvel.mac");

    // Categories of loggers that an owner makes for each of its instances.
    static inline const QString kAPICategory = QStringLiteral("api");
    static inline const QString kPushCategory = QStringLiteral("push");
    static inline const QString kEbookServiceCategory = QStringLiteral("ebook-service");
    // Also the category of each download that streams into the preview asset cache.
    static inline const QString kPreviewAssetCacheCategory = QStringLiteral("preview-asset-cache");
    static inline const QString kDownloadURLCategory = QStringLiteral("download-url");

    // Categories of the process-wide loggers below.
    static inline const QString kRollingTextLogCategory = QStringLiteral("rolling-text-log");
    static inline const QString kDownloadEngineCategory = QStringLiteral("dl-engine");
    static inline const QString kUploadEngineCategory = QStringLiteral("up-engine");
    static inline const QString kDownloadStoreCategory = QStringLiteral("download-store");
    static inline const QString kUploadStoreCategory = QStringLiteral("upload-store");
    static inline const QString kTransferFailureLogCategory = QStringLiteral("transfer-failure-log");

    // A logger of the kit's subsystem (for owners that keep one per instance).
    static platform::Logger make(const QString &category);

    // The process-wide loggers, each made once on first use (safe from any thread).
    static const platform::Logger &rollingTextLog();
    static const platform::Logger &downloadEngine();
    static const platform::Logger &uploadEngine();
    static const platform::Logger &downloadStore();
    static const platform::Logger &uploadStore();
    static const platform::Logger &transferFailureLog();
};

// Base addresses of two web services, built on the deployment's hosts.
struct ServiceBases {
    // The cloud-download tasks service: https://<cloud-download host>/web/ (closing slash).
    static QUrl cloudDownload(const ServiceHosts &hosts = ServiceHosts::current());
    // The shared-folder service: https://<web-API host>/usershare (no closing slash; the
    // service appends paths such as "/shareinfo").
    static QUrl familyShare(const ServiceHosts &hosts = ServiceHosts::current());
};

// Labels of the kit's serial queues.
struct QueueLabels {
    // The queue on which the network path source reports.
    static inline const QString kNetworkMonitor = QStringLiteral("quorvel.network.monitor");
    // The queue on which transfer failure records are written.
    static inline const QString kTransferFailureLog = QStringLiteral("com.zarn.quorvel.mac.transfer-failure-log");
    // A rolling text logger's queue: this prefix and the log file's base name.
    static inline const QString kRollingLogPrefix = QStringLiteral("com.zarn.quorvel.mac.rolling-log.");
};

// The kit's two date formats. Both write the moment in the given zone, by default the
// process's current one.
struct KitDateFormats {
    // "yyyy-MM-dd HH:mm:ss.SSS", for example 2024-05-01 08:30:00.123.
    static QString rollingLogStamp(const QDateTime &moment, const QTimeZone &zone = QTimeZone::systemTimeZone());
    // ISO 8601 internet date-time without fraction: 2024-05-01T08:30:00+08:00 ("Z" for UTC).
    static QString failureLogTime(const QDateTime &moment, const QTimeZone &zone = QTimeZone::systemTimeZone());
};

// Protocol and identity constants.
struct WebLoginBridgeDefaults {
    // Every status answer of the loopback login bridge carries these.
    static inline const QString kApp = QStringLiteral("quorvel");
    static inline const QString kPlatform = QStringLiteral("Mac");
};

struct MediaLibraryDefaults {
    static constexpr qint64 kListenChannelId = 1;
    static constexpr qint64 kWatchChannelId = 5;
};

struct PushConnectionDefaults {
    // Sent as "sequence_id" with every connection request.
    qint64 sequenceId = 1001;
    // Raised by one before each pull frame, so the first frame carries 3001.
    qint64 pullSequenceId = 3000;
    // Seconds before the first reconnection.
    double reconnectDelay = 2.0;
    bool operator==(const PushConnectionDefaults &) const = default;
};

// Placeholders that start-up replaces right after it creates the upload service.
struct UploadServiceDefaults {
    QString appKey;
    qint64 appId = 0;
    QString appVersion = QStringLiteral("1.0.0");
    bool operator==(const UploadServiceDefaults &) const = default;
};

// The free space of the volume that holds `path`: the space an ordinary user may fill when
// that is at least one byte, else the volume's free space, else nothing.
std::optional<qint64> availableDiskCapacity(const QString &path);
// Brings the data written through the descriptor to the disk (fdatasync): 0, or -1 with errno.
int syncFileData(int fd);
// The SHA-1 of a whole file, read in chunks of 1 MiB, as upper-case hexadecimal text
// (FileSHA1::hash). Throws std::system_error when the file cannot be read.
QString sha1HexOfFile(const QString &path);

// The download engine's tuning values. Times are seconds.
struct DownloadEngineDefaults {
    static inline const QString kAddressBatchSizeKey = QStringLiteral("addressBatchSize");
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

// The upload engine's tuning values.
struct UploadEngineDefaults {
    static constexpr qint64 kInitRetryMaxAttempts = 4;
    static constexpr double kInitRetryBaseDelay = 1.0;

    qint64 maxConcurrent = 3;
    // Bytes per second; 0 is no limit.
    qint64 speedLimitBytesPerSec = 0;
    qint64 multipartThreshold = 33'554'432;
    qint64 partSize = 16'777'216;
    quint64 settleDebounceNanos = 2'000'000'000;
    std::function<QString(const QString &path)> computeSHA1 = &sha1HexOfFile;
    SpeedTracker speedTracker{SpeedTracker::kDefaultWindow};

    // A delay in seconds as nanoseconds; negative (and NaN) count as 0, huge values saturate.
    static quint64 initRetryDelayNanos(double seconds);
};

// Figures the shop and the membership prompts share.
struct ShopFigures {
    // The size (GB) from which an upload asks for a membership, and the space (TB) that comes
    // with the membership-to-space promotion: the same figure on both.
    static constexpr int kLargeFigure = 115;
    // The most Korrin units one order or recharge may buy; a multiple of 100.
    static constexpr qint64 kKorrinCountCap = 1'000'000;
};

// The texts by which the engines' per-status indexes hash and compare task statuses, in the
// order of the status cases.
struct TaskStatusTexts {
    static inline const QStringList kDownload = {
        QStringLiteral("preparing"), QStringLiteral("waiting"), QStringLiteral("running"),
        QStringLiteral("paused"), QStringLiteral("completed"), QStringLiteral("failed")};
    static inline const QStringList kUpload = {
        QStringLiteral("preparing"), QStringLiteral("waiting"), QStringLiteral("hashing"), QStringLiteral("running"),
        QStringLiteral("paused"), QStringLiteral("failed"), QStringLiteral("completed")};
};

} // namespace czk
