#pragma once

#include "CoreZarnKit/download/DownloadAddressRefresh.h"
#include "CoreZarnKit/download/DownloadAddresses.h"
#include "CoreZarnKit/download/DownloadActiveAddress.h"
#include "CoreZarnKit/download/DownloadCDNCircuits.h"
#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadCompletion.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadEngineInterface.h"
#include "CoreZarnKit/download/DownloadFailureRecords.h"
#include "CoreZarnKit/download/DownloadFailures.h"
#include "CoreZarnKit/download/DownloadGroupCompletion.h"
#include "CoreZarnKit/download/DownloadGroupStats.h"
#include "CoreZarnKit/download/DownloadInfo.h"
#include "CoreZarnKit/download/DownloadLiveCounts.h"
#include "CoreZarnKit/download/DownloadPartContext.h"
#include "CoreZarnKit/download/DownloadPartialFileMaking.h"
#include "CoreZarnKit/download/DownloadRateLimit.h"
#include "CoreZarnKit/download/DownloadRequest.h"
#include "CoreZarnKit/download/DownloadSegmentFlows.h"
#include "CoreZarnKit/download/DownloadSegmentTransfers.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/download/DownloadSession.h"
#include "CoreZarnKit/download/DownloadSpeeds.h"
#include "CoreZarnKit/download/DownloadTailRescue.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"
#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/transfer/TransferBatchAggregator.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/video/SubtitleTrack.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace czk {

class DownloadEngineLinks;

// The download queue of the signed-in user: one DownloadTaskState per file, kept newest first
// and saved (debounced) in a per-user TransferStore; tasks start in the order they were added,
// at most maxConcurrent at a time, fetch their addresses in shared batches through the download
// service (with a cache, a prefetch for the next tasks and a CDN 403 circuit breaker), and are
// prepared for their transfer: link limits, announced SHA-1, resolved name, segment plan, disk
// space and partial file ("<destination>.part").
//
// Main thread only. Every wait (speed tick, save debounce, address back-off, CDN cooldowns)
// runs on the injected clock. Coroutines hold the engine through a QPointer and re-check it
// after every suspension; destroying the engine ends them.
//
// A prepared task's transfer runs over the engine's DownloadSession (libcurl on a transfer
// thread): its segments are requested as ranged GETs within a per-task connection limit and
// an engine-wide budget, written straight into the partial file, retried or re-addressed on
// failures, refreshed before the address expires, split near the end for idle connections,
// and checked against the announced SHA-1 before the rename to a free final name.
//
// The engine coordinates its parts, each the owner of its state: the task list with its views
// and store (DownloadTaskBook), the addresses (DownloadAddresses) and their renewal
// (DownloadAddressRefresh), the CDN circuits (DownloadCDNCircuits), the segment transfers with
// the session (DownloadSegmentTransfers), their live byte counts (DownloadLiveCounts), their
// flows (DownloadSegmentFlows) and the rescue of a download's tail (DownloadTailRescue), the failures
// (DownloadFailures), the speed limit (DownloadRateLimit), the speeds (DownloadSpeeds) and the
// completion (DownloadCompletion). A part takes the few operations it needs of the others
// through its Host, which the engine's links (DownloadEngineLinks) implement; no part reaches
// the engine or another part itself. The engine keeps the queue: adding, starting, pausing,
// resuming and removing tasks, folder groups and the store switch.
class DownloadEngine : public QObject, public DownloadEngineInterface {
    Q_OBJECT
    Q_PROPERTY(QMap<QString, qint64> speeds READ speeds NOTIFY speedsChanged)
    Q_PROPERTY(qint64 totalSpeed READ totalSpeed NOTIFY totalSpeedChanged)

public:
    using Status = DownloadTaskState::Status;
    // A caller-supplied address source (files of a shared folder).
    using Resolver = DownloadAddresses::Resolver;

    using PendingFailure = DownloadFailures::PendingFailure;

    // The address a running task transfers from.
    using ActiveDownload = DownloadActiveAddress;

    using CDNCircuitState = DownloadCDNCircuits::State;

    using PendingSegmentStart = DownloadSegmentTransfers::PendingSegmentStart;

