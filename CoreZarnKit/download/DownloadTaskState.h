#pragma once

#include "CoreZarnKit/download/DownloadSegment.h"
#include "CoreZarnKit/support/UserText.h"
#include "CoreZarnKit/transfer/ReferenceDate.h"
#include "CoreZarnKit/video/SubtitleDownloadSource.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// The bytes of a task known to be on the disk, beside a record that counts more: what the
// record counts past them was written to the partial file but no sync has covered it yet. A
// start on the boot that wrote them keeps the record's counts (a program that ended abruptly
// leaves its writes with the system); a start after another boot goes back to these (a
// machine that went down may have lost the writes).
struct DownloadSyncedProgress {
    // The boot whose writes the record counts (the system's boot id).
    QString bootId;
    qint64 receivedBytes = 0;
    // The synced bytes of each segment, in the order of the task's segments; a segment past
    // the list has none.
    QList<qint64> segmentReceived;

    bool operator==(const DownloadSyncedProgress &) const = default;
};

// Which file a task's partial file is: its device and inode, read from the file the task made.
// A file at the partial file's name that is another is not the task's.
struct DownloadPartialFileId {
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const DownloadPartialFileId &) const = default;
};

// One download task as the download engine keeps it, publishes it and stores it: a single
// cloud file, a member file of a folder download, a folder placeholder (while the folder's
// file list is being enumerated) or a subtitle track of a video.
struct DownloadTaskState {
    enum class Status { preparing, waiting, running, paused, completed, failed };
    static QString toRaw(Status status);
    // Nothing for any text but the six raw values (compared exactly).
    static std::optional<Status> statusFromRaw(const QString &raw);

    // The id of a folder placeholder is this prefix followed by the group id.
    static inline const QString kFolderPlaceholderPrefix = QStringLiteral("__folder_download__");

    // The file's pick code, a subtitle source's download key, or a placeholder id.
    QString id;
    // The local file's name; a placeholder's folder name.
    QString fileName;
    // 0 for a placeholder.
    qint64 totalBytes = 0;
    qint64 receivedBytes = 0;
    Status status = Status::waiting;
    // Where the finished file goes (a placeholder: the local folder). Until the download
    // finishes its data is written to its partial file (partialFilePath).
    QString destinationPath;
    // Why the task failed, worded when it is read (a task stored by an older version keeps the
    // text it was stored with).
    std::optional<UserText> errorMessage;
    // Kept finer than a millisecond: the tasks of one addition are a microsecond apart.
    ReferenceDate addedAt;
    // Absent until the engine has planned them.
    std::optional<QList<DownloadSegment>> segments;
    std::optional<QString> groupId;
    std::optional<QString> groupName;
    // Path inside the downloaded folder; absent for single files and placeholders.
    std::optional<QString> relativePath;
    // The name is provisional: the resolved address's name replaces it when the task starts.
    bool needsNameResolution = false;
    std::optional<QString> expectedSHA1;
    std::optional<SubtitleDownloadSource> subtitleSource;
    // The task's own partial file, which no other unfinished task of the list shares: the
    // destination path with ".part" appended, or with ".1.part", ".2.part" ... while another
    // task's file or one that no task holds takes the plain form. Set (and stored) just before
    // the task makes the file; absent while it has made none, and in tasks stored before it
    // was kept, whose bytes are in the plain form (DownloadPartialFiles::named).
    std::optional<QString> partialPath;
    // The file the task made at partialPath (DownloadPartialFiles::make); absent until it has
    // made one, and in tasks stored before it was kept.
    std::optional<DownloadPartialFileId> partialFileId;

    // When the task first moved data and when it finished: its average speed. Absent in tasks
    // stored before they were kept, and for a task that never ran.
    std::optional<ReferenceDate> startedAt;
    std::optional<ReferenceDate> completedAt;
    // Only in a stored record whose counts run ahead of the synced bytes (the store resolves
    // it when it loads the record); never in the engine's list.
    std::optional<DownloadSyncedProgress> synced;

    bool operator==(const DownloadTaskState &) const = default;

    // The id begins with the placeholder prefix, a group is set and no relative path.
    bool isFolderPlaceholder() const;
    // Where the task's bytes go until it is finished.
    QString partialFilePath() const;
    // receivedBytes / totalBytes; 0 while totalBytes is 0 or less.
    double progress() const;
    // totalBytes over the time from startedAt to completedAt; nothing without both or when no
    // time passed.
    std::optional<qint64> averageSpeed() const;

    // The stored JSON document: one object keyed by the field names; optional fields only
    // when present; "addedAt", "startedAt" and "completedAt" in seconds since 2001-01-01 UTC;
    // "needsNameResolution" always; the failure as "errorMessage" (its words when written) and
    // "errorText" (writeKeptText).
    nlohmann::json toJson() const;
    // Requires "id", "fileName", "totalBytes", "receivedBytes", "status" (a raw value),
    // "destinationPath" and "addedAt"; optional keys may be missing or null. Throws
    // JsonDecodingError for a record that does not decode; it is never repaired.
    static DownloadTaskState decode(const nlohmann::json &value);
};

} // namespace czk
