/*
 * Keeps the task list and turns every change of it into a change signal and a delayed save. The
 * single-task methods hand a small edit to updateTask, which finds the task through the index,
 * applies the edit with its bookkeeping, signals and calls schedulePersist. The first change
 * starts a timer; changes made while it runs share its save. The timer holds only a weak link to
 * the book and two numbers, the generation and the ticket, and it saves only if the book still
 * exists and both numbers still match. Saves made sooner, or a voided save, change one of the
 * numbers.
 */
#include "CoreZarnKit/download/DownloadTaskBook.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/async/ThreadContext.h"

#include <utility>

namespace czk {

// The store is built with an observer from saveObserver, which reads m_self, so m_self must stay
// declared before m_store. The observer also captures the current thread's context, so the book
// has to be constructed on the thread where the hooks should run.
DownloadTaskBook::DownloadTaskBook(Hooks hooks, const QString &storeDirectory, const DownloadEngineDefaults &defaults,
                                   std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime)
    : m_hooks(std::move(hooks)), m_clock(std::move(clock)), m_lifetime(std::move(lifetime)),
      m_self(std::make_shared<DownloadTaskBook *>(this)),
      m_store(std::make_unique<TransferStore>(storeDirectory, systemBootId(), saveObserver())),
      m_partSyncs(std::make_shared<PartFileSyncs>(defaults.syncPartFile))
{
}

DownloadTaskBook::~DownloadTaskBook() = default;

TransferBatchSample DownloadTaskBook::sample(const DownloadTaskState &task)
{
    const bool placeholder = task.isFolderPlaceholder();
    return TransferBatchSample{task.id,
                               isActive(task.status),
                               placeholder ? 0 : task.totalBytes,
                               placeholder ? 0 : task.receivedBytes,
                               task.groupId,
                               isSetAside(task.status)};
}

void DownloadTaskBook::staleIndexFound(const QString &id)
{
    KitLog::downloadEngine().error(QStringLiteral("[taskIndex] 索引错位 id=%{public}s → 重建自愈"), id);
}

// ---- the list

void DownloadTaskBook::putAtFront(QList<DownloadTaskState> tasks)
{
    QSet<QString> ids;
    for (const DownloadTaskState &task : std::as_const(tasks))
        ids.insert(task.id);
    // The old entries go before the new ones are put in front; otherwise an id would stand twice
    // in the list and the index could name only one of them.
    m_tasks.removeIf([&](const DownloadTaskState &existing) { return ids.contains(existing.id); });
    m_tasks = tasks + m_tasks;
    // Removing and prepending shift positions, so every stored index is stale here.
    rebuildIndex();
    rebuildDerivedState();
    m_hooks.changed();
    schedulePersist();
}

// ---- the views beside it

void DownloadTaskBook::noteOwnChange(const DownloadTaskState &from, const DownloadTaskState &to)
{
    // Progress updates leave the status alone and stop here. So does a change from failed to
    // failed, which reports no second failure.
    if (from.status == to.status)
        return;
    if (to.status == Status::failed)
        m_hooks.taskFailed(to);
    // Each comparison counts as 0 or 1: waiting to running adds 1 - 0 = 1, running to paused adds
    // 0 - 1 = -1, and waiting to paused adds 0.
    m_runningTotal += qint64(to.status == Status::running) - qint64(from.status == Status::running);
}

void DownloadTaskBook::checkCountDrift(const QString &label)
{
    qint64 running = 0, waiting = 0;
    for (const DownloadTaskState &task : std::as_const(m_tasks)) {
        // Waiting folder placeholders are left out of the recount, as they never enter the queue;
        // counting them would report drift where there is none.
        if (task.status == Status::running)
            ++running;
        else if (task.status == Status::waiting && isQueueable(task))
            ++waiting;
    }
    if (running == m_runningTotal && waiting == m_waitingTotal)
        return;
    KitLog::downloadEngine().error(
        QStringLiteral("[%{public}s] 计数漂移: runningTotal=%ld 实际=%ld, waitingTotal=%ld 实际=%ld → 重建"), label,
        m_runningTotal, running, m_waitingTotal, waiting);
    rebuildDerivedState();
}

// ---- changes of one task

void DownloadTaskBook::updateTask(const QString &id, const std::function<void(DownloadTaskState &)> &change)
{
    const auto index = indexOfTask(id);
    if (!index)
        return;
    changeTask(*index, change);
    m_hooks.changed();
    schedulePersist();
}

void DownloadTaskBook::markRunning(const QString &id)
{
    const ReferenceDate at = m_clock->now();
    updateTask(id, [at](DownloadTaskState &task) {
        task.status = Status::running;
        // A resumed task keeps its first start time, so the average speed also spans its pauses:
        // started at second 100, resumed at 160 and completed at 200, it is measured over 100
        // seconds.
        if (!task.startedAt)
            task.startedAt = at;
    });
}

void DownloadTaskBook::setSegments(const QString &id, const std::optional<QList<DownloadSegment>> &segments)
{
    updateTask(id, [&](DownloadTaskState &task) { task.segments = segments; });
}

void DownloadTaskBook::appendSegment(const QString &id, const DownloadSegment &segment)
{
    updateTask(id, [&](DownloadTaskState &task) {
        if (!task.segments)
            task.segments = QList<DownloadSegment>();
        task.segments->append(segment);
    });
}

void DownloadTaskBook::restartWholeFile(const QString &id, qint64 totalBytes, qint64 received)
{
    updateTask(id, [&](DownloadTaskState &task) {
        // The segment's end is inclusive: a size of 1000 gives 0 to 999. A size below 1 gives the
        // end -1.
        task.segments = QList<DownloadSegment>{{0, 0, totalBytes < 1 ? -1 : totalBytes - 1, received}};
        task.receivedBytes = received;
        task.status = Status::waiting;
    });
}

void DownloadTaskBook::setFinalSize(const QString &id, qint64 size)
{
    updateTask(id, [&](DownloadTaskState &task) {
        task.totalBytes = size;
        task.receivedBytes = size;
    });
}

void DownloadTaskBook::adoptContentLength(const QString &id, qint64 totalBytes, qint64 segmentIndex)
{
    updateTask(id, [&](DownloadTaskState &task) {
        task.totalBytes = totalBytes;
        task.segments = QList<DownloadSegment>{{segmentIndex, 0, totalBytes - 1, 0}};
    });
}

void DownloadTaskBook::collapseToOneSegment(const QString &id, qint64 totalBytes, qint64 received)
{
    updateTask(id, [&](DownloadTaskState &task) {
        // The same single segment as in restartWholeFile, but the status is left alone, so a
        // running task goes on running.
        task.segments = QList<DownloadSegment>{{0, 0, totalBytes < 1 ? -1 : totalBytes - 1, received}};
        task.receivedBytes = received;
    });
}

void DownloadTaskBook::clearSegments(const QString &id)
{
    updateTask(id, [](DownloadTaskState &task) {
        task.segments.reset();
        task.receivedBytes = 0;
    });
}

void DownloadTaskBook::setExpectedSHA1(const QString &id, const std::optional<QString> &sha1)
{
    updateTask(id, [&](DownloadTaskState &task) { task.expectedSHA1 = sha1; });
}

void DownloadTaskBook::failTask(const QString &id, const UserText &message)
{
    // Status and message change in one edit, so the task handed on as failed already carries its
    // reason.
    updateTask(id, [&](DownloadTaskState &task) {
        task.status = Status::failed;
        task.errorMessage = message;
    });
}

void DownloadTaskBook::failTask(const QString &id, const std::exception &error)
{
    failTask(id, DownloadCommon::errorText(error));
}

void DownloadTaskBook::failTaskWithConnectionError(const QString &id, const std::exception &error)
{
    failTask(id, DownloadCommon::connectionErrorMessage(error));
}

// ---- the store

void DownloadTaskBook::schedulePersist()
{
    // The timer is not pushed back by later changes: changes at 0, 0.3 and 0.9 of the delay give
    // one save at its end. Steady progress therefore cannot put the save off forever.
    if (m_persistScheduled)
        return;
    m_persistScheduled = true;
    m_persistScheduledAt = m_clock->now();
    persistAfterDelay(m_self, m_persistenceGeneration, ++m_persistTicket, m_clock, m_lifetime);
}

void DownloadTaskBook::saveNowInPlaceOfPending()
{
    // The sleeping timer still holds the old ticket, say 5 against 6 now, and will do nothing.
    // Clearing the flag lets the next change start a new timer.
    ++m_persistTicket;
    m_persistScheduled = false;
    saveNow();
}

void DownloadTaskBook::persistNow()
{
    // The hook must run before the ticket moves on: if its edits schedule a save, the lines after
    // it void that save, since this one already contains them.
    m_hooks.beforeSave();
    saveNowInPlaceOfPending();
}

QCoro::Task<void> DownloadTaskBook::persistAfterDelay(std::weak_ptr<DownloadTaskBook *> self, qint64 generation,
                                                      quint64 ticket, std::shared_ptr<platform::Clock> clock,
                                                      platform::CancelToken lifetime)
{
    try {
        // A cancelled sleep is swallowed, so when the lifetime ends the pending save is made early
        // instead of being lost, provided the checks below still pass.
        co_await clock->sleep(kPersistDebounce, lifetime);
    } catch (const platform::CancellationError &) {
    }
    const auto book = self.lock();
    if (!book || (*book)->m_persistenceGeneration != generation || (*book)->m_persistTicket != ticket)
        co_return;
    (*book)->persistNow();
}

void DownloadTaskBook::voidPendingSave()
{
    // The timer would write to whichever store is current when it wakes. replaceStore does not
    // stop it, so a pending save of the old list has to be voided before the switch.
    ++m_persistenceGeneration;
    m_persistScheduled = false;
}

void DownloadTaskBook::replaceStore(const QString &directory)
{
    m_store = std::make_unique<TransferStore>(directory, systemBootId(), saveObserver());
    // The object is emptied, not replaced, because others may share it through partSyncsShared.
    m_partSyncs->forgetAll();
}

TransferStore::SaveObserver DownloadTaskBook::saveObserver() const
{
    return [self = std::weak_ptr<DownloadTaskBook *>(m_self), context = platform::currentThreadContext()](
               const std::optional<TransferStore::SaveFailure> &failure) {
        // The link is locked inside the posted call, on the book's own thread, so the book cannot
        // be destroyed there between the check and the hook. Of the hooks, only this one may be
        // left unset.
        platform::postTo(context, [self, failure] {
            if (const auto book = self.lock(); book && (*book)->m_hooks.saved)
                (*book)->m_hooks.saved(failure);
        });
    };
}

} // namespace czk
