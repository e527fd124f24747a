#pragma once

#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/transfer/TransferBatchAggregator.h"
#include "CoreZarnKit/upload/InitUploadResult.h"
#include "CoreZarnKit/upload/OSSCredentials.h"
#include "CoreZarnKit/upload/UploadDefaults.h"
#include "CoreZarnKit/upload/UploadEndings.h"
#include "CoreZarnKit/upload/UploadEngineInterface.h"
#include "CoreZarnKit/upload/UploadFailures.h"
#include "CoreZarnKit/upload/UploadFolderSettle.h"
#include "CoreZarnKit/upload/UploadGroupCompletion.h"
#include "CoreZarnKit/upload/UploadGroups.h"
#include "CoreZarnKit/upload/UploadLiveProgress.h"
#include "CoreZarnKit/upload/UploadObjectStorage.h"
#include "CoreZarnKit/upload/UploadSaving.h"
#include "CoreZarnKit/upload/UploadSpeedMeter.h"
#include "CoreZarnKit/upload/UploadTaskBook.h"
#include "CoreZarnKit/upload/UploadWorkers.h"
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
#include <utility>
#include <vector>

namespace czk {

class APIError;
class OSSUploader;
class TransferFailureLogger;
class UploadService;

// The upload queue of the signed-in user: one UploadTaskState per file, kept in a per-user
// store (saved at most once a second) and started oldest first while fewer than
// maxConcurrent tasks hash or run.
//
// The engine coordinates its parts, each owning its share of the state: the task list and
// what is derived from it (UploadTaskBook), the store and its debounced save (UploadSaving),
// the settled-folder notices (UploadFolderSettle), the live byte counts of running requests
// (UploadLiveProgress), the speeds (UploadSpeedMeter), what a failure record needs
// (UploadFailures), folder groups and their preparations (UploadGroups), the runs
// (UploadWorkers) and their object-storage transfers (UploadObjectStorage). The engine keeps
// the intake, the commands, the store switch and quitting, and the one path a task changes
// through (updateTask).
//
// Main thread only. Every wait (save, progress fold, settle, speed tick, retry back-off) runs
// on the injected clock. Coroutines hold the engine through a QPointer and check it after
// every suspension; destroying the engine cancels its runs and timers.
class UploadEngine final : public QObject, public UploadEngineInterface {
    Q_OBJECT
    Q_PROPERTY(QMap<QString, qint64> speeds READ speeds NOTIFY speedsChanged)
    Q_PROPERTY(qint64 totalSpeed READ totalSpeed NOTIFY totalSpeedChanged)

public:
    using Status = UploadTaskState::Status;
    // The SHA-1 of a file as 40 upper-case hexadecimal characters; runs off the main thread
    // and throws when the file cannot be read or the token is cancelled. `hashed` is told the
    // bytes hashed so far as they grow (a hash that tells nothing for
    // UploadSourceWatch::kSilenceLimit fails its task as a source that cannot be read).
    using HashProgress = std::function<void(qint64 hashed)>;
    using SHA1Function =
        std::function<QString(const QString &path, const platform::CancelToken &token, const HashProgress &hashed)>;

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

    using PendingFailure = UploadFailures::PendingFailure;
    using OSSContext = UploadFailures::OSSContext;
    using GroupPreparation = UploadGroups::GroupPreparation;
    using WaitingEntry = UploadTaskBook::WaitingEntry;

    // Loads the tasks stored in `storeDirectory` (nothing is in flight or preparing after the
    // load, and nothing starts until something resumes or enqueues work).
    UploadEngine(UploadService &uploadService, const QString &storeDirectory,
                 std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(), QObject *parent = nullptr);
    ~UploadEngine() override;

