#pragma once

#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/transfer/ReferenceDate.h"
#include "CoreZarnKit/transfer/SpeedTracker.h"
#include "CoreZarnKit/transfer/TransferBatchAggregator.h"
#include "CoreZarnKit/transfer/TransferFailure.h"
#include "CoreZarnKit/upload/InitUploadResult.h"
#include "CoreZarnKit/upload/OSSCredentials.h"
#include "CoreZarnKit/upload/UploadActivityCounts.h"
#include "CoreZarnKit/upload/UploadDefaults.h"
#include "CoreZarnKit/upload/UploadEngineInterface.h"
#include "CoreZarnKit/upload/UploadGroupCompletion.h"
#include "CoreZarnKit/upload/UploadGroupStats.h"
#include "CoreZarnKit/upload/UploadStore.h"
#include "CoreZarnKit/upload/UploadTaskList.h"
#include "CoreZarnKit/upload/UploadTaskState.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/async/SharedTask.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace czk {

class APIError;
class OSSUploader;
class TransferFailureLogger;
class UploadService;

// The upload queue of the signed-in user: one UploadTaskState per file, held as shared records
// (UploadTaskList, whose snapshots the store's writer reads) and kept in a per-user
// UploadStore (saved at most once a second), started oldest first while fewer than
// maxConcurrent tasks hash or run. A run finds the source file, hashes it off the main thread,
// initialises the upload (retrying passing failures), completes at once on a fast upload or
// sends the file to the object storage, and records completion or failure. The engine keeps
// counters, per-group statistics, speeds, the batch progress and per-folder activity current
// with every change, and reports finished folder groups and settled folders.
//
// Main thread only. Every wait (save, progress fold, settle, speed tick, retry back-off) runs
// on the injected clock. Coroutines hold the engine through a QPointer and check it after
// every suspension; destroying the engine cancels its runs and timers.
//
// Files from multipartThreshold on go up in parts and resume from their recorded parts; the
// object-storage requests, the single PUT among them, live in UploadEngineMultipart.cpp. A
// folder group's preparation registers in groupPreparations (UploadEngineGroups.cpp); resume,
// removal, the store switch and quitting restart and cancel registrations.
class UploadEngine final : public QObject, public UploadEngineInterface {
    Q_OBJECT
    Q_PROPERTY(QMap<QString, qint64> speeds READ speeds NOTIFY speedsChanged)
    Q_PROPERTY(qint64 totalSpeed READ totalSpeed NOTIFY totalSpeedChanged)

public:
    using Status = UploadTaskState::Status;
    // The SHA-1 of a file as 40 upper-case hexadecimal characters; runs off the main thread
    // and throws when the file cannot be read or the token is cancelled.
    using SHA1Function = std::function<QString(const QString &path, const platform::CancelToken &token)>;

    // One file handed to the engine.
    struct UploadItem {
        QUrl fileURL;
        // May be empty for a folder-upload member whose folder does not exist yet.
        QString targetDirectoryId;
        std::optional<QString> relativePath;
        std::optional<QString> uploadPath;
        // The file's path as UTF-8; when absent, the enqueue works bookmark and size out.
        std::optional<QByteArray> bookmark;
        std::optional<qint64> size;
        std::optional<QString> shareId;
        bool operator==(const UploadItem &) const = default;
    };

    // The details of a failure (phase, category, code, attempt, underlying errors, storage
    // context), kept until the task turns failed and its record is completed and written.
    using PendingFailure = TransferFailure;

    // The object-storage context of a running multipart upload, for failure records.
    struct OSSContext {
        QString bucket;
        qint64 part = 0;
        QString uploadId;
        bool operator==(const OSSContext &) const = default;
    };

    // A folder group's preparation (its remote folders), registered by the folder intake.
    struct GroupPreparation {
        std::function<QCoro::Task<bool>()> prepare;
        // The token of the preparation in progress; none while idle.
        std::optional<platform::CancelToken> running;
        bool retryRequested = false;
    };

    struct WaitingEntry {
        ReferenceDate added;
        QString id;
        bool operator==(const WaitingEntry &) const = default;
    };

