#pragma once

#include "CoreZarnKit/transfer/ReferenceDate.h"
#include "CoreZarnKit/transfer/TransferBatchAggregator.h"
#include "CoreZarnKit/transfer/TransferTaskBook.h"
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

// The upload engine's tasks and what it keeps derived from them: beside what every transfer
// task book keeps (TransferTaskBook), the duplicate keys of pending tasks, the counts by status,
// the tasks in flight and the active tasks per target folder. Every change of a task goes
// through changeTask (the engine's updateTask for a change of its own).
//
// What a change means beyond the book (a folder's settle, the failure record, a group's end)
// the engine hears through the hooks, at the point of the change they stand for. Main thread.
class UploadTaskBook final
    : public TransferTaskBook<UploadTaskBook, UploadTaskState, UploadTaskList, UploadGroupStats> {
public:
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

    // Preparing, waiting, hashing and running.
    static bool isActive(Status status);
    static bool isInFlight(Status status);
    static bool isPending(Status status) { return UploadTaskState::isPending(status); }
    static bool isQueueable(const UploadTaskState &) { return true; }
    static TransferBatchSample sample(const UploadTaskState &task)
    {
        return TransferBatchSample{task.id, isActive(task.status), task.totalBytes, task.sentBytes, task.groupId,
                                   isSetAside(task.status)};
    }
    // A stale index entry is answered by a scan of the list.
    static constexpr bool kRepairsStaleIndex = false;
    // The duplicate key of a source path and target: they joined by U+0001.
    static QString duplicateKey(const QString &sourcePath, const QString &targetDirectoryId);

    UploadTaskList::Snapshot snapshot() { return m_tasks.snapshot(); }

    // Puts new tasks in front of the list, in their order, and accounts them in every
    // statistic as a rebuild would, without going over the tasks already there.
    void addTasksAtFront(QList<UploadTaskState> created);
    void countPendingKey(const QString &key, qint32 delta);
    bool hasPendingKey(const QString &key) const { return m_pendingKeys.contains(key); }

    const UploadActivityCounts &activityCounts() const { return m_activityCounts; }
    const QHash<QString, qint64> &activeByDir() const { return m_activeByDir; }
    // Hashing and running tasks.
    qint64 activeTotal() const { return m_inFlightTotal; }

    // No folder activity: the start over of a store switch.
    void clearActiveDirectories() { m_activeByDir.clear(); }

private:
    friend class TransferTaskBook<UploadTaskBook, UploadTaskState, UploadTaskList, UploadGroupStats>;

    void noteOwnChange(const UploadTaskState &from, const UploadTaskState &to);
    void groupChanged(const QString &groupId) { m_hooks.groupChanged(groupId); }
    void beginRebuild();
    void countOwn(const UploadTaskState &task);
    void endRebuild();

    void incrementActiveDirectory(const QString &directoryId);
    void decrementActiveDirectory(const QString &directoryId);

    Hooks m_hooks;
    UploadActivityCounts m_activityCounts;
    // Pending tasks (preparing, waiting, hashing, running, paused) by duplicateKey, for the
    // intake's duplicate check.
    using PendingKeys = std::unordered_map<QString, qint32, KeyHash>;
    PendingKeys m_pendingKeys;
    qint64 m_inFlightTotal = 0;
    QHash<QString, qint64> m_activeByDir;
    // What a recount gathers before it replaces the above.
    struct Recount {
        UploadActivityCounts activity;
        qint64 inFlight = 0;
        QHash<QString, qint64> activeByDir;
    };
    Recount m_recount;
};

} // namespace czk
