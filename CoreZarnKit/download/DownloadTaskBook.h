#pragma once

#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadGroupStats.h"
#include "CoreZarnKit/download/DownloadSegment.h"
#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/download/TransferStore.h"
#include "CoreZarnKit/transfer/TransferBatchAggregator.h"
#include "CoreZarnKit/transfer/TransferTaskBook.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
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

// The download engine's task list, newest first, and what is kept beside it: beside what every
// transfer task book keeps (TransferTaskBook), the running count; and the list's per-user store
// with its debounced save. Every change of a task goes through it (updateTask, or changeTask
// for a batch of changes that signals once), with the engine's change signal. Folder
// placeholders wait outside the queue. Main thread; the save's debounce runs on the engine's
// clock and ends with its lifetime.
class DownloadTaskBook final
    : public TransferTaskBook<DownloadTaskBook, DownloadTaskState, QList<DownloadTaskState>, DownloadGroupStats> {
public:
    struct Hooks {
        // The task turned failed; the running count still stands as before the change.
        std::function<void(const DownloadTaskState &task)> taskFailed;
        // The group's statistics took the change of one of its members.
        std::function<void(const QString &groupId)> groupChanged;
        // The engine's change signal.
        std::function<void()> changed;
        // Before a debounced save hands the list over: the live byte counts folded in.
        std::function<void()> beforeSave;
        // What a write of the list in the store came to (nothing: written), on the main
        // thread after the write.
        std::function<void(const std::optional<TransferStore::SaveFailure> &failure)> saved;
    };

    // The debounce of the store saves, and so the longest time progress waits for the store.
    static constexpr double kPersistDebounce = 1.0;

    DownloadTaskBook(Hooks hooks, const QString &storeDirectory, const DownloadEngineDefaults &defaults,
                     std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime);
    ~DownloadTaskBook();
    DownloadTaskBook(const DownloadTaskBook &) = delete;
    DownloadTaskBook &operator=(const DownloadTaskBook &) = delete;

    // Every status but completed and failed.
    static bool isPending(Status status) { return status != Status::completed && status != Status::failed; }
    // Preparing, waiting and running.
    static bool isActive(Status status)
    {
        return status == Status::preparing || status == Status::waiting || status == Status::running;
    }
    static bool isQueueable(const DownloadTaskState &task) { return !task.isFolderPlaceholder(); }
    // A folder placeholder counts no bytes.
    static TransferBatchSample sample(const DownloadTaskState &task);
    // A stale index entry is logged and the index rebuilt; an id the index lacks is not there.
    static constexpr bool kRepairsStaleIndex = true;
    static void staleIndexFound(const QString &id);

    // ---- the list

    // The tasks put in front in their order, in place of any task with one of their ids; every
    // view counted again, the change signal and the debounced save.
    void putAtFront(QList<DownloadTaskState> tasks);

    // ---- the views beside it

    // Counts again when the running and waiting counters drifted from the list.
    void checkCountDrift(const QString &label);
    qint64 runningTotal() const { return m_runningTotal; }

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
    void failTask(const QString &id, const UserText &message);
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
    // The list handed to the store now, in place of the pending debounced save (whose timer
    // then does nothing); the next change schedules one again.
    void saveNowInPlaceOfPending();
    // Finishes once the list is written.
    QCoro::Task<void> saveAndWait() { return m_store->saveAndWait(m_tasks, m_partSyncs); }
    // Finishes once the list is written, as saveNow writes it (no sync of the partial files
    // waited for).
    QCoro::Task<void> writeAndWait() { return m_store->writeAndWait(m_tasks, m_partSyncs); }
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
    friend class TransferTaskBook<DownloadTaskBook, DownloadTaskState, QList<DownloadTaskState>, DownloadGroupStats>;
    friend struct DownloadEngineProbe;

    void noteOwnChange(const DownloadTaskState &from, const DownloadTaskState &to);
    void groupChanged(const QString &groupId) { m_hooks.groupChanged(groupId); }
    void beginRebuild() { m_recountRunning = 0; }
    void countOwn(const DownloadTaskState &task)
    {
        if (task.status == Status::running)
            ++m_recountRunning;
    }
    void endRebuild() { m_runningTotal = m_recountRunning; }

    // Tells the hook `saved` on the book's thread while the book is there.
    TransferStore::SaveObserver saveObserver() const;
    static QCoro::Task<void> persistAfterDelay(std::weak_ptr<DownloadTaskBook *> self, qint64 generation,
                                               quint64 ticket, std::shared_ptr<platform::Clock> clock,
                                               platform::CancelToken lifetime);

    Hooks m_hooks;
    std::shared_ptr<platform::Clock> m_clock;
    platform::CancelToken m_lifetime;
    // What a debounced save wakes to: the book while it is there.
    std::shared_ptr<DownloadTaskBook *> m_self;
    qint64 m_runningTotal = 0;
    qint64 m_recountRunning = 0;

    std::unique_ptr<TransferStore> m_store;
    std::shared_ptr<PartFileSyncs> m_partSyncs;
    bool m_persistScheduled = false;
    qint64 m_persistenceGeneration = 0;
    // Names the pending debounced save: a save made before its timer fires voids the timer.
    quint64 m_persistTicket = 0;
    QDateTime m_persistScheduledAt;
};

} // namespace czk
