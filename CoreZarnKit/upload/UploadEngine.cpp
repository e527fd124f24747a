#include "CoreZarnKit/upload/UploadEngine.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "platform/async/Sleep.h"
#include "platform/net/NetworkAccess.h"

#include <QNetworkAccessManager>

#include <algorithm>

// The upload engine's state: construction, the bookkeeping that keeps counters, statistics,
// batch and folder activity current, the waiting queue and the pump, the speed step, the
// debounced save and the settled-folder notices.

namespace czk {

namespace {

// Seconds between speed steps, of the debounced save, and of the fold of live progress.
constexpr double kSpeedTickSeconds = 1.0;
constexpr double kPersistDelaySeconds = 1.0;
constexpr double kLiveSentFlushSeconds = 0.25;
// Room the index and the pending keys have from the start: a folder of the most files an
// upload takes (50,000) goes in without either growing.
constexpr size_t kKeyRoom = 65536;

} // namespace

UploadEngine::UploadEngine(UploadService &uploadService, const QString &storeDirectory,
                           std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_uploadService(uploadService), m_clock(std::move(clock))
{
    computeSHA1 = [](const QString &path, const platform::CancelToken &token) {
        return FileSHA1::hash(path, FileSHA1::kChunkSize, token);
    };
    m_store = std::make_unique<UploadStore>(storeDirectory);
    // Requests are dated and paced by the real clock: the storage checks their date.
    std::shared_ptr<QNetworkAccessManager> session = platform::makeNetworkAccessManager();
    m_oss = std::shared_ptr<OSSUploader>(new OSSUploader(*session, uploadService.client().hosts().objectStorageDomain),
                                         [session](OSSUploader *uploader) { delete uploader; });
    m_tasks = UploadTaskList(m_store->load());
    m_indexById.reserve(kKeyRoom);
    m_pendingKeys.reserve(kKeyRoom);
    rebuildIndex();
    rebuildDerivedState();
    speedTicks(this, m_clock, m_lifetime);
}

UploadEngine::~UploadEngine()
{
    shutdown();
}

void UploadEngine::shutdown()
{
    m_lifetime.cancel();
    for (const auto &token : std::as_const(m_workers))
        token.cancel();
    for (const auto &token : std::as_const(m_pendingSettleTasks))
        token.cancel();
    for (const auto &[id, preparation] : m_groupPreparations) {
        if (preparation->running)
            preparation->running->cancel();
    }
}

bool UploadEngine::isActive(Status status)
{
    return status == Status::preparing || status == Status::waiting || status == Status::hashing
        || status == Status::running;
}

bool UploadEngine::isInFlight(Status status)
{
    return status == Status::hashing || status == Status::running;
}

QString UploadEngine::storageRegion() const
{
    return m_uploadService.client().hosts().objectStorageRegion;
}

// ---- settings and queries

QList<UploadEngineInterface::TaskSummary> UploadEngine::taskSummaries() const
{
    QList<TaskSummary> summaries;
    for (const auto &task : m_tasks)
        summaries.append(TaskSummary{task.id, UploadTaskState::toRaw(task.status), task.groupId, task.targetDirectoryId});
    return summaries;
}

void UploadEngine::setSpeedLimitBytesPerSec(qint64 limit)
{
    m_speedLimitBytesPerSec = limit;
    m_oss->throttle().setLimit(limit);
}

void UploadEngine::setMaxConcurrent(qint64 count)
{
    m_maxConcurrent = count;
    pump();
}

std::optional<UploadTaskState> UploadEngine::task(const QString &id) const
{
    const auto index = indexOfTask(id);
    if (!index)
        return std::nullopt;
    return m_tasks[*index];
}

QSet<QString> UploadEngine::ids(Status status) const
{
    const auto found = m_singleIdsByStatus.find(status);
    return found == m_singleIdsByStatus.end() ? QSet<QString>() : found->second;
}

std::optional<UploadEngine::PendingFailure> UploadEngine::pendingFailure(const QString &id) const
{
    const auto found = m_pendingFailure.constFind(id);
    if (found == m_pendingFailure.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> UploadEngine::uploadPhase(const QString &id) const
{
    const auto found = m_uploadPhase.constFind(id);
    if (found == m_uploadPhase.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<TransferBatchProgress> UploadEngine::groupTotals(const std::optional<QString> &groupId) const
{
    if (!groupId)
        return std::nullopt;
    const auto found = m_groupStats.find(*groupId);
    if (found == m_groupStats.end())
        return std::nullopt;
    return TransferBatchProgress{found->second.doneBytes, found->second.totalBytes};
}

// ---- index and bookkeeping

std::optional<qsizetype> UploadEngine::indexOfTask(const QString &id) const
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

void UploadEngine::rebuildIndex()
{
    m_indexById.clear();
    // Backwards, so that the first position wins when two tasks share an id.
    for (qsizetype i = m_tasks.size() - 1; i >= 0; --i)
        m_indexById.insert_or_assign(m_tasks[i].id, m_tasks.size() - 1 - i);
}

void UploadEngine::updateTask(const QString &id, const std::function<void(UploadTaskState &)> &change)
{
    const auto index = indexOfTask(id);
    if (!index)
        return;
    const UploadTaskState before = m_tasks[*index];
    change(m_tasks.mutableAt(*index));
    const UploadTaskState after = m_tasks[*index];
    if (after.sentBytes != before.sentBytes)
        m_liveSent.remove(id);
    noteTaskChange(before, after);
    emit changed();
    schedulePersist();
}

void UploadEngine::noteTaskChange(const UploadTaskState &from, const UploadTaskState &to)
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
        if (to.status == Status::failed && failureLogger)
            writeFailureRecord(to);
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
        checkGroupFinished(*to.groupId);
    }
}

void UploadEngine::rebuildDerivedState()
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
            scheduleSettle(it.key());
    }
    for (auto it = m_activeByDir.constBegin(); it != m_activeByDir.constEnd(); ++it)
        cancelSettle(it.key());
}

void UploadEngine::addTasksAtFront(QList<UploadTaskState> created)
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

void UploadEngine::countPendingKey(const QString &key, qint32 delta)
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

// ---- folder activity and settled folders

void UploadEngine::incrementActiveDirectory(const QString &directoryId)
{
    if (directoryId.isEmpty())
        return;
    ++m_activeByDir[directoryId];
    cancelSettle(directoryId);
}

void UploadEngine::decrementActiveDirectory(const QString &directoryId)
{
    if (directoryId.isEmpty())
        return;
    const qint64 count = m_activeByDir.value(directoryId);
    if (count >= 2) {
        m_activeByDir[directoryId] = count - 1;
        return;
    }
    m_activeByDir.remove(directoryId);
    scheduleSettle(directoryId);
}

void UploadEngine::cancelSettle(const QString &directoryId)
{
    if (auto pending = m_pendingSettleTasks.take(directoryId); !pending.isCancelled())
        pending.cancel();
}

void UploadEngine::scheduleSettle(const QString &directoryId)
{
    if (directoryId.isEmpty())
        return;
    cancelSettle(directoryId);
    const platform::CancelToken token = m_lifetime.child();
    m_pendingSettleTasks.insert(directoryId, token);
    settleAfterDelay(this, directoryId, double(settleDebounceNanos) / 1e9, m_clock, token);
}

QCoro::Task<void> UploadEngine::settleAfterDelay(QPointer<UploadEngine> self, QString directoryId, double seconds,
                                                 std::shared_ptr<platform::Clock> clock, platform::CancelToken token)
{
    try {
        co_await clock->sleep(seconds, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (!self || token.isCancelled())
        co_return;
    self->m_pendingSettleTasks.remove(directoryId);
    if (self->onDirectorySettled)
        self->onDirectorySettled(directoryId);
}

void UploadEngine::clearDirectorySettling()
{
    for (const auto &token : std::as_const(m_pendingSettleTasks))
        token.cancel();
    m_pendingSettleTasks.clear();
    m_activeByDir.clear();
}

// ---- groups

void UploadEngine::sealGroup(const QString &groupId)
{
    m_sealedGroups.insert(groupId);
    checkGroupFinished(groupId);
}

void UploadEngine::checkGroupFinished(const QString &groupId)
{
    if (!m_sealedGroups.contains(groupId) || m_notifiedGroups.contains(groupId))
        return;
    const auto found = m_groupStats.find(groupId);
    if (found == m_groupStats.end())
        return;
    const UploadGroupStats &stats = found->second;
    const bool finished = stats.memberCount > 0
        && stats.waitingCount + stats.hashingCount + stats.runningCount + stats.pausedCount <= 0
        && stats.completedCount > 0;
    if (!finished)
        return;
    m_notifiedGroups.insert(groupId);
    if (onGroupFinished)
        onGroupFinished(UploadGroupCompletion{groupId, stats.groupName.value_or(groupId), stats.completedCount,
                                              stats.failedCount});
}

// ---- the waiting queue and the pump

void UploadEngine::sortWaitingListIfDirty()
{
    if (!m_waitingListDirty)
        return;
    std::stable_sort(m_waitingList.begin(), m_waitingList.end(),
                     [](const WaitingEntry &a, const WaitingEntry &b) { return a.added > b.added; });
    m_waitingListDirty = false;
}

std::optional<QString> UploadEngine::nextWaitingId()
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

void UploadEngine::pump()
{
    if (m_isTerminating)
        return;
    while (m_activeTotal < m_maxConcurrent) {
        const auto id = nextWaitingId();
        if (!id)
            return;
        if (!indexOfTask(*id))
            continue;
        setStatus(Status::hashing, *id);
        const platform::CancelToken token;
        m_workers.insert(*id, token);
        runWorker(this, *id, token);
    }
}

QCoro::Task<void> UploadEngine::runWorker(QPointer<UploadEngine> self, QString taskId, platform::CancelToken token)
{
    // The run starts at a later turn of the event loop, as work handed to the main thread
    // does; whatever happens to the task meanwhile, the run finds.
    co_await platform::sleepFor(std::chrono::nanoseconds(0));
    if (self)
        co_await self->run(taskId, token);
    if (!self)
        co_return;
    // A run that was cancelled may end after the pump started a new run of the same task.
    if (const auto found = self->m_workers.constFind(taskId); found != self->m_workers.constEnd() && *found == token)
        self->m_workers.erase(found);
    self->pump();
}

void UploadEngine::cancelWorker(const QString &id)
{
    if (const auto found = m_workers.constFind(id); found != m_workers.constEnd())
        found->cancel();
}

// ---- speeds

QCoro::Task<void> UploadEngine::speedTicks(QPointer<UploadEngine> self, std::shared_ptr<platform::Clock> clock,
                                           platform::CancelToken lifetime)
{
    for (;;) {
        try {
            co_await clock->sleep(kSpeedTickSeconds, lifetime);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        if (!self)
            co_return;
        self->tickSpeeds();
    }
}

void UploadEngine::tickSpeeds()
{
    std::map<QString, qint64> totals;
    for (auto it = m_workers.constBegin(); it != m_workers.constEnd(); ++it) {
        const auto index = indexOfTask(it.key());
        if (!index || m_tasks[*index].status != Status::running)
            continue;
        totals[it.key()] = m_liveSent.value(it.key(), m_tasks[*index].sentBytes);
    }
    QSet<QString> groupIds;
    for (const auto &[groupId, stats] : m_groupStats) {
        groupIds.insert(groupId);
        if (stats.waitingCount + stats.hashingCount + stats.runningCount > 0)
            totals[groupId] = stats.doneBytes;
    }
    QMap<QString, qint64> speeds;
    for (const auto &[id, speed] : m_speedTracker.update(totals, now()))
        speeds.insert(id, speed);
    QSet<QString> groupedTaskIds;
    for (auto it = speeds.constBegin(); it != speeds.constEnd(); ++it) {
        if (const auto index = indexOfTask(it.key()); index && m_tasks[*index].groupId)
            groupedTaskIds.insert(it.key());
    }
    const qint64 total = sumSpeeds(speeds, groupIds, groupedTaskIds);
    if (total != m_totalSpeed) {
        m_totalSpeed = total;
        emit totalSpeedChanged();
    }
    if (!speeds.isEmpty() || !m_speeds.isEmpty())
        setSpeeds(std::move(speeds));
}

qint64 UploadEngine::sumSpeeds(const QMap<QString, qint64> &speeds, const QSet<QString> &groupIds,
                               const QSet<QString> &groupedTaskIds)
{
    qint64 total = 0;
    for (auto it = speeds.constBegin(); it != speeds.constEnd(); ++it) {
        if (groupIds.contains(it.key()) || !groupedTaskIds.contains(it.key()))
            total += it.value();
    }
    return total;
}

void UploadEngine::setSpeeds(QMap<QString, qint64> speeds)
{
    m_speeds = std::move(speeds);
    emit speedsChanged();
}

void UploadEngine::removeSpeed(const QString &id)
{
    if (m_speeds.remove(id) > 0)
        emit speedsChanged();
}

// ---- saving

void UploadEngine::schedulePersist()
{
    if (m_persistScheduled)
        return;
    m_persistScheduled = true;
    persistAfterDelay(this, m_persistenceGeneration, m_clock, m_lifetime);
}

QCoro::Task<void> UploadEngine::persistAfterDelay(QPointer<UploadEngine> self, qint64 generation,
                                                  std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(kPersistDelaySeconds, lifetime);
    } catch (const platform::CancellationError &) {
        // An interrupted wait goes straight on; a gone engine saves nothing.
    }
    if (!self || self->m_persistenceGeneration != generation)
        co_return;
    self->m_persistScheduled = false;
    self->flushLiveSent();
    self->m_store->scheduleSave(self->m_tasks.snapshot());
}

void UploadEngine::recordLiveProgress(const QString &id, qint64 sentBytes)
{
    const auto index = indexOfTask(id);
    if (!index || m_tasks[*index].status != Status::running)
        return;
    const UploadTaskState &task = m_tasks[*index];
    const qint64 current = m_liveSent.value(id, task.sentBytes);
    const qint64 next = std::min(std::max(sentBytes, current), task.totalBytes);
    if (next == current)
        return;
    m_liveSent.insert(id, next);
    if (m_sentFlushScheduled)
        return;
    m_sentFlushScheduled = true;
    flushLiveSentAfterDelay(this, m_clock, m_lifetime);
}

QCoro::Task<void> UploadEngine::flushLiveSentAfterDelay(QPointer<UploadEngine> self,
                                                        std::shared_ptr<platform::Clock> clock,
                                                        platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(kLiveSentFlushSeconds, lifetime);
    } catch (const platform::CancellationError &) {
        // A cancelled wait counts as elapsed.
    }
    if (!self)
        co_return;
    self->m_sentFlushScheduled = false;
    self->flushLiveSent();
}

void UploadEngine::flushLiveSent()
{
    if (m_liveSent.isEmpty())
        return;
    emit changed();
    const QHash<QString, qint64> live = m_liveSent;
    for (auto it = live.constBegin(); it != live.constEnd(); ++it) {
        const auto index = indexOfTask(it.key());
        if (!index || m_tasks[*index].status != Status::running || m_tasks[*index].sentBytes >= it.value())
            continue;
        const UploadTaskState before = m_tasks[*index];
        m_tasks.mutableAt(*index).sentBytes = std::min(it.value(), before.totalBytes);
        noteTaskChange(before, m_tasks[*index]);
    }
}

std::function<void(qint64)> UploadEngine::bytesSentReporter(const QString &taskId, qint64 base)
{
    QPointer<UploadEngine> self(this);
    return [self, taskId, base](qint64 sent) {
        if (!self)
            return;
        QMetaObject::invokeMethod(self.data(), [self, taskId, bytes = base + sent] {
            if (self)
                self->recordLiveProgress(taskId, bytes);
        });
    };
}

} // namespace czk
