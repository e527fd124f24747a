#include "CoreZarnKit/upload/UploadTaskBook.h"

#include <algorithm>
#include <utility>

namespace czk {

namespace {

// Room the index and the pending keys have from the start: a folder of the most files an
// upload takes (50,000) goes in without either growing.
constexpr size_t kKeyRoom = 65536;

} // namespace

UploadTaskBook::UploadTaskBook(Hooks hooks) : m_hooks(std::move(hooks))
{
    m_indexById.reserve(kKeyRoom);
    m_pendingKeys.reserve(kKeyRoom);
}

bool UploadTaskBook::isActive(Status status)
{
    return status == Status::preparing || status == Status::waiting || status == Status::hashing
        || status == Status::running;
}

bool UploadTaskBook::isInFlight(Status status)
{
    return status == Status::hashing || status == Status::running;
}

QString UploadTaskBook::duplicateKey(const QString &sourcePath, const QString &targetDirectoryId)
{
    return sourcePath + QChar(0x0001) + targetDirectoryId;
}

void UploadTaskBook::reset(UploadTaskList tasks)
{
    m_tasks = std::move(tasks);
    rebuildIndex();
}

std::optional<UploadTaskState> UploadTaskBook::task(const QString &id) const
{
    const auto index = indexOfTask(id);
    if (!index)
        return std::nullopt;
    return m_tasks[*index];
}

bool UploadTaskBook::hasStatus(const QString &id, Status status) const
{
    const auto index = indexOfTask(id);
    return index && m_tasks[*index].status == status;
}

QSet<QString> UploadTaskBook::ids(Status status) const
{
    const auto found = m_singleIdsByStatus.find(status);
    return found == m_singleIdsByStatus.end() ? QSet<QString>() : found->second;
}

std::optional<TransferBatchProgress> UploadTaskBook::groupTotals(const std::optional<QString> &groupId) const
{
    if (!groupId)
        return std::nullopt;
    const auto found = m_groupStats.find(*groupId);
    if (found == m_groupStats.end())
        return std::nullopt;
    return TransferBatchProgress{found->second.doneBytes, found->second.totalBytes};
}

// ---- index and bookkeeping

std::optional<qsizetype> UploadTaskBook::indexOfTask(const QString &id) const
{
    if (const auto found = m_indexById.find(id); found != m_indexById.end()) {
        const qsizetype index = m_tasks.size() - 1 - found->second;
        if (index >= 0 && index < m_tasks.size() && m_tasks[index].id == id)
            return index;
    }
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i].id == id)
            return i;
    }
    return std::nullopt;
}

void UploadTaskBook::rebuildIndex()
{
    m_indexById.clear();
    // Backwards, so that the first position wins when two tasks share an id.
    for (qsizetype i = m_tasks.size() - 1; i >= 0; --i)
        m_indexById.insert_or_assign(m_tasks[i].id, m_tasks.size() - 1 - i);
}

void UploadTaskBook::noteTaskChange(const UploadTaskState &from, const UploadTaskState &to)
{
    const bool wasActive = isActive(from.status);
    const bool isNowActive = isActive(to.status);
    // 0: the pending keys.
    const bool wasPending = UploadTaskState::isPending(from.status);
    const bool isNowPending = UploadTaskState::isPending(to.status);
    if (wasPending != isNowPending || from.sourcePath != to.sourcePath
        || from.targetDirectoryId != to.targetDirectoryId) {
        if (wasPending)
            countPendingKey(duplicateKey(from.sourcePath, from.targetDirectoryId), -1);
        if (isNowPending)
            countPendingKey(duplicateKey(to.sourcePath, to.targetDirectoryId), 1);
    }
    // 1: folder activity.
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
    // 2: counters.
    if (from.status != to.status) {
        if (!to.groupId) {
            m_singleIdsByStatus[from.status].remove(to.id);
            m_singleIdsByStatus[to.status].insert(to.id);
        }
        m_activityCounts.adjust(from.status, -1);
        m_activityCounts.adjust(to.status, 1);
        if (to.status == Status::failed)
            m_hooks.taskFailed(to);
        m_activeTotal += qint64(isInFlight(to.status)) - qint64(isInFlight(from.status));
        m_pendingTotal += qint64(UploadTaskState::isPending(to.status)) - qint64(UploadTaskState::isPending(from.status));
        if (from.status == Status::waiting)
            --m_waitingTotal;
        if (to.status == Status::waiting) {
            ++m_waitingTotal;
            m_waitingList.push_back({to.addedAt, to.id});
            m_waitingListDirty = true;
        }
    }
    // 3: the batch, with the group's totals as they stood before this change.
    const auto sample = [](const UploadTaskState &task) {
        return TransferBatchSample{task.id, isActive(task.status), task.totalBytes, task.sentBytes, task.groupId};
    };
    m_batch.add(sample(to), sample(from), groupTotals(to.groupId));
    if (m_activityCounts.total() == 0)
        m_batch = TransferBatchAggregator{};
    // 4: the group.
    if (to.groupId) {
        if (auto found = m_groupStats.find(*to.groupId); found != m_groupStats.end())
            found->second.apply(from, to);
        m_hooks.groupChanged(*to.groupId);
    }
}

