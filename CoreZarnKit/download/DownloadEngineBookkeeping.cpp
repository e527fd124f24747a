// The download engine's derived views and how every task change keeps them current: the
// full recount, the per-change bookkeeping with its failure record, the task mutators and
// failure marking, stopping a task's transfers, group completion, the debounced save and
// termination, and speed sampling.
#include "CoreZarnKit/download/DownloadEngine.h"

#include "CoreZarnKit/download/DownloadPaths.h"

namespace czk {

namespace {

// Seconds between two speed measurements.

using Status = DownloadTaskState::Status;

// Entries with equal times keep the order they already had, because the sort is stable, so
// repeated sorts never shuffle them.
void sortLatestFirst(std::vector<DownloadEngine::WaitingEntry> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.added > b.added; });
}

// Removes the value kept under the key and answers it, when there is one.
template<typename Value>
std::optional<Value> takeEntry(QHash<QString, Value> &map, const QString &key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return std::nullopt;
    // The value is moved out before the erase, since erasing destroys the stored value and leaves
    // found unusable.
    std::optional<Value> value(std::move(*found));
    map.erase(found);
    return value;
}

} // namespace

// ---- full recount

void DownloadEngine::recomputeAggregates()
{
    // Everything is built in locals and moved into the members after the loop. m_batch above all
    // must keep its old value until then, because the loop reads its membership to decide who
    // stays in the new batch.
    std::map<QString, DownloadGroupStats> groups;
    QStringList singles;
    std::map<Status, QSet<QString>> byStatus;
    qint64 running = 0, pending = 0, active = 0, waiting = 0;
    std::vector<WaitingEntry> waitingList;
    TransferBatchAggregator batch;

    for (const DownloadTaskState &task : std::as_const(m_tasks)) {
        const bool activeWork = isActiveWorkStatus(task.status);
        if (task.status == Status::running)
            ++running;
        if (isUnfinishedStatus(task.status))
            ++pending;
        if (activeWork)
            ++active;
        // Batch membership sticks, for groups and single tasks alike: a member that is no longer
        // active still counts while other work goes on. With member A done at 100 of 100 bytes and
        // B running at 50 of 300, the batch stands at 150 of 400. Without the membership test A
        // would drop out and progress would fall back to 50 of 300.
        if (task.groupId) {
            if (m_batch.memberGroupIds.contains(*task.groupId) || activeWork)
                batch.memberGroupIds.insert(*task.groupId);
        } else if (m_batch.memberIds.contains(task.id) || activeWork) {
            batch.memberIds.insert(task.id);
            batch.progress.totalBytes += task.totalBytes;
            batch.progress.doneBytes += task.receivedBytes;
        }
        // Folder placeholders stay out of the waiting count and list, here and in noteTaskChange,
        // although the running, pending and active totals do count them when their status fits.
        if (task.status == Status::waiting && !task.isFolderPlaceholder()) {
            ++waiting;
            waitingList.push_back({task.addedAt, task.id});
        }
        if (task.groupId) {
            groups[*task.groupId].add(task);
        } else {
            singles << task.id;
            byStatus[task.status].insert(task.id);
        }
    }
    m_groupStats = std::move(groups);
    m_singleIds = std::move(singles);
    m_singleIdsByStatus = std::move(byStatus);
    m_runningTotal = running;
    m_waitingTotal = waiting;
    m_pendingTotal = pending;
    m_activeWorkTotal = active;
    // Group bytes can be added only now, because a group's stats are complete only once the loop
    // has seen its last member. The group enters with its whole totals, not just those of its
    // active members.
    for (const QString &groupId : std::as_const(batch.memberGroupIds)) {
        if (const auto found = m_groupStats.find(groupId); found != m_groupStats.end()) {
            batch.progress.doneBytes += found->second.doneBytes;
            batch.progress.totalBytes += found->second.totalBytes;
        }
    }
    // With no active work the batch is over, so the next transfer starts a fresh one instead of
    // adding to bytes already finished.
    m_batch = active == 0 ? TransferBatchAggregator() : std::move(batch);
    sortLatestFirst(waitingList);
    m_waitingList = std::move(waitingList);
    m_waitingListDirty = false;
}

