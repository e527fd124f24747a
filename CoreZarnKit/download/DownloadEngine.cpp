// Construction, the stored tasks, the retry state, configuration, group completion,
// termination and the read-only queries of the download engine.
#include "CoreZarnKit/download/DownloadEngine.h"

#include "CoreZarnKit/download/DownloadEngineLinks.h"
#include "CoreZarnKit/download/DownloadPartialFiles.h"
#include "CoreZarnKit/download/TransferStore.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/HashEntries.h"
#include "platform/defaults/UserDefaults.h"

#include <QRandomGenerator>

namespace czk {

// Members are built in the order the header declares them, so m_links exists before the parts that
// take it. The book's hooks reach parts built after the book, which is why the stored tasks are
// loaded in the body, when every part is there.
DownloadEngine::DownloadEngine(DownloadService &downloadService, const QString &storeDirectory,
                               std::shared_ptr<TransferFailureLogger> failureLogger,
                               std::shared_ptr<platform::Clock> clock, std::optional<DownloadEngineDefaults> defaults,
                               QObject *parent)
    : QObject(parent),
      m_defaults(defaults ? std::move(*defaults) : DownloadEngineDefaults::make(platform::UserDefaults::standard())),
      m_records(std::move(failureLogger)), m_downloadService(downloadService), m_clock(std::move(clock)),
      m_context{m_clock, m_lifetime, this}, m_links(std::make_unique<DownloadEngineLinks>(*this)),
      m_book(bookHooks(), storeDirectory, m_defaults, m_clock, m_lifetime),
      m_partialFileMaking(
          m_book,
          [this](const QString &id, const ActiveDownload &active, qint64 size, QList<DownloadSegment> segments) {
              launchTransfer(id, active, size, std::move(segments));
          },
          this),
      m_cdnCircuits(*m_links, m_context, m_defaults),
      m_rateLimit(*m_links, m_context, m_defaults), m_speeds(*m_links, m_context, m_defaults),
      m_failures(*m_links, m_context, m_defaults), m_addresses(*m_links, m_context, m_defaults),
      m_addressRefresh(*m_links, m_context, m_defaults), m_completion(*m_links, m_context, m_defaults),
      m_liveCounts(*m_links, m_context), m_flows(*m_links), m_tailRescue(*m_links),
      m_transfers(*m_links, m_context, m_defaults)
{
    const DownloadEngineDefaults &d = m_defaults;
    // A working copy: setMaxConcurrent changes this one and leaves m_defaults alone.
    m_maxConcurrent = d.maxConcurrent;
    m_availableDiskCapacity = d.availableDiskCapacity;
    m_diskSpaceSafetyMargin = d.diskSpaceSafetyMargin;
    m_random = [] { return QRandomGenerator::global()->generateDouble(); };

    m_book.reset(loadStoredTasks());
    m_book.rebuildDerivedState();
    m_speeds.start();
    m_transfers.createSession({});
}

DownloadTaskBook::Hooks DownloadEngine::bookHooks()
{
    DownloadTaskBook::Hooks hooks;
    hooks.taskFailed = [this](const DownloadTaskState &task) {
        // Without a logger nothing is taken, so the pending failure and the retry trace stay in
        // m_failures.
        if (m_records.logger())
            m_records.recordFailure(task, m_failures.takePendingFailure(task.id), m_failures.takeRetryTrace(task.id),
                                    m_failures.takeRetryTraceTotal(task.id), m_book.runningTotal(), now());
    };
    hooks.groupChanged = [this](const QString &groupId) { notifyGroupFinishedIfNeeded(groupId); };
    hooks.changed = [this] { emit changed(); };
    hooks.beforeSave = [this] { m_liveCounts.fold(); };
    hooks.saved = [this](const std::optional<TransferStore::SaveFailure> &failure) { noteStoreSave(failure); };
    return hooks;
}

// m_storeSaveProblem also marks a run of failed saves: failure, failure, success, failure sends
// storeSaveFailed twice, at the first and at the last.
void DownloadEngine::noteStoreSave(const std::optional<TransferStore::SaveFailure> &failure)
{
    if (!failure) {
        m_storeSaveProblem.reset();
        return;
    }
    // The text of the run's first failure stays, even when a later save fails for another reason.
    if (m_storeSaveProblem)
        return;
    m_storeSaveProblem = UserText::of(failure->diskFull
                                          ? QStringLiteral("磁盘空间不足，下载列表无法保存，退出后下载进度可能丢失")
                                          : QStringLiteral("下载列表无法保存，退出后下载进度可能丢失"));
    // Sent after the text is set, so a directly connected slot can read storeSaveProblem.
    emit storeSaveFailed();
}

// The members are destroyed after this body, so the cancellation happens while every part still
// exists.
DownloadEngine::~DownloadEngine()
{
    // Each woken coroutine finds the engine gone and ends.
    shutdown();
}

void DownloadEngine::shutdown()
{
    // Wakes every sleeping coroutine (speed ticks, debounced save, back-offs, cooldown wake,
    // retries, refreshes, the prefetch monitor) and cancels the address batches, whose tokens
    // are its children.
    m_lifetime.cancel();
}

QList<DownloadTaskState> DownloadEngine::loadStoredTasks()
{
    TransferStore::LoadResult loaded = m_book.store().load();
    // The ids returned here matter twice below: their synced counts are not seeded, and one of
    // them is enough to have the list saved again.
    const QSet<QString> separated = DownloadPartialFiles::separateShared(loaded.tasks);
    // From here on a task names its file by its record alone, whatever its bytes do.
    for (DownloadTaskState &task : loaded.tasks) {
        if (!task.partialPath)
            task.partialPath = DownloadPartialFiles::named(task);
    }
    m_restoredIds.clear();
    QHash<QString, qsizetype> positions;
    positions.reserve(loaded.tasks.size());
    for (qsizetype i = 0; i < loaded.tasks.size(); ++i) {
        positions.insert(loaded.tasks[i].id, i);
        // Completed tasks and folder placeholders stay out, as neither has a file left to finish.
        if (loaded.tasks[i].status != Status::completed && !loaded.tasks[i].isFolderPlaceholder())
            m_restoredIds.insert(loaded.tasks[i].id);
    }
    for (const DownloadTaskState &counts : std::as_const(loaded.syncedCounts)) {
        if (separated.contains(counts.id))
            continue;
        // Counts whose id is no longer in the list are dropped.
        if (const auto found = positions.constFind(counts.id); found != positions.constEnd())
            m_book.partSyncs().seed(loaded.tasks[*found], counts);
    }
    // A partialPath filled in above does not by itself cause a save.
    if (loaded.interruptedFolderPreparations.isEmpty() && separated.isEmpty())
        return loaded.tasks;
    if (!loaded.interruptedFolderPreparations.isEmpty())
        m_records.recordInterruptedPreparations(loaded.interruptedFolderPreparations, m_book.runningTotal(), now());
    // The list is passed straight to the store because the book does not hold it yet: the
    // constructor hands it to m_book.reset only after this returns.
    m_book.store().scheduleSave(loaded.tasks, m_book.partSyncsShared());
    return loaded.tasks;
}

// ---- retry state

void DownloadEngine::clearRetryState(const QString &id, bool includingTrace)
{
    // includingTrace matters to m_failures alone; the other three are cleared either way.
    m_failures.clearRetryState(id, includingTrace);
    m_transfers.forgetRetrySegments(id);
    m_addresses.finishAcquisition(id);
    m_addressRefresh.cancel(id);
}

void DownloadEngine::forgetTransferState(const QString &id)
{
    clearRetryState(id, true);
    // Until adopt stores a new limit, forTask counts this link as 2. The user's budget stays,
    // since it belongs to no single task.
    m_transfers.limits().forgetLink(id);
    m_tailRescue.forgetTask(id);
    m_failures.forgetResets(id);
    m_records.forgetStart(id);
}

// ---- group completion and termination

void DownloadEngine::notifyGroupFinishedIfNeeded(const QString &groupId)
{
    // An unsealed group may still be receiving files, so having no unfinished members would not
    // yet mean that it is done.
    if (!m_sealedGroups.contains(groupId) || m_notifiedGroups.contains(groupId))
        return;
    const auto found = m_book.groupStats().find(groupId);
    if (found == m_book.groupStats().end())
        return;
    const DownloadGroupStats &stats = found->second;
    // With three real members, none unfinished, one completed is enough to report the group. With
    // none completed it is not marked as notified, so a later success can still report it.
    if (stats.realCount <= 0 || stats.hasUnfinishedMembers() || stats.realCompleted <= 0)
        return;
    // Marked before the hook runs: if the hook changes the group, the nested call returns at the
    // first check instead of reporting it again.
    m_notifiedGroups.insert(groupId);
    if (m_onGroupFinished)
        m_onGroupFinished(DownloadGroupCompletion{groupId, stats.groupName.value_or(groupId),
                                                  stats.firstRealDest.value_or(QString()), stats.firstRealRelDepth});
    m_speeds.forgetGroup(groupId);
}

QCoro::Task<void> DownloadEngine::prepareForTermination()
{
    // A second call skips the pausing but still waits for a save of its own.
    if (!m_isTerminating) {
        m_isTerminating = true;
        m_book.voidPendingSave();
        // The ids are collected first, so that pause can change the tasks without disturbing this
        // loop.
        QStringList active;
        for (const DownloadTaskState &task : std::as_const(m_book.tasks())) {
            if (isActiveWorkStatus(task.status))
                active << task.id;
        }
        pause(active);
    }
    co_await m_book.saveAndWait();
}

// ---- configuration

void DownloadEngine::setMaxConcurrent(qint64 count)
{
    // Lowering the number pauses nothing: going from 5 to 2 leaves five running tasks alone, and
    // pump starts another only once fewer than 2 run.
    m_maxConcurrent = count;
    pump();
}

void DownloadEngine::setSpeedLimitBytesPerSec(qint64 limit)
{
    m_rateLimit.setLimitBytesPerSec(limit);
}

// ---- queries

bool DownloadEngine::isAwaitingServer(const QString &id) const
{
    // A task with no recorded arrival time is not reported as waiting for the server.
    const auto index = m_book.indexOfTask(id);
    const auto since = m_transfers.lastArrival(id);
    if (!index || m_book.tasks()[*index].status != Status::running || !since)
        return false;
    // With kServerSilence at 2 this lies 2000 ms back. At 12:00:10 a last arrival at 12:00:07
    // counts as silence and one at 12:00:09 does not; exactly 12:00:08 does.
    const QDateTime silenceFrom = now().addMSecs(-qint64(kServerSilence * 1000));
    return *since <= silenceFrom && !m_rateLimit.heldBackSince(silenceFrom);
}

qint64 DownloadEngine::outstandingBytes(const QString &path, const std::optional<QString> &excluding) const
{
    const auto volume = DownloadCommon::volumeOf(path);
    qint64 sum = 0;
    for (const DownloadTaskState &task : m_book.tasks()) {
        if (task.status != Status::running || (excluding && task.id == *excluding))
            continue;
        // Only a task known to lie on another volume is left out. When either volume cannot be
        // told the task is counted, so the sum errs towards too many bytes rather than too few.
        if (volume) {
            const auto other = DownloadCommon::volumeOf(task.destinationPath);
            if (other && *other != *volume)
                continue;
        }
        // Zero or negative when the total is not known or already reached; such a task adds
        // nothing and cannot reduce the others' sum.
        const qint64 remaining = task.totalBytes - task.receivedBytes;
        // The room left is compared before adding, because a signed overflow is undefined; a sum
        // that would not fit stays at the maximum. Tasks with 100 of 300 and 50 of 80 bytes
        // received give 200 + 30 = 230.
        if (remaining >= 1)
            sum = remaining > std::numeric_limits<qint64>::max() - sum ? std::numeric_limits<qint64>::max() : sum + remaining;
    }
    return sum;
}

} // namespace czk
