#include "CoreZarnKit/upload/UploadEngine.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"

#include <QFileInfo>
#include <QUuid>

// The upload engine's intake, group activation, task commands, store switch, network
// recovery, quitting, and the failure record a task leaves when it fails.

namespace czk {

namespace {

// The microsecond between the added times of the tasks of one intake.
constexpr double kIntakeStepSeconds = 1e-6;

} // namespace

QString UploadEngine::duplicateKey(const QString &sourcePath, const QString &targetDirectoryId)
{
    return sourcePath + QChar(0x0001) + targetDirectoryId;
}

// ---- intake

UploadEngine::UploadItem UploadEngine::makeItem(const QUrl &url, const QString &targetDirectoryId,
                                                const std::optional<QString> &shareId)
{
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    UploadItem item;
    item.fileURL = url;
    item.targetDirectoryId = targetDirectoryId;
    item.shareId = shareId;
    item.size = info.exists() ? info.size() : 0;
    // A bookmark is the file's absolute path; none for a file that is not there.
    item.bookmark = info.exists() && info.isAbsolute() ? path.toUtf8() : QByteArray();
    return item;
}

QCoro::Task<QList<UploadEngine::UploadItem>> UploadEngine::makeItems(QList<QUrl> urls, QString targetDirectoryId,
                                                                     std::optional<QString> shareId)
{
    co_return co_await runOnThreadPool([urls, targetDirectoryId, shareId] {
        QList<UploadItem> items;
        items.reserve(urls.size());
        for (const QUrl &url : urls)
            items.append(makeItem(url, targetDirectoryId, shareId));
        return items;
    });
}

void UploadEngine::enqueue(const QList<UploadItem> &items, const std::optional<QString> &groupId,
                           const std::optional<QString> &groupName, Status status,
                           const std::optional<QString> &errorMessage)
{
    if (items.isEmpty())
        return;
    if (groupId) {
        m_notifiedGroups.remove(*groupId);
        m_sealedGroups.remove(*groupId);
    }
    // Keys of this batch; the pending tasks' keys the engine keeps current.
    QSet<QString> keys;
    const ReferenceDate start(now());
    QList<UploadTaskState> created;
    created.reserve(items.size());
    for (const UploadItem &item : items) {
        const QString path = item.fileURL.toLocalFile();
        const QString key = duplicateKey(path, item.targetDirectoryId);
        if (m_pendingKeys.contains(key) || keys.contains(key))
            continue;
        keys.insert(key);
        UploadItem complete = item;
        if (!item.bookmark || !item.size) {
            const UploadItem inspected = makeItem(item.fileURL, item.targetDirectoryId, item.shareId);
            complete.bookmark = inspected.bookmark;
            complete.size = inspected.size;
        }
        UploadTaskState task;
        task.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        task.fileName = item.fileURL.fileName();
        task.sourceBookmark = *complete.bookmark;
        task.sourcePath = path;
        task.targetDirectoryId = item.targetDirectoryId;
        task.totalBytes = *complete.size;
        task.status = status;
        task.errorMessage = errorMessage;
        task.addedAt = start.addingSeconds(double(created.size()) * kIntakeStepSeconds);
        task.groupId = groupId;
        task.groupName = groupName;
        task.relativePath = item.relativePath;
        task.uploadPath = item.uploadPath;
        task.shareId = item.shareId;
        created.append(std::move(task));
    }
    if (created.isEmpty())
        return;
    emit changed();
    addTasksAtFront(std::move(created));
    schedulePersist();
    pump();
}

void UploadEngine::enqueueUngrouped(const QList<UploadItem> &items)
{
    enqueue(items, std::nullopt, std::nullopt, Status::waiting);
}

void UploadEngine::enqueueReadyGroupItems(const QList<UploadItem> &items, const QString &groupId,
                                          const QString &groupName)
{
    enqueue(items, groupId, groupName, Status::waiting);
}

void UploadEngine::enqueueGroupItems(const QList<UploadItem> &items, const QString &groupId, const QString &groupName)
{
    enqueue(items, groupId, groupName, Status::preparing);
}

void UploadEngine::enqueueFailedGroupItems(const QList<UploadItem> &items, const QString &groupId,
                                           const QString &groupName, const QString &message)
{
    enqueue(items, groupId, groupName, Status::failed, message);
}

void UploadEngine::enqueue(const QList<QUrl> &urls, const QString &targetDirectoryId,
                           const std::optional<QString> &shareId)
{
    QList<UploadItem> items;
    for (const QUrl &url : urls) {
        UploadItem item;
        item.fileURL = url;
        item.targetDirectoryId = targetDirectoryId;
        item.shareId = shareId;
        items.append(item);
    }
    enqueueUngrouped(items);
}

void UploadEngine::enqueue(const QUrl &url, const QString &targetDirectoryId, const std::optional<QString> &shareId)
{
    enqueue(QList<QUrl>{url}, targetDirectoryId, shareId);
}

// ---- group activation

void UploadEngine::activateGroup(const QString &groupId, const QMap<QString, QString> &targets)
{
    emit changed();
    bool touched = false;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const UploadTaskState before = m_tasks[i];
        if (before.groupId != groupId)
            continue;
        UploadTaskState after = before;
        const auto target = targets.constFind(before.sourcePath);
        if (before.status == Status::preparing) {
            if (target != targets.constEnd()) {
                after.targetDirectoryId = *target;
                after.status = Status::waiting;
                after.errorMessage.reset();
            } else {
                PendingFailure pending;
                pending.phase = QStringLiteral("activate");
                pending.category = QStringLiteral("config");
                m_pendingFailure.insert(before.id, pending);
                after.status = Status::failed;
                after.errorMessage = AppLanguageBundle::localized(QStringLiteral("目标目录缺失"));
            }
        } else if ((before.status == Status::paused || before.status == Status::failed)
                   && before.targetDirectoryId.isEmpty()) {
            if (target != targets.constEnd())
                after.targetDirectoryId = *target;
        } else {
            continue;
        }
        touched = true;
        m_tasks.replace(i, after);
        noteTaskChange(before, after);
    }
    if (!touched)
        return;
    schedulePersist();
    pump();
}