    // Loads the tasks stored in `storeDirectory` (nothing is in flight or preparing after the
    // load, and nothing starts until something resumes or enqueues work).
    UploadEngine(UploadService &uploadService, const QString &storeDirectory,
                 std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(), QObject *parent = nullptr);
    ~UploadEngine() override;

    // Whether the error, or one beneath it, says that a local file is missing or unreadable:
    // POSIX 2, 13 or 5; Cocoa 4 or 256-511; URL -1100, -1102 or -3001.
    static bool isSourceFileError(const std::exception &error);
    // The bytes the recorded parts of a multipart upload cover, part n counting
    // min(partSize, totalBytes - (n - 1) x partSize) and never below 0.
    static qint64 recordedPartBytes(const MultipartResumeState &resume, qint64 totalBytes);
    // The duplicate key of a source path and target: they joined by U+0001.
    static QString duplicateKey(const QString &sourcePath, const QString &targetDirectoryId);

    // ---- hooks and settings set by the application

    std::function<void(const UploadTaskState &)> onCompleted;
    std::function<void(const UploadTaskState &, const std::exception_ptr &)> onFailed;
    std::function<void(const UploadGroupCompletion &)> onGroupFinished;
    std::function<void(const QString &directoryId)> onDirectorySettled;
    // Receives a record per failed task; none records nothing.
    TransferFailureLogger *failureLogger = nullptr;
    std::function<bool()> networkReachable;
    // From this size a file goes up in parts.
    qint64 multipartThreshold = UploadEngineDefaults{}.multipartThreshold;
    qint64 partSize = UploadEngineDefaults{}.partSize;
    SHA1Function computeSHA1;
    quint64 settleDebounceNanos = UploadEngineDefaults{}.settleDebounceNanos;
    // Turns a retry delay in seconds into the length of the wait.
    std::function<quint64(double seconds)> initRetryDelayNanos = &UploadEngineDefaults::initRetryDelayNanos;
    static constexpr qint64 initRetryMaxAttempts = UploadEngineDefaults::kInitRetryMaxAttempts;
    static constexpr double initRetryBaseDelay = UploadEngineDefaults::kInitRetryBaseDelay;

    qint64 maxConcurrent() const { return m_maxConcurrent; }
    qint64 speedLimitBytesPerSec() const { return m_speedLimitBytesPerSec; }

    // ---- UploadEngineInterface

    QList<TaskSummary> taskSummaries() const override;
    // Passed on to the object-storage uploader's throttle (0 or less: no limit).
    void setSpeedLimitBytesPerSec(qint64 limit) override;
    // No clamping: 0 starts nothing more, and lowering stops nothing in flight. Pumps.
    void setMaxConcurrent(qint64 count) override;
    // Paused and failed tasks among the ids go back to waiting (a group member without a
    // target folder to preparing); then the engine pumps.
    void resume(const QStringList &ids) override;

    // ---- intake

    // One item per URL, in order, with the file's size (0 when it cannot be read) and its
    // bookmark, inspected off the main thread. Never fails.
    static QCoro::Task<QList<UploadItem>> makeItems(QList<QUrl> urls, QString targetDirectoryId,
                                                    std::optional<QString> shareId);
    static UploadItem makeItem(const QUrl &url, const QString &targetDirectoryId,
                               const std::optional<QString> &shareId);
    // Tasks for the items, at the front of the list in item order, one microsecond apart.
    // Items whose source path and target match a live task (or an earlier item) are skipped.
    void enqueue(const QList<UploadItem> &items, const std::optional<QString> &groupId,
                 const std::optional<QString> &groupName, Status status,
                 const std::optional<QString> &errorMessage = std::nullopt);
    void enqueueUngrouped(const QList<UploadItem> &items);
    void enqueueReadyGroupItems(const QList<UploadItem> &items, const QString &groupId, const QString &groupName);
    void enqueueGroupItems(const QList<UploadItem> &items, const QString &groupId, const QString &groupName);
    void enqueueFailedGroupItems(const QList<UploadItem> &items, const QString &groupId, const QString &groupName,
                                 const QString &message);
    // Files by URL (bookmark and size worked out here), ungrouped and waiting.
    void enqueue(const QList<QUrl> &urls, const QString &targetDirectoryId,
                 const std::optional<QString> &shareId = std::nullopt);
    void enqueue(const QUrl &url, const QString &targetDirectoryId, const std::optional<QString> &shareId = std::nullopt);

