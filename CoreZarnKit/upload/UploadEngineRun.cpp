/*
 * Takes one task from its source file to a finished or failed upload. The run finds the file, goes
 * on with a stored multipart upload if there is one, and otherwise hashes, initialises and
 * transfers. The task can be paused or removed during any wait, so after each one the run looks it
 * up again by id and stops quietly if the status is not the expected one. Exceptions end in one
 * place, where cancellations are dropped and the rest are recorded. The phase noted along the way
 * tells that record where the run failed.
 */
#include "CoreZarnKit/upload/UploadEngine.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/transfer/WithException.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "CoreZarnKit/upload/UploadSourceFileError.h"
#include "platform/text/Format.h"

#include <QFileInfo>

// One run of an upload task: source, size, hash, initialisation with retries, fast upload or
// the object-storage transfer, completion and failure; the task mutators the run and the
// multipart path change tasks through.

namespace czk {

namespace {

// The code of a cancelled URL load; such a failure never fails a task.
constexpr qint64 kURLCancelled = -999;
// Links of the underlying-error chain a failure record keeps, and characters of its upload id.
constexpr int kUnderlyingDepth = 4;
constexpr qsizetype kRecordedUploadIdLength = 16;

// The upload placement of the initialisation, chosen from the task as its run found it.
struct Placement {
    QString directoryId;
    qint64 topupload = 0;
    std::optional<QString> path;
};

// The first match wins, so a known resultCid overrides the path. A task with an upload path first
// gets its target folder, 1 and the path; once a run has stored a resultCid, the next run gets
// that id, 2 and no path.
Placement placementOf(const UploadTaskState &task)
{
    if (task.resultCid)
        return {*task.resultCid, 2, std::nullopt};
    if (task.uploadPath)
        return {task.targetDirectoryId, 1, task.uploadPath};
    if (task.groupId)
        return {task.targetDirectoryId, 2, std::nullopt};
    return {task.targetDirectoryId, 0, std::nullopt};
}

// Codes count only within their own domain: 4 matches for Cocoa but not for POSIX, and 5 the other
// way round. The Cocoa range includes both 256 and 511.
bool isSourceFileForm(const SystemErrorForm &form)
{
    if (form.domain == SystemErrorForm::kCocoaDomain)
        return (form.code >= 256 && form.code <= 511) || form.code == 4;
    if (form.domain == SystemErrorForm::kPOSIXDomain)
        return form.code == 2 || form.code == 13 || form.code == 5;
    if (form.domain == SystemErrorForm::kURLDomain)
        return form.code == -1100 || form.code == -1102 || form.code == -3001;
    return false;
}

} // namespace

bool UploadEngine::isSourceFileError(const std::exception &error)
{
    const SystemErrorForm form = SystemErrorForm::of(error);
    if (isSourceFileForm(form))
        return true;
    // Looks one level down, for a file error wrapped in a more general one; deeper causes are not
    // searched.
    return form.underlying && isSourceFileForm(*form.underlying);
}

// Tries the bookmark, then the recorded path, and returns the first that exists. If neither does,
// it throws, and the run records that as a source file failure.
QString UploadEngine::resolveSourceURL(const UploadTaskState &task)
{
    const QString bookmarked = QString::fromUtf8(task.sourceBookmark);
    if (!bookmarked.isEmpty() && QFileInfo::exists(bookmarked))
        return bookmarked;
    if (!task.sourcePath.isEmpty() && QFileInfo::exists(task.sourcePath))
        return task.sourcePath;
    throw UploadSourceFileError(AppLanguageBundle::localizedFormat(QStringLiteral("源文件不存在或已被移动：%@"), task.sourcePath));
}

// ---- the task mutators

void UploadEngine::setStatus(Status status, const QString &id)
{
    updateTask(id, [status](UploadTaskState &task) { task.status = status; });
}

void UploadEngine::setTotalBytes(qint64 totalBytes, const QString &id)
{
    updateTask(id, [totalBytes](UploadTaskState &task) { task.totalBytes = totalBytes; });
}

// Both numbers change in one update, so no observer sees a new total beside an old sent count.
void UploadEngine::setProgress(qint64 totalBytes, qint64 sentBytes, const QString &id)
{
    updateTask(id, [totalBytes, sentBytes](UploadTaskState &task) {
        task.totalBytes = totalBytes;
        task.sentBytes = sentBytes;
    });
}

void UploadEngine::setResume(const std::optional<MultipartResumeState> &resume, const QString &id)
{
    updateTask(id, [&resume](UploadTaskState &task) { task.resume = resume; });
}

// Clearing the resume state matters as much as the status: with it left in place, the next run
// would take the multipart branch instead of hashing and initialising again. The pick code and
// resultCid stay.
void UploadEngine::resetForRestart(const QString &id)
{
    updateTask(id, [](UploadTaskState &task) {
        task.sentBytes = 0;
        task.resume.reset();
        task.status = Status::waiting;
    });
}

void UploadEngine::setPickCode(const std::optional<QString> &pickCode, const QString &id)
{
    updateTask(id, [&pickCode](UploadTaskState &task) { task.pickCode = pickCode; });
}

// Overwrites the pick code even with no value, unlike markUploaded, which keeps the one stored
// after initialisation when the transfer returns none.
void UploadEngine::markInstant(const std::optional<QString> &pickCode, const QString &id)
{
    updateTask(id, [&pickCode](UploadTaskState &task) {
        task.pickCode = pickCode;
        task.sentBytes = task.totalBytes;
    });
}

void UploadEngine::markUploaded(const std::optional<QString> &pickCode, const QString &id)
{
    updateTask(id, [&pickCode](UploadTaskState &task) {
        if (pickCode)
            task.pickCode = pickCode;
        task.sentBytes = task.totalBytes;
    });
}

void UploadEngine::setResultCid(const QString &resultCid, const QString &id)
{
    updateTask(id, [&resultCid](UploadTaskState &task) { task.resultCid = resultCid; });
}

// ---- completion and failure

void UploadEngine::finishCompletedTask(const QString &id)
{
    m_uploadPhase.remove(id);
    m_taskStartedAt.remove(id);
    m_ossContext.remove(id);
    m_retryTrace.remove(id);
    removeSpeed(id);
    m_liveSent.remove(id);
    updateTask(id, [](UploadTaskState &task) {
        task.status = Status::completed;
        task.errorMessage.reset();
    });
    if (const auto done = task(id); done && onCompleted)
        onCompleted(*done);
}

// The most specific text wins: a source error's own message, then the general source text if the
// caller found the file at fault, then the API's user message, then what().
QString UploadEngine::failureText(const std::exception_ptr &error, bool sourceMissing)
{
    return withException(error, [sourceMissing](const std::exception &e) {
        if (const auto *source = dynamic_cast<const UploadSourceFileError *>(&e))
            return source->message();
        if (sourceMissing)
            return AppLanguageBundle::localized(QStringLiteral("源文件不存在或无法读取"));
        if (const auto *api = dynamic_cast<const APIError *>(&e))
            return api->userMessage();
        return QString::fromUtf8(e.what());
    });
}

void UploadEngine::recordFailure(const QString &id, const std::exception_ptr &error)
{
    // A task that was paused, removed or completed meanwhile keeps its state; a late error from
    // its run is ignored.
    const auto index = indexOfTask(id);
    if (!index || !isInFlight(m_tasks[*index].status))
        return;
    const SystemErrorForm form = withException(error, [](const std::exception &e) { return SystemErrorForm::of(e); });
    if (form.domain == SystemErrorForm::kURLDomain && form.code == kURLCancelled)
        return;
    removeSpeed(id);
    m_liveSent.remove(id);
    PendingFailure pending;
    // A source file error is settled first and is never classified as a network failure, so
    // network recovery does not retry a file that cannot be read.
    const bool sourceMissing = withException(error, [&](const std::exception &e) {
        const bool isSource = dynamic_cast<const UploadSourceFileError *>(&e) || isSourceFileError(e);
        if (isSource) {
            pending.category = QStringLiteral("file");
            if (form.code != 0)
                pending.code = form.code;
        } else {
            const auto classification = TransferFailureLogger::classify(e);
            pending.code = classification.code;
            pending.category = classification.category;
            // Marks the task for resumeAfterNetworkRecovery, which resumes it if it is still
            // failed when the network returns.
            if (NetworkReachabilityMonitor::isConnectivityError(e))
                m_networkInterruptedIds.insert(id);
        }
        pending.underlying = TransferFailureLogger::underlyingChain(e, kUnderlyingDepth);
        return isSource;
    });
    // A run that failed before noting a phase is recorded under "upload".
    pending.phase = m_uploadPhase.value(id, QStringLiteral("upload"));
    if (const auto context = m_ossContext.constFind(id); context != m_ossContext.constEnd()) {
        pending.endpoint = context->bucket;
        pending.part = context->part;
        pending.uploadId = context->uploadId.left(kRecordedUploadIdLength);
    }
    // The record is stored before the status changes to failed, so it is in place when the update
    // is noticed.
    m_pendingFailure.insert(id, pending);
    m_uploadPhase.remove(id);
    const QString message = failureText(error, sourceMissing);
    updateTask(id, [&message](UploadTaskState &task) {
        task.status = Status::failed;
        task.errorMessage = message;
    });
    // Looked up again after the update, so the callback sees the failed status and the message.
    if (const auto failed = task(id); failed && onFailed)
        onFailed(*failed, error);
}

// ---- retries

QCoro::Task<void> UploadEngine::backOff(QString taskId, QString phase, qint64 attempt, std::exception_ptr failure,
                                        platform::CancelToken token)
{
    QPointer<UploadEngine> self(this);
    struct Verdict {
        bool retryable = false;
        QString tag;
        QString reason;
    };
    // Everything needed is copied out here, because the exception can be examined only inside the
    // callback. An API error judges itself; for others, loss of connectivity is what makes a retry
    // worthwhile.
    const Verdict verdict = withException(failure, [](const std::exception &e) {
        Verdict v;
        if (const auto *api = dynamic_cast<const APIError *>(&e)) {
            v.retryable = api->isTransient();
            v.reason = api->userMessage();
        } else {
            v.retryable = NetworkReachabilityMonitor::isConnectivityError(e);
            v.reason = QString::fromUtf8(e.what());
        }
        v.tag = TransferFailureLogger::retryTraceEntry(e);
        return v;
    });
    if (!verdict.retryable || attempt >= initRetryMaxAttempts)
        std::rethrow_exception(failure);
    m_retryTrace[taskId].append(verdict.tag);
    KitLog::uploadEngine().info(QStringLiteral("上传%{public}s阶段瞬时失败(第%ld次/共%ld次)，退避后重试：%{public}s"), phase,
                                attempt, initRetryMaxAttempts, verdict.reason);
    // The base delay is multiplied by the attempt number, so the second wait is asked for at twice
    // the first. The result is in nanoseconds, and the clock takes seconds: 1,500,000,000 becomes
    // 1.5.
    const quint64 nanos = initRetryDelayNanos(double(attempt) * initRetryBaseDelay);
    co_await m_clock->sleep(double(nanos) / 1e9, token);
    if (!self)
        throw APIError::cancelled();
    // The task may have been paused or removed during the sleep. Ending as a cancellation keeps
    // the retry from sending another request for it.
    const auto index = indexOfTask(taskId);
    if (!index || m_tasks[*index].status != Status::running)
        throw APIError::cancelled();
}

// ---- the run

QCoro::Task<void> UploadEngine::run(QString taskId, platform::CancelToken token)
{
    QPointer<UploadEngine> self(this);
    const auto start = indexOfTask(taskId);
    if (!start)
        co_return;
    // A copy of the task as the run began. Placement, file name and share id come from it, while
    // each status check reads the live task.
    const UploadTaskState snapshot = m_tasks[*start];
    m_uploadPhase.insert(taskId, QStringLiteral("preflight"));
    m_taskStartedAt.insert(taskId, now());
    std::exception_ptr failure;
    try {
        const QString path = resolveSourceURL(snapshot);
        qint64 fileSize = snapshot.totalBytes;
        // The file may have changed since intake: a task added at 100 bytes whose file now has 120
        // is corrected here, before the size decides how it is transferred.
        if (const QFileInfo info(path); info.exists()) {
            fileSize = info.size();
            if (fileSize != snapshot.totalBytes)
                setTotalBytes(fileSize, taskId);
        }
        // Paused and resumed while the last run's completion (or whole-file PUT whose body has
        // gone) is in flight: its answer comes first, and may have completed the task.
        if (const auto completing = m_completing.constFind(taskId); completing != m_completing.constEnd()) {
            // Copied out of the map, whose entry may go while this waits. An exception from it is
            // swallowed, because the earlier run deals with its own failure; the status check
            // below tells whether this run is still wanted.
            const auto completion = *completing;
            try {
                co_await completion;
            } catch (...) {
            }
            if (!self)
                co_return;
            if (const auto index = indexOfTask(taskId); !index || m_tasks[*index].status != Status::hashing)
                co_return;
        }
        // A multipart upload in progress goes on where it stopped, unless the task was paused
        // or removed before its run began.
        if (const auto index = indexOfTask(taskId); index && m_tasks[*index].resume) {
            const auto current = indexOfTask(taskId);
            if (!current || m_tasks[*current].status != Status::hashing || !m_tasks[*current].resume)
                co_return;
            const MultipartResumeState resume = *m_tasks[*current].resume;
            // Hashing and initialisation are skipped, since the stored state already names the
            // upload. The two true arguments ask to list existing parts and allow a restart; no
            // credentials are passed in.
            setStatus(Status::running, taskId);
            m_uploadPhase.insert(taskId, QStringLiteral("oss"));
            const bool done = co_await runMultipart(taskId, path, resume, true, true, std::nullopt, token);
            if (self && done)
                finishCompletedTask(taskId);
            co_return;
        }
        m_uploadPhase.insert(taskId, QStringLiteral("hash"));
        // The function is copied so that the pool job holds no reference to the engine, which may
        // be destroyed while a large file is hashed.
        const SHA1Function hash = computeSHA1;
        const QString sha1 = co_await runOnThreadPool([hash, path, token] { return hash(path, token); });
        if (!self)
            co_return;
        // Pausing during the hash ends the run here. Without this check the next line would set a
        // paused task back to running.
        if (const auto index = indexOfTask(taskId); !index || m_tasks[*index].status != Status::hashing)
            co_return;
        setStatus(Status::running, taskId);
        const Placement placement = placementOf(snapshot);
        m_uploadPhase.insert(taskId, QStringLiteral("init"));
        using Initialised = std::pair<InitUploadResult, std::optional<QString>>;
        // The retried call captures this pointer and copies of the values, not the engine itself.
        UploadService *service = &m_uploadService;
        const Initialised initialised = co_await withTransientRetry<Initialised>(
            taskId, QStringLiteral("init"),
            [service, path, snapshot, placement, sha1, token] {
                return service->initUpload(path, snapshot.fileName, placement.directoryId, sha1, placement.topupload,
                                           placement.path, snapshot.shareId, token);
            },
            token);
        if (!self)
            co_return;
        const auto &[result, directoryId] = initialised;
        // Stored before the status check, so the folder id survives a pause during initialisation.
        // The next run then uses it in place of the upload path.
        if (snapshot.uploadPath && !snapshot.resultCid && directoryId)
            setResultCid(*directoryId, taskId);
        if (const auto index = indexOfTask(taskId); !index || m_tasks[*index].status != Status::running)
            co_return;
        // The service already has the content, so no bytes are sent. The sent count is set to the
        // total before the task is completed.
        if (const auto *instant = result.instant()) {
            markInstant(instant->pickCode, taskId);
            finishCompletedTask(taskId);
            co_return;
        }
        // A result that is not instant carries an upload destination, which is why it is
        // dereferenced without a check.
        const InitUploadResult::NeedUpload destination = *result.needUpload();
        m_uploadPhase.insert(taskId, QStringLiteral("oss"));
        setPickCode(destination.pickCode, taskId);
        // A file of exactly the threshold size takes the multipart path; one byte less goes up in
        // a single PUT.
        const bool done = fileSize >= multipartThreshold
            ? co_await startMultipart(taskId, path, destination, token)
            : co_await putWholeFile(taskId, path, destination, token);
        // False means that the transfer has not completed the task, as after resetForRestart has
        // queued it again, so its state is left alone.
        if (self && done)
            finishCompletedTask(taskId);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The engine is checked first, because recordFailure works on its members. A cancelled run
    // records nothing: whoever cancelled it has already set the status or removed the task.
    if (!self || platform::isCancellation(failure))
        co_return;
    recordFailure(taskId, failure);
}

} // namespace czk
