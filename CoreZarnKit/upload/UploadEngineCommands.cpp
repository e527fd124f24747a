/*
 * Adds upload tasks to the book and carries out the commands that pause, resume or remove them.
 * The intake overloads all end in one enqueue, which drops duplicates, builds the tasks, schedules
 * a save and pumps. Commands by id walk the book, replace the tasks whose status allows it and
 * then save; resuming and removing also pump. Order matters across these calls: statuses change
 * before workers are cancelled, the old store is saved before the switch to a new one, and
 * quitting pauses the tasks before it waits for the last save.
 */
#include "CoreZarnKit/upload/UploadEngine.h"

#include "CoreZarnKit/support/ThreadPoolRun.h"

#include <QFileInfo>
#include <QUuid>

// The upload engine's intake, task commands, store switch, network recovery and quitting.

namespace czk {

namespace {

// The microsecond between the added times of the tasks of one intake.
constexpr double kIntakeStepSeconds = 1e-6;

} // namespace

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
    // A missing file gives size 0 and a bookmark that is empty but set, so enqueue takes such an
    // item as already inspected and does not look at the disk again.
    item.size = info.exists() ? info.size() : 0;
    // A bookmark is the file's absolute path; none for a file that is not there.
    item.bookmark = info.exists() && info.isAbsolute() ? path.toUtf8() : QByteArray();
    return item;
}

QCoro::Task<QList<UploadEngine::UploadItem>> UploadEngine::makeItems(QList<QUrl> urls, QString targetDirectoryId,
                                                                     std::optional<QString> shareId)
{
    // The file checks run on the pool, so a long list or a slow disk does not hold up the calling
    // thread. The job works on its own copies and touches no engine state.
    co_return co_await runOnThreadPool([urls, targetDirectoryId, shareId] {
        QList<UploadItem> items;
        items.reserve(urls.size());
        for (const QUrl &url : urls)
            items.append(makeItem(url, targetDirectoryId, shareId));
        return items;
    });
}