    // ---- folder groups

    // The group's preparing members whose source path the map names go waiting into that
    // folder, the others fail with "目标目录缺失"; paused and failed members without a target
    // get theirs.
    void activateGroup(const QString &groupId, const QMap<QString, QString> &targets);
    // Registers the group's preparation (its remote folders) and runs it: true when `prepare`
    // succeeded; false at once while terminating or when the group already has one, else
    // when it failed or was cancelled. A failure (other than a cancellation) fails the members
    // still preparing with its text and keeps the registration idle, for a resume of a member
    // to run it again; a retry asked for meanwhile runs it again at once.
    QCoro::Task<bool> prepareGroup(QString groupId, std::function<QCoro::Task<bool>()> prepare);
    // The group's members still preparing fail with the message (phase "prepare-folder").
    void failPreparingTasks(const QString &groupId, const QString &message);
    // Whether the group has a paused member and none preparing, waiting, hashing or running.
    bool isGroupPaused(const QString &groupId) const;
    // The group gets no further members; reported once it has finished.
    void sealGroup(const QString &groupId);
    void checkGroupFinished(const QString &groupId);

    // ---- commands

    void pause(const QStringList &ids);
    void pause(const QString &id) { pause(QStringList{id}); }
    void pauseAll();
    void resume(const QString &id) { resume(QStringList{id}); }
    void resumeAll();
    void remove(const QStringList &ids);
    void remove(const QString &id) { remove(QStringList{id}); }
    void clearCompleted();
    // Ends the work of the current store (its active tasks saved paused into it) and loads the
    // store of another directory.
    void switchStore(const QString &directory);
    // Resumes the tasks that failed for lack of network and are still failed.
    void resumeAfterNetworkRecovery();
    // At quit: pauses every active task, cancels preparations and waits for the final save.
    QCoro::Task<void> prepareForTermination();
    // At exit, after the last save: wakes every coroutine the engine keeps waiting (speed
    // ticks, the delayed save, settles, workers, preparations), which ends at the next turns
    // of the event loop. The engine does no work after it.
    void shutdown();
    void pump();

    // ---- queries

    const UploadTaskList &tasks() const { return m_tasks; }
    std::optional<UploadTaskState> task(const QString &id) const;
    const QMap<QString, qint64> &speeds() const { return m_speeds; }
    qint64 totalSpeed() const { return m_totalSpeed; }
    const std::map<QString, UploadGroupStats> &groupStats() const { return m_groupStats; }
    const QStringList &singleIds() const { return m_singleIds; }
    // Ids of the ungrouped tasks in that status.
    QSet<QString> ids(Status status) const;
    const UploadActivityCounts &activityCounts() const { return m_activityCounts; }
    // Active tasks (preparing, waiting, hashing, running) bound for the folder.
    qint64 activeCount(const QString &directoryId) const { return m_activeByDir.value(directoryId); }
    const QHash<QString, qint64> &activeByDir() const { return m_activeByDir; }
    TransferBatchProgress batchProgress() const { return m_batch.progress; }
    const TransferBatchAggregator &batch() const { return m_batch; }
    qint64 activeTotal() const { return m_activeTotal; }
    qint64 waitingTotal() const { return m_waitingTotal; }
    qint64 pendingTotal() const { return m_pendingTotal; }
    const std::vector<WaitingEntry> &waitingList() const { return m_waitingList; }
    const QString &storeDirectory() const { return m_store->directory(); }
    bool isTerminating() const { return m_isTerminating; }
    bool isWorking(const QString &id) const { return m_workers.contains(id); }
    bool hasPendingSettle(const QString &directoryId) const { return m_pendingSettleTasks.contains(directoryId); }
    QStringList retryTrace(const QString &id) const { return m_retryTrace.value(id); }
    std::optional<PendingFailure> pendingFailure(const QString &id) const;
    std::optional<QString> uploadPhase(const QString &id) const;
    const QSet<QString> &networkInterruptedIds() const { return m_networkInterruptedIds; }
    const QHash<QString, qint64> &liveSent() const { return m_liveSent; }
    const QSet<QString> &sealedGroups() const { return m_sealedGroups; }
    const QSet<QString> &notifiedGroups() const { return m_notifiedGroups; }
    std::map<QString, std::shared_ptr<GroupPreparation>> &groupPreparations() { return m_groupPreparations; }
    // The object-storage client; a run holds this handle across its requests.
    const std::shared_ptr<OSSUploader> &oss() const { return m_oss; }

