#include "CoreZarnKit/upload/UploadWorkers.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/transfer/LocalFileReader.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/transfer/WithException.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/UploadSourceFileError.h"
#include "CoreZarnKit/upload/UploadSourceWatch.h"
#include "platform/async/Sleep.h"
#include "platform/text/Format.h"

#include <QFileInfo>

#include <atomic>
#include <mutex>

// One run of an upload task: source, size, hash, initialisation with retries, fast upload or
// the object-storage transfer, completion and failure.

namespace czk {

namespace {

// Seconds between two looks of the wait for a hash at how far it got.
constexpr double kHashLookInterval = 1.0;

// The upload placement of the initialisation, chosen from the task as its run found it.
struct Placement {
    QString directoryId;
    qint64 topupload = 0;
    std::optional<QString> path;
};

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

} // namespace

QString UploadWorkers::resolveSourceURL(const UploadTaskState &task)
{
    const QString bookmarked = QString::fromUtf8(task.sourceBookmark);
    if (!bookmarked.isEmpty() && QFileInfo::exists(bookmarked))
        return bookmarked;
    if (!task.sourcePath.isEmpty() && QFileInfo::exists(task.sourcePath))
        return task.sourcePath;
    throw UploadSourceFileError(UserText::of(QStringLiteral("源文件不存在或已被移动：%@"), task.sourcePath));
}

// ---- the hash

QCoro::Task<QString> UploadWorkers::hashSource(QString path, platform::CancelToken token,
                                              std::shared_ptr<std::atomic<qint64>> hashedBytes)
{
    return readSource(
        m_engine.sourceClock(),
        [hash = m_engine.computeSHA1, path, hashedBytes](const platform::CancelToken &hashing,
                                                         const std::function<void(qint64)> &read) {
            if (!hashedBytes)
                return hash(path, hashing, read);
            return hash(path, hashing, [&read, &hashedBytes](qint64 hashed) {
                hashedBytes->store(hashed);
                read(hashed);
            });
        },
        std::move(token));
}

QCoro::Task<QString> UploadWorkers::readSource(std::shared_ptr<platform::Clock> clock, SourceRead work,
                                               platform::CancelToken token)
{
    // What the hash's thread and the wait share.
    struct Hashing {
        std::mutex lock;
        bool done = false;
        std::optional<QString> digest;
        std::exception_ptr failure;
        // The wait's current sleep, ended when the hash is done.
        std::optional<platform::CancelToken> nap;
        std::atomic<qint64> hashed{0};
    };
    const auto state = std::make_shared<Hashing>();
    // Cancelled with the run, and when the hash is given up on: a read that comes back after
    // all ends the hash at its next chunk, and what it found is dropped.
    const platform::CancelToken hashing = token.child();
    // A thread of its own, not one of the pool's, which the transfers share: a read that never
    // returns keeps its thread for good.
    LocalFileReader::runDetached([state, work = std::move(work), hashing] {
        std::optional<QString> digest;
        std::exception_ptr failure;
        {
            const LocalFileReader::AtWork atWork;
            try {
                digest = work(hashing, [state](qint64 hashed) { state->hashed.store(hashed); });
            } catch (...) {
                failure = std::current_exception();
            }
        }
        std::lock_guard guard(state->lock);
        state->done = true;
        state->digest = std::move(digest);
        state->failure = failure;
        if (state->nap)
            state->nap->cancel();
    });

    qint64 seen = 0;
    std::chrono::nanoseconds movedAt = clock->monotonic();
    for (;;) {
        const platform::CancelToken nap = token.child();
        {
            std::lock_guard guard(state->lock);
            if (state->done)
                break;
            state->nap = nap;
        }
        try {
            co_await clock->sleep(kHashLookInterval, nap);
        } catch (const platform::CancellationError &) {
        }
        token.throwIfCancelled();
        {
            std::lock_guard guard(state->lock);
            if (state->done)
                break;
        }
        if (const qint64 hashed = state->hashed.load(); hashed != seen) {
            seen = hashed;
            movedAt = clock->monotonic();
        } else if (clock->monotonic() - movedAt >= UploadSourceWatch::kSilenceLimit) {
            hashing.cancel();
            KitLog::uploadEngine().error(QStringLiteral("源文件的读取%ld秒无进展，放弃读取（已读 %ld 字节）"),
                                         qint64(UploadSourceWatch::kSilenceLimit.count()), seen);
            throw UploadSourceFileError(UploadSourceWatch::changedText());
        }
    }
    std::lock_guard guard(state->lock);
    if (state->failure)
        std::rethrow_exception(state->failure);
    co_return *state->digest;
}

// ---- the workers

void UploadWorkers::start(const QString &id)
{
    const platform::CancelToken token;
    m_workers.insert(id, token);
    runWorker(&m_engine, id, token);
}

QCoro::Task<void> UploadWorkers::runWorker(QPointer<UploadEngine> self, QString taskId, platform::CancelToken token)
{
    // The run starts at a later turn of the event loop, as work handed to the main thread
    // does; whatever happens to the task meanwhile, the run finds.
    co_await platform::sleepFor(std::chrono::nanoseconds(0));
    if (self)
        co_await self->workers().run(taskId, token);
    if (!self)
        co_return;
    // A run that was cancelled may end after the pump started a new run of the same task.
    auto &workers = self->workers().m_workers;
    if (const auto found = workers.constFind(taskId); found != workers.constEnd() && *found == token)
        workers.erase(found);
    self->pump();
}

void UploadWorkers::cancel(const QString &id)
{
    if (const auto found = m_workers.constFind(id); found != m_workers.constEnd())
        found->cancel();
}

void UploadWorkers::cancelAll()
{
    for (const auto &token : std::as_const(m_workers))
        token.cancel();
}

void UploadWorkers::dropAll()
{
    for (auto it = m_workers.constBegin(); it != m_workers.constEnd(); ++it) {
        it->cancel();
        m_engine.speedMeter().remove(it.key());
        m_engine.liveProgress().forget(it.key());
    }
    m_workers.clear();
}

// ---- completion

void UploadWorkers::finishCompletedTask(const QString &id)
{
    m_engine.failures().forgetCompleted(id);
    m_engine.speedMeter().remove(id);
    m_engine.liveProgress().forget(id);
    const ReferenceDate at = m_engine.now();
    m_engine.updateTask(id, [at](UploadTaskState &task) {
        task.status = UploadTaskState::Status::completed;
        task.completedAt = at;
        task.errorMessage.reset();
    });
    if (const auto done = m_engine.task(id); done && m_engine.onCompleted)
        m_engine.onCompleted(*done);
}

// ---- retries

QCoro::Task<void> UploadWorkers::backOff(QString taskId, QString phase, qint64 attempt, std::exception_ptr failure,
                                         platform::CancelToken token)
{
    QPointer<UploadEngine> self(&m_engine);
    struct Verdict {
        bool retryable = false;
        QString tag;
        QString reason;
    };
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
    if (!verdict.retryable || attempt >= UploadEngine::initRetryMaxAttempts)
        std::rethrow_exception(failure);
    m_engine.failures().appendRetryTrace(taskId, verdict.tag);
    KitLog::uploadEngine().info(QStringLiteral("上传%{public}s阶段瞬时失败(第%ld次/共%ld次)，退避后重试：%{public}s"), phase,
                                attempt, UploadEngine::initRetryMaxAttempts, verdict.reason);
    const quint64 nanos = m_engine.initRetryDelayNanos(double(attempt) * UploadEngine::initRetryBaseDelay);
    co_await m_engine.clock()->sleep(double(nanos) / 1e9, token);
    if (!self)
        throw APIError::cancelled();
    if (!m_engine.book().hasStatus(taskId, UploadTaskState::Status::running))
        throw APIError::cancelled();
}

// ---- the run

QCoro::Task<void> UploadWorkers::run(QString taskId, platform::CancelToken token)
{
    using Status = UploadTaskState::Status;
    QPointer<UploadEngine> self(&m_engine);
    UploadEngine &engine = m_engine;
    UploadTaskBook &book = engine.book();
    UploadFailures &failures = engine.failures();
    UploadObjectStorage &storage = engine.objectStorage();
    const auto start = book.indexOfTask(taskId);
    if (!start)
        co_return;
    const UploadTaskState snapshot = book.tasks()[*start];
    failures.setUploadPhase(taskId, QStringLiteral("preflight"));
    failures.markStarted(taskId, engine.now());
    std::exception_ptr failure;
    try {
        QString path;
        UploadSourceWatch::Identity source;
        std::exception_ptr lost;
        try {
            path = resolveSourceURL(snapshot);
            // Only a regular file goes on: a pipe, socket or device fails here, before it is opened.
            source = UploadSourceWatch::sourceAt(path);
        } catch (...) {
            lost = std::current_exception();
        }
        if (lost) {
            // A multipart upload whose source went while it stood (paused, failed, or the
            // program quit) ends at the storage, and fails as a source that changed under its
            // parts does. One whose completion went may have made the file: the next run with
            // the source back settles it.
            const auto index = book.indexOfTask(taskId);
            if (!index || book.tasks()[*index].status != Status::hashing || !book.tasks()[*index].resume
                || book.tasks()[*index].resume->completionSent)
                std::rethrow_exception(lost);
            const MultipartResumeState resume = *book.tasks()[*index].resume;
            KitLog::uploadEngine().info(
                QStringLiteral("上传任务%{public}s的源文件已不在，结束其分片上传：%{public}s"), taskId,
                withException(lost, [](const std::exception &e) { return QString::fromUtf8(e.what()); }));
            engine.setStatus(Status::running, taskId);
            failures.setUploadPhase(taskId, QStringLiteral("oss"));
            co_await storage.endUploadOfLostSource(taskId, resume, token);
            if (!self)
                co_return;
            throw UploadSourceFileError(UploadSourceWatch::changedText());
        }
        const qint64 fileSize = source.size;
        if (fileSize != snapshot.totalBytes)
            engine.setTotalBytes(fileSize, taskId);
        // Paused and resumed while the last run's completion (or whole-file PUT whose body has
        // gone) is in flight: its answer comes first, and may have completed the task.
        if (const auto completing = storage.completion(taskId)) {
            const auto completion = *completing;
            try {
                co_await completion;
            } catch (...) {
                // The run that sent the request records how it ended; this one only waits.
                const std::exception_ptr error = std::current_exception();
                if (!platform::isCancellation(error))
                    KitLog::uploadEngine().info(
                        QStringLiteral("上传任务%{public}s的上次完成请求失败：%{public}s"), taskId,
                        withException(error, [](const std::exception &e) { return QString::fromUtf8(e.what()); }));
            }
            if (!self)
                co_return;
            if (!book.hasStatus(taskId, Status::hashing))
                co_return;
        }
        // A multipart upload in progress goes on where it stopped, unless the task was paused
        // or removed before its run began.
        if (const auto index = book.indexOfTask(taskId); index && book.tasks()[*index].resume) {
            const auto current = book.indexOfTask(taskId);
            if (!current || book.tasks()[*current].status != Status::hashing || !book.tasks()[*current].resume)
                co_return;
            const MultipartResumeState resume = *book.tasks()[*current].resume;
            engine.setStatus(Status::running, taskId);
            failures.setUploadPhase(taskId, QStringLiteral("oss"));
            const bool done = co_await storage.runMultipart(taskId, path, resume, true, true, std::nullopt,
                                                            OSSUploader::Source{source, std::nullopt}, token);
            if (self && done)
                finishCompletedTask(taskId);
            co_return;
        }
        failures.setUploadPhase(taskId, QStringLiteral("hash"));
        const auto hashedBytes = std::make_shared<std::atomic<qint64>>(-1);
        const QString sha1 = co_await hashSource(path, token, hashedBytes);
        if (!self)
            co_return;
        if (!book.hasStatus(taskId, Status::hashing))
            co_return;
        // The digest is of the file as it stood throughout: one rewritten or replaced while it
        // was read is of no one content.
        if (UploadSourceWatch::sourceAt(path) != source)
            throw UploadSourceFileError(UploadSourceWatch::changedText());
        // A file that, unchanged, reads more or fewer bytes than its size says (a file of the
        // kernel's, which makes its bytes as they are read) is no content its size can carry:
        // the storage would be sent what the size says, and the drive refuse it as another file.
        if (const qint64 hashed = hashedBytes->load(); hashed >= 0 && hashed != source.size) {
            KitLog::uploadEngine().info(QStringLiteral("上传任务%{public}s的源文件读出 %lld 字节，其大小为 %lld"), taskId,
                                        hashed, source.size);
            throw UploadSourceFileError(UploadSourceWatch::notUploadableText(path));
        }
        engine.setStatus(Status::running, taskId);
        // A request of an earlier run may have made the file after all: the drive is asked
        // before a fast upload or a new transfer could make it a second time.
        if (const auto current = book.indexOfTask(taskId); current && book.tasks()[*current].answerLost) {
            failures.setUploadPhase(taskId, QStringLiteral("oss"));
            const bool filed = co_await storage.settleLostAnswer(taskId, path, fileSize, sha1, token);
            if (!self || !book.hasStatus(taskId, Status::running))
                co_return;
            if (filed) {
                finishCompletedTask(taskId);
                co_return;
            }
        }
        const Placement placement = placementOf(snapshot);
        failures.setUploadPhase(taskId, QStringLiteral("init"));
        using Initialised = std::pair<InitUploadResult, std::optional<QString>>;
        UploadService *service = &engine.uploadService();
        const Initialised initialised = co_await engine.withTransientRetry<Initialised>(
            taskId, QStringLiteral("init"),
            [service, path, snapshot, placement, sha1, token, clock = engine.sourceClock()] {
                // The service's second check reads the file again: bound as the hash is.
                const auto rangeDigest = [path, token, clock](QString range) {
                    return readSource(
                        clock,
                        [path, range](const platform::CancelToken &, const std::function<void(qint64)> &read) {
                            return FileSHA1::hash(path, range, read);
                        },
                        token);
                };
                return service->initUpload(path, snapshot.fileName, placement.directoryId, sha1, placement.topupload,
                                           placement.path, snapshot.shareId, token, rangeDigest);
            },
            token);
        if (!self)
            co_return;
        const auto &[result, directoryId] = initialised;
        if (snapshot.uploadPath && !snapshot.resultCid && directoryId)
            engine.setResultCid(*directoryId, taskId);
        if (!book.hasStatus(taskId, Status::running))
            co_return;
        if (const auto *instant = result.instant()) {
            engine.markInstant(instant->pickCode, taskId);
            finishCompletedTask(taskId);
            co_return;
        }
        const InitUploadResult::NeedUpload destination = *result.needUpload();
        failures.setUploadPhase(taskId, QStringLiteral("oss"));
        engine.setPickCode(destination.pickCode, taskId);
        const OSSUploader::Source hashed{source, sha1};
        const bool done = fileSize >= engine.multipartThreshold
            ? co_await storage.startMultipart(taskId, path, destination, hashed, token)
            : co_await storage.putWholeFile(taskId, path, destination, hashed, token);
        if (self && done)
            finishCompletedTask(taskId);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (platform::isCancellation(failure)) {
        if (token.isCancelled())
            co_return;
        // A cancellation that the run's own token never asked for (a request its transfer
        // library ended as aborted, say) is a failure: left alone, the task would stand running
        // with no run behind it.
        KitLog::uploadEngine().error(
            QStringLiteral("上传任务%{public}s的请求未经取消而中止：%{public}s"), taskId,
            withException(failure, [](const std::exception &e) { return QString::fromUtf8(e.what()); }));
        failure = std::make_exception_ptr(UserTextError(UserText::of(QStringLiteral("上传失败，请重试"))));
    }
    failures.record(taskId, failure);
}

} // namespace czk
