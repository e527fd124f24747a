#pragma once

#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/transfer/ReferenceDate.h"
#include "CoreZarnKit/transfer/TransferGroupCounts.h"

#include <QString>

#include <optional>

namespace czk {

// The counters of one folder download (the tasks that share a group id), kept by the download
// engine so that the transfer screens need not scan its task list. The folder placeholder is a
// member but not a real member; the bytes are the real members'. A plain value.
struct DownloadGroupStats : TransferGroupCounts {
    qint64 realCount = 0;
    qint64 realCompleted = 0;
    qint64 realRunning = 0;
    std::optional<ReferenceDate> minAddedReal;
    std::optional<ReferenceDate> minAddedAll;
    std::optional<QString> firstRealDest;
    qint64 firstRealRelDepth = 1;
    std::optional<UserText> placeholderError;
    std::optional<ReferenceDate> placeholderAdded;
    std::optional<QString> placeholderDest;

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