    // ---- bookkeeping (also used by the run and the multipart path)

    // The position of the task, through the index, else by a scan.
    std::optional<qsizetype> indexOfTask(const QString &id) const;
    // Changes one task in place with the bookkeeping, the change notice and the debounced save.
    void updateTask(const QString &id, const std::function<void(UploadTaskState &)> &change);
    // Keeps counters, statistics, batch, folder activity and the waiting queue current for
    // one change of a task (its value before and after).
    void noteTaskChange(const UploadTaskState &from, const UploadTaskState &to);
    // The index holds each task's distance from the end of the list, which tasks put in front
    // leave as it is.
    void rebuildIndex();
    // Recomputes every statistic from the task list.
    void rebuildDerivedState();
    // Puts new tasks in front of the list, in their order, and accounts them in every
    // statistic as a rebuild would, without going over the tasks already there.
    void addTasksAtFront(QList<UploadTaskState> created);
    void countPendingKey(const QString &key, qint32 delta);
    void schedulePersist();
    // Folds the live byte counts of running tasks into the task list.
    void flushLiveSent();
    // One speed step: samples, speeds, the total (each group once).
    void tickSpeeds();
    // The sum of the speeds of groups and of tasks outside groups.
    static qint64 sumSpeeds(const QMap<QString, qint64> &speeds, const QSet<QString> &groupIds,
                            const QSet<QString> &groupedTaskIds);
    std::optional<TransferBatchProgress> groupTotals(const std::optional<QString> &groupId) const;

    // ---- the task mutators (each a one-task update; nothing for an unknown id)

    void setStatus(Status status, const QString &id);
    void setTotalBytes(qint64 totalBytes, const QString &id);
    void setProgress(qint64 totalBytes, qint64 sentBytes, const QString &id);
    void setResume(const std::optional<MultipartResumeState> &resume, const QString &id);
    // Back to waiting with no bytes and no resume state (message and pick code stay).
    void resetForRestart(const QString &id);
    void setPickCode(const std::optional<QString> &pickCode, const QString &id);
    // A fast upload: the pick code (also when absent) and all bytes sent.
    void markInstant(const std::optional<QString> &pickCode, const QString &id);
    // A finished upload: the pick code only when one is given, and all bytes sent.
    void markUploaded(const std::optional<QString> &pickCode, const QString &id);
    void setResultCid(const QString &resultCid, const QString &id);
    void appendRetryTrace(const QString &id, const QString &entry) { m_retryTrace[id].append(entry); }
    void setOSSContext(const QString &id, const OSSContext &context) { m_ossContext.insert(id, context); }

    // ---- the run

    // Completes a task whose result is written: side tables cleared, status completed.
    void finishCompletedTask(const QString &id);
    // Records the failure that ended a hashing or running task's run and fails it.
    void recordFailure(const QString &id, const std::exception_ptr &error);
    // The task's error text for a failure.
    static QString failureText(const std::exception_ptr &error, bool sourceMissing);
    // The bytes a request of a running task has sent in all; raises its live count.
    void recordLiveProgress(const QString &id, qint64 sentBytes);
    // The source file's path: the bookmark's, else sourcePath while a file is there; else
    // throws UploadSourceFileError "源文件不存在或已被移动：<path>".
    static QString resolveSourceURL(const UploadTaskState &task);

