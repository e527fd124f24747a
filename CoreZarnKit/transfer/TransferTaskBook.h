#pragma once

#include "CoreZarnKit/transfer/ReferenceDate.h"
#include "CoreZarnKit/transfer/TransferBatchAggregator.h"
#include "CoreZarnKit/transfer/TransferBatchSample.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace czk {

// A transfer engine's task list and what is kept beside it, the same for downloads and
// uploads: the position of each task by id, the counts of active, pending and waiting tasks,
// the ungrouped ids (in list order and by status), the groups' statistics, the batch progress
// and the waiting queue in the order of adding. Every change of a task goes through
// changeTask, which keeps all of them current without going over the list; rebuildDerivedState
// counts them again from the list.
//
// Kind is the book of one engine, derived from this class; it says what its tasks mean:
//   static bool isActive(Status)          - counts toward the batch (none active: a new batch)
//   static bool isPending(Status)         - unfinished work
//   static bool isQueueable(const Task &) - a waiting task that the queue starts
//   static TransferBatchSample sample(const Task &)
//   static constexpr bool kRepairsStaleIndex - a stale index entry is rebuilt (and
//       staleIndexFound(id) told) rather than answered by a scan; an id the index lacks is then
//       not there
// and keeps what only its engine counts, at the points of a change they stand for:
//   void noteOwnChange(const Task &from, const Task &to) - before the shared counts move
//   void groupChanged(const QString &groupId)            - after the group's statistics did
//   void beginRebuild(), countOwn(const Task &), endRebuild() - around and in a recount
// GroupStats takes add(task) and apply(from, to) and has doneBytes and totalBytes.
//
// List is QList<Task> or a list of its shape with mutableAt(i). Main thread.
template<typename Kind, typename Task, typename List, typename GroupStats>
class TransferTaskBook {
public:
    using Status = typename Task::Status;

    struct WaitingEntry {
        ReferenceDate added;
        QString id;
        bool operator==(const WaitingEntry &) const = default;
    };

    // Paused or failed: work stopped short of its end, whose bytes leave the batch's figure
    // (TransferBatchSample::isSetAside).
    static bool isSetAside(Status status) { return status == Status::paused || status == Status::failed; }

    // ---- the list

    const List &tasks() const { return m_tasks; }
    // Another list in place of the tasks (a load), with its index; the derived state is the
    // caller's to rebuild.
    void reset(List tasks)
    {
        m_tasks = std::move(tasks);
        rebuildIndex();
    }
    // Removes the tasks the test picks; the index and derived state are the caller's to rebuild.
    qsizetype removeIf(const std::function<bool(const Task &)> &shouldRemove)
    {
        return m_tasks.removeIf(shouldRemove);
    }
    // The tasks of a store being left: every active one paused, with no bookkeeping (the next
    // list's recount replaces it). True when any was.
    bool pauseActiveUnnoted()
    {
        bool any = false;
        for (qsizetype i = 0; i < m_tasks.size(); ++i) {
            if (Kind::isActive(m_tasks[i].status)) {
                slot(i).status = Status::paused;
                any = true;
            }
        }
        return any;
    }

    // The position of the task (see kRepairsStaleIndex).
    std::optional<qsizetype> indexOfTask(const QString &id) const
    {
        const auto found = m_indexById.find(id);
        if (found != m_indexById.end()) {
            if (const auto at = positionOf(found->second, id))
                return at;
            if constexpr (Kind::kRepairsStaleIndex) {
                Kind::staleIndexFound(id);
                reindex();
                const auto again = m_indexById.find(id);
                return again == m_indexById.end() ? std::nullopt : positionOf(again->second, id);
            }
        } else if constexpr (Kind::kRepairsStaleIndex) {
            return std::nullopt;
        }
        for (qsizetype i = 0; i < m_tasks.size(); ++i) {
            if (m_tasks[i].id == id)
                return i;
        }
        return std::nullopt;
    }
    std::optional<Task> task(const QString &id) const
    {
        const auto index = indexOfTask(id);
        if (!index)
            return std::nullopt;
        return m_tasks[*index];
    }
    // Whether the task is there in that status.
    bool hasStatus(const QString &id, Status status) const
    {
        const auto index = indexOfTask(id);
        return index && m_tasks[*index].status == status;
    }
    // The first position of an id wins when two tasks share it.
    void rebuildIndex() { reindex(); }

    // ---- the one way a task changes

    // Changes the task at the position in place and moves every count with it; answers the
    // task as it was.
    Task changeTask(qsizetype index, const std::function<void(Task &)> &change)
    {
        Task before = m_tasks[index];
        change(slot(index));
        noteTaskChange(before, m_tasks[index]);
        return before;
    }

    // ---- the views beside it