    using CachedAddress = DownloadAddresses::CachedAddress;

    using WaitingEntry = DownloadTaskBook::WaitingEntry;

    // Every status but completed and failed.
    static bool isUnfinishedStatus(Status status) { return DownloadTaskBook::isPending(status); }
    // Preparing, waiting and running.
    static bool isActiveWorkStatus(Status status) { return DownloadTaskBook::isActive(status); }

    // Loads the tasks stored in `storeDirectory` (all come back paused or failed; nothing
    // starts). `defaults` holds the tuning values; without them they come from the standard
    // user defaults. The failure logger may be null (failure logging off).
    DownloadEngine(DownloadService &downloadService, const QString &storeDirectory,
                   std::shared_ptr<TransferFailureLogger> failureLogger,
                   std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(),
                   std::optional<DownloadEngineDefaults> defaults = std::nullopt, QObject *parent = nullptr);
    ~DownloadEngine() override;

    // ---- adding (ids already present are kept while unfinished, replaced when finished)

    void addFile(const QString &id, const QString &fileName, qint64 totalBytes, const QString &destinationDirectory,
                 const std::optional<QString> &groupId = std::nullopt,
                 const std::optional<QString> &groupName = std::nullopt,
                 const std::optional<QString> &relativePath = std::nullopt,
                 const std::optional<QString> &expectedSHA1 = std::nullopt,
                 const std::optional<SubtitleDownloadSource> &subtitleSource = std::nullopt);
    // The resolver replaces any earlier one of the id, also when the existing task is kept.
    void addResolvedFile(Resolver resolver, const QString &id, const QString &fileName, qint64 totalBytes,
                         const QString &destinationDirectory, const std::optional<QString> &groupId = std::nullopt,
                         const std::optional<QString> &groupName = std::nullopt,
                         const std::optional<QString> &relativePath = std::nullopt,
                         const std::optional<QString> &expectedSHA1 = std::nullopt);
    // One change for the whole list; the tasks start in the order given. With restartFinished
    // false every id already in the list is skipped.
    void addRequests(const QList<DownloadRequest> &requests, const std::optional<QString> &groupId,
                     const std::optional<QString> &groupName, bool restartFinished);
    // The task id, or nothing when the track has neither a pick code nor a web address.
    std::optional<QString> addSubtitleDownload(const SubtitleTrack &track, const QString &videoPickCode,
                                               const QString &destinationDirectory);

    // ---- folder downloads

    void addFolderPlaceholder(const QString &groupId, const QString &groupName, const QString &destinationDirectory);
    // The file list is complete: the placeholder goes (or becomes the completed empty folder).
    void sealGroup(const QString &groupId);
    void failFolderEnumeration(const QString &groupId, const UserText &message);

    // ---- pause, resume, removal, store

    void pause(const QStringList &ids);
    void pause(const QString &id) { pause(QStringList{id}); }
    void resume(const QStringList &ids) override;
    void resume(const QString &id) { resume(QStringList{id}); }
    // Resumes the tasks that failed for a lost network and are still failed.
    void resumeAfterNetworkRecovery();
    // Completed tasks keep their files; the others lose their partial files.
    void remove(const QStringList &ids);
    void remove(const QString &id) { remove(QStringList{id}); }
    void clearCompleted();
    // Saves the old queue (unfinished tasks paused) and loads the one in `directory`.
    void switchStore(const QString &directory);
    // Pauses everything that runs and finishes once the queue is written; nothing starts after.
    QCoro::Task<void> prepareForTermination();
    // At exit, after the last save: wakes every coroutine the engine keeps waiting (speed
    // ticks, the delayed save, back-offs, transfers), which ends at the next turns of the
    // event loop. The engine does no work after it.
    void shutdown();

    // Starts waiting tasks while fewer than maxConcurrent run.
    void pump();

    // ---- configuration

