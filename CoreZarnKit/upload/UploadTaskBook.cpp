/*
 * Keeps the upload side's counts in step with the tasks: pending tasks by duplicate key, tasks by
 * status, tasks in flight and active tasks per target folder. A single change goes through
 * noteOwnChange, which applies the difference between the old and the new task. A full recount
 * runs beginRebuild, then countOwn for the tasks, then endRebuild, which swaps the result in. New
 * tasks go through addTasksAtFront. The three ways must arrive at the same totals for the same
 * tasks, so a count added to one has to be added to the others.
 */
#include "CoreZarnKit/upload/UploadTaskBook.h"

#include <algorithm>
#include <utility>

namespace czk {

namespace {

// Room the index and the pending keys have from the start: a folder of the most files an
// upload takes (50,000) goes in without either growing.
constexpr size_t kKeyRoom = 65536;

} // namespace

// The hooks are called without a check, and calling an empty std::function throws
// std::bad_function_call, so the owner has to set all four.
UploadTaskBook::UploadTaskBook(Hooks hooks) : TransferTaskBook(kKeyRoom), m_hooks(std::move(hooks))
{
    m_pendingKeys.reserve(kKeyRoom);
}

// Paused is left out here though it is pending: a paused task keeps its duplicate key but does not
// keep its folder active.
bool UploadTaskBook::isActive(Status status)
{
    return status == Status::preparing || status == Status::waiting || status == Status::hashing
        || status == Status::running;
}

bool UploadTaskBook::isInFlight(Status status)
{
    return status == Status::hashing || status == Status::running;
}

// The separator keeps different pairs apart: "a" with "bc" and "ab" with "c" would otherwise give
// the same key.
QString UploadTaskBook::duplicateKey(const QString &sourcePath, const QString &targetDirectoryId)
{
    return sourcePath + QChar(0x0001) + targetDirectoryId;
}

// ---- what only uploads count

void UploadTaskBook::noteOwnChange(const UploadTaskState &from, const UploadTaskState &to)
{
    // Running to completed, for example, lowers the key, the folder and the in-flight count by one
    // each; waiting to hashing leaves key and folder alone and adds one in flight.
    const bool wasActive = isActive(from.status);
    const bool isNowActive = isActive(to.status);
    // The pending keys.
    const bool wasPending = UploadTaskState::isPending(from.status);
    const bool isNowPending = UploadTaskState::isPending(to.status);
    // A pending task whose path or target changes gives up its old key and takes the new one.
    if (wasPending != isNowPending || from.sourcePath != to.sourcePath
        || from.targetDirectoryId != to.targetDirectoryId) {
        if (wasPending)
            countPendingKey(duplicateKey(from.sourcePath, from.targetDirectoryId), -1);
        if (isNowPending)
            countPendingKey(duplicateKey(to.sourcePath, to.targetDirectoryId), 1);
    }
    // Folder activity.
    if (from.targetDirectoryId == to.targetDirectoryId) {
        if (!wasActive && isNowActive)
            incrementActiveDirectory(to.targetDirectoryId);
        else if (wasActive && !isNowActive)
            decrementActiveDirectory(to.targetDirectoryId);
    } else {
        if (wasActive)
            decrementActiveDirectory(from.targetDirectoryId);
        if (isNowActive)
            incrementActiveDirectory(to.targetDirectoryId);
    }
    if (from.status != to.status) {
        m_activityCounts.adjust(from.status, -1);
        m_activityCounts.adjust(to.status, 1);
        if (to.status == Status::failed)
            m_hooks.taskFailed(to);
        // The difference is 1, 0 or -1; hashing to running gives 0.
        m_inFlightTotal += qint64(isInFlight(to.status)) - qint64(isInFlight(from.status));
    }
}

void UploadTaskBook::beginRebuild()
{
    // m_activeByDir stays as it is until endRebuild, which needs the old folders for comparison.
    m_recount = Recount{};
    // Cleared in place: the map keeps its room.
    m_pendingKeys.clear();
}

void UploadTaskBook::countOwn(const UploadTaskState &task)
{
    m_recount.activity.adjust(task.status, 1);
    if (isInFlight(task.status))
        ++m_recount.inFlight;
    if (UploadTaskState::isPending(task.status))
        ++m_pendingKeys[duplicateKey(task.sourcePath, task.targetDirectoryId)];
    if (isActive(task.status) && !task.targetDirectoryId.isEmpty())
        ++m_recount.activeByDir[task.targetDirectoryId];
}

void UploadTaskBook::endRebuild()
{
    m_activityCounts = m_recount.activity;
    m_inFlightTotal = m_recount.inFlight;
    // With A:2 and B:1 before and B:3 now, A is reported idle and B active. The new totals are in
    // place before the first hook runs.
    const QHash<QString, qint64> before = std::exchange(m_activeByDir, std::move(m_recount.activeByDir));
    m_recount = Recount{};
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (!it.key().isEmpty() && !m_activeByDir.contains(it.key()))
            m_hooks.directoryIdle(it.key());
    }
    for (auto it = m_activeByDir.constBegin(); it != m_activeByDir.constEnd(); ++it)
        m_hooks.directoryActive(it.key());
}