    // Counts every view again from the list.
    void rebuildDerivedState()
    {
        std::map<QString, GroupStats> groupStats;
        QStringList singleIds;
        std::map<Status, QSet<QString>> singleIdsByStatus;
        qint64 activeTotal = 0;
        qint64 waitingTotal = 0;
        qint64 pendingTotal = 0;
        std::vector<WaitingEntry> waiting;
        QSet<QString> memberIds;
        QSet<QString> memberGroupIds;
        TransferBatchProgress sums;
        std::map<QString, TransferBatchProgress> setAsideByGroup;
        kind().beginRebuild();
        for (const Task &task : std::as_const(m_tasks)) {
            kind().countOwn(task);
            const bool active = Kind::isActive(task.status);
            if (active)
                ++activeTotal;
            if (Kind::isPending(task.status))
                ++pendingTotal;
            if (task.status == Status::waiting && Kind::isQueueable(task)) {
                ++waitingTotal;
                waiting.push_back({task.addedAt, task.id});
            }
            if (task.groupId) {
                if (active || m_batch.memberGroupIds.contains(*task.groupId))
                    memberGroupIds.insert(*task.groupId);
                groupStats[*task.groupId].add(task);
                addSetAside(setAsideByGroup, Kind::sample(task), 1);
            } else {
                if (active || m_batch.memberIds.contains(task.id)) {
                    memberIds.insert(task.id);
                    sums += Kind::sample(task).counted();
                }
                singleIds << task.id;
                singleIdsByStatus[task.status].insert(task.id);
            }
        }
        m_groupStats = std::move(groupStats);
        m_singleIds = std::move(singleIds);
        m_singleIdsByStatus = std::move(singleIdsByStatus);
        m_activeTotal = activeTotal;
        m_waitingTotal = waitingTotal;
        m_pendingTotal = pendingTotal;
        m_setAsideByGroup = std::move(setAsideByGroup);
        for (const QString &groupId : std::as_const(memberGroupIds)) {
            if (const auto counted = batchGroupTotals(groupId))
                sums += *counted;
        }
        if (m_activeTotal == 0)
            m_batch = TransferBatchAggregator{};
        else
            m_batch = TransferBatchAggregator{sums, memberIds, memberGroupIds};
        m_waitingList = std::move(waiting);
        m_waitingListDirty = true;
        sortWaitingListIfDirty();
        kind().endRebuild();
    }

    // The next waiting task in the order of adding (taken off the waiting list). Entries of
    // tasks that no longer wait are dropped; when the list runs dry while the count still sees
    // waiting tasks, the views are counted again once.
    std::optional<QString> nextWaitingId()
    {
        for (int pass = 0; pass < 2; ++pass) {
            sortWaitingListIfDirty();
            while (!m_waitingList.empty()) {
                const WaitingEntry entry = m_waitingList.back();
                m_waitingList.pop_back();
                const auto index = indexOfTask(entry.id);
                if (index && m_tasks[*index].status == Status::waiting && Kind::isQueueable(m_tasks[*index]))
                    return entry.id;
            }
            if (m_waitingTotal < 1 || pass > 0)
                break;
            rebuildDerivedState();
        }
        return std::nullopt;
    }
    void sortWaitingListIfDirty()
    {
        if (!m_waitingListDirty)
            return;
        std::stable_sort(m_waitingList.begin(), m_waitingList.end(),
                         [](const WaitingEntry &a, const WaitingEntry &b) { return a.added > b.added; });
        m_waitingListDirty = false;
    }

    const std::map<QString, GroupStats> &groupStats() const { return m_groupStats; }
    // The group's done and total bytes; nothing without a group or its statistics.
    std::optional<TransferBatchProgress> groupTotals(const std::optional<QString> &groupId) const
    {
        if (!groupId)
            return std::nullopt;
        const auto found = m_groupStats.find(*groupId);
        if (found == m_groupStats.end())
            return std::nullopt;
        return TransferBatchProgress{found->second.doneBytes, found->second.totalBytes};
    }
    // What the group counts in the batch: its bytes but those of its members set aside (paused
    // or failed); nothing without a group or its statistics.
    std::optional<TransferBatchProgress> batchGroupTotals(const std::optional<QString> &groupId) const
    {
        auto totals = groupTotals(groupId);
        if (!totals)
            return std::nullopt;
        if (const auto aside = m_setAsideByGroup.find(*groupId); aside != m_setAsideByGroup.end())
            *totals -= aside->second;
        return totals;
    }
    const QStringList &singleIds() const { return m_singleIds; }
    // Ids of the ungrouped tasks in that status.
    QSet<QString> ids(Status status) const
    {
        const auto found = m_singleIdsByStatus.find(status);
        return found == m_singleIdsByStatus.end() ? QSet<QString>() : found->second;
    }
    // Tasks in an active status.
    qint64 activeWorkTotal() const { return m_activeTotal; }
    // Waiting tasks the queue starts.
    qint64 waitingTotal() const { return m_waitingTotal; }
    qint64 pendingTotal() const { return m_pendingTotal; }
    const TransferBatchAggregator &batch() const { return m_batch; }
    // A new batch: the start over of a store switch.
    void clearBatch() { m_batch = TransferBatchAggregator{}; }
    // Newest first once sorted; the queue takes from the end.
    const std::vector<WaitingEntry> &waitingList() const { return m_waitingList; }

protected:
    struct KeyHash {
        size_t operator()(const QString &key) const { return qHash(key); }
    };
    // The index and the pending keys grow with the queue, and growing must not go over every
    // key again: that stalled the intake of a large folder. The standard map grows by relinking
    // its entries, and keeps each key's hash beside it for a hash function that may throw.
    using Index = std::unordered_map<QString, qsizetype, KeyHash>;