void DownloadEngine::sortWaitingListIfDirty()
{
    // Adding an entry only sets the flag, so many tasks going back to waiting cost one sort, made
    // when the order is next needed.
    if (!m_waitingListDirty)
        return;
    sortLatestFirst(m_waitingList);
    m_waitingListDirty = false;
}

void DownloadEngine::notifyGroupFinishedIfNeeded(const QString &groupId)
{
    if (!m_sealedGroups.contains(groupId) || m_notifiedGroups.contains(groupId))
        return;
    const auto found = m_groupStats.find(groupId);
    if (found == m_groupStats.end())
        return;
    const DownloadGroupStats &stats = found->second;
    // A group with realCount 3 and realCompleted 0 is not announced even when no member is
    // unfinished: at least one real member must have completed.
    if (stats.realCount <= 0 || stats.hasUnfinishedMembers() || stats.realCompleted <= 0)
        return;
    // Marked before the callback runs, so a task change made inside the callback cannot announce
    // the group a second time.
    m_notifiedGroups.insert(groupId);
    if (m_onGroupFinished)
        m_onGroupFinished(DownloadGroupCompletion{groupId, stats.groupName.value_or(groupId),
                                                  stats.firstRealDest.value_or(QString()), stats.firstRealRelDepth});
    m_speeds.forgetGroup(groupId);
}

// ---- per-change bookkeeping

void DownloadEngine::writeFailureRecord(const DownloadTaskState &task)
{
    // These notes are taken, not just read, so a later failure of the same task does not inherit
    // them. The pending failure has to be set before the task is marked failed, because that
    // status change is what leads here.
    const auto pending = m_failures.takePendingFailure(task.id);
    const auto startedAt = takeEntry(m_taskStartedAt, task.id);
    const QStringList trace = m_failures.takeRetryTrace(task.id);
    const auto traceTotal = m_failures.takeRetryTraceTotal(task.id);
    const QDateTime stamp = now();

    TransferFailure record = failureRecordBase(task);
    // A failure without a pending entry is still logged, with phase and category as unknown and
    // the pending fields below left as failureRecordBase made them.
    record.phase = pending && pending->phase ? *pending->phase : QStringLiteral("unknown");
    record.category = pending && pending->category ? *pending->category : QStringLiteral("unknown");
    record.error = task.errorMessage.value_or(localized(QStringLiteral("未知错误")));
    if (startedAt)
        record.elapsedMs = startedAt->msecsTo(stamp);
    if (!trace.isEmpty())
        record.trace = trace;
    if (pending) {
        record.attempt = pending->attempt;
        record.code = pending->code;
        record.underlying = pending->underlying;
        record.endpoint = pending->endpoint;
        record.segIndex = pending->segIndex;
        record.segRange = pending->segRange;
        record.httpOrigin = pending->httpOrigin;
        record.httpBody = pending->httpBody;
        record.redirects = pending->redirects;
        record.cookieCount = pending->cookieCount;
        record.cookieBytes = pending->cookieBytes;
        record.urlAgeMs = pending->urlAgeMs;
        record.expiresInMs = pending->expiresInMs;
        record.requestRange = pending->requestRange;
    }
    // The pending failure's own count wins; the total from the retry trace stands in when there is
    // none.
    record.retryCount = pending && pending->retryCount ? pending->retryCount : traceTotal;
    m_failureLogger->log(record, stamp);
}

