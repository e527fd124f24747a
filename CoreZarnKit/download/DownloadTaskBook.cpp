#include "CoreZarnKit/download/DownloadTaskBook.h"

#include "CoreZarnKit/download/DownloadEngine.h"

#include <algorithm>

namespace czk {

namespace {

using Status = DownloadTaskState::Status;

void sortLatestFirst(std::vector<DownloadTaskBook::WaitingEntry> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.added > b.added; });
}

} // namespace

DownloadTaskBook::DownloadTaskBook(DownloadEngine &engine, const QString &storeDirectory,
                                   const DownloadEngineDefaults &defaults)
    : m_engine(engine), m_store(std::make_unique<TransferStore>(storeDirectory)),
      m_partSyncs(std::make_shared<PartFileSyncs>(defaults.syncPartFile))
{
}

// ---- the list and its index

std::optional<qsizetype> DownloadTaskBook::taskIndex(const QString &id)
{
    const auto found = m_indexById.constFind(id);
    if (found == m_indexById.constEnd())
        return std::nullopt;
    const qsizetype index = *found;
    if (index >= 0 && index < m_tasks.size() && m_tasks[index].id == id)
        return index;
    DownloadEngine::engineLog().error(QStringLiteral("[taskIndex] 索引错位 id=%{public}s → 重建自愈"), id);
    rebuildIndex();
    const auto again = m_indexById.constFind(id);
    if (again != m_indexById.constEnd() && *again < m_tasks.size() && m_tasks[*again].id == id)
        return *again;
    return std::nullopt;
}

void DownloadTaskBook::rebuildIndex()
{
    m_indexById.clear();
    m_indexById.reserve(m_tasks.size());
    for (qsizetype i = 0; i < m_tasks.size(); ++i)
        if (!m_indexById.contains(m_tasks[i].id))
            m_indexById.insert(m_tasks[i].id, i);
}

std::optional<DownloadTaskState> DownloadTaskBook::task(const QString &id)
{
    const auto index = taskIndex(id);
    if (!index)
        return std::nullopt;
    return m_tasks[*index];
}

QSet<QString> DownloadTaskBook::ids(Status status) const
{
    const auto found = m_singleIdsByStatus.find(status);
    return found == m_singleIdsByStatus.end() ? QSet<QString>() : found->second;
}

std::optional<TransferBatchProgress> DownloadTaskBook::groupBytes(const std::optional<QString> &groupId) const
{
    if (!groupId)
        return std::nullopt;
    const auto found = m_groupStats.find(*groupId);
    if (found == m_groupStats.end())
        return std::nullopt;
    return TransferBatchProgress{found->second.doneBytes, found->second.totalBytes};
}

TransferBatchSample DownloadTaskBook::groupStatsEntry(const DownloadTaskState &task) const
{
    const bool placeholder = task.isFolderPlaceholder();
    return TransferBatchSample{task.id, DownloadEngine::isActiveWorkStatus(task.status),
                               placeholder ? 0 : task.totalBytes, placeholder ? 0 : task.receivedBytes, task.groupId};
}

// ---- the views beside it

