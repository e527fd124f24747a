/*
 * Keeps one upload group's totals: add() builds them member by member in task order, addInFront()
 * merges the totals of earlier members without a second pass over the later ones, and apply()
 * books one member's change as a difference. Order matters, since it decides which member supplies
 * the source path and which the root folder.
 */
#include "CoreZarnKit/upload/UploadGroupStats.h"

namespace czk {

using Status = UploadTaskState::Status;

void UploadGroupStats::adjust(Status status, qint64 delta)
{
    if (!adjustShared(status, delta) && status == Status::hashing)
        hashingCount += delta;
}

void UploadGroupStats::add(const UploadTaskState &task)
{
    ++memberCount;
    adjust(task.status, 1);
    if (!minAdded || task.addedAt < *minAdded)
        minAdded = task.addedAt;
    if (!groupName)
        groupName = task.groupName;
    totalBytes += task.totalBytes;
    doneBytes += task.sentBytes;
    if (!firstSourcePath) {
        firstSourcePath = task.sourcePath;
        // "a/b/c.txt" gives 3 and "/a//b" gives 2, as empty parts are skipped.
        firstRelDepth = task.relativePath ? task.relativePath->split(u'/', Qt::SkipEmptyParts).size() : 1;
    }
    if (task.uploadPath) {
        rootTargetDirectoryId = task.targetDirectoryId;
        rootShareId = task.shareId;
    }
    if (task.status == Status::failed && !memberError)
        memberError = task.errorMessage;
}

void UploadGroupStats::addInFront(const UploadGroupStats &front)
{
    if (front.memberCount == 0)
        return;
    memberCount += front.memberCount;
    preparingCount += front.preparingCount;
    waitingCount += front.waitingCount;
    hashingCount += front.hashingCount;
    runningCount += front.runningCount;
    pausedCount += front.pausedCount;
    completedCount += front.completedCount;
    failedCount += front.failedCount;
    totalBytes += front.totalBytes;
    doneBytes += front.doneBytes;
    if (front.minAdded && (!minAdded || *front.minAdded < *minAdded))
        minAdded = front.minAdded;
    if (front.groupName)
        groupName = front.groupName;
    // Taken over unconditionally because the front members come first; the early return for an
    // empty front keeps its unset path from wiping this one.
    firstSourcePath = front.firstSourcePath;
    firstRelDepth = front.firstRelDepth;
    // The last member with an upload path stays the last one.
    if (!rootTargetDirectoryId) {
        rootTargetDirectoryId = front.rootTargetDirectoryId;
        rootShareId = front.rootShareId;
    }
    if (front.memberError)
        memberError = front.memberError;
}

void UploadGroupStats::apply(const UploadTaskState &from, const UploadTaskState &to)
{
    if (from.status != to.status) {
        adjust(from.status, -1);
        adjust(to.status, 1);
        if (to.status == Status::failed)
            memberError = to.errorMessage;
    }
    // Only the difference is added: sentBytes going from 300 to 500 adds 200, and a restart from
    // 500 to 0 takes 500 off.
    totalBytes += to.totalBytes - from.totalBytes;
    doneBytes += to.sentBytes - from.sentBytes;
}

} // namespace czk
