// The download engine's queue: scheduling and the speed limit, adding files, folder groups,
// pause and resume, removal and the per-user store switch.
#include "CoreZarnKit/download/DownloadEngine.h"

#include "CoreZarnKit/download/DownloadPaths.h"
#include "platform/numeric/SaturatingCast.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace czk {

namespace {

using Status = DownloadTaskState::Status;

void removePartialFile(const QString &destinationPath)
{
    QFile::remove(DownloadPaths::partialPath(destinationPath));
}

} // namespace

// ---- scheduling

void DownloadEngine::pump()
{
    if (m_isTerminating)
        return;
    if (m_cdnCircuits.longestCDNCooldown(now())) {
        m_cdnCircuits.scheduleCDNCircuitWake();
        return;
    }
    m_transfers.drainPendingSegmentStarts();
    qint64 started = 0;
    while (m_runningTotal < m_maxConcurrent) {
        const auto id = nextWaitingId();
        if (!id)
            break;
        const auto index = taskIndex(*id);
        if (!index)
            continue;
        startTask(m_tasks[*index]);
        ++started;
    }
    if (started == 0 && m_waitingTotal > 0)
        engineLog().info(QStringLiteral("pump: 未启动任何任务 waiting=%ld running=%ld queued=%ld"), m_waitingTotal,
                         m_runningTotal, qint64(m_waitingList.size()));
}

std::optional<QString> DownloadEngine::nextWaitingId()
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

// ---- adding

bool DownloadEngine::keepsExistingTask(const QString &id)
{
    const auto index = taskIndex(id);
    return index && isUnfinishedStatus(m_tasks[*index].status);
}

void DownloadEngine::insertTask(DownloadTaskState task)
{
    const QString id = task.id;
    m_tasks.removeIf([&](const DownloadTaskState &existing) { return existing.id == id; });
    m_tasks.prepend(std::move(task));
    rebuildIndex();
    recomputeAggregates();
    emit changed();
    schedulePersist();
}

void DownloadEngine::addFile(const QString &id, const QString &fileName, qint64 totalBytes,
                             const QString &destinationDirectory, const std::optional<QString> &groupId,
                             const std::optional<QString> &groupName, const std::optional<QString> &relativePath,
                             const std::optional<QString> &expectedSHA1,
                             const std::optional<SubtitleDownloadSource> &subtitleSource)
{
    if (keepsExistingTask(id))
        return;
    DownloadTaskState task;
    task.id = id;
    task.fileName = fileName;
    task.totalBytes = totalBytes;
    task.status = Status::waiting;
    task.destinationPath = DownloadPaths::join(destinationDirectory, fileName);
    // A new task never continues a partial file an earlier download left at the same path.
    removePartialFile(task.destinationPath);
    task.addedAt = now();
    task.groupId = groupId;
    task.groupName = groupName;
    task.relativePath = relativePath;
    task.expectedSHA1 = expectedSHA1;
    task.subtitleSource = subtitleSource;
    insertTask(std::move(task));
    pump();
}

void DownloadEngine::addResolvedFile(Resolver resolver, const QString &id, const QString &fileName,
                                     qint64 totalBytes, const QString &destinationDirectory,
                                     const std::optional<QString> &groupId, const std::optional<QString> &groupName,
                                     const std::optional<QString> &relativePath,
                                     const std::optional<QString> &expectedSHA1)
{
    m_addresses.setResolver(id, std::move(resolver));
    addFile(id, fileName, totalBytes, destinationDirectory, groupId, groupName, relativePath, expectedSHA1);
}

std::optional<QString> DownloadEngine::addSubtitleDownload(const SubtitleTrack &track, const QString &videoPickCode,
                                                           const QString &destinationDirectory)
{
    QString id = track.pickCode;
    std::optional<SubtitleDownloadSource> source;
    if (id.isEmpty()) {
        if (!track.url || !DownloadInfo::isWebAddress(*track.url))
            return std::nullopt;
        source = SubtitleDownloadSource{videoPickCode, track};
        id = source->downloadKey();
    }
    const std::optional<QString> sha1 = track.sha1.isEmpty() ? std::nullopt : std::optional<QString>(track.sha1);
    addFile(id, track.suggestedFileName(), 0, destinationDirectory, std::nullopt, std::nullopt, std::nullopt, sha1,
            source);
    return id;
}