void UploadTaskBook::rebuildDerivedState()
{
    std::map<QString, UploadGroupStats> groupStats;
    QStringList singleIds;
    std::map<Status, QSet<QString>> singleIdsByStatus;
    UploadActivityCounts activity;
    qint64 activeTotal = 0;
    qint64 waitingTotal = 0;
    qint64 pendingTotal = 0;
    std::vector<WaitingEntry> waiting;
    QHash<QString, qint64> activeByDir;
    QSet<QString> memberIds;
    QSet<QString> memberGroupIds;
    // Cleared in place: the map keeps its room.
    PendingKeys pendingKeys = std::move(m_pendingKeys);
    pendingKeys.clear();
    TransferBatchProgress sums;
    for (const UploadTaskState &task : std::as_const(m_tasks)) {
        const bool active = isActive(task.status);
        activity.adjust(task.status, 1);
        if (isInFlight(task.status))
            ++activeTotal;
        if (UploadTaskState::isPending(task.status)) {
            ++pendingTotal;
            ++pendingKeys[duplicateKey(task.sourcePath, task.targetDirectoryId)];
        }
        if (task.status == Status::waiting) {
            ++waitingTotal;
            waiting.push_back({task.addedAt, task.id});
        }
        if (task.groupId) {
            if (active || m_batch.memberGroupIds.contains(*task.groupId))
                memberGroupIds.insert(*task.groupId);
            groupStats[*task.groupId].add(task);
        } else {
            if (active || m_batch.memberIds.contains(task.id)) {
                memberIds.insert(task.id);
                sums.totalBytes += task.totalBytes;
                sums.doneBytes += task.sentBytes;
            }
            singleIds << task.id;
            singleIdsByStatus[task.status].insert(task.id);
        }
        if (active && !task.targetDirectoryId.isEmpty())
            ++activeByDir[task.targetDirectoryId];
    }
    m_groupStats = std::move(groupStats);
    m_singleIds = std::move(singleIds);
    m_singleIdsByStatus = std::move(singleIdsByStatus);
    m_activityCounts = activity;
    m_activeTotal = activeTotal;
    m_waitingTotal = waitingTotal;
    m_pendingTotal = pendingTotal;
    m_pendingKeys = std::move(pendingKeys);
    for (const QString &groupId : std::as_const(memberGroupIds)) {
        if (auto found = m_groupStats.find(groupId); found != m_groupStats.end()) {
            sums.totalBytes += found->second.totalBytes;
            sums.doneBytes += found->second.doneBytes;
        }
    }
    if (m_activityCounts.total() == 0)
        m_batch = TransferBatchAggregator{};
    else
        m_batch = TransferBatchAggregator{sums, memberIds, memberGroupIds};
    m_waitingList = std::move(waiting);
    m_waitingListDirty = true;
    sortWaitingListIfDirty();
    const QHash<QString, qint64> before = std::exchange(m_activeByDir, activeByDir);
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
    const auto sample = [](const UploadTaskState &task) {
        return TransferBatchSample{task.id, isActive(task.status), task.totalBytes, task.sentBytes, task.groupId};
    };
    // Group statistics of the new members, in their order, joined in front of the old ones
    // once the batch has taken the new members with the groups' old totals.
    std::map<QString, UploadGroupStats> frontStats;
    QStringList frontSingles;
    for (const UploadTaskState &task : std::as_const(created)) {
        m_activityCounts.adjust(task.status, 1);
        m_activeTotal += qint64(isInFlight(task.status));
        if (UploadTaskState::isPending(task.status)) {
            ++m_pendingTotal;
            countPendingKey(duplicateKey(task.sourcePath, task.targetDirectoryId), 1);
        }
        if (task.status == Status::waiting) {
            ++m_waitingTotal;
            m_waitingList.push_back({task.addedAt, task.id});
            m_waitingListDirty = true;
        }
        TransferBatchSample none{task.id, false, 0, 0, task.groupId};
        m_batch.add(sample(task), none, groupTotals(task.groupId));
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
    for (qsizetype i = frontSingles.size() - 1; i >= 0; --i)
        m_singleIds.prepend(frontSingles[i]);
    // The index counts from the end, so the tasks already there keep their entries.
    const qsizetype size = m_tasks.size() + created.size();
    for (qsizetype i = created.size() - 1; i >= 0; --i) {
        m_indexById.insert_or_assign(created[i].id, size - 1 - i);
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
    m_hooks.directoryActive(directoryId);
}

void UploadTaskBook::decrementActiveDirectory(const QString &directoryId)
{
    if (directoryId.isEmpty())
        return;
    const qint64 count = m_activeByDir.value(directoryId);
    if (count >= 2) {
        m_activeByDir[directoryId] = count - 1;
        return;
    }
    m_activeByDir.remove(directoryId);
    m_hooks.directoryIdle(directoryId);
}

// ---- the waiting queue

void UploadTaskBook::sortWaitingListIfDirty()
{
    if (!m_waitingListDirty)
        return;
    std::stable_sort(m_waitingList.begin(), m_waitingList.end(),
                     [](const WaitingEntry &a, const WaitingEntry &b) { return a.added > b.added; });
    m_waitingListDirty = false;
}

std::optional<QString> UploadTaskBook::nextWaitingId()
{
    sortWaitingListIfDirty();
    bool rebuilt = false;
    for (;;) {
        if (m_waitingList.empty()) {
            if (m_waitingTotal < 1 || rebuilt)
                return std::nullopt;
            rebuildDerivedState();
            rebuilt = true;
            continue;
        }
        const WaitingEntry entry = m_waitingList.back();
        m_waitingList.pop_back();
        if (const auto index = indexOfTask(entry.id); index && m_tasks[*index].status == Status::waiting)
            return entry.id;
    }
}

} // namespace czk