    static bool isSourceFileError(const std::exception &error) { return UploadFailures::isSourceFileError(error); }
    static qint64 recordedPartBytes(const MultipartResumeState &resume, qint64 totalBytes)
    {
        return UploadObjectStorage::recordedPartBytes(resume, totalBytes);
    }
    static QString duplicateKey(const QString &sourcePath, const QString &targetDirectoryId)
    {
        return UploadTaskBook::duplicateKey(sourcePath, targetDirectoryId);
    }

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
                 const std::optional<UserText> &errorMessage = std::nullopt);
    void enqueueUngrouped(const QList<UploadItem> &items);
    void enqueueReadyGroupItems(const QList<UploadItem> &items, const QString &groupId, const QString &groupName);
    void enqueueGroupItems(const QList<UploadItem> &items, const QString &groupId, const QString &groupName);
    void enqueueFailedGroupItems(const QList<UploadItem> &items, const QString &groupId, const QString &groupName,
                                 const UserText &message);
    // Files by URL (bookmark and size worked out here), ungrouped and waiting.
    void enqueue(const QList<QUrl> &urls, const QString &targetDirectoryId,
                 const std::optional<QString> &shareId = std::nullopt);
    void enqueue(const QUrl &url, const QString &targetDirectoryId, const std::optional<QString> &shareId = std::nullopt);

    // ---- folder groups (UploadGroups)

    void activateGroup(const QString &groupId, const QMap<QString, QString> &targets)
    {
        m_groups.activate(groupId, targets);
    }
    // Registers the group's preparation (its remote folders) and runs it: true when `prepare`
    // succeeded; false at once while terminating or when the group already has one, else
    // when it failed or was cancelled. A failure (other than a cancellation) fails the members
    // still preparing with its text and keeps the registration idle, for a resume of a member
    // to run it again; a retry asked for meanwhile runs it again at once.
    QCoro::Task<bool> prepareGroup(QString groupId, std::function<QCoro::Task<bool>()> prepare)
    {
        return m_groups.prepare(std::move(groupId), std::move(prepare));
    }
    void failPreparingTasks(const QString &groupId, const UserText &message)
    {
        m_groups.failPreparingTasks(groupId, message);
    }
    bool isGroupPaused(const QString &groupId) const { return m_groups.isPaused(groupId); }
    void sealGroup(const QString &groupId) { m_groups.seal(groupId); }
    void checkGroupFinished(const QString &groupId) { m_groups.checkFinished(groupId); }

    // ---- commands

    void pause(const QStringList &ids);
    void pause(const QString &id) { pause(QStringList{id}); }
    void pauseAll();
    void resume(const QString &id) { resume(QStringList{id}); }
    void resumeAll();
    // The tasks go; the multipart uploads they held open are ended at the storage (UploadEndings),
    // but one whose completion request is in flight, which ends it either way.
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
    // Starts waiting tasks, oldest first, while fewer than maxConcurrent hash or run.
    void pump();

    // ---- queries