// Moves the counts by the difference between two states instead of scanning m_tasks.
// recomputeAggregates derives the same views from nothing, so a new rule for what counts has to go
// into both. A change must leave id and groupId alone, because the single and group views take
// them from the new state only.
void DownloadEngine::noteTaskChange(const DownloadTaskState &from, const DownloadTaskState &to)
{
    const QString &id = to.id;
    // Changes to bytes or segments skip this block, and failing a task that has already failed
    // neither logs again nor moves a count.
    if (from.status != to.status) {
        if (to.status == Status::failed && m_failureLogger)
            writeFailureRecord(to);
        if (from.status == Status::running)
            --m_runningTotal;
        if (to.status == Status::running)
            ++m_runningTotal;
        if (isUnfinishedStatus(from.status) != isUnfinishedStatus(to.status))
            m_pendingTotal += isUnfinishedStatus(to.status) ? 1 : -1;
        if (isActiveWorkStatus(from.status) != isActiveWorkStatus(to.status))
            m_activeWorkTotal += isActiveWorkStatus(to.status) ? 1 : -1;
        if (!to.isFolderPlaceholder()) {
            // Only the count goes down. The entry stays in m_waitingList, so until the next full
            // recount the list can hold ids that no longer wait, or one id twice.
            if (from.status == Status::waiting)
                --m_waitingTotal;
            if (to.status == Status::waiting) {
                ++m_waitingTotal;
                m_waitingList.push_back({to.addedAt, id});
                m_waitingListDirty = true;
            }
        }
        if (!to.groupId) {
            if (auto found = m_singleIdsByStatus.find(from.status); found != m_singleIdsByStatus.end())
                found->second.remove(id);
            m_singleIdsByStatus[to.status].insert(id);
        }
    }
    // Runs on every change, as bytes can move without a new status. m_groupStats still holds the
    // group as it was before this change.
    m_batch.add(groupStatsEntry(to), groupStatsEntry(from), groupBytes(to.groupId));
    if (m_activeWorkTotal == 0)
        m_batch = TransferBatchAggregator();
    if (to.groupId) {
        // The stats take the change before the completion check reads them; the other way round,
        // the last member's finish would be missed.
        if (auto found = m_groupStats.find(*to.groupId); found != m_groupStats.end())
            found->second.apply(from, to);
        notifyGroupFinishedIfNeeded(*to.groupId);
    }
}

// ---- mutators

void DownloadEngine::updateTask(const QString &id, const std::function<void(DownloadTaskState &)> &change)
{
    const auto index = taskIndex(id);
    if (!index)
        return;
    const DownloadTaskState before = m_tasks[*index];
    change(m_tasks[*index]);
    // Both states are copies, because noteTaskChange can run the group callback, and a reference
    // into m_tasks could dangle if that callback altered the list.
    const DownloadTaskState after = m_tasks[*index];
    noteTaskChange(before, after);
    emit changed();
    schedulePersist();
}

void DownloadEngine::markRunning(const QString &id)
{
    updateTask(id, [](DownloadTaskState &task) { task.status = Status::running; });
}

void DownloadEngine::setSegments(const QString &id, const std::optional<QList<DownloadSegment>> &segments)
{
    updateTask(id, [&](DownloadTaskState &task) { task.segments = segments; });
}

void DownloadEngine::appendSegment(const QString &id, const DownloadSegment &segment)
{
    updateTask(id, [&](DownloadTaskState &task) {
        // No list and an empty list are different states of the optional, so the first append has
        // to create the list.
        if (!task.segments)
            task.segments = QList<DownloadSegment>();
        task.segments->append(segment);
    });
}

void DownloadEngine::restartWholeFile(const QString &id, qint64 totalBytes, qint64 received)
{
    updateTask(id, [&](DownloadTaskState &task) {
        // The end offset is inclusive: 1000 bytes give the range 0 to 999, while a size below 1
        // gives -1 as the end.
        task.segments = QList<DownloadSegment>{{0, 0, totalBytes < 1 ? -1 : totalBytes - 1, received}};
        task.receivedBytes = received;
        task.status = Status::waiting;
    });
}

void DownloadEngine::setFinalSize(const QString &id, qint64 size)
{
    updateTask(id, [&](DownloadTaskState &task) {
        task.totalBytes = size;
        task.receivedBytes = size;
    });
}

