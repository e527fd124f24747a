#pragma once

#include "CoreZarnKit/support/UserText.h"

#include <QString>

#include <optional>

namespace czk {

// What the statistics of every transfer group (the tasks that share a group id) count: the
// members, the members by status and their bytes, the group's name and a failed member's
// message. The engines' group statistics add what only their kind of task has. A plain value.
struct TransferGroupCounts {
    qint64 memberCount = 0;
    qint64 preparingCount = 0;
    qint64 waitingCount = 0;
    qint64 runningCount = 0;
    qint64 pausedCount = 0;
    qint64 completedCount = 0;
    qint64 failedCount = 0;
    qint64 totalBytes = 0;
    qint64 doneBytes = 0;
    // The first group name among the members counted.
    std::optional<QString> groupName;
    // The message of a failed member: the first in list order after a recount, the latest
    // failure between recounts.
    std::optional<UserText> memberError;

    bool operator==(const TransferGroupCounts &) const = default;

    // Adds a delta to the count of a status every kind of task has; false for another status.
    template<typename Status>
    bool adjustShared(Status status, qint64 delta)
    {
        qint64 *count = status == Status::preparing ? &preparingCount
            : status == Status::waiting             ? &waitingCount
            : status == Status::running             ? &runningCount
            : status == Status::paused              ? &pausedCount
            : status == Status::completed           ? &completedCount
            : status == Status::failed              ? &failedCount
                                                    : nullptr;
        if (!count)
            return false;
        *count += delta;
        return true;
    }
};

} // namespace czk