    bool integrityCheckEnabled() const { return m_completion.integrityCheckEnabled(); }
    void setIntegrityCheckEnabled(bool on) override { m_completion.setIntegrityCheckEnabled(on); }
    qint64 maxConcurrent() const { return m_maxConcurrent; }
    // Pumps after the change.
    void setMaxConcurrent(qint64 count) override;
    qint64 speedLimitBytesPerSec() const { return m_rateLimit.limitBytesPerSec(); }
    // The limit for the bytes still to come (DownloadRateLimit::setLimitBytesPerSec).
    void setSpeedLimitBytesPerSec(qint64 limit) override;
    qint64 connections() const { return m_transfers.limits().connections(); }
    void setConnections(qint64 count) { m_transfers.limits().setConnections(count); }
    qint64 addressBatchSize() const { return m_addresses.addressBatchSize(); }
    qint64 addressLookaheadRounds() const { return m_addresses.addressLookaheadRounds(); }
    qint64 diskSpaceSafetyMargin() const { return m_diskSpaceSafetyMargin; }
    void setDiskSpaceSafetyMargin(qint64 bytes) { m_diskSpaceSafetyMargin = bytes; }
    // The free space of the volume of a folder; nothing when it cannot be told.
    void setAvailableDiskCapacity(std::function<std::optional<qint64>(const QString &)> function)
    {
        m_availableDiskCapacity = std::move(function);
    }
    // The uniform [0, 1) source of the back-off and cooldown jitter.
    void setRandomSource(std::function<double()> random) { m_random = std::move(random); }
    const DownloadEngineDefaults &defaults() const { return m_defaults; }

    // ---- hooks

    void setOnCompleted(std::function<void(const DownloadTaskState &)> hook) { m_onCompleted = std::move(hook); }
    void setOnGroupFinished(std::function<void(const DownloadGroupCompletion &)> hook)
    {
        m_onGroupFinished = std::move(hook);
    }
    // The hooks as set (a caller, or a test standing in for the engine, can call them).
    const std::function<void(const DownloadTaskState &)> &completionHook() const { return m_onCompleted; }
    const std::function<void(const DownloadGroupCompletion &)> &groupFinishedHook() const
    {
        return m_onGroupFinished;
    }
    void setNetworkReachable(std::function<bool()> hook) { m_records.setNetworkReachable(std::move(hook)); }
    void setFailureLogger(std::shared_ptr<TransferFailureLogger> logger) { m_records.setLogger(std::move(logger)); }
    const std::shared_ptr<TransferFailureLogger> &failureLogger() const { return m_records.logger(); }

    // ---- state and queries

