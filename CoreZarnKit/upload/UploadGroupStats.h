#pragma once

#include "CoreZarnKit/transfer/ReferenceDate.h"
#include "CoreZarnKit/transfer/TransferGroupCounts.h"
#include "CoreZarnKit/upload/UploadTaskState.h"

#include <QString>

#include <optional>

namespace czk {

// The counters of one group of uploads (a folder upload), as the upload engine keeps them
// under the group id; its bytes are the members' totalBytes and sentBytes. Read by the transfer
// screens, the file list and the folder upload.
struct UploadGroupStats : TransferGroupCounts {
    qint64 hashingCount = 0;
    std::optional<ReferenceDate> minAdded;
    // Of the first member accounted.
    std::optional<QString> firstSourcePath;
    // Non-empty "/"-separated parts of that member's relative path; 1 without one.
    qint64 firstRelDepth = 1;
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