void DownloadEngine::addRequests(const QList<DownloadRequest> &requests, const std::optional<QString> &groupId,
                                 const std::optional<QString> &groupName, bool restartFinished)
{
    if (requests.isEmpty())
        return;
    const ReferenceDate added = now();
    QSet<QString> present;
    QSet<QString> replaceable;
    present.reserve(m_tasks.size() + requests.size());
    for (const DownloadTaskState &task : std::as_const(m_tasks)) {
        if (restartFinished && !isUnfinishedStatus(task.status))
            replaceable.insert(task.id);
        else
            present.insert(task.id);
    }
    QSet<QString> replaced;
    QList<DownloadTaskState> created;
    for (const DownloadRequest &request : requests) {
        const qsizetype before = present.size();
        present.insert(request.pickCode);
        if (present.size() == before)
            continue;
        if (replaceable.contains(request.pickCode))
            replaced.insert(request.pickCode);
        DownloadTaskState task;
        task.id = request.pickCode;
        task.fileName = request.fileName;
        task.totalBytes = request.fileSize;
        task.status = Status::waiting;
        task.destinationPath = DownloadPaths::join(request.destinationDirectory, request.fileName);
        removePartialFile(task.destinationPath);
        // One microsecond apart: the scheduler starts them in request order.
        task.addedAt = added.addingSeconds(static_cast<double>(created.size()) * 0.000001);
        task.groupId = groupId;
        task.groupName = groupName;
        task.relativePath = request.relativePath;
        task.needsNameResolution = request.resolveNameOnStart;
        task.expectedSHA1 = request.expectedSHA1;
        created << std::move(task);
    }
    if (created.isEmpty())
        return;
    if (!replaced.isEmpty())
        m_tasks.removeIf([&](const DownloadTaskState &task) { return replaced.contains(task.id); });
    m_tasks = created + m_tasks;
    rebuildIndex();
    recomputeAggregates();
    emit changed();
    schedulePersist();
    pump();
}

// ---- folder groups

void DownloadEngine::addFolderPlaceholder(const QString &groupId, const QString &groupName,
                                          const QString &destinationDirectory)
{
    m_notifiedGroups.remove(groupId);
    m_sealedGroups.remove(groupId);
    const QString id = DownloadTaskState::kFolderPlaceholderPrefix + groupId;
    if (keepsExistingTask(id))
        return;
    DownloadTaskState placeholder;
    placeholder.id = id;
    placeholder.fileName = groupName;
    placeholder.status = Status::preparing;
    placeholder.destinationPath = DownloadPaths::join(destinationDirectory, groupName);
    placeholder.addedAt = now();
    placeholder.groupId = groupId;
    placeholder.groupName = groupName;
    insertTask(std::move(placeholder));
}

void DownloadEngine::sealGroup(const QString &groupId)
{
    m_sealedGroups.insert(groupId);
    notifyGroupFinishedIfNeeded(groupId);
    const QString id = DownloadTaskState::kFolderPlaceholderPrefix + groupId;
    const auto index = taskIndex(id);
    if (!index)
        return;
    const auto stats = m_groupStats.find(groupId);
    if (stats != m_groupStats.end() && stats->second.realCount > 0) {
        m_tasks.removeAt(*index);
        rebuildIndex();
        recomputeAggregates();
        notifyGroupFinishedIfNeeded(groupId);
    } else {
        const DownloadTaskState before = m_tasks[*index];
        DownloadTaskState &placeholder = m_tasks[*index];
        placeholder.status = Status::completed;
        placeholder.totalBytes = 0;
        placeholder.receivedBytes = 0;
        const DownloadTaskState after = placeholder;
        noteTaskChange(before, after);
        QDir().mkpath(after.destinationPath);
    }
    emit changed();
    schedulePersist();
}

void DownloadEngine::failFolderEnumeration(const QString &groupId, const QString &message)
{
    m_sealedGroups.insert(groupId);
    notifyGroupFinishedIfNeeded(groupId);
    const QString id = DownloadTaskState::kFolderPlaceholderPrefix + groupId;
    PendingFailure failure;
    failure.phase = QStringLiteral("enumerate");
    failure.category = QStringLiteral("enumerate");
    m_failures.setPendingFailure(id, failure);
    failTask(id, message);
}

// ---- pause and resume

void DownloadEngine::pause(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    m_transfers.foldLiveProgress();
    bool anyChanged = false;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const QString id = m_tasks[i].id;
        if (!wanted.contains(id))
            continue;
        m_completion.cancelCheck(id);
        const Status status = m_tasks[i].status;
        if (!isActiveWorkStatus(status))
            continue;
        if (status == Status::running)
            m_transfers.stopTransfers(id);
        const DownloadTaskState before = m_tasks[i];
        m_tasks[i].status = Status::paused;
        const DownloadTaskState after = m_tasks[i];
        noteTaskChange(before, after);
        anyChanged = true;
    }
    engineLog().info(QStringLiteral("pause: ids=%ld changed=%{bool}d waiting=%ld running=%ld"), qint64(ids.size()),
                     anyChanged, m_waitingTotal, m_runningTotal);
    checkCountDrift(QStringLiteral("pause"));
    emit changed();
    if (anyChanged) {
        m_transfers.foldLiveProgress();
        m_store->scheduleSave(m_tasks, m_partSyncs);
        pump();
    }
}