    const UploadTaskList &tasks() const { return m_book.tasks(); }
    std::optional<UploadTaskState> task(const QString &id) const { return m_book.task(id); }
    const QMap<QString, qint64> &speeds() const { return m_speedMeter.speeds(); }
    qint64 totalSpeed() const { return m_speedMeter.totalSpeed(); }
    const std::map<QString, UploadGroupStats> &groupStats() const { return m_book.groupStats(); }
    const QStringList &singleIds() const { return m_book.singleIds(); }
    // Ids of the ungrouped tasks in that status.
    QSet<QString> ids(Status status) const { return m_book.ids(status); }
    const UploadActivityCounts &activityCounts() const { return m_book.activityCounts(); }
    // Active tasks (preparing, waiting, hashing, running) bound for the folder.
    qint64 activeCount(const QString &directoryId) const { return m_book.activeByDir().value(directoryId); }
    const QHash<QString, qint64> &activeByDir() const { return m_book.activeByDir(); }
    TransferBatchProgress batchProgress() const { return m_book.batch().progress; }
    const TransferBatchAggregator &batch() const { return m_book.batch(); }
    qint64 activeTotal() const { return m_book.activeTotal(); }
    qint64 waitingTotal() const { return m_book.waitingTotal(); }
    qint64 pendingTotal() const { return m_book.pendingTotal(); }
    const std::vector<WaitingEntry> &waitingList() const { return m_book.waitingList(); }
    const QString &storeDirectory() const { return m_saving.directory(); }
    bool isTerminating() const { return m_isTerminating; }
    bool isWorking(const QString &id) const { return m_workers.isWorking(id); }
    bool hasPendingSettle(const QString &directoryId) const { return m_settle.isPending(directoryId); }
    QStringList retryTrace(const QString &id) const { return m_failures.retryTrace(id); }
    std::optional<PendingFailure> pendingFailure(const QString &id) const { return m_failures.pendingFailure(id); }
    std::optional<QString> uploadPhase(const QString &id) const { return m_failures.uploadPhase(id); }
    const QSet<QString> &networkInterruptedIds() const { return m_failures.networkInterruptedIds(); }
    const QHash<QString, qint64> &liveSent() const { return m_liveProgress.liveSent(); }
    const QSet<QString> &sealedGroups() const { return m_groups.sealedGroups(); }
    const QSet<QString> &notifiedGroups() const { return m_groups.notifiedGroups(); }
    std::map<QString, std::shared_ptr<GroupPreparation>> &groupPreparations() { return m_groups.preparations(); }
    const std::shared_ptr<OSSUploader> &oss() const { return m_objectStorage.oss(); }

    // ---- the parts and what they share

    UploadTaskBook &book() { return m_book; }
    const UploadTaskBook &book() const { return m_book; }
    UploadSaving &saving() { return m_saving; }
    UploadFolderSettle &folderSettle() { return m_settle; }
    UploadLiveProgress &liveProgress() { return m_liveProgress; }
    UploadSpeedMeter &speedMeter() { return m_speedMeter; }
    UploadFailures &failures() { return m_failures; }
    UploadGroups &groups() { return m_groups; }
    UploadWorkers &workers() { return m_workers; }
    UploadObjectStorage &objectStorage() { return m_objectStorage; }
    UploadEndings &endings() { return m_endings; }
    UploadService &uploadService() const { return m_uploadService; }
    const std::shared_ptr<platform::Clock> &clock() const { return m_clock; }
    // What the silence of a source's reads is timed by (UploadSourceWatch::kSilenceLimit), for
    // the hash and the request bodies: the system's clock unless set (a test moves a manual one
    // past the limit while a read blocks).
    void setSourceClock(std::shared_ptr<platform::Clock> clock);
    const std::shared_ptr<platform::Clock> &sourceClock() const { return m_sourceClock; }
    // Cancelled when the engine goes: ends its timers and delayed work.
    const platform::CancelToken &lifetime() const { return m_lifetime; }
    QDateTime now() const { return m_clock->now(); }

    // ---- bookkeeping (UploadTaskBook)

    std::optional<qsizetype> indexOfTask(const QString &id) const { return m_book.indexOfTask(id); }
    // Changes one task in place with the bookkeeping, the change notice and the debounced save.
    void updateTask(const QString &id, const std::function<void(UploadTaskState &)> &change);
    void rebuildIndex() { m_book.rebuildIndex(); }
    void rebuildDerivedState() { m_book.rebuildDerivedState(); }
    void addTasksAtFront(QList<UploadTaskState> created) { m_book.addTasksAtFront(std::move(created)); }
    void countPendingKey(const QString &key, qint32 delta) { m_book.countPendingKey(key, delta); }
    std::optional<TransferBatchProgress> groupTotals(const std::optional<QString> &groupId) const
    {
        return m_book.groupTotals(groupId);
    }
    void schedulePersist() { m_saving.schedule(); }
    void flushLiveSent() { m_liveProgress.flush(); }
    void tickSpeeds() { m_speedMeter.tick(); }
    static qint64 sumSpeeds(const QMap<QString, qint64> &speeds, const QSet<QString> &groupIds,
                            const QSet<QString> &groupedTaskIds)
    {
        return UploadSpeedMeter::sumSpeeds(speeds, groupIds, groupedTaskIds);
    }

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
    void appendRetryTrace(const QString &id, const QString &entry) { m_failures.appendRetryTrace(id, entry); }
    void setOSSContext(const QString &id, const OSSContext &context) { m_failures.setOSSContext(id, context); }

