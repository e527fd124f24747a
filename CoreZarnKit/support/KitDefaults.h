#pragma once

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
// this file; the only process-wide objects are the global loggers of KitLog. The engines'
// tuning values sit beside the engines (download/DownloadDefaults.h, upload/UploadDefaults.h),
// the base addresses of the web services in api/ServiceBases.h.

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

// The free space of the volume that holds `path`: the space an ordinary user may fill when
// that is at least one byte, else the volume's free space, else nothing.
std::optional<qint64> availableDiskCapacity(const QString &path);
// Brings the data written through the descriptor to the disk (fdatasync): 0, or -1 with errno.
int syncFileData(int fd);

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