void DownloadEngine::resume(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    m_failures.forgetNetworkInterrupted(wanted);
    for (const QString &id : wanted) {
        m_completion.cancelCheck(id);
        forgetTransferState(id);
        m_speeds.resetTracking(id, false);
    }
    bool anyChanged = false;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const DownloadTaskState before = m_tasks[i];
        if (!wanted.contains(before.id) || (before.status != Status::paused && before.status != Status::failed))
            continue;
        m_tasks[i].status = before.isFolderPlaceholder() ? Status::preparing : Status::waiting;
        m_tasks[i].errorMessage.reset();
        const DownloadTaskState after = m_tasks[i];
        noteTaskChange(before, after);
        anyChanged = true;
    }
    engineLog().info(QStringLiteral("resume: ids=%ld changed=%{bool}d waiting=%ld running=%ld queued=%ld"),
                     qint64(ids.size()), anyChanged, m_waitingTotal, m_runningTotal, qint64(m_waitingList.size()));
    checkCountDrift(QStringLiteral("resume"));
    emit changed();
    if (anyChanged) {
        schedulePersist();
        pump();
    }
}

void DownloadEngine::resumeAfterNetworkRecovery()
{
    if (m_failures.networkInterruptedIds().isEmpty())
        return;
    const QSet<QString> interrupted = m_failures.takeNetworkInterrupted();
    QStringList failed;
    for (const DownloadTaskState &task : std::as_const(m_tasks)) {
        if (interrupted.contains(task.id) && task.status == Status::failed)
            failed << task.id;
    }
    if (failed.isEmpty())
        return;
    engineLog().info(QStringLiteral("网络恢复，自动续传下载任务 %ld 个"), qint64(failed.size()));
    resume(failed);
}

void DownloadEngine::checkCountDrift(const QString &label)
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
    engineLog().error(QStringLiteral("[%{public}s] 计数漂移: runningTotal=%ld 实际=%ld, waitingTotal=%ld 实际=%ld → 重建"),
                      label, m_runningTotal, running, m_waitingTotal, waiting);
    recomputeAggregates();
}

// ---- removal

void DownloadEngine::remove(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    m_failures.forgetNetworkInterrupted(wanted);
    for (const QString &id : ids) {
        m_completion.cancelCheck(id);
        m_transfers.stopTransfers(id);
        m_speeds.resetTracking(id, true);
    }
    for (const DownloadTaskState &task : std::as_const(m_tasks)) {
        if (wanted.contains(task.id) && task.status != Status::completed)
            removePartialFile(task.destinationPath);
    }
    m_tasks.removeIf([&](const DownloadTaskState &task) { return wanted.contains(task.id); });
    for (const QString &id : ids) {
        m_transfers.forgetAddress(id);
        m_addresses.forgetTask(id);
        forgetTransferState(id);
    }
    rebuildIndex();
    recomputeAggregates();
    m_transfers.foldLiveProgress();
    emit changed();
    m_store->scheduleSave(m_tasks, m_partSyncs);
    pump();
}

void DownloadEngine::clearCompleted()
{
    m_tasks.removeIf([](const DownloadTaskState &task) { return task.status == Status::completed; });
    rebuildIndex();
    recomputeAggregates();
    m_transfers.foldLiveProgress();
    emit changed();
    m_store->scheduleSave(m_tasks, m_partSyncs);
}

// ---- store switch

void DownloadEngine::switchStore(const QString &directory)
{
    m_transfers.foldLiveProgress();
    QStringList allIds;
    for (const DownloadTaskState &task : std::as_const(m_tasks))
        allIds << task.id;
    for (const QString &id : std::as_const(allIds)) {
        m_transfers.stopTransfers(id);
        m_transfers.forgetAddress(id);
        m_addresses.forgetTask(id);
    }
    bool anyPaused = false;
    for (DownloadTaskState &task : m_tasks) {
        if (isActiveWorkStatus(task.status)) {
            task.status = Status::paused;
            anyPaused = true;
        }
    }
    if (anyPaused)
        m_store->scheduleSave(m_tasks, m_partSyncs);
    // A debounced save of the old queue finds another generation and writes nothing.
    ++m_persistenceGeneration;
    m_persistScheduled = false;
    m_store = std::make_unique<TransferStore>(directory);
    m_tasks = loadStoredTasks();

    m_transfers.clear();
    m_completion.clear();
    m_addresses.clear();
    m_failures.clear();
    m_cdnCircuits.clear();

    m_speeds.clear();
    m_batch = TransferBatchAggregator();

    rebuildIndex();
    recomputeAggregates();
    emit changed();
    emit speedsChanged();
    pump();
}

} // namespace czk