    QList<DownloadTaskState> tasks() const override { return m_book.tasks(); }
    const QList<DownloadTaskState> &taskList() const { return m_book.tasks(); }
    std::optional<DownloadTaskState> task(const QString &id) const { return m_book.task(id); }
    std::optional<qsizetype> indexOfTask(const QString &id) const { return m_book.indexOfTask(id); }
    QMap<QString, qint64> speeds() const { return m_speeds.speeds(); }
    const QMap<QString, qint64> &groupSpeeds() const { return m_speeds.groupSpeeds(); }
    qint64 totalSpeed() const { return m_speeds.totalSpeed(); }
    const std::map<QString, DownloadGroupStats> &groupStats() const { return m_book.groupStats(); }
    const QStringList &singleIds() const { return m_book.singleIds(); }
    QSet<QString> ids(Status status) const { return m_book.ids(status); }
    qint64 runningTotal() const { return m_book.runningTotal(); }
    qint64 waitingTotal() const { return m_book.waitingTotal(); }
    qint64 pendingTotal() const { return m_book.pendingTotal(); }
    qint64 activeWorkTotal() const { return m_book.activeWorkTotal(); }
    const TransferBatchAggregator &batch() const { return m_book.batch(); }
    const std::vector<WaitingEntry> &waitingList() const { return m_book.waitingList(); }
    bool isTerminating() const { return m_isTerminating; }
    // While the saves of the task list fail (the store's disk is full, say): why, for the user;
    // nothing once one is written again.
    const std::optional<UserText> &storeSaveProblem() const { return m_storeSaveProblem; }
    const QString &storeDirectory() const { return m_book.storeDirectory(); }
    QSet<qint64> activeSegments(const QString &taskId) const { return m_transfers.activeSegments(taskId); }
    qint64 activeRequestCount(const QString &taskId) const { return m_transfers.activeRequestCount(taskId); }
    qint64 currentUserBudget() const { return m_transfers.limits().userBudget(); }
    std::optional<qint64> perLinkLimit(const QString &id) const { return m_transfers.limits().perLink(id); }
    std::optional<ActiveDownload> activeDownload(const QString &id) const { return m_transfers.activeDownload(id); }
    std::optional<CachedAddress> cachedAddressEntry(const QString &id) const
    {
        return m_addresses.cachedAddressEntry(id);
    }
    QStringList retryTrace(const QString &id) const { return m_failures.retryTrace(id); }
    // When a running task with no request under way tries again (a segment's retry or the
    // task's restart after a back-off); nothing while it transfers or waits for nothing.
    std::optional<QDateTime> nextTryAt(const QString &id) const
    {
        if (m_transfers.activeRequestCount(id) > 0)
            return std::nullopt;
        return m_failures.nextTryAt(id);
    }
    // A running task's requests are under way and none has brought a byte for kServerSilence
    // seconds they were free to receive (the time the speed limit held them back does not
    // count): the server is not answering. Shorter than the segment flows' looks, so that a
    // row says so before those give the silent requests up and ask again.
    bool isAwaitingServer(const QString &id) const;
    static constexpr double kServerSilence = 2;
    std::optional<PendingFailure> pendingFailure(const QString &id) const { return m_failures.pendingFailure(id); }
    QSet<QString> networkInterruptedIds() const { return m_failures.networkInterruptedIds(); }
    QSet<QString> pendingAddressIds() const { return m_addresses.pendingAddressIds(); }
    QSet<QString> notifiedGroups() const { return m_notifiedGroups; }
    QSet<QString> sealedGroups() const { return m_sealedGroups; }
    bool hasAddressBatchInFlight() const { return m_addresses.hasAddressBatchInFlight(); }
    bool isAddressPrefetchRunning() const { return m_addresses.isAddressPrefetchRunning(); }
    std::optional<CDNCircuitState> cdnCircuit(const QString &host) const { return m_cdnCircuits.circuit(host); }
    qint64 effectiveBatchSize() const { return m_addresses.effectiveBatchSize(); }
    // The running tasks' remaining bytes on the volume of `path`, except `excluding`'s.
    qint64 outstandingBytes(const QString &path, const std::optional<QString> &excluding) const;

    // ---- changes of the task list (the task book's, kept here for the engine's callers)

    void rebuildDerivedState() { m_book.rebuildDerivedState(); }
    void updateTask(const QString &id, const std::function<void(DownloadTaskState &)> &change)
    {
        m_book.updateTask(id, change);
    }
    void setSegments(const QString &id, const std::optional<QList<DownloadSegment>> &segments)
    {
        m_book.setSegments(id, segments);
    }
    void restartWholeFile(const QString &id, qint64 totalBytes, qint64 received = 0)
    {
        m_book.restartWholeFile(id, totalBytes, received);
    }
    void setFinalSize(const QString &id, qint64 size) { m_book.setFinalSize(id, size); }
    void collapseToOneSegment(const QString &id, qint64 totalBytes, qint64 received)
    {
        m_book.collapseToOneSegment(id, totalBytes, received);
    }
    void clearSegments(const QString &id) { m_book.clearSegments(id); }
    void failTask(const QString &id, const UserText &message) { m_book.failTask(id, message); }
    void failTask(const QString &id, const std::exception &error) { m_book.failTask(id, error); }

    void clearRetryState(const QString &id, bool includingTrace);
    bool lacksDiskSpace(const QString &id, qint64 needed, const QString &path) const;
    QDateTime now() const { return m_clock->now(); }

signals:
    // Sent after every change of the task list and its derived views that views must see
    // (several may come in one turn of the event loop; observers debounce them).
    void changed();
    void speedsChanged();
    void totalSpeedChanged();
    // A save of the task list failed after the last one had been written: once for every run
    // of failed saves (storeSaveProblem says why).
    void storeSaveFailed();

private:
    // Tests reach the engine's private state through it.
    friend struct DownloadEngineProbe;
    friend class DownloadEngineLinks;

