#pragma once

#include "CoreZarnKit/support/UserText.h"
#include "CoreZarnKit/transfer/ReferenceDate.h"
#include "CoreZarnKit/upload/MultipartResumeState.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// One upload task as the upload engine keeps, publishes and stores it.
struct UploadTaskState {
    enum class Status { preparing, waiting, hashing, running, paused, failed, completed };
    static QString toRaw(Status status);
    // Nothing for any text but the seven raw values (compared exactly).
    static std::optional<Status> statusFromRaw(const QString &raw);
    // Every status but completed and failed.
    static bool isPending(Status status);

    // A fresh UUID in upper-case text form; the store's row key.
    QString id;
    // The source file's last path component.
    QString fileName;
    // The source file made addressable again after a restart: its absolute path as UTF-8.
    // Never absent; empty when none could be made.
    QByteArray sourceBookmark;
    QString sourcePath;
    // The receiving cloud folder's id in decimal text; empty while the remote folder of a
    // folder-upload member does not exist yet.
    QString targetDirectoryId;
    qint64 totalBytes = 0;
    qint64 sentBytes = 0;
    Status status = Status::waiting;
    // Why the task failed, worded when it is read (a task stored by an older version keeps the
    // text it was stored with).
    std::optional<UserText> errorMessage;
    std::optional<QString> pickCode;
    // The multipart upload in progress, when there is one.
    std::optional<MultipartResumeState> resume;
    // Kept finer than a millisecond: the tasks of one intake are a microsecond apart and start
    // in that order.
    ReferenceDate addedAt;
    std::optional<QString> groupId;
    std::optional<QString> groupName;
    // The file's path below the uploaded folder, "/"-separated.
    std::optional<QString> relativePath;
    // The remote path the initialisation carries as "path".
    std::optional<QString> uploadPath;
    // The folder the service reported for an upload with an upload path.
    std::optional<QString> resultCid;
    std::optional<QString> shareId;
    // A request of this task sent its whole body and lost its answer while the drive could not be
    // asked whether it filed the file: the drive may hold it. The next run asks the drive (the
    // task's folder, its name or clash name, its size and SHA-1) before anything is sent, so that
    // a retry never makes a second copy. Stored as "answerLost" only when true.
    bool answerLost = false;

    // When the task first moved data and when it finished: its average speed. Absent in tasks
    // stored before they were kept, and for a task that never ran.
    std::optional<ReferenceDate> startedAt;
    std::optional<ReferenceDate> completedAt;

    bool operator==(const UploadTaskState &) const = default;

    // sentBytes / totalBytes; 0 while totalBytes is 0 or less.
    double progress() const;
    // totalBytes over the time from startedAt to completedAt; nothing without both or when no
    // time passed.
    std::optional<qint64> averageSpeed() const;

    // The stored JSON document: one object keyed by the field names; optional fields only when
    // present; "sourceBookmark" in Base64; "addedAt", "startedAt" and "completedAt" in seconds since
    // 2001-01-01 UTC; the failure as "errorMessage" (its words when written) and "errorText"
    // (writeKeptText).
    nlohmann::json toJson() const;
    // Requires the nine fields that are always written ("status" one of the raw values,
    // "sourceBookmark" valid Base64); optional keys may be missing or null. Throws
    // JsonDecodingError for a record that does not decode; it is never repaired.
    static UploadTaskState decode(const nlohmann::json &value);
};

} // namespace czk

// Every member moves by its bytes (Qt's containers and the standard optional hold no pointer to
// themselves), so a growing queue is moved with realloc rather than task by task.
Q_DECLARE_TYPEINFO(czk::UploadTaskState, Q_RELOCATABLE_TYPE);
