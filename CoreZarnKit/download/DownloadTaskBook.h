#pragma once

#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadGroupStats.h"
#include "CoreZarnKit/download/DownloadSegment.h"
#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/download/TransferStore.h"
#include "CoreZarnKit/transfer/TransferBatchAggregator.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace czk {

class DownloadEngine;

// The download engine's task list, newest first, and what is kept beside it: the index by
// id, the counts by status, the waiting list in the order of adding, the single tasks by
// status, the folder groups' statistics and the batch progress, all kept in step with every
// change of a task; and the list's per-user store with its debounced save. Every change of a
// task goes through it (with the engine's change signal). Main thread; the save's debounce
// runs on the engine's clock and ends with the engine.
class DownloadTaskBook {
public:
    using Status = DownloadTaskState::Status;

    struct WaitingEntry {
        ReferenceDate added;
        QString id;
        bool operator==(const WaitingEntry &) const = default;
    };

    // The debounce of the store saves, and so the longest time progress waits for the store.
    static constexpr double kPersistDebounce = 1.0;

    DownloadTaskBook(DownloadEngine &engine, const QString &storeDirectory, const DownloadEngineDefaults &defaults);

    // ---- the list

    QList<DownloadTaskState> &list() { return m_tasks; }
    const QList<DownloadTaskState> &list() const { return m_tasks; }
    std::optional<DownloadTaskState> task(const QString &id);
    // The position of the id in the list; a stale index is rebuilt once.
    std::optional<qsizetype> taskIndex(const QString &id);
    void rebuildIndex();

    // ---- the views beside it

    // Counts every view again from the list.
    void recomputeAggregates();
    // Keeps the counters, waiting list, per-status sets, batch and group statistics in step
    // with one task's change; writes the failure record when the task enters failed.
    void noteTaskChange(const DownloadTaskState &from, const DownloadTaskState &to);
    void sortWaitingListIfDirty();
    // The next waiting task in the order of adding (taken off the waiting list).
    std::optional<QString> nextWaitingId();
    // Counts again when the running and waiting counters drifted from the list.
    void checkCountDrift(const QString &label);
    QSet<QString> ids(Status status) const;
    const std::map<QString, DownloadGroupStats> &groupStats() const { return m_groupStats; }
    const QStringList &singleIds() const { return m_singleIds; }
    qint64 runningTotal() const { return m_runningTotal; }
    qint64 waitingTotal() const { return m_waitingTotal; }
    qint64 pendingTotal() const { return m_pendingTotal; }
    qint64 activeWorkTotal() const { return m_activeWorkTotal; }
    const TransferBatchAggregator &batch() const { return m_batch; }
    void resetBatch() { m_batch = TransferBatchAggregator(); }
    const std::vector<WaitingEntry> &waitingList() const { return m_waitingList; }
    std::optional<TransferBatchProgress> groupBytes(const std::optional<QString> &groupId) const;
    TransferBatchSample groupStatsEntry(const DownloadTaskState &task) const;

    // ---- changes of one task

    // Changes one task in place with its bookkeeping, change signal and debounced save; an
    // unknown id does nothing.
    void updateTask(const QString &id, const std::function<void(DownloadTaskState &)> &change);
    void markRunning(const QString &id);
    void setSegments(const QString &id, const std::optional<QList<DownloadSegment>> &segments);
    void appendSegment(const QString &id, const DownloadSegment &segment);
    // One waiting segment over the whole file that continues after `received` bytes from 0.
    void restartWholeFile(const QString &id, qint64 totalBytes, qint64 received = 0);
    void setFinalSize(const QString &id, qint64 size);
    void adoptContentLength(const QString &id, qint64 totalBytes, qint64 segmentIndex);
    void collapseToOneSegment(const QString &id, qint64 totalBytes, qint64 received);
    void clearSegments(const QString &id);
    void setExpectedSHA1(const QString &id, const std::optional<QString> &sha1);
    // The only ways a task fails; the caller stores its PendingFailure first.
    void failTask(const QString &id, const QString &message);
    void failTask(const QString &id, const std::exception &error);
    void failTaskWithConnectionError(const QString &id, const std::exception &error);

    // ---- the store

    TransferStore &store() { return *m_store; }
    const QString &storeDirectory() const { return m_store->directory(); }
    // The partial files written since the last save, synced before the save records them.
    PartFileSyncs &partSyncs() { return *m_partSyncs; }
    const std::shared_ptr<PartFileSyncs> &partSyncsShared() const { return m_partSyncs; }
    // The list handed to the store now.
    void saveNow() { m_store->scheduleSave(m_tasks, m_partSyncs); }
    // Finishes once the list is written.
    QCoro::Task<void> saveAndWait() { return m_store->saveAndWait(m_tasks, m_partSyncs); }
    void schedulePersist();
    // The pending debounced save, now: the live counts folded in and the list handed to the
    // store. The timer of that save then does nothing.
    void persistNow();
    // When the pending debounced save was scheduled (its first change).
    const QDateTime &persistScheduledAt() const { return m_persistScheduledAt; }
    // A debounced save already scheduled writes nothing.
    void voidPendingSave();
    // Another user's store (the list is the caller's to load).
    void replaceStore(const QString &directory);

private:
    friend struct DownloadEngineProbe;

    static QCoro::Task<void> persistAfterDelay(QPointer<DownloadEngine> self, qint64 generation, quint64 ticket,
                                               std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime);

    DownloadEngine &m_engine;
    QList<DownloadTaskState> m_tasks;
    QHash<QString, qsizetype> m_indexById;
    std::map<QString, DownloadGroupStats> m_groupStats;
    QStringList m_singleIds;
    std::map<Status, QSet<QString>> m_singleIdsByStatus;
    qint64 m_runningTotal = 0;
    qint64 m_waitingTotal = 0;
    qint64 m_pendingTotal = 0;
    qint64 m_activeWorkTotal = 0;
    TransferBatchAggregator m_batch;
    std::vector<WaitingEntry> m_waitingList;
    bool m_waitingListDirty = false;

    std::unique_ptr<TransferStore> m_store;
    std::shared_ptr<PartFileSyncs> m_partSyncs;
    bool m_persistScheduled = false;
    qint64 m_persistenceGeneration = 0;
    // Names the pending debounced save: a save made before its timer fires voids the timer.
    quint64 m_persistTicket = 0;
    QDateTime m_persistScheduledAt;
};

} // namespace czk