void DownloadEngine::adoptContentLength(const QString &id, qint64 totalBytes, qint64 segmentIndex)
{
    updateTask(id, [&](DownloadTaskState &task) {
        task.totalBytes = totalBytes;
        // One segment covers the whole length but keeps the caller's index: 1000 bytes with index
        // 2 give {2, 0, 999, 0}.
        task.segments = QList<DownloadSegment>{{segmentIndex, 0, totalBytes - 1, 0}};
    });
}

void DownloadEngine::collapseToOneSegment(const QString &id, qint64 totalBytes, qint64 received)
{
    updateTask(id, [&](DownloadTaskState &task) {
        task.segments = QList<DownloadSegment>{{0, 0, totalBytes < 1 ? -1 : totalBytes - 1, received}};
        task.receivedBytes = received;
    });
}

void DownloadEngine::clearSegments(const QString &id)
{
    updateTask(id, [](DownloadTaskState &task) {
        task.segments.reset();
        task.receivedBytes = 0;
    });
}

void DownloadEngine::setExpectedSHA1(const QString &id, const std::optional<QString> &sha1)
{
    updateTask(id, [&](DownloadTaskState &task) { task.expectedSHA1 = sha1; });
}

void DownloadEngine::failTask(const QString &id, const QString &message)
{
    // Status and message go into one change, because the failure record is written as soon as the
    // change is noted and takes its error from errorMessage.
    updateTask(id, [&](DownloadTaskState &task) {
        task.status = Status::failed;
        task.errorMessage = message;
    });
}

void DownloadEngine::failTask(const QString &id, const std::exception &error)
{
    failTask(id, errorText(error));
}

void DownloadEngine::failTaskWithConnectionError(const QString &id, const std::exception &error)
{
    failTask(id, connectionErrorMessage(error));
}

// ---- persistence and termination

void DownloadEngine::schedulePersist()
{
    // The save already on its way covers this change too, since m_tasks is read when it fires.
    // Later changes do not extend the delay, so a steady stream of updates cannot hold the save
    // off.
    if (m_persistScheduled)
        return;
    m_persistScheduled = true;
    m_persistScheduledAt = now();
    persistAfterDelay(QPointer<DownloadEngine>(this), m_persistenceGeneration, ++m_persistTicket, m_clock,
                      m_lifetime);
}

void DownloadEngine::persistNow()
{
    // The new ticket makes a delayed save that is still asleep lapse when it wakes, as this one
    // replaces it.
    ++m_persistTicket;
    m_persistScheduled = false;
    m_transfers.foldLiveProgress();
    m_store->scheduleSave(m_tasks, m_partSyncs);
}

QCoro::Task<void> DownloadEngine::persistAfterDelay(QPointer<DownloadEngine> self, qint64 generation,
                                                    quint64 ticket, std::shared_ptr<platform::Clock> clock,
                                                    platform::CancelToken lifetime)
{
    try {
        // A cancelled sleep is swallowed and goes on to the checks below, so it ends the wait
        // early rather than dropping the save.
        co_await clock->sleep(kPersistDebounce, lifetime);
    } catch (const platform::CancellationError &) {
    }
    // The engine may be gone after the wait, so self is tested before anything is read through it.
    // An older generation or ticket means that termination or another save has taken over.
    if (!self || self->m_persistenceGeneration != generation || self->m_persistTicket != ticket)
        co_return;
    self->persistNow();
}

QCoro::Task<void> DownloadEngine::prepareForTermination()
{
    if (!m_isTerminating) {
        m_isTerminating = true;
        // Delayed saves from before this point lapse by their generation, and clearing the flag
        // lets the changes made by pause schedule anew.
        ++m_persistenceGeneration;
        m_persistScheduled = false;
        QStringList active;
        for (const DownloadTaskState &task : std::as_const(m_tasks)) {
            if (isActiveWorkStatus(task.status))
                active << task.id;
        }
        pause(active);
    }
    // Outside the guard, so a repeated call pauses nothing again but still waits for a save of the
    // current list.
    co_await m_store->saveAndWait(m_tasks, m_partSyncs);
}

} // namespace czk