// Turns the items into tasks of one status at the front of the book. An item whose path and target
// folder match a pending task, or an earlier item of the same call, is skipped without notice; one
// file sent to two folders gives two tasks.
void UploadEngine::enqueue(const QList<UploadItem> &items, const std::optional<QString> &groupId,
                           const std::optional<QString> &groupName, Status status,
                           const std::optional<UserText> &errorMessage)
{
    if (items.isEmpty())
        return;
    if (groupId)
        m_groups.reopen(*groupId);
    // Keys of this batch; the pending tasks' keys the engine keeps current.
    QSet<QString> keys;
    const ReferenceDate start(now());
    QList<UploadTaskState> created;
    created.reserve(items.size());
    for (const UploadItem &item : items) {
        const QString path = item.fileURL.toLocalFile();
        const QString key = duplicateKey(path, item.targetDirectoryId);
        if (m_book.hasPendingKey(key) || keys.contains(key))
            continue;
        keys.insert(key);
        UploadItem complete = item;
        // Items built from bare URLs arrive without size and bookmark, so the file is inspected
        // here, on the calling thread. Both values are replaced even when just one was unset.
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
        // The offset counts tasks created, not items seen: of three items with the second a
        // duplicate, the tasks get start and start plus one microsecond. Added times thus follow
        // the order of intake.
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
    m_book.addTasksAtFront(std::move(created));
    m_saving.schedule();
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

// Members enter as preparing, the status that failPreparingTasks looks for: if the group's
// preparation fails, these fail with it, while members enqueued as waiting do not.
void UploadEngine::enqueueGroupItems(const QList<UploadItem> &items, const QString &groupId, const QString &groupName)
{
    enqueue(items, groupId, groupName, Status::preparing);
}

void UploadEngine::enqueueFailedGroupItems(const QList<UploadItem> &items, const QString &groupId,
                                           const QString &groupName, const UserText &message)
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

// ---- commands

void UploadEngine::pause(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    m_liveProgress.flush();
    emit changed();
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    QStringList cancelled;
    bool changedAny = false;
    for (qsizetype i = 0; i < m_book.tasks().size(); ++i) {
        const UploadTaskState before = m_book.tasks()[i];
        // Ids that are unknown or belong to inactive tasks are passed over. If nothing is left to
        // pause, the method returns before it cancels or saves anything.
        if (!wanted.contains(before.id) || !UploadTaskBook::isActive(before.status))
            continue;
        UploadTaskState after = before;
        // A completion request in flight runs on: its answer settles the task.
        if (UploadTaskBook::isInFlight(before.status) && !m_objectStorage.isCompleting(before.id))
            cancelled << before.id;
        // Bytes sent but not confirmed are given up: with 100 in total, 40 sent and recorded parts
        // worth 30, sentBytes becomes 30. Without a resume state it becomes 0, and the part sum is
        // capped at the file size.
        if (before.status == Status::running) {
            // Back to what the object storage has confirmed.
            after.sentBytes = before.resume ? std::min(recordedPartBytes(*before.resume, before.totalBytes), before.totalBytes)
                                            : 0;
            m_liveProgress.forget(before.id);
        }
        // A resumed task keeps its old error message while it waits. Paused again with sentBytes
        // at 0, it returns to failed with that message; with no message, or with some bytes kept,
        // it becomes paused and the message is cleared.
        if (!before.errorMessage || after.sentBytes != 0) {
            after.status = Status::paused;
            after.errorMessage.reset();
        } else {
            after.status = Status::failed;
        }
        m_book.changeTask(i, [&after](UploadTaskState &task) { task = std::move(after); });
        changedAny = true;
    }
    if (!changedAny)
        return;
    // Workers are cancelled after the statuses have changed, so a run that wakes up finds its task
    // neither hashing nor running and ends without failing it.
    for (const QString &id : std::as_const(cancelled))
        m_workers.cancel(id);
    m_liveProgress.flush();
    m_saving.saveNow();
}

void UploadEngine::pauseAll()
{
    QStringList ids;
    for (const UploadTaskState &task : m_book.tasks()) {
        if (UploadTaskBook::isActive(task.status))
            ids << task.id;
    }
    pause(ids);
}

void UploadEngine::resume(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    // An explicit resume takes the task off the list for network recovery, which would otherwise
    // pick it up if it failed again for another reason.
    for (const QString &id : ids)
        m_failures.forgetNetworkInterrupted(id);
    emit changed();
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    // Per group: whether a failed member was resumed.
    std::map<QString, bool> groups;
    bool changedAny = false;
    for (qsizetype i = 0; i < m_book.tasks().size(); ++i) {
        const UploadTaskState before = m_book.tasks()[i];
        if (!wanted.contains(before.id) || (before.status != Status::paused && before.status != Status::failed))
            continue;
        UploadTaskState after = before;
        // A group member without a target folder cannot upload yet, so it returns to preparing.
        // Others go to waiting and keep their error message, which pause reads and a completed
        // upload clears.
        if (before.groupId && before.targetDirectoryId.isEmpty()) {
            after.status = Status::preparing;
            after.errorMessage.reset();
        } else {
            after.status = Status::waiting;
        }
        // The flag is or-ed over the members: one paused and one failed give true in either order.
        // A group with paused members alone is still entered, with false.
        if (before.groupId)
            groups[*before.groupId] = groups[*before.groupId] || before.status == Status::failed;
        m_book.changeTask(i, [&after](UploadTaskState &task) { task = std::move(after); });
        changedAny = true;
    }
    if (!changedAny)
        return;
    m_saving.schedule();
    pump();
    // Preparations start last, when the members that depend on them are already back in preparing.
    m_groups.resumePreparations(groups);
}

void UploadEngine::resumeAll()
{
    QStringList ids;
    for (const UploadTaskState &task : m_book.tasks()) {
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
        m_failures.forgetNetworkInterrupted(id);
    emit changed();
    // A multipart upload left open would keep its parts at the storage until its expiry.
    QList<UploadEndings::Upload> open;
    const qint64 removedAt = now().toMSecsSinceEpoch();
    // Gathered before the removal, because the resume states go with the tasks. A task whose
    // completion request is in flight is left out, so that its upload is not ended under that
    // request.
    for (const UploadTaskState &task : m_book.tasks()) {
        if (wanted.contains(task.id) && task.resume && !m_objectStorage.isCompleting(task.id))
            open.append({task.resume->uploadId, task.resume->bucket, task.resume->object, removedAt});
    }
    for (const QString &id : ids)
        m_workers.cancel(id);
    removeTasks([&wanted](const UploadTaskState &task) { return wanted.contains(task.id); });
    for (const QString &id : ids) {
        m_speedMeter.remove(id);
        m_liveProgress.forget(id);
    }
    m_liveProgress.flush();
    m_saving.saveNow();
    m_endings.end(open);
    // Removed tasks may have held upload slots, which waiting tasks can now take.
    pump();
}

void UploadEngine::clearCompleted()
{
    emit changed();
    removeTasks([](const UploadTaskState &task) { return task.status == Status::completed; });
    m_liveProgress.flush();
    m_saving.saveNow();
}

// Removes the matching tasks and rebuilds what is derived from the list, then drops the
// preparations of groups left without members. Groups are noted during removal but judged after
// the rebuild: removing two of three members keeps the group's preparation, removing the third
// drops it.
void UploadEngine::removeTasks(const std::function<bool(const UploadTaskState &)> &shouldRemove)
{
    QSet<QString> groups;
    m_book.removeIf([&shouldRemove, &groups](const UploadTaskState &task) {
        if (!shouldRemove(task))
            return false;
        if (task.groupId)
            groups.insert(*task.groupId);
        return true;
    });
    m_book.rebuildIndex();
    m_book.rebuildDerivedState();
    QSet<QString> emptied;
    for (const QString &groupId : std::as_const(groups)) {
        if (!m_book.groupStats().count(groupId))
            emptied.insert(groupId);
    }
    m_groups.dropPreparations(emptied);
}

// ---- store switch

void UploadEngine::switchStore(const QString &directory)
{
    // Preparations and workers stop first, so that neither changes the list while it is saved and
    // replaced.
    m_groups.dropPreparations(std::nullopt);
    m_liveProgress.flush();
    m_workers.dropAll();
    const bool pausedAny = m_book.pauseActiveUnnoted();
    // The store being left keeps its tasks paused, and the changes a pending save would have
    // written (a completion, progress): that save itself no longer writes anywhere.
    if (pausedAny || m_saving.isScheduled())
        m_saving.saveNow();
    // This follows the last save to the old store and comes before the load, which must read from
    // the new directory. Endings move to the same directory.
    m_saving.startNewGeneration();
    m_saving.switchTo(directory);
    m_endings.switchTo(directory);
    m_book.reset(UploadTaskList(m_saving.load()));
    // What follows is kept per task or directory of the old store and would be stale beside the
    // new list.
    m_liveProgress.forgetAll();
    m_failures.clearNetworkInterrupted();
    m_speedMeter.reset();
    m_settle.clear();
    m_book.clearActiveDirectories();
    m_book.clearBatch();
    m_book.rebuildDerivedState();
    emit changed();
    pump();
}

// ---- network recovery and quitting

void UploadEngine::resumeAfterNetworkRecovery()
{
    const QSet<QString> &interrupted = m_failures.networkInterruptedIds();
    if (interrupted.isEmpty())
        return;
    // Tasks that were removed or resumed since the failure are no longer failed in the book and
    // are skipped. The ids are collected before the set is cleared, since interrupted refers to
    // that set itself.
    QStringList ids;
    for (const UploadTaskState &task : m_book.tasks()) {
        if (interrupted.contains(task.id) && task.status == Status::failed)
            ids << task.id;
    }
    m_failures.clearNetworkInterrupted();
    resume(ids);
}

QCoro::Task<void> UploadEngine::prepareForTermination()
{
    QPointer<UploadEngine> self(this);
    // The pausing is done once; a second call goes straight to waiting for a save. The flag is set
    // first so that prepareGroup refuses new preparations from here on. The wait is needed even
    // after pauseAll, which saves nothing when no task is active.
    if (!m_isTerminating) {
        m_isTerminating = true;
        m_groups.dropPreparations(std::nullopt);
        m_saving.startNewGeneration();
        pauseAll();
    }
    // The store outlives a switch made while this waits: the queue holds what it writes.
    co_await m_saving.saveAndWait();
    Q_UNUSED(self);
}

} // namespace czk
