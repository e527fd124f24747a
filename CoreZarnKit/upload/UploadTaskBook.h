#pragma once

#include "CoreZarnKit/transfer/ReferenceDate.h"
#include "CoreZarnKit/transfer/TransferBatchAggregator.h"
#include "CoreZarnKit/upload/UploadActivityCounts.h"
#include "CoreZarnKit/upload/UploadGroupStats.h"
#include "CoreZarnKit/upload/UploadTaskList.h"
#include "CoreZarnKit/upload/UploadTaskState.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace czk {

// The upload engine's tasks and what it keeps derived from them: the position of each task by
// id, the duplicate keys of pending tasks, the counters, the ungrouped ids by status, per-group
// statistics, the batch progress, the active tasks per target folder and the waiting queue.
// Every change of a task goes through noteTaskChange (its value before and after), which keeps
// all of them current without going over the list; rebuildDerivedState recomputes them.
//
// What a change means beyond the book (a folder's settle, the failure record, a group's end)
// the engine hears through the hooks, at the point of the change they stand for. Main thread.
class UploadTaskBook {
public:
    using Status = UploadTaskState::Status;

    struct WaitingEntry {
        ReferenceDate added;
        QString id;
        bool operator==(const WaitingEntry &) const = default;
    };

    struct Hooks {
        // The folder has active tasks again, or still has them after a rebuild.
        std::function<void(const QString &directoryId)> directoryActive;
        // The folder's last active task is no longer active.
        std::function<void(const QString &directoryId)> directoryIdle;
        // The task turned failed; the in-flight count still stands as before the change.
        std::function<void(const UploadTaskState &task)> taskFailed;
        // The group's statistics took the change of one of its members.
        std::function<void(const QString &groupId)> groupChanged;
    };

    explicit UploadTaskBook(Hooks hooks);

    static bool isActive(Status status);
    static bool isInFlight(Status status);
    // The duplicate key of a source path and target: they joined by U+0001.
    static QString duplicateKey(const QString &sourcePath, const QString &targetDirectoryId);

    const UploadTaskList &tasks() const { return m_tasks; }
    // Another list in place of the tasks (a load), with its index; the derived state is the
    // caller's to rebuild.
    void reset(UploadTaskList tasks);
    // Changing tasks in place; the caller notes each change.
    UploadTaskState &mutableAt(qsizetype i) { return m_tasks.mutableAt(i); }
    void replace(qsizetype i, UploadTaskState task) { m_tasks.replace(i, std::move(task)); }
    // Removes the tasks the test picks; the index and derived state are the caller's to rebuild.
    qsizetype removeIf(const std::function<bool(const UploadTaskState &)> &shouldRemove)
    {
        return m_tasks.removeIf(shouldRemove);
    }
    UploadTaskList::Snapshot snapshot() { return m_tasks.snapshot(); }

    // The position of the task, through the index, else by a scan.
    std::optional<qsizetype> indexOfTask(const QString &id) const;
    std::optional<UploadTaskState> task(const QString &id) const;
    // Whether the task is there in that status.
    bool hasStatus(const QString &id, Status status) const;

    // Keeps counters, statistics, batch, folder activity and the waiting queue current for
    // one change of a task (its value before and after).
    void noteTaskChange(const UploadTaskState &from, const UploadTaskState &to);
    // The index holds each task's distance from the end of the list, which tasks put in front
    // leave as it is.
    void rebuildIndex();
    // Recomputes every statistic from the task list.
    void rebuildDerivedState();
    // Puts new tasks in front of the list, in their order, and accounts them in every
    // statistic as a rebuild would, without going over the tasks already there.
    void addTasksAtFront(QList<UploadTaskState> created);
    void countPendingKey(const QString &key, qint32 delta);
    bool hasPendingKey(const QString &key) const { return m_pendingKeys.contains(key); }
    // The oldest waiting task, taken off the queue; rebuilds once when the queue ran dry while
    // the counter still says tasks wait.
    std::optional<QString> nextWaitingId();

    const std::map<QString, UploadGroupStats> &groupStats() const { return m_groupStats; }
    std::optional<TransferBatchProgress> groupTotals(const std::optional<QString> &groupId) const;
    const QStringList &singleIds() const { return m_singleIds; }
    // Ids of the ungrouped tasks in that status.
    QSet<QString> ids(Status status) const;
    const UploadActivityCounts &activityCounts() const { return m_activityCounts; }
    const QHash<QString, qint64> &activeByDir() const { return m_activeByDir; }
    const TransferBatchAggregator &batch() const { return m_batch; }
    qint64 activeTotal() const { return m_activeTotal; }
    qint64 waitingTotal() const { return m_waitingTotal; }
    qint64 pendingTotal() const { return m_pendingTotal; }
    const std::vector<WaitingEntry> &waitingList() const { return m_waitingList; }

    // A new batch and no folder activity: the start over of a store switch.
    void clearBatch() { m_batch = TransferBatchAggregator{}; }
    void clearActiveDirectories() { m_activeByDir.clear(); }

private:
    void incrementActiveDirectory(const QString &directoryId);
    void decrementActiveDirectory(const QString &directoryId);
    void sortWaitingListIfDirty();

    Hooks m_hooks;
    UploadTaskList m_tasks;
    std::map<QString, UploadGroupStats> m_groupStats;
    QStringList m_singleIds;
    std::map<Status, QSet<QString>> m_singleIdsByStatus;
    UploadActivityCounts m_activityCounts;
    // The index and the pending keys grow with the queue, and growing must not go over every
    // key again: that stalled the intake of a large folder. The standard map grows by relinking
    // its entries, and keeps each key's hash beside it for a hash function that may throw.
    struct KeyHash {
        size_t operator()(const QString &key) const { return qHash(key); }
    };
    std::unordered_map<QString, qsizetype, KeyHash> m_indexById;
    // Pending tasks (preparing, waiting, hashing, running, paused) by duplicateKey, for the
    // intake's duplicate check.
    using PendingKeys = std::unordered_map<QString, qint32, KeyHash>;
    PendingKeys m_pendingKeys;
    qint64 m_activeTotal = 0;
    qint64 m_waitingTotal = 0;
    // Newest first once sorted; the pump takes from the end.
    std::vector<WaitingEntry> m_waitingList;
    bool m_waitingListDirty = false;
    qint64 m_pendingTotal = 0;
    TransferBatchAggregator m_batch;
    QHash<QString, qint64> m_activeByDir;
};

} // namespace czk
