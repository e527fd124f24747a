#pragma once

#include "CoreZarnKit/transfer/ReferenceDate.h"
#include "CoreZarnKit/upload/UploadTaskState.h"

#include <QString>

#include <optional>

namespace czk {

// The counters of one group of uploads (a folder upload), as the upload engine keeps them
// under the group id. Read by the transfer screens, the file list and the folder upload.
struct UploadGroupStats {
    qint64 memberCount = 0;
    qint64 preparingCount = 0;
    qint64 waitingCount = 0;
    qint64 hashingCount = 0;
    qint64 runningCount = 0;
    qint64 pausedCount = 0;
    qint64 completedCount = 0;
    qint64 failedCount = 0;
    // Sums of the members' totalBytes and sentBytes.
    qint64 totalBytes = 0;
    qint64 doneBytes = 0;
    std::optional<ReferenceDate> minAdded;
    // Of the first member (in task order) that has one.
    std::optional<QString> groupName;
    // Of the first member accounted.
    std::optional<QString> firstSourcePath;
    // Non-empty "/"-separated parts of that member's relative path; 1 without one.
    qint64 firstRelDepth = 1;
    // An error text of a failed member: a rebuild keeps the first, a change the latest.
    std::optional<QString> memberError;
    // Target folder and share id of the last member accounted that has an upload path.
    std::optional<QString> rootTargetDirectoryId;
    std::optional<QString> rootShareId;

    bool operator==(const UploadGroupStats &) const = default;

    // Adds a delta to the counter of the status.
    void adjust(UploadTaskState::Status status, qint64 delta);
    // Accounts one member, in task order (the full rebuild).
    void add(const UploadTaskState &task);
    // Accounts members that come before every member accounted so far, as `front` accounted
    // them in task order: the result is what the full rebuild gives for the joined order.
    void addInFront(const UploadGroupStats &front);
    // Accounts the change of one member.
    void apply(const UploadTaskState &from, const UploadTaskState &to);
};

} // namespace czk