// ---- commands

void UploadEngine::pause(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    flushLiveSent();
    emit changed();
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    QStringList cancelled;
    bool changedAny = false;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const UploadTaskState before = m_tasks[i];
        if (!wanted.contains(before.id) || !isActive(before.status))
            continue;
        UploadTaskState after = before;
        // A completion request in flight runs on: its answer settles the task.
        if (isInFlight(before.status) && !m_completing.contains(before.id))
            cancelled << before.id;
        if (before.status == Status::running) {
            // Back to what the object storage has confirmed.
            after.sentBytes = before.resume ? std::min(recordedPartBytes(*before.resume, before.totalBytes), before.totalBytes)
                                            : 0;
            m_liveSent.remove(before.id);
        }
        if (!before.errorMessage || after.sentBytes != 0) {
            after.status = Status::paused;
            after.errorMessage.reset();
        } else {
            after.status = Status::failed;
        }
        m_tasks.replace(i, after);
        noteTaskChange(before, after);
        changedAny = true;
    }
    if (!changedAny)
        return;
    for (const QString &id : std::as_const(cancelled))
        cancelWorker(id);
    flushLiveSent();
    m_store->scheduleSave(m_tasks.snapshot());
}

void UploadEngine::pauseAll()
{
    QStringList ids;
    for (const UploadTaskState &task : std::as_const(m_tasks)) {
        if (isActive(task.status))
            ids << task.id;
    }
    pause(ids);
}

void UploadEngine::resume(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    for (const QString &id : ids)
        m_networkInterruptedIds.remove(id);
    emit changed();
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    // Per group: whether a failed member was resumed.
    std::map<QString, bool> groups;
    bool changedAny = false;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const UploadTaskState before = m_tasks[i];
        if (!wanted.contains(before.id) || (before.status != Status::paused && before.status != Status::failed))
            continue;
        UploadTaskState after = before;
        if (before.groupId && before.targetDirectoryId.isEmpty()) {
            after.status = Status::preparing;
            after.errorMessage.reset();
        } else {
            after.status = Status::waiting;
        }
        if (before.groupId)
            groups[*before.groupId] = groups[*before.groupId] || before.status == Status::failed;
        m_tasks.replace(i, after);
        noteTaskChange(before, after);
        changedAny = true;
    }
    if (!changedAny)
        return;
    schedulePersist();
    pump();
    for (const auto &[groupId, failedResumed] : groups) {
        const auto found = m_groupPreparations.find(groupId);
        if (found == m_groupPreparations.end())
            continue;
        const std::shared_ptr<GroupPreparation> preparation = found->second;
        if (preparation->running)
            preparation->retryRequested = preparation->retryRequested || failedResumed;
        else
            startPreparation(groupId, preparation);
    }
}

void UploadEngine::resumeAll()
{
    QStringList ids;
    for (const UploadTaskState &task : std::as_const(m_tasks)) {
        if (task.status == Status::paused || task.status == Status::failed)
            ids << task.id;
    }
    resume(ids);
}

void UploadEngine::remove(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    for (const QString &id : ids)
        m_networkInterruptedIds.remove(id);
    emit changed();
    for (const QString &id : ids)
        cancelWorker(id);
    removeTasks([&wanted](const UploadTaskState &task) { return wanted.contains(task.id); });
    for (const QString &id : ids) {
        removeSpeed(id);
        m_liveSent.remove(id);
    }
    flushLiveSent();
    m_store->scheduleSave(m_tasks.snapshot());
    pump();
}

void UploadEngine::clearCompleted()
{
    emit changed();
    removeTasks([](const UploadTaskState &task) { return task.status == Status::completed; });
    flushLiveSent();
    m_store->scheduleSave(m_tasks.snapshot());
}