    // A new task's record, waiting, added at `addedAt`. It has no partial file yet: it makes
    // one when its transfer is first planned (m_partialFileMaking), and whatever lies in the folder
    // meanwhile is left alone.
    DownloadTaskState newTask(const DownloadRequest &request, const ReferenceDate &addedAt,
                              const std::optional<QString> &groupId, const std::optional<QString> &groupName);
    // A failed task about to be replaced by a new one of its id lets the partial file it made go.
    void dropReplacedPartialFile(const QString &id);
    // Forgets what a task's earlier run learnt: its retry state and trace, the tail splits,
    // the single-stream fall-back, the link's connection limit, the plan resets and when it
    // started.
    void forgetTransferState(const QString &id);
    void notifyGroupFinishedIfNeeded(const QString &groupId);
    void noteStoreSave(const std::optional<TransferStore::SaveFailure> &failure);
    void startTask(const DownloadTaskState &task);
    // The rest of the preparation once the segments to start from are known: the partial file
    // (made first when the task has none on the disk), then launchTransfer.
    void planTransfer(const QString &id, const ActiveDownload &active, qint64 size, QList<DownloadSegment> segments);
    // The plan, the space check and the first requests, into the task's partial file.
    void launchTransfer(const QString &id, const ActiveDownload &active, qint64 size, QList<DownloadSegment> segments);

    DownloadTaskBook::Hooks bookHooks();
    QList<DownloadTaskState> loadStoredTasks();
    void insertTask(DownloadTaskState task);
    // Preparing, waiting, running and paused tasks with this id stay; true when one does.
    bool keepsExistingTask(const QString &id);
    void failForLackOfDiskSpace(const QString &id);
    void prepareTransfer(const QString &id, const DownloadInfo &info, const DownloadTaskState &started);
    void handleAddressFailure(const QString &id, const std::exception_ptr &error);

    static QCoro::Task<void> runTask(QPointer<DownloadEngine> self, DownloadTaskState task);

    // Configuration.
    DownloadEngineDefaults m_defaults;
    qint64 m_maxConcurrent = 3;
    std::function<std::optional<qint64>(const QString &)> m_availableDiskCapacity;
    qint64 m_diskSpaceSafetyMargin = 0;
    std::function<double()> m_random;

    // Hooks.
    std::function<void(const DownloadTaskState &)> m_onCompleted;
    std::function<void(const DownloadGroupCompletion &)> m_onGroupFinished;
    QSet<QString> m_notifiedGroups;
    QSet<QString> m_sealedGroups;
    std::optional<UserText> m_storeSaveProblem;
    // Unfinished tasks as the store gave them back at this start, until their first
    // preparation: one whose file finished while its saves failed is found by its SHA-1.
    QSet<QString> m_restoredIds;
    // The failure records, with when each task's run started.
    DownloadFailureRecords m_records;

    // Transfer machinery.
    DownloadService &m_downloadService;
    bool m_isTerminating = false;

    std::shared_ptr<platform::Clock> m_clock;
    // Cancelled by the destructor: every sleeping coroutine of the engine wakes and ends.
    platform::CancelToken m_lifetime;
    DownloadPartContext m_context;
    // What each part asks of the others; made before the parts, which hold it.
    std::unique_ptr<DownloadEngineLinks> m_links;

    // The parts, each the owner of its state.
    DownloadTaskBook m_book;
    DownloadPartialFileMaking m_partialFileMaking;
    DownloadCDNCircuits m_cdnCircuits;
    DownloadRateLimit m_rateLimit;
    DownloadSpeeds m_speeds;
    DownloadFailures m_failures;
    DownloadAddresses m_addresses;
    DownloadAddressRefresh m_addressRefresh;
    DownloadCompletion m_completion;
    DownloadLiveCounts m_liveCounts;
    DownloadSegmentFlows m_flows;
    DownloadTailRescue m_tailRescue;
    // Last: its session's thread stops (and no delegate call comes) before anything above goes.
    DownloadSegmentTransfers m_transfers;
};

} // namespace czk
