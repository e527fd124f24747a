// The download engine's queue: scheduling, adding files, folder groups, pause and resume,
// removal and the per-user store switch; and how a waiting task becomes a prepared transfer:
// the disk-space preflight, the run that acquires its address, and the preparation of the
// task for its transfer.
#include "CoreZarnKit/download/DownloadEngine.h"

#include "CoreZarnKit/download/DownloadLinkLimits.h"
#include "CoreZarnKit/download/DownloadPartialFiles.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/WithException.h"
#include "platform/numeric/SaturatingCast.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace czk {

namespace {

using Status = DownloadTaskState::Status;

const platform::Logger &engineLog()
{
    return DownloadCommon::engineLog();
}

// Adds without wrapping round. Overflow needs both operands to have the same sign, so the sign of
// b alone picks the limit: the largest qint64 plus 1 stays the largest qint64. The disk check
// relies on this, since a wrapped, negative demand would let any task through.
qint64 saturatingSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

// ---- scheduling

void DownloadEngine::pump()
{
    // Many paths end in a call to pump, so this is the one place that keeps new work from starting
    // once termination has begun.
    if (m_isTerminating)
        return;
    // During a CDN cooldown neither held-back segments nor new tasks start. The wake is scheduled
    // before leaving, because otherwise waiting tasks would sit idle until some other event
    // happened to pump.
    if (m_cdnCircuits.longestCDNCooldown(now())) {
        m_cdnCircuits.scheduleCDNCircuitWake();
        return;
    }
    // Segment starts held back earlier go ahead of new tasks, before the free places are handed
    // out.
    m_transfers.drainPendingSegmentStarts();
    qint64 started = 0;
    // The total is read anew on each turn because startTask changes it: with a limit of 3 and one
    // task running, two more can start. A task that fails its disk check has to leave the waiting
    // list by failing, or the loop would be handed the same id again.
    while (m_book.runningTotal() < m_maxConcurrent) {
        const auto id = m_book.nextWaitingId();
        if (!id)
            break;
        const auto index = m_book.indexOfTask(*id);
        if (!index)
            continue;
        // A copy: starting changes the task, and the list may then be copied anew.
        const DownloadTaskState next = m_book.tasks()[*index];
        startTask(next);
        // Counts attempts, including a task that startTask failed for lack of space, so the log
        // line below appears only when tasks are waiting and not one was tried.
        ++started;
    }
    if (started == 0 && m_book.waitingTotal() > 0)
        engineLog().info(QStringLiteral("pump: 未启动任何任务 waiting=%ld running=%ld queued=%ld"),
                         m_book.waitingTotal(), m_book.runningTotal(), qint64(m_book.waitingList().size()));
}

// ---- adding

bool DownloadEngine::keepsExistingTask(const QString &id)
{
    // An unfinished task with this id wins over a new request for it. A finished one does not, and
    // its entry gives way to the new task.
    const auto index = m_book.indexOfTask(id);
    return index && isUnfinishedStatus(m_book.tasks()[*index].status);
}

void DownloadEngine::insertTask(DownloadTaskState task)
{
    m_book.putAtFront({std::move(task)});
}

// Must run before the new task goes into the list: the path and the file id are read from the old
// task, which the insertion replaces.
void DownloadEngine::dropReplacedPartialFile(const QString &id)
{
    const auto index = m_book.indexOfTask(id);
    if (!index)
        return;
    // The recorded file id goes along with the path, so the removal can be limited to the file
    // this task made. A task that has no named partial file is left alone.
    if (const auto partial = DownloadPartialFiles::named(m_book.tasks()[*index]))
        DownloadPartialFiles::removeOwn(*partial, m_book.tasks()[*index].partialFileId);
}

// Builds a waiting task without inserting it; the caller does that and pumps. The pick code
// becomes the task's id, so it is what duplicates are judged by.
DownloadTaskState DownloadEngine::newTask(const DownloadRequest &request, const ReferenceDate &addedAt,
                                          const std::optional<QString> &groupId,
                                          const std::optional<QString> &groupName)
{
    DownloadTaskState task;
    task.id = request.pickCode;
    task.fileName = request.fileName;
    task.totalBytes = request.fileSize;
    task.status = Status::waiting;
    task.destinationPath = DownloadPaths::join(request.destinationDirectory, request.fileName);
    // A side effect beyond building the task: the id may still be marked as restored from an
    // earlier entry. Left there, the mark would make prepareTransfer look for a finished file on
    // behalf of a brand-new task.
    m_restoredIds.remove(task.id);
    task.addedAt = addedAt;
    task.groupId = groupId;
    task.groupName = groupName;
    task.relativePath = request.relativePath;
    task.needsNameResolution = request.resolveNameOnStart;
    task.expectedSHA1 = request.expectedSHA1;
    return task;
}

void DownloadEngine::addFile(const QString &id, const QString &fileName, qint64 totalBytes,
                             const QString &destinationDirectory, const std::optional<QString> &groupId,
                             const std::optional<QString> &groupName, const std::optional<QString> &relativePath,
                             const std::optional<QString> &expectedSHA1,
                             const std::optional<SubtitleDownloadSource> &subtitleSource)
{
    // An add for an unfinished id is silently ignored: the existing task keeps its destination,
    // group and hash.
    if (keepsExistingTask(id))
        return;
    const DownloadRequest request{id, fileName, totalBytes, destinationDirectory, relativePath, expectedSHA1, false};
    dropReplacedPartialFile(id);
    DownloadTaskState task = newTask(request, now(), groupId, groupName);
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
    // Set before the task exists, because addFile pumps and may start it. It is also set when
    // addFile then keeps an unfinished task with the same id, which from then on has the new
    // resolver.
    m_addresses.setResolver(id, std::move(resolver));
    addFile(id, fileName, totalBytes, destinationDirectory, groupId, groupName, relativePath, expectedSHA1);
}

std::optional<QString> DownloadEngine::addSubtitleDownload(const SubtitleTrack &track, const QString &videoPickCode,
                                                           const QString &destinationDirectory)
{
    // A track with a pick code downloads like an ordinary file. One without needs a web address,
    // and gets an id derived from the video and the track, with the source stored on the task.
    // With neither, nothing is added and the caller gets no id.
    QString id = track.pickCode;
    std::optional<SubtitleDownloadSource> source;
    if (id.isEmpty()) {
        if (!track.url || !DownloadInfo::isWebAddress(*track.url))
            return std::nullopt;
        source = SubtitleDownloadSource{videoPickCode, track};
        id = source->downloadKey();
    }
    const std::optional<QString> sha1 = track.sha1.isEmpty() ? std::nullopt : std::optional<QString>(track.sha1);
    // The size is passed as 0, meaning unknown: the disk check at the start is skipped, and the
    // real size is taken from the acquired address if it gives one.
    addFile(id, track.suggestedFileName(), 0, destinationDirectory, std::nullopt, std::nullopt, std::nullopt, sha1,
            source);
    // The id is returned even when addFile kept an existing task, so the caller can follow that
    // one.
    return id;
}

// Adds a whole batch with one insertion and one pump, where calling addFile in a loop would pump
// after each file.
void DownloadEngine::addRequests(const QList<DownloadRequest> &requests, const std::optional<QString> &groupId,
                                 const std::optional<QString> &groupName, bool restartFinished)
{
    if (requests.isEmpty())
        return;
    const ReferenceDate added = now();
    QSet<QString> present;
    QSet<QString> replaceable;
    present.reserve(m_book.tasks().size() + requests.size());
    for (const DownloadTaskState &task : std::as_const(m_book.tasks())) {
        // With restartFinished, finished tasks do not block a request and may be replaced. Without
        // it, any task in the list blocks its id, finished or not, which is stricter than addFile.
        if (restartFinished && !isUnfinishedStatus(task.status))
            replaceable.insert(task.id);
        else
            present.insert(task.id);
    }
    QSet<QString> replaced;
    QList<DownloadTaskState> created;
    for (const DownloadRequest &request : requests) {
        // An unchanged size after the insert means the id was already there, either in the list or
        // earlier in this batch. With a present and requests a, b, b, only one task for b is made.
        const qsizetype before = present.size();
        present.insert(request.pickCode);
        if (present.size() == before)
            continue;
        if (replaceable.contains(request.pickCode)) {
            replaced.insert(request.pickCode);
            // The old task is still in the list at this point, which dropReplacedPartialFile
            // depends on.
            dropReplacedPartialFile(request.pickCode);
        }
        // One microsecond apart: the scheduler starts them in request order.
        DownloadTaskState task = newTask(request, added.addingSeconds(static_cast<double>(created.size()) * 0.000001),
                                         groupId, groupName);
        // The offset above counts created tasks, not requests, so skipped requests leave no gap:
        // the third task created is dated 0.000002 s after the first.
        created << std::move(task);
    }
    if (created.isEmpty())
        return;
    // The replaced tasks are those of the created ids already in the list.
    m_book.putAtFront(std::move(created));
    pump();
}

// ---- folder groups

void DownloadEngine::addFolderPlaceholder(const QString &groupId, const QString &groupName,
                                          const QString &destinationDirectory)
{
    // Adding a folder again reopens its group, so its end can be announced once more and files can
    // still join. This happens before the check below, hence also when the existing placeholder is
    // kept.
    m_notifiedGroups.remove(groupId);
    m_sealedGroups.remove(groupId);
    // The id is built from the group id alone, so sealGroup and failFolderEnumeration can find the
    // placeholder again without storing a link to it.
    const QString id = DownloadTaskState::kFolderPlaceholderPrefix + groupId;
    if (keepsExistingTask(id))
        return;
    DownloadTaskState placeholder;
    placeholder.id = id;
    placeholder.fileName = groupName;
    // Preparing, not waiting: the placeholder stands for the listing of the folder and has no
    // address to fetch, so pump must not pick it up. For that reason no pump follows the insertion
    // either.
    placeholder.status = Status::preparing;
    placeholder.destinationPath = DownloadPaths::join(destinationDirectory, groupName);
    placeholder.addedAt = now();
    placeholder.groupId = groupId;
    placeholder.groupName = groupName;
    insertTask(std::move(placeholder));
}

// Called when no more files will join the group. The placeholder then has no further purpose: it
// goes if the group has real files, and otherwise turns into the entry of an empty folder.
void DownloadEngine::sealGroup(const QString &groupId)
{
    // The mark comes before the notification, which concerns a group that will not grow any more.
    m_sealedGroups.insert(groupId);
    notifyGroupFinishedIfNeeded(groupId);
    const QString id = DownloadTaskState::kFolderPlaceholderPrefix + groupId;
    const auto index = m_book.indexOfTask(id);
    if (!index)
        return;
    const auto stats = m_book.groupStats().find(groupId);
    if (stats != m_book.groupStats().end() && stats->second.realCount > 0) {
        // The removal shifts positions, so the index found above must not be used after it. The
        // lookup index and the derived totals are rebuilt before anything reads them.
        m_book.removeIf([&](const DownloadTaskState &task) { return task.id == id; });
        m_book.rebuildIndex();
        m_book.rebuildDerivedState();
        // Asked a second time because the placeholder was still in the list at the first call;
        // with it gone, the remaining files may all be finished.
        notifyGroupFinishedIfNeeded(groupId);
    } else {
        // The completed empty folder, at the placeholder's destination.
        const DownloadTaskState before = m_book.changeTask(*index, [](DownloadTaskState &placeholder) {
            placeholder.status = Status::completed;
            placeholder.totalBytes = 0;
            placeholder.receivedBytes = 0;
        });
        // The change above leaves the destination alone, so it can be read from the returned
        // state. mkpath also creates missing parents and accepts a folder that already exists.
        QDir().mkpath(before.destinationPath);
    }
    emit changed();
    m_book.schedulePersist();
}

void DownloadEngine::failFolderEnumeration(const QString &groupId, const UserText &message)
{
    // The group is sealed on failure too, so files listed before the error can still bring it to
    // an end.
    m_sealedGroups.insert(groupId);
    notifyGroupFinishedIfNeeded(groupId);
    const QString id = DownloadTaskState::kFolderPlaceholderPrefix + groupId;
    PendingFailure failure;
    failure.phase = QStringLiteral("enumerate");
    failure.category = QStringLiteral("enumerate");
    // The details are filed before failTask is called, the same order as in handleAddressFailure.
    m_failures.setPendingFailure(id, failure);
    m_book.failTask(id, message);
}

// ---- pause and resume

void DownloadEngine::pause(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    // Live counts are folded in before transfers are stopped, and again before the save below.
    m_liveCounts.fold();
    bool anyChanged = false;
    for (qsizetype i = 0; i < m_book.tasks().size(); ++i) {
        const QString id = m_book.tasks()[i].id;
        if (!wanted.contains(id))
            continue;
        // A running completion check is cancelled for each wanted task, even one whose status then
        // stays as it is.
        m_completion.cancelCheck(id);
        const Status status = m_book.tasks()[i].status;
        if (!isActiveWorkStatus(status))
            continue;
        // Only a running task has transfers to stop, and they stop before the status changes.
        // Other active tasks merely change status.
        if (status == Status::running)
            m_transfers.stopTransfers(id);
        m_book.changeTask(i, [](DownloadTaskState &task) { task.status = Status::paused; });
        anyChanged = true;
    }
    engineLog().info(QStringLiteral("pause: ids=%ld changed=%{bool}d waiting=%ld running=%ld"), qint64(ids.size()),
                     anyChanged, m_book.waitingTotal(), m_book.runningTotal());
    m_book.checkCountDrift(QStringLiteral("pause"));
    emit changed();
    if (anyChanged) {
        m_liveCounts.fold();
        m_book.saveNow();
        // Pausing a running task frees its place, which another waiting task can take at once.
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
    for (qsizetype i = 0; i < m_book.tasks().size(); ++i) {
        const DownloadTaskState before = m_book.tasks()[i];
        // Only paused and failed tasks go back into the queue; others keep their status, so
        // resuming a completed task does not download it again.
        if (!wanted.contains(before.id) || (before.status != Status::paused && before.status != Status::failed))
            continue;
        m_book.changeTask(i, [](DownloadTaskState &task) {
            // A folder placeholder returns to preparing, since as a waiting task it would be
            // started like a file.
            task.status = task.isFolderPlaceholder() ? Status::preparing : Status::waiting;
            task.errorMessage.reset();
        });
        anyChanged = true;
    }
    engineLog().info(QStringLiteral("resume: ids=%ld changed=%{bool}d waiting=%ld running=%ld queued=%ld"),
                     qint64(ids.size()), anyChanged, m_book.waitingTotal(), m_book.runningTotal(),
                     qint64(m_book.waitingList().size()));
    m_book.checkCountDrift(QStringLiteral("resume"));
    emit changed();
    if (anyChanged) {
        m_book.schedulePersist();
        pump();
    }
}

void DownloadEngine::resumeAfterNetworkRecovery()
{
    if (m_failures.networkInterruptedIds().isEmpty())
        return;
    const QSet<QString> interrupted = m_failures.takeNetworkInterrupted();
    QStringList failed;
    for (const DownloadTaskState &task : std::as_const(m_book.tasks())) {
        // The status is checked again because time has passed since the interruption: a task the
        // user has paused or restarted meanwhile is left as it is.
        if (interrupted.contains(task.id) && task.status == Status::failed)
            failed << task.id;
    }
    if (failed.isEmpty())
        return;
    engineLog().info(QStringLiteral("网络恢复，自动续传下载任务 %ld 个"), qint64(failed.size()));
    resume(failed);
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
        // Transfers stop before any file is deleted, so that nothing goes on writing to a partial
        // file that is about to go.
        m_transfers.stopTransfers(id);
        m_speeds.resetTracking(id, true);
    }
    for (const DownloadTaskState &task : std::as_const(m_book.tasks())) {
        if (!wanted.contains(task.id))
            continue;
        // Files are deleted while the tasks are still in the list, because the path and the file
        // id come from there. Only partial files are touched, not finished ones.
        if (const auto partial = DownloadPartialFiles::named(task)) {
            m_book.partSyncs().reset(task.id);
            DownloadPartialFiles::removeOwn(*partial, task.partialFileId);
        }
    }
    m_book.removeIf([&](const DownloadTaskState &task) { return wanted.contains(task.id); });
    m_restoredIds.subtract(wanted);
    for (const QString &id : ids) {
        m_transfers.forgetAddress(id);
        m_addresses.forgetTask(id);
        forgetTransferState(id);
    }
    // Positions have shifted, so the index is rebuilt first and the derived totals next, before
    // pump reads either.
    m_book.rebuildIndex();
    m_book.rebuildDerivedState();
    m_liveCounts.fold();
    emit changed();
    m_book.saveNow();
    pump();
}

// Drops the list entries and leaves the downloaded files on disk. No pump is needed, as completed
// tasks occupy no running place.
void DownloadEngine::clearCompleted()
{
    m_book.removeIf([](const DownloadTaskState &task) { return task.status == Status::completed; });
    m_book.rebuildIndex();
    m_book.rebuildDerivedState();
    m_liveCounts.fold();
    emit changed();
    m_book.saveNow();
}

// ---- store switch

void DownloadEngine::switchStore(const QString &directory)
{
    // The old queue is brought to rest and saved before the store changes. From here to the end
    // the order matters, since ids from both queues may coincide.
    m_liveCounts.fold();
    QStringList allIds;
    for (const DownloadTaskState &task : std::as_const(m_book.tasks()))
        allIds << task.id;
    for (const QString &id : std::as_const(allIds)) {
        m_transfers.stopTransfers(id);
        m_transfers.forgetAddress(id);
        m_addresses.forgetTask(id);
    }
    // This save has to precede replaceStore, or the old user's queue would be written into the new
    // directory.
    if (m_book.pauseActiveUnnoted())
        m_book.saveNow();
    // A debounced save of the old queue finds another generation and writes nothing.
    m_book.voidPendingSave();
    m_book.replaceStore(directory);
    // Loading comes after replaceStore, so that the tasks read are those of the new directory.
    m_book.reset(loadStoredTasks());

    // These helpers keep state by task id. Anything left over would be applied to a task of the
    // new queue that happens to have the same id.
    m_transfers.clear();
    m_liveCounts.clear();
    m_addressRefresh.clear();
    m_flows.clear();
    m_tailRescue.clear();
    m_completion.clear();
    m_addresses.clear();
    m_failures.clear();
    m_cdnCircuits.clear();

    m_speeds.clear();
    m_book.clearBatch();

    m_book.rebuildDerivedState();
    emit changed();
    emit speedsChanged();
    pump();
}

// ---- starting a task

bool DownloadEngine::lacksDiskSpace(const QString &id, qint64 needed, const QString &path) const
{
    // Covers an unknown size as well: 0 minus the bytes received is never positive, so such a task
    // passes.
    if (needed < 1)
        return false;
    // The destination folder may not have been created yet, so the capacity is asked for its
    // nearest existing parent.
    const auto free
        = m_availableDiskCapacity ? m_availableDiskCapacity(DownloadCommon::nearestExistingFolder(path)) : std::nullopt;
    // Unknown free space counts as enough; the check only fails a task on a real figure.
    if (!free)
        return false;
    // With 400 bytes needed, 300 outstanding and a margin of 100, the demand is 800: 800 bytes
    // free are enough, 799 are not.
    const qint64 demand = saturatingSum(saturatingSum(needed, outstandingBytes(path, id)), m_diskSpaceSafetyMargin);
    return *free < demand;
}

// Does not pump. startTask calls it from inside pump's own loop, while launchTransfer pumps
// afterwards itself.
void DownloadEngine::failForLackOfDiskSpace(const QString &id)
{
    PendingFailure failure;
    failure.phase = QStringLiteral("preflight");
    failure.category = QStringLiteral("disk");
    m_failures.failTransfer(id, failure, UserText::of(QStringLiteral("磁盘空间不足")));
}

void DownloadEngine::startTask(const DownloadTaskState &task)
{
    const QString id = task.id;
    // With an unknown size this is zero or less and the check waits until launchTransfer, which
    // repeats it with the size the address gave.
    const qint64 needed = task.totalBytes - task.receivedBytes;
    if (needed > 0 && lacksDiskSpace(id, needed, task.destinationPath)) {
        failForLackOfDiskSpace(id);
        return;
    }
    m_speeds.noteStarted(task);
    // Marked at once, although the run is only queued: pump's loop must see the place as taken
    // before it looks for the next task.
    m_book.markRunning(id);
    m_addresses.noteAwaitingAddress(id);
    m_records.noteStarted(id, now());
    // The run starts at the next turn of the event loop, never inside the caller's pass.
    QMetaObject::invokeMethod(
        this, [self = QPointer<DownloadEngine>(this), task] { runTask(self, task); }, Qt::QueuedConnection);
}

// Both parameters are taken by value, so they live in the coroutine and outlast the caller. The
// engine can be destroyed during the wait, hence the guarded pointer and the second check after
// it.
QCoro::Task<void> DownloadEngine::runTask(QPointer<DownloadEngine> self, DownloadTaskState task)
{
    if (!self)
        co_return;
    std::optional<DownloadInfo> info;
    std::exception_ptr error;
    try {
        info = co_await self->m_addresses.acquireAddress(task);
    } catch (...) {
        // The error is kept rather than handled here, so that the check for a living engine comes
        // first for both outcomes.
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (info)
        self->prepareTransfer(task.id, *info, task);
    else
        self->handleAddressFailure(task.id, error);
}

void DownloadEngine::handleAddressFailure(const QString &id, const std::exception_ptr &error)
{
    m_addresses.finishAcquisition(id);
    // A task paused or removed during the wait keeps its state: the late error is not recorded
    // against it.
    if (const auto current = m_book.task(id); current && current->status == Status::running) {
        withException(error, [&](const std::exception &e) {
            PendingFailure failure = m_failures.classifiedFailure(id, QStringLiteral("address"), e);
            // Has to be read before forgetAttempts below drops the count.
            failure.attempt = m_addresses.attemptCount(id);
            m_failures.setPendingFailure(id, failure);
            m_book.failTask(id, e);
        });
    }
    m_addresses.forgetAttempts(id);
    pump();
}

// ---- preparing the transfer

void DownloadEngine::prepareTransfer(const QString &id, const DownloadInfo &info, const DownloadTaskState &started)
{
    const auto index = m_book.indexOfTask(id);
    // The wait for the address may have outlasted a pause or a removal. The address is then not
    // adopted, and the queue moves on.
    if (!index || m_book.tasks()[*index].status != Status::running) {
        pump();
        return;
    }
    const DownloadTaskState current = m_book.tasks()[*index];
    const auto cached = m_addresses.cachedAddressEntry(id);
    // An address from the cache keeps the time it was really fetched, so its age is not counted
    // from now.
    const QDateTime fetchedAt = cached ? cached->fetchedAt : now();
    const ActiveDownload active{info.url, info.cdnCookies, fetchedAt, info.expiresAt()};
    m_failures.resetRedirects(id);
    const DownloadLinkLimits limits(info.url);
    m_transfers.adoptAddress(id, active, limits.perUser, limits.perLink);
    // The reported size wins if positive, otherwise the size known at the start: 0 reported and
    // 5000 known gives 5000. If both are 0 the size stays unknown.
    const qint64 size = info.fileSize > 0 ? info.fileSize : started.totalBytes;

    if (const auto sha1 = DownloadCommon::usableSHA1(info.expectedSHA1); sha1 && current.expectedSHA1 != sha1)
        m_book.setExpectedSHA1(id, sha1);
    if (current.needsNameResolution && !info.fileName.isEmpty()) {
        m_book.updateTask(id, [&](DownloadTaskState &task) {
            // A file the task made keeps its name; a task that has none yet makes it beside
            // its final name.
            task.partialPath = DownloadPartialFiles::named(task);
            task.fileName = info.fileName;
            task.destinationPath = DownloadPaths::join(DownloadPaths::folderOf(task.destinationPath), info.fileName);
            if (task.relativePath) {
                // Only the last component changes: for a/b/x.bin and the new name y.mkv the slash
                // is at 3, left(4) gives a/b/, and the result is a/b/y.mkv.
                const qsizetype slash = task.relativePath->lastIndexOf(u'/');
                task.relativePath = slash < 0 ? info.fileName : task.relativePath->left(slash + 1) + info.fileName;
            }
            task.needsNameResolution = false;
        });
    }

    // Without a partial file of its own the task starts over with an empty plan. Its tail splits
    // go too, as they belong to the plan being dropped.
    if (m_partialFileMaking.leaveIfNotOwn(id)) {
        m_tailRescue.forgetTailSplits(id);
        planTransfer(id, active, size, {});
        return;
    }
    // Read again, because the steps above may have changed the name, the paths or the plan since
    // the first copy.
    const DownloadTaskState prepared = *m_book.task(id);
    QList<DownloadSegment> segments = prepared.segments.value_or(QList<DownloadSegment>());
    const bool planned = !segments.isEmpty();
    const bool hasProgress
        = std::any_of(segments.cbegin(), segments.cend(), [](const auto &s) { return s.received > 0; });
    // Only the first preparation after a start looks for the file of an unplanned task.
    const bool restored = m_restoredIds.remove(id);
    // A missing file matters to a task that has a plan, or to one just restored from the store. A
    // new task naturally has no file yet and goes straight on to planning.
    if (!QFile::exists(prepared.partialFilePath()) && (planned || restored)) {
        QList<DownloadSegment> fallback = segments;
        // A plan without received bytes loses nothing with the file, so it is kept and used again.
        if (hasProgress) {
            // The partial file is gone: its progress means nothing any more.
            fallback.clear();
            m_tailRescue.forgetTailSplits(id);
        }
        // A run that ended between the rename of its finished file and the save of the
        // completion (abruptly, or with saves that failed) left the task without partial file
        // and the file under its final name, or the free name it took: that file is taken
        // (after its SHA-1 check) instead of being fetched again.
        const QStringList candidates = m_completion.finishedFileCandidates(id, size, planned);
        if (!candidates.isEmpty()) {
            m_completion.takeFinishedFile(id, active, size, fallback, candidates);
            return;
        }
        segments = fallback;
    }
    planTransfer(id, active, size, segments);
}

void DownloadEngine::planTransfer(const QString &id, const ActiveDownload &active, qint64 size,
                                  QList<DownloadSegment> segments)
{
    const auto task = m_book.task(id);
    if (!task)
        return;
    const auto named = DownloadPartialFiles::named(*task);
    // Summed from the plan handed in, not read from the task: the task still has its old
    // receivedBytes until launchTransfer stores the new plan.
    qint64 received = 0;
    for (const DownloadSegment &segment : std::as_const(segments))
        received += segment.received;
    // A task that fails for want of space makes no file.
    if ((!named || !QFileInfo::exists(*named)) && !lacksDiskSpace(id, size - received, task->destinationPath)) {
        m_partialFileMaking.make(id, active, size, std::move(segments));
        return;
    }
    // Reached when the file exists, but also when space is short. In the second case
    // launchTransfer repeats the check and fails the task there.
    launchTransfer(id, active, size, std::move(segments));
}

void DownloadEngine::launchTransfer(const QString &id, const ActiveDownload &active, qint64 size,
                                    QList<DownloadSegment> segments)
{
    if (!m_book.indexOfTask(id))
        return;
    const QString destination = m_book.task(id)->destinationPath;
    // With no size there is nothing to divide, so one segment is used whose end, -1, lies before
    // its start. The loop below treats that as unfinished however much has arrived.
    if (segments.isEmpty() && size < 1)
        segments = {DownloadSegment{0, 0, -1, 0}};
    m_book.updateTask(id, [&](DownloadTaskState &task) {
        if (size > 0)
            task.totalBytes = size;
        task.segments = segments;
        qint64 received = 0;
        for (const auto &segment : std::as_const(segments))
            received += segment.received;
        // Total and segments are stored in one update and always agree; after a dropped plan the
        // progress goes back to 0.
        task.receivedBytes = received;
    });

    const qint64 received = m_book.task(id)->receivedBytes;
    // The size may differ from the one startTask checked, and other tasks may have claimed space
    // meanwhile.
    if (lacksDiskSpace(id, size - received, destination)) {
        failForLackOfDiskSpace(id);
        pump();
        return;
    }
    QList<DownloadSegment> unfinished;
    for (const DownloadSegment &segment : std::as_const(segments)) {
        // The end is inclusive: a segment from 0 to 99 has 100 bytes, so 99 received is unfinished
        // and 100 is done.
        if (segment.end < segment.start || segment.received < segment.end - segment.start + 1)
            unfinished << segment;
    }
    // An empty plan also has no unfinished segments, so the plan must cover the file as well
    // before the task counts as complete.
    if (unfinished.isEmpty() && DownloadCommon::segmentsCoverFile(segments, size)) {
        m_completion.beginCompletion(id);
        return;
    }
    m_transfers.resetAcceptedSegments(id);
    m_transfers.launchSegments(id, active, unfinished);
    m_addresses.prefetchAddressesIfNeeded();
}

} // namespace czk