    // Runs the operation (the upload initialisation, storage credentials) up to four times,
    // waiting 1, 2 and 3 s after failures that pass (transient service errors, lost
    // connectivity), each logged and traced on the task. Throws the last error, the wait's
    // cancellation, or APIError::cancelled when the task stopped running during a wait.
    template<typename T>
    QCoro::Task<T> withTransientRetry(QString taskId, QString phase, std::function<QCoro::Task<T>()> operation,
                                      platform::CancelToken token = {});

    // ---- seams of the multipart path

    // Initiates a multipart upload for a file from the threshold on and sends it; true when
    // the upload was completed at the service.
    QCoro::Task<bool> startMultipart(QString taskId, QString filePath, InitUploadResult::NeedUpload destination,
                                     platform::CancelToken token);
    // Continues a multipart upload from its resume state; true when it was completed at the
    // service, false when the task stopped running or was sent back to the queue.
    QCoro::Task<bool> runMultipart(QString taskId, QString filePath, MultipartResumeState resume,
                                   bool listExisting, bool allowRestart, std::optional<OSSCredentials> credentials,
                                   platform::CancelToken token);

    // The object-storage region label every request passes.
    QString storageRegion() const;
    // A progress callback for one request of a task: base + the request's bytes sent.
    std::function<void(qint64)> bytesSentReporter(const QString &taskId, qint64 base);

signals:
    // The change notice: the task list or its statistics changed.
    void changed();
    void speedsChanged();
    void totalSpeedChanged();

private:
    static bool isActive(Status status);
    static bool isInFlight(Status status);
    QDateTime now() const { return m_clock->now(); }
    void loadStore(const QString &directory);
    void setSpeeds(QMap<QString, qint64> speeds);
    void removeSpeed(const QString &id);
    void incrementActiveDirectory(const QString &directoryId);
    void decrementActiveDirectory(const QString &directoryId);
    void scheduleSettle(const QString &directoryId);
    void cancelSettle(const QString &directoryId);
    void clearDirectorySettling();
    std::optional<QString> nextWaitingId();
    void sortWaitingListIfDirty();
    void writeFailureRecord(const UploadTaskState &task);
    // Cancels and drops the registrations of the groups (all of them with nullopt).
    void dropPreparations(const std::optional<QSet<QString>> &groupIds);
    void startPreparation(const QString &groupId, const std::shared_ptr<GroupPreparation> &preparation);
    // Removes the tasks whose id is in the set, rebuilds, drops preparations of groups left
    // without members, then folds live bytes and saves at once.
    void removeTasks(const std::function<bool(const UploadTaskState &)> &shouldRemove);
    void cancelWorker(const QString &id);
    // Called with a failed attempt's error; rethrows it when it does not pass or was the last
    // attempt, else logs, traces and waits, and throws APIError::cancelled when the task is
    // no longer running afterwards.
    QCoro::Task<void> backOff(QString taskId, QString phase, qint64 attempt, std::exception_ptr failure,
                              platform::CancelToken token);

    QCoro::Task<void> run(QString taskId, platform::CancelToken token);
    // The single PUT of a file below the threshold with one credential refresh; true when the
    // object was stored (its pick code and bytes written into the task).
    QCoro::Task<bool> putWholeFile(QString taskId, QString filePath, InitUploadResult::NeedUpload destination,
                                   platform::CancelToken token);

    static QCoro::Task<void> runWorker(QPointer<UploadEngine> self, QString taskId, platform::CancelToken token);
    static QCoro::Task<void> persistAfterDelay(QPointer<UploadEngine> self, qint64 generation,
                                               std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime);
    static QCoro::Task<void> flushLiveSentAfterDelay(QPointer<UploadEngine> self, std::shared_ptr<platform::Clock> clock,
                                                     platform::CancelToken lifetime);
    static QCoro::Task<void> settleAfterDelay(QPointer<UploadEngine> self, QString directoryId, double seconds,
                                              std::shared_ptr<platform::Clock> clock, platform::CancelToken token);
    static QCoro::Task<void> speedTicks(QPointer<UploadEngine> self, std::shared_ptr<platform::Clock> clock,
                                        platform::CancelToken lifetime);
    static QCoro::Task<bool> runPreparation(QPointer<UploadEngine> self, QString groupId,
                                            std::shared_ptr<GroupPreparation> preparation, platform::CancelToken token);

