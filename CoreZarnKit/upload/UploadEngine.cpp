/*
 * Wires the engine's parts together, changes tasks and starts the waiting ones. A mutator goes
 * through updateTask(), which lets the task book apply the change and keep its counts, drops an
 * outdated live byte count, emits changed() and schedules a save. The book reports back through
 * hooks that reach the folder settling, failure records and groups. pump() moves waiting tasks to
 * hashing and hands them to the workers until the book's active count reaches the limit.
 */
#include "CoreZarnKit/upload/UploadEngine.h"

#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/transfer/LocalFileReader.h"
#include "CoreZarnKit/upload/OSSUploader.h"

// The upload engine's construction and teardown, its settings, the one path a task changes
// through with the task mutators over it, and the pump.

namespace czk {

namespace {

// The longest the engine's end waits for the hashes and file bodies to stop reading.
constexpr std::chrono::seconds kDetachedReadersWait{2};

} // namespace

UploadEngine::UploadEngine(UploadService &uploadService, const QString &storeDirectory,
                           std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent),
      m_uploadService(uploadService),
      m_clock(std::move(clock)),
      m_book(bookHooks()),
      m_saving(*this, storeDirectory),
      m_settle(*this),
      m_liveProgress(*this),
      m_speedMeter(*this),
      m_failures(*this),
      m_groups(*this),
      m_objectStorage(*this, uploadService),
      m_workers(*this),
      m_endings(*this, storeDirectory)
{
    // The default hash, in chunks of FileSHA1::kChunkSize; the application may replace it.
    computeSHA1 = [](const QString &path, const platform::CancelToken &token, const HashProgress &hashed) {
        return FileSHA1::hash(path, FileSHA1::kChunkSize, token, hashed);
    };
    // The stored tasks go in first, as the counts and indexes are then built from them. By now the
    // parts that the book's hooks call have been constructed.
    m_book.reset(UploadTaskList(m_saving.load()));
    m_book.rebuildDerivedState();
    m_speedMeter.start();
}

// Called while m_book is being initialised, before the parts the hooks use exist. That works
// because the lambdas just capture this and reach those members when called.
UploadTaskBook::Hooks UploadEngine::bookHooks()
{
    UploadTaskBook::Hooks hooks;
    hooks.directoryActive = [this](const QString &directoryId) { m_settle.cancel(directoryId); };
    hooks.directoryIdle = [this](const QString &directoryId) { m_settle.schedule(directoryId); };
    hooks.taskFailed = [this](const UploadTaskState &task) {
        // Tested at each failure, because the application sets the logger after construction.
        if (failureLogger)
            m_failures.writeRecord(task);
    };
    hooks.groupChanged = [this](const QString &groupId) { m_groups.checkFinished(groupId); };
    return hooks;
}

void UploadEngine::shutdown()
{
    m_lifetime.cancel();
    m_workers.cancelAll();
    m_settle.cancelAll();
    m_groups.cancelPreparations();
}

UploadEngine::~UploadEngine()
{
    // Cancelling comes before the wait below, so that readers are already stopping. An earlier
    // explicit shutdown() makes this a second call.
    shutdown();
    // The hashes and file bodies, cancelled, stop at their next chunk; one still reading or
    // hashing as the program quits is waited for a moment (a read blocked for good is left).
    if (!LocalFileReader::waitWhileAtWork(kDetachedReadersWait))
        KitLog::uploadEngine().info(QStringLiteral("上传引擎结束时仍有文件读取未返回"));
}

// ---- settings and queries

QList<UploadEngineInterface::TaskSummary> UploadEngine::taskSummaries() const
{
    QList<TaskSummary> summaries;
    for (const auto &task : m_book.tasks())
        summaries.append(TaskSummary{task.id, UploadTaskState::toRaw(task.status), task.groupId, task.targetDirectoryId});
    return summaries;
}

void UploadEngine::setSpeedLimitBytesPerSec(qint64 limit)
{
    m_speedLimitBytesPerSec = limit;
    m_objectStorage.oss()->throttle().setLimit(limit);
}

void UploadEngine::setMaxConcurrent(qint64 count)
{
    // Stored first, since pump() reads it. Going from 3 to 5 with three active tasks and enough
    // waiting starts two more.
    m_maxConcurrent = count;
    pump();
}

// ---- changing a task

void UploadEngine::updateTask(const QString &id, const std::function<void(UploadTaskState &)> &change)
{
    // A task may be removed while its work still reports; such a late call changes nothing,
    // notifies nobody and saves nothing.
    const auto index = m_book.indexOfTask(id);
    if (!index)
        return;
    bool sentChanged = false;
    m_book.changeTask(*index, [&](UploadTaskState &task) {
        const qint64 sent = task.sentBytes;
        change(task);
        sentChanged = task.sentBytes != sent;
    });
    // A newly written sentBytes replaces the live count, which would otherwise be stale. A change
    // of status alone, or writing 100 over 100, keeps the live count.
    if (sentChanged)
        m_liveProgress.forget(id);
    emit changed();
    m_saving.schedule();
}

void UploadEngine::setStatus(Status status, const QString &id)
{
    const ReferenceDate at = now();
    updateTask(id, [status, at](UploadTaskState &task) {
        task.status = status;
        // The first start time is kept when a paused task runs again.
        if (status == Status::running && !task.startedAt)
            task.startedAt = at;
    });
}

void UploadEngine::setTotalBytes(qint64 totalBytes, const QString &id)
{
    updateTask(id, [totalBytes](UploadTaskState &task) { task.totalBytes = totalBytes; });
}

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

void UploadEngine::setSourceClock(std::shared_ptr<platform::Clock> clock)
{
    m_sourceClock = clock;
    // The move comes last; done before the copy above, it would leave m_sourceClock null.
    m_objectStorage.oss()->setSourceClock(std::move(clock));
}

void UploadEngine::resetForRestart(const QString &id)
{
    // One update for all three fields, so listeners do not see a waiting task with its old bytes
    // or resume state.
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

void UploadEngine::markInstant(const std::optional<QString> &pickCode, const QString &id)
{
    updateTask(id, [&pickCode](UploadTaskState &task) {
        task.pickCode = pickCode;
        // The total must be set before this: with totalBytes still 0, the task would show 0 bytes
        // sent.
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

// ---- the pump

void UploadEngine::pump()
{
    if (m_isTerminating)
        return;
    // The count is read again each round, as every start raises it. With a limit of 3, one active
    // and four waiting, two start and two stay waiting.
    while (m_book.activeTotal() < m_maxConcurrent) {
        const auto id = m_book.nextWaitingId();
        if (!id)
            return;
        if (!m_book.indexOfTask(*id))
            continue;
        // The status changes before the worker starts, so the task already holds its slot and no
        // longer counts as waiting.
        setStatus(Status::hashing, *id);
        m_workers.start(*id);
    }
}

} // namespace czk