    // `indexRoom`: the ids the index has room for from the start.
    explicit TransferTaskBook(size_t indexRoom = 0) { m_indexById.reserve(indexRoom); }

    // Keeps every count current for one task's change, given its value before and after.
    void noteTaskChange(const Task &from, const Task &to)
    {
        kind().noteOwnChange(from, to);
        if (from.status != to.status) {
            m_pendingTotal += qint64(Kind::isPending(to.status)) - qint64(Kind::isPending(from.status));
            m_activeTotal += qint64(Kind::isActive(to.status)) - qint64(Kind::isActive(from.status));
            if (Kind::isQueueable(to)) {
                if (from.status == Status::waiting)
                    --m_waitingTotal;
                if (to.status == Status::waiting) {
                    ++m_waitingTotal;
                    m_waitingList.push_back({to.addedAt, to.id});
                    m_waitingListDirty = true;
                }
            }
            if (!to.groupId) {
                if (auto found = m_singleIdsByStatus.find(from.status); found != m_singleIdsByStatus.end())
                    found->second.remove(to.id);
                m_singleIdsByStatus[to.status].insert(to.id);
            }
        }
        // The batch takes what the group counted as it stood before this change.
        const TransferBatchSample before = Kind::sample(from);
        const TransferBatchSample after = Kind::sample(to);
        m_batch.add(after, before, batchGroupTotals(to.groupId));
        if (m_activeTotal == 0)
            m_batch = TransferBatchAggregator{};
        if (to.groupId) {
            // Counted under the group of the task as it is now, as its statistics are.
            addSetAside(m_setAsideByGroup, TransferBatchSample{before.id, false, before.totalBytes, before.doneBytes,
                                                               to.groupId, before.isSetAside},
                        -1);
            addSetAside(m_setAsideByGroup, after, 1);
            if (auto found = m_groupStats.find(*to.groupId); found != m_groupStats.end())
                found->second.apply(from, to);
            kind().groupChanged(*to.groupId);
        }
    }

    // Counts (`sign` 1) or uncounts (-1) a grouped task's bytes among its group's set-aside
    // members; a task that is not set aside, or has no group, changes nothing.
    static void addSetAside(std::map<QString, TransferBatchProgress> &byGroup, const TransferBatchSample &sample,
                            qint64 sign)
    {
        if (!sample.groupId || !sample.isSetAside)
            return;
        TransferBatchProgress &aside = byGroup[*sample.groupId];
        aside.totalBytes += sign * sample.totalBytes;
        aside.doneBytes += sign * sample.doneBytes;
        if (aside == TransferBatchProgress{})
            byGroup.erase(*sample.groupId);
    }
    // A new task of the list: its bytes join its group's set-aside ones when it is set aside.
    void noteNewTask(const Task &task) { addSetAside(m_setAsideByGroup, Kind::sample(task), 1); }

    // The index counts positions from the end of the list, so that tasks put in front keep
    // the entries of those already there.
    void indexAt(const QString &id, qsizetype fromEnd) { m_indexById.insert_or_assign(id, fromEnd); }

    List m_tasks;
    std::map<QString, GroupStats> m_groupStats;
    QStringList m_singleIds;
    std::map<Status, QSet<QString>> m_singleIdsByStatus;
    qint64 m_activeTotal = 0;
    qint64 m_waitingTotal = 0;
    qint64 m_pendingTotal = 0;
    TransferBatchAggregator m_batch;
    // Per group, the summed bytes of its members that are set aside (paused or failed), which
    // its statistics count and the batch does not.
    std::map<QString, TransferBatchProgress> m_setAsideByGroup;
    std::vector<WaitingEntry> m_waitingList;
    bool m_waitingListDirty = false;
    // Repaired by lookups where the kind repairs it.
    mutable Index m_indexById;

private:
    Kind &kind() { return static_cast<Kind &>(*this); }

    Task &slot(qsizetype i)
    {
        if constexpr (std::is_same_v<List, QList<Task>>)
            return m_tasks[i];
        else
            return m_tasks.mutableAt(i);
    }

    std::optional<qsizetype> positionOf(qsizetype fromEnd, const QString &id) const
    {
        const qsizetype index = m_tasks.size() - 1 - fromEnd;
        if (index >= 0 && index < m_tasks.size() && m_tasks[index].id == id)
            return index;
        return std::nullopt;
    }

    void reindex() const
    {
        m_indexById.clear();
        // Backwards, so that the first position wins when two tasks share an id.
        for (qsizetype i = m_tasks.size() - 1; i >= 0; --i)
            m_indexById.insert_or_assign(m_tasks[i].id, m_tasks.size() - 1 - i);
    }
};

} // namespace czk
