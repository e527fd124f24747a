#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace czk {

// One offline download task of the account, as the task list gives it.
struct CloudTask {
    // The task's key on the server; every per-task call names the task by it.
    QString infoHash;
    QString name;
    qint64 size = 0;
    // Progress in percent as the server computes it (may be NaN when the server writes "nan").
    double percentDone = 0;
    // Progress in percent for display, when the server sends one.
    std::optional<double> displayPercent;
    // Bytes per second.
    qint64 rateDownload = 0;
    std::optional<QDateTime> addTime;
    // The server's numeric state, passed on uninterpreted.
    qint64 status = 0;
    // The server's status word ("downloading", "waiting", "paused", "finished", "success",
    // "failed", "forbidden").
    QString displayStatus;
    QString statusText;
    QStringList availableActions;
    // The downloaded file or folder in the drive, once there is one.
    std::optional<QString> fileId;
    std::optional<QString> pickCode;
    std::optional<QString> sourceURL;
    QString fileIcon;
    // A single file (true) or a folder (false).
    bool isFile = true;
    // The drive folder the task saves into.
    std::optional<QString> wpPathId;

    double progressPercent() const { return displayPercent.value_or(percentDone); }
    bool operator==(const CloudTask &) const = default;
};

// The state filter of a task list (raw values as the service numbers them).
enum class CloudTaskStat : int { all = 0, failed = 9, finished = 11, downloading = 12 };
std::optional<CloudTaskStat> cloudTaskStatFromRaw(qint64 raw);

struct CloudTaskPage {
    QList<CloudTask> tasks;
    qint64 totalCount = 0;
    // Counted from 1.
    qint64 page = 1;
    qint64 pageCount = 1;
    qint64 quotaRemaining = 0;
    qint64 quotaTotal = 0;
    bool operator==(const CloudTaskPage &) const = default;
};

// Tasks of the account in all and per state.
struct CloudTaskCounts {
    qint64 total = 0;
    qint64 failed = 0;
    qint64 finished = 0;
    qint64 downloading = 0;
    bool operator==(const CloudTaskCounts &) const = default;
};

// The task a single link or a torrent became.
struct CloudTaskAdded {
    QString infoHash;
    QString name;
    bool operator==(const CloudTaskAdded &) const = default;
};

// The outcome for one link of a batch.
struct CloudTaskAddResult {
    QString url;
    bool success = false;
    std::optional<QString> infoHash;
    std::optional<QString> name;
    qint64 errorCode = 0;
    std::optional<QString> errorMessage;
    bool operator==(const CloudTaskAddResult &) const = default;
};

struct CloudQuotaPackage {
    QString name;
    qint64 surplus = 0;
    qint64 used = 0;
    qint64 count = 0;
    bool operator==(const CloudQuotaPackage &) const = default;
};

// The account's monthly offline download quota.
struct CloudQuotaInfo {
    qint64 count = 0;
    qint64 surplus = 0;
    qint64 used = 0;
    // Size limit of a single file, in GB.
    qint64 maxSizeGB = 0;
    QList<CloudQuotaPackage> packages;
    bool operator==(const CloudQuotaInfo &) const = default;
};

struct TorrentFileEntry {
    // The file's path inside the torrent.
    QString path;
    qint64 size = 0;
    qint64 wanted = 1;
    bool operator==(const TorrentFileEntry &) const = default;
};

struct TorrentInfo {
    QString infoHash;
    QString name;
    qint64 fileCount = 0;
    qint64 fileSize = 0;
    // In the server's order; a position here is what a BT task's "wanted" names.
    QList<TorrentFileEntry> files;
    bool operator==(const TorrentInfo &) const = default;
};

// What a clear removes; the two "and files" flags also put the downloaded files into the
// drive's recycle bin.
enum class CloudClearFlag : int { finished = 0, all = 1, failed = 2, running = 3, finishedAndFiles = 4, allAndFiles = 5 };
std::optional<CloudClearFlag> cloudClearFlagFromRaw(qint64 raw);

// A drive folder that new tasks can save into.
struct CloudSavePath {
    QString fileId;
    QString fileName;
    bool isSelected = false;
    bool operator==(const CloudSavePath &) const = default;
};

} // namespace czk