void DownloadTaskBook::recomputeAggregates()
{
    std::map<QString, DownloadGroupStats> groups;
    QStringList singles;
    std::map<Status, QSet<QString>> byStatus;
    qint64 running = 0, pending = 0, active = 0, waiting = 0;
    std::vector<WaitingEntry> waitingList;
    TransferBatchAggregator batch;

    for (const DownloadTaskState &task : std::as_const(m_tasks)) {
        const bool activeWork = DownloadEngine::isActiveWorkStatus(task.status);
        if (task.status == Status::running)
            ++running;
        if (DownloadEngine::isUnfinishedStatus(task.status))
            ++pending;
        if (activeWork)
            ++active;
        if (task.groupId) {
            if (m_batch.memberGroupIds.contains(*task.groupId) || activeWork)
                batch.memberGroupIds.insert(*task.groupId);
        } else if (m_batch.memberIds.contains(task.id) || activeWork) {
            batch.memberIds.insert(task.id);
            batch.progress.totalBytes += task.totalBytes;
            batch.progress.doneBytes += task.receivedBytes;
        }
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
    for (const QString &groupId : std::as_const(batch.memberGroupIds)) {
        if (const auto found = m_groupStats.find(groupId); found != m_groupStats.end()) {
            batch.progress.doneBytes += found->second.doneBytes;
            batch.progress.totalBytes += found->second.totalBytes;
        }
    }
    m_batch = active == 0 ? TransferBatchAggregator() : std::move(batch);
    sortLatestFirst(waitingList);
    m_waitingList = std::move(waitingList);
    m_waitingListDirty = false;
}

void DownloadTaskBook::sortWaitingListIfDirty()
{
    if (!m_waitingListDirty)
        return;
    sortLatestFirst(m_waitingList);
    m_waitingListDirty = false;
}

void DownloadTaskBook::noteTaskChange(const DownloadTaskState &from, const DownloadTaskState &to)
{
    const QString &id = to.id;
    if (from.status != to.status) {
        if (to.status == Status::failed && m_engine.m_failureLogger)
            m_engine.writeFailureRecord(to);
        if (from.status == Status::running)
            --m_runningTotal;
        if (to.status == Status::running)
            ++m_runningTotal;
        if (DownloadEngine::isUnfinishedStatus(from.status) != DownloadEngine::isUnfinishedStatus(to.status))
            m_pendingTotal += DownloadEngine::isUnfinishedStatus(to.status) ? 1 : -1;
        if (DownloadEngine::isActiveWorkStatus(from.status) != DownloadEngine::isActiveWorkStatus(to.status))
            m_activeWorkTotal += DownloadEngine::isActiveWorkStatus(to.status) ? 1 : -1;
        if (!to.isFolderPlaceholder()) {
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
    m_batch.add(groupStatsEntry(to), groupStatsEntry(from), groupBytes(to.groupId));
    if (m_activeWorkTotal == 0)
        m_batch = TransferBatchAggregator();
    if (to.groupId) {
        if (auto found = m_groupStats.find(*to.groupId); found != m_groupStats.end())
            found->second.apply(from, to);
        m_engine.notifyGroupFinishedIfNeeded(*to.groupId);
    }
}

std::optional<QString> DownloadTaskBook::nextWaitingId()
{
    for (int pass = 0; pass < 2; ++pass) {
        sortWaitingListIfDirty();
        while (!m_waitingList.empty()) {
            const WaitingEntry entry = m_waitingList.back();
            m_waitingList.pop_back();
            const auto index = taskIndex(entry.id);
            if (index && m_tasks[*index].status == Status::waiting && !m_tasks[*index].isFolderPlaceholder())
                return entry.id;
        }
        // The list ran dry while the counter still sees waiting tasks: rebuild both once.
        if (m_waitingTotal < 1 || pass > 0)
            break;
        recomputeAggregates();
    }
    return std::nullopt;
}

void DownloadTaskBook::checkCountDrift(const QString &label)
{
    qint64 running = 0, waiting = 0;
    for (const DownloadTaskState &task : std::as_const(m_tasks)) {
        if (task.status == Status::running)
            ++running;
        else if (task.status == Status::waiting && !task.isFolderPlaceholder())
            ++waiting;
    }
    if (running == m_runningTotal && waiting == m_waitingTotal)
        return;
    DownloadEngine::engineLog().error(
        QStringLiteral("[%{public}s] 计数漂移: runningTotal=%ld 实际=%ld, waitingTotal=%ld 实际=%ld → 重建"), label,
        m_runningTotal, running, m_waitingTotal, waiting);
    recomputeAggregates();
}

// ---- changes of one task

void DownloadTaskBook::updateTask(const QString &id, const std::function<void(DownloadTaskState &)> &change)
{
    const auto index = taskIndex(id);
    if (!index)
        return;
    const DownloadTaskState before = m_tasks[*index];
    change(m_tasks[*index]);
    const DownloadTaskState after = m_tasks[*index];
    noteTaskChange(before, after);
    emit m_engine.changed();
    schedulePersist();
}

void DownloadTaskBook::markRunning(const QString &id)
{
    const ReferenceDate at = m_engine.now();
    updateTask(id, [at](DownloadTaskState &task) {
        task.status = Status::running;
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

void DownloadTaskBook::failTask(const QString &id, const QString &message)
{
    updateTask(id, [&](DownloadTaskState &task) {
        task.status = Status::failed;
        task.errorMessage = message;
    });
}

void DownloadTaskBook::failTask(const QString &id, const std::exception &error)
{
    failTask(id, DownloadEngine::errorText(error));
}

void DownloadTaskBook::failTaskWithConnectionError(const QString &id, const std::exception &error)
{
    failTask(id, DownloadEngine::connectionErrorMessage(error));
}

// ---- the store

void DownloadTaskBook::schedulePersist()
{
    if (m_persistScheduled)
        return;
    m_persistScheduled = true;
    m_persistScheduledAt = m_engine.now();
    persistAfterDelay(QPointer<DownloadEngine>(&m_engine), m_persistenceGeneration, ++m_persistTicket, m_engine.m_clock,
                      m_engine.m_lifetime);
}

void DownloadTaskBook::persistNow()
{
    ++m_persistTicket;
    m_persistScheduled = false;
    m_engine.m_transfers.foldLiveProgress();
    m_store->scheduleSave(m_tasks, m_partSyncs);
}

QCoro::Task<void> DownloadTaskBook::persistAfterDelay(QPointer<DownloadEngine> self, qint64 generation, quint64 ticket,
                                                      std::shared_ptr<platform::Clock> clock,
                                                      platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(kPersistDebounce, lifetime);
    } catch (const platform::CancellationError &) {
    }
    if (!self || self->m_book.m_persistenceGeneration != generation || self->m_book.m_persistTicket != ticket)
        co_return;
    self->m_book.persistNow();
}

void DownloadTaskBook::voidPendingSave()
{
    ++m_persistenceGeneration;
    m_persistScheduled = false;
}

void DownloadTaskBook::replaceStore(const QString &directory)
{
    m_store = std::make_unique<TransferStore>(directory);
    m_partSyncs->forgetAll();
}

} // namespace czk
