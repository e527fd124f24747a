#pragma once

#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/transfer/ReferenceDate.h"

#include <QString>

#include <optional>

namespace czk {

// The counters of one folder download (the tasks that share a group id), kept by the download
// engine so that the transfer screens need not scan its task list. The folder placeholder is a
// member but not a real member. A plain value.
struct DownloadGroupStats {
    qint64 memberCount = 0;
    qint64 preparingCount = 0;
    qint64 waitingCount = 0;
    qint64 runningCount = 0;
    qint64 pausedCount = 0;
    qint64 completedCount = 0;
    qint64 failedCount = 0;
    qint64 realCount = 0;
    qint64 realCompleted = 0;
    qint64 realRunning = 0;
    // Sums over the real members.
    qint64 totalBytes = 0;
    qint64 doneBytes = 0;
    std::optional<ReferenceDate> minAddedReal;
    std::optional<ReferenceDate> minAddedAll;
    // The first group name among the members counted.
    std::optional<QString> groupName;
    std::optional<QString> firstRealDest;
    qint64 firstRealRelDepth = 1;
    std::optional<QString> placeholderError;
    std::optional<ReferenceDate> placeholderAdded;
    std::optional<QString> placeholderDest;
    // The message of a failed real member: the first in list order after a recount, the
    // latest failure between recounts.
    std::optional<QString> memberError;

    bool operator==(const DownloadGroupStats &) const = default;

    bool hasUnfinishedMembers() const { return preparingCount + waitingCount + runningCount + pausedCount > 0; }
    bool isAllCompleted() const { return memberCount > 0 && memberCount == completedCount; }
    bool isFinished() const { return memberCount > 0 && memberCount == completedCount + failedCount; }

    // Counts one member in.
    void add(const DownloadTaskState &task);
    // Moves the counters of one member from its old to its new state. Membership, dates, the
    // group name and the first real destination change only by a recount.
    void apply(const DownloadTaskState &from, const DownloadTaskState &to);
    void adjustCount(DownloadTaskState::Status status, qint64 delta);

    // Non-empty "/"-separated components of a relative path; 1 without one.
    static qint64 relativeDepth(const std::optional<QString> &relativePath);
};

} // namespace czk