    // ---- the run (UploadWorkers, UploadFailures, UploadLiveProgress)

    void finishCompletedTask(const QString &id) { m_workers.finishCompletedTask(id); }
    void recordFailure(const QString &id, const std::exception_ptr &error) { m_failures.record(id, error); }
    static UserText failureText(const std::exception_ptr &error, bool sourceMissing)
    {
        return UploadFailures::failureText(error, sourceMissing);
    }
    void recordLiveProgress(const QString &id, qint64 sentBytes) { m_liveProgress.record(id, sentBytes); }
    static QString resolveSourceURL(const UploadTaskState &task) { return UploadWorkers::resolveSourceURL(task); }

    // Runs the operation (the upload initialisation, storage credentials) up to four times,
    // waiting 1, 2 and 3 s after failures that pass (transient service errors, lost
    // connectivity), each logged and traced on the task. Throws the last error, the wait's
    // cancellation, or APIError::cancelled when the task stopped running during a wait.
    template<typename T>
    QCoro::Task<T> withTransientRetry(QString taskId, QString phase, std::function<QCoro::Task<T>()> operation,
                                      platform::CancelToken token = {});

    // ---- seams of the object-storage transfer (UploadObjectStorage)

    QCoro::Task<bool> startMultipart(QString taskId, QString filePath, InitUploadResult::NeedUpload destination,
                                     OSSUploader::Source source, platform::CancelToken token)
    {
        return m_objectStorage.startMultipart(std::move(taskId), std::move(filePath), std::move(destination),
                                              std::move(source), std::move(token));
    }
    QCoro::Task<bool> runMultipart(QString taskId, QString filePath, MultipartResumeState resume,
                                   bool listExisting, bool allowRestart, std::optional<OSSCredentials> credentials,
                                   OSSUploader::Source source, platform::CancelToken token)
    {
        return m_objectStorage.runMultipart(std::move(taskId), std::move(filePath), std::move(resume), listExisting,
                                            allowRestart, std::move(credentials), std::move(source), std::move(token));
    }
    QString storageRegion() const { return m_objectStorage.storageRegion(); }
    std::function<void(qint64)> bytesSentReporter(const QString &taskId, qint64 base)
    {
        return m_liveProgress.bytesSentReporter(taskId, base);
    }

signals:
    // The change notice: the task list or its statistics changed.
    void changed();
    void speedsChanged();
    void totalSpeedChanged();

private:
    // Removes the tasks the test picks, rebuilds, drops preparations of groups left without
    // members.
    void removeTasks(const std::function<bool(const UploadTaskState &)> &shouldRemove);
    UploadTaskBook::Hooks bookHooks();

    UploadService &m_uploadService;
    std::shared_ptr<platform::Clock> m_clock;
    std::shared_ptr<platform::Clock> m_sourceClock = platform::SystemClock::shared();
    platform::CancelToken m_lifetime;
    qint64 m_maxConcurrent = UploadEngineDefaults{}.maxConcurrent;
    qint64 m_speedLimitBytesPerSec = UploadEngineDefaults{}.speedLimitBytesPerSec;
    bool m_isTerminating = false;
    UploadTaskBook m_book;
    UploadSaving m_saving;
    UploadFolderSettle m_settle;
    UploadLiveProgress m_liveProgress;
    UploadSpeedMeter m_speedMeter;
    UploadFailures m_failures;
    UploadGroups m_groups;
    UploadObjectStorage m_objectStorage;
    UploadWorkers m_workers;
    // After the storage client it uses.
    UploadEndings m_endings;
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
        co_await m_workers.backOff(taskId, phase, attempt, failure, token);
    }
}

} // namespace czk