void UploadEngine::removeTasks(const std::function<bool(const UploadTaskState &)> &shouldRemove)
{
    QSet<QString> groups;
    m_tasks.removeIf([&shouldRemove, &groups](const UploadTaskState &task) {
        if (!shouldRemove(task))
            return false;
        if (task.groupId)
            groups.insert(*task.groupId);
        return true;
    });
    rebuildIndex();
    rebuildDerivedState();
    QSet<QString> emptied;
    for (const QString &groupId : std::as_const(groups)) {
        if (!m_groupStats.count(groupId))
            emptied.insert(groupId);
    }
    dropPreparations(emptied);
}

void UploadEngine::dropPreparations(const std::optional<QSet<QString>> &groupIds)
{
    for (auto it = m_groupPreparations.begin(); it != m_groupPreparations.end();) {
        if (groupIds && !groupIds->contains(it->first)) {
            ++it;
            continue;
        }
        const std::shared_ptr<GroupPreparation> preparation = it->second;
        it = m_groupPreparations.erase(it);
        if (preparation->running)
            preparation->running->cancel();
        preparation->running.reset();
    }
}

// ---- store switch

void UploadEngine::switchStore(const QString &directory)
{
    dropPreparations(std::nullopt);
    flushLiveSent();
    for (auto it = m_workers.constBegin(); it != m_workers.constEnd(); ++it) {
        it->cancel();
        removeSpeed(it.key());
        m_liveSent.remove(it.key());
    }
    m_workers.clear();
    bool pausedAny = false;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        if (isActive(m_tasks[i].status)) {
            m_tasks.mutableAt(i).status = Status::paused;
            pausedAny = true;
        }
    }
    // The store being left keeps its tasks paused, and the changes a pending save would have
    // written (a completion, progress): that save itself no longer writes anywhere.
    if (pausedAny || m_persistScheduled)
        m_store->scheduleSave(m_tasks.snapshot());
    ++m_persistenceGeneration;
    m_persistScheduled = false;
    m_store = std::make_unique<UploadStore>(directory);
    m_tasks = UploadTaskList(m_store->load());
    m_liveSent.clear();
    m_networkInterruptedIds.clear();
    if (!m_speeds.isEmpty())
        setSpeeds({});
    m_speedTracker = SpeedTracker(SpeedTracker::kDefaultWindow);
    clearDirectorySettling();
    m_batch = TransferBatchAggregator{};
    rebuildIndex();
    rebuildDerivedState();
    emit changed();
    pump();
}

// ---- network recovery and quitting

void UploadEngine::resumeAfterNetworkRecovery()
{
    if (m_networkInterruptedIds.isEmpty())
        return;
    QStringList ids;
    for (const UploadTaskState &task : std::as_const(m_tasks)) {
        if (m_networkInterruptedIds.contains(task.id) && task.status == Status::failed)
            ids << task.id;
    }
    m_networkInterruptedIds.clear();
    resume(ids);
}

QCoro::Task<void> UploadEngine::prepareForTermination()
{
    QPointer<UploadEngine> self(this);
    if (!m_isTerminating) {
        m_isTerminating = true;
        dropPreparations(std::nullopt);
        ++m_persistenceGeneration;
        m_persistScheduled = false;
        pauseAll();
    }
    // The store outlives a switch made while this waits: the queue holds what it writes.
    co_await m_store->saveAndWait(m_tasks.snapshot());
    Q_UNUSED(self);
}

// ---- the failure record

void UploadEngine::writeFailureRecord(const UploadTaskState &task)
{
    const std::optional<PendingFailure> pending = m_pendingFailure.contains(task.id)
        ? std::optional<PendingFailure>(m_pendingFailure.take(task.id))
        : std::nullopt;
    const std::optional<QDateTime> startedAt = m_taskStartedAt.contains(task.id)
        ? std::optional<QDateTime>(m_taskStartedAt.take(task.id))
        : std::nullopt;
    const QStringList trace = m_retryTrace.take(task.id);
    m_ossContext.remove(task.id);

    TransferFailure record = pending.value_or(TransferFailure{});
    record.kind = TransferFailure::Kind::upload;
    if (!pending) {
        record.phase = QStringLiteral("unknown");
        record.category = QStringLiteral("unknown");
    }
    record.id = task.id;
    record.fileName = task.fileName;
    record.fileSize = task.totalBytes;
    record.doneBytes = task.sentBytes;
    record.error = task.errorMessage.value_or(AppLanguageBundle::localized(QStringLiteral("未知错误")));
    record.relativePath = task.relativePath;
    record.groupName = task.groupName;
    if (networkReachable)
        record.networkReachable = networkReachable();
    record.concurrency = m_activeTotal;
    const QDateTime at = now();
    if (startedAt)
        record.elapsedMs = at.toMSecsSinceEpoch() - startedAt->toMSecsSinceEpoch();
    if (!trace.isEmpty())
        record.trace = trace;
    failureLogger->log(record, at);
}

} // namespace czk