    UploadTaskList m_tasks;
    QMap<QString, qint64> m_speeds;
    qint64 m_totalSpeed = 0;
    std::map<QString, UploadGroupStats> m_groupStats;
    QStringList m_singleIds;
    std::map<Status, QSet<QString>> m_singleIdsByStatus;
    UploadActivityCounts m_activityCounts;
    qint64 m_maxConcurrent = UploadEngineDefaults{}.maxConcurrent;
    qint64 m_speedLimitBytesPerSec = UploadEngineDefaults{}.speedLimitBytesPerSec;
    QSet<QString> m_notifiedGroups;
    QSet<QString> m_sealedGroups;
    std::map<QString, std::shared_ptr<GroupPreparation>> m_groupPreparations;
    QHash<QString, PendingFailure> m_pendingFailure;
    QHash<QString, QString> m_uploadPhase;
    QHash<QString, QDateTime> m_taskStartedAt;
    QHash<QString, OSSContext> m_ossContext;
    QHash<QString, QStringList> m_retryTrace;
    UploadService &m_uploadService;
    std::unique_ptr<UploadStore> m_store;
    // Keeps its network session alive: a run that holds it may outlive the engine by a turn.
    std::shared_ptr<OSSUploader> m_oss;
    // The cancel token of each task's run, from its start by the pump until it ends.
    QHash<QString, platform::CancelToken> m_workers;
    // The completion request of a multipart upload in flight, by task id. A pause lets it
    // finish, since only its answer tells whether the drive now holds the file; a later run of
    // the same task waits for it. Nothing when the request was given up (a pause during a
    // credential refresh), else the pick code, when the answer carried one.
    QHash<QString, platform::SharedTask<std::optional<std::optional<QString>>>> m_completing;
    bool m_isTerminating = false;
    SpeedTracker m_speedTracker{SpeedTracker::kDefaultWindow};
    // The index and the pending keys grow with the queue, and growing must not go over every
    // key again: that stalled the intake of a large folder. The standard map grows by relinking
    // its entries, and keeps each key's hash beside it for a hash function that may throw.
    struct KeyHash {
        size_t operator()(const QString &key) const { return qHash(key); }
    };
    std::unordered_map<QString, qsizetype, KeyHash> m_indexById;
    // Pending tasks (preparing, waiting, hashing, running, paused) by duplicateKey, for the
    // intake's duplicate check.
    using PendingKeys = std::unordered_map<QString, qint32, KeyHash>;
    PendingKeys m_pendingKeys;
    bool m_persistScheduled = false;
    qint64 m_persistenceGeneration = 0;
    qint64 m_activeTotal = 0;
    qint64 m_waitingTotal = 0;
    // Newest first once sorted; the pump takes from the end.
    std::vector<WaitingEntry> m_waitingList;
    bool m_waitingListDirty = false;
    qint64 m_pendingTotal = 0;
    TransferBatchAggregator m_batch;
    QHash<QString, qint64> m_activeByDir;
    QHash<QString, platform::CancelToken> m_pendingSettleTasks;
    QSet<QString> m_networkInterruptedIds;
    QHash<QString, qint64> m_liveSent;
    bool m_sentFlushScheduled = false;
    std::shared_ptr<platform::Clock> m_clock;
    // Cancelled when the engine goes: ends its timers and delayed work.
    platform::CancelToken m_lifetime;
};

template<typename T>
QCoro::Task<T> UploadEngine::withTransientRetry(QString taskId, QString phase,
                                                std::function<QCoro::Task<T>()> operation, platform::CancelToken token)
{
    QPointer<UploadEngine> self(this);
    for (qint64 attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await operation();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            std::rethrow_exception(failure);
        co_await backOff(taskId, phase, attempt, failure, token);
    }
}

} // namespace czk