void UploadTaskBook::addTasksAtFront(QList<UploadTaskState> created)
{
    if (created.isEmpty())
        return;
    // Group statistics of the new members, in their order, joined in front of the old ones
    // once the batch has taken the new members with the groups' old totals.
    std::map<QString, UploadGroupStats> frontStats;
    QStringList frontSingles;
    for (const UploadTaskState &task : std::as_const(created)) {
        m_activityCounts.adjust(task.status, 1);
        m_inFlightTotal += qint64(isInFlight(task.status));
        m_activeTotal += qint64(isActive(task.status));
        if (UploadTaskState::isPending(task.status)) {
            ++m_pendingTotal;
            countPendingKey(duplicateKey(task.sourcePath, task.targetDirectoryId), 1);
        }
        if (task.status == Status::waiting) {
            ++m_waitingTotal;
            m_waitingList.push_back({task.addedAt, task.id});
            m_waitingListDirty = true;
        }
        // An inactive sample without bytes stands for the task before it existed, so the batch
        // takes the addition as a change from nothing.
        TransferBatchSample none{task.id, false, 0, 0, task.groupId};
        m_batch.add(sample(task), none, batchGroupTotals(task.groupId));
        if (task.groupId) {
            frontStats[*task.groupId].add(task);
        } else {
            frontSingles << task.id;
            m_singleIdsByStatus[task.status].insert(task.id);
        }
        if (isActive(task.status))
            incrementActiveDirectory(task.targetDirectoryId);
    }
    for (auto &[groupId, front] : frontStats)
        m_groupStats[groupId].addInFront(front);
    for (const UploadTaskState &task : std::as_const(created))
        noteNewTask(task);
    // Prepending from the last to the first keeps the order: for a, b it puts b in front, then a.
    for (qsizetype i = frontSingles.size() - 1; i >= 0; --i)
        m_singleIds.prepend(frontSingles[i]);
    // The index counts from the end, so the tasks already there keep their entries.
    const qsizetype size = m_tasks.size() + created.size();
    // With 3 tasks there and 2 created, size is 5: created[1] gets index 3 and created[0] gets 4.
    // The id is read before the task is moved away.
    for (qsizetype i = created.size() - 1; i >= 0; --i) {
        indexAt(created[i].id, size - 1 - i);
        m_tasks.prepend(std::move(created[i]));
    }
}

void UploadTaskBook::countPendingKey(const QString &key, qint32 delta)
{
    auto found = m_pendingKeys.find(key);
    if (found == m_pendingKeys.end()) {
        if (delta > 0)
            m_pendingKeys.emplace(key, delta);
        return;
    }
    // Several pending tasks may share a key, so it goes only with the last of them. hasPendingKey
    // tests presence alone, so an entry at zero must not stay.
    found->second += delta;
    if (found->second <= 0)
        m_pendingKeys.erase(found);
}

// ---- folder activity

void UploadTaskBook::incrementActiveDirectory(const QString &directoryId)
{
    if (directoryId.isEmpty())
        return;
    ++m_activeByDir[directoryId];
    // Called on every increment, not just when the folder's count leaves zero.
    m_hooks.directoryActive(directoryId);
}

void UploadTaskBook::decrementActiveDirectory(const QString &directoryId)
{
    if (directoryId.isEmpty())
        return;
    // A folder without an entry reads as 0 and ends like a count of 1: removed and reported idle.
    const qint64 count = m_activeByDir.value(directoryId);
    if (count >= 2) {
        m_activeByDir[directoryId] = count - 1;
        return;
    }
    m_activeByDir.remove(directoryId);
    m_hooks.directoryIdle(directoryId);
}

} // namespace czk
