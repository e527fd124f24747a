/*
 * Keeps a folder download's totals current without rescanning its members. Each member is counted
 * in by add, which also settles the fields that depend on the first or earliest member; later
 * changes go through apply as an old and a new state, and only their differences are booked. Each
 * change must reach apply once, with the state last counted as the old one, or the totals drift.
 */
#include "CoreZarnKit/download/DownloadGroupStats.h"

namespace czk {

namespace {

using Status = DownloadTaskState::Status;

std::optional<ReferenceDate> earlier(const std::optional<ReferenceDate> &current, const ReferenceDate &candidate)
{
    if (!current || candidate < *current)
        return candidate;
    return current;
}

} // namespace

void DownloadGroupStats::adjustCount(Status status, qint64 delta)
{
    adjustShared(status, delta);
}

qint64 DownloadGroupStats::relativeDepth(const std::optional<QString> &relativePath)
{
    if (!relativePath)
        return 1;
    // Empty parts are skipped, so "/a//b" gives 2, as "a/b" does.
    return relativePath->split(u'/', Qt::SkipEmptyParts).size();
}

void DownloadGroupStats::add(const DownloadTaskState &task)
{
    ++memberCount;
    adjustCount(task.status, 1);
    minAddedAll = earlier(minAddedAll, task.addedAt);
    if (!groupName)
        groupName = task.groupName;
    // The placeholder is already in memberCount and the status counts, but must return before the
    // real counters and byte sums.
    if (task.isFolderPlaceholder()) {
        if (!placeholderAdded) {
            placeholderError = task.errorMessage;
            placeholderAdded = task.addedAt;
            placeholderDest = task.destinationPath;
        }
        return;
    }
    ++realCount;
    if (task.status == Status::completed)
        ++realCompleted;
    if (task.status == Status::running)
        ++realRunning;
    if (task.status == Status::failed && !memberError)
        memberError = task.errorMessage;
    totalBytes += task.totalBytes;
    doneBytes += task.receivedBytes;
    minAddedReal = earlier(minAddedReal, task.addedAt);
    if (!firstRealDest) {
        firstRealDest = task.destinationPath;
        firstRealRelDepth = relativeDepth(task.relativePath);
    }
}

void DownloadGroupStats::apply(const DownloadTaskState &from, const DownloadTaskState &to)
{
    const bool statusChanged = from.status != to.status;
    if (statusChanged) {
        adjustCount(from.status, -1);
        adjustCount(to.status, 1);
    }
    if (to.isFolderPlaceholder()) {
        placeholderError = to.errorMessage;
        placeholderDest = to.destinationPath;
        return;
    }
    if (statusChanged) {
        if (from.status == Status::completed)
            --realCompleted;
        if (to.status == Status::completed)
            ++realCompleted;
        if (from.status == Status::running)
            --realRunning;
        if (to.status == Status::running)
            ++realRunning;
        // The newest failure replaces the message here, whereas add keeps the first one it meets.
        if (to.status == Status::failed)
            memberError = to.errorMessage;
    }
    // Going from 300 to 500 received bytes adds 200; falling back to 0 then subtracts 500.
    totalBytes += to.totalBytes - from.totalBytes;
    doneBytes += to.receivedBytes - from.receivedBytes;
}

} // namespace czk
