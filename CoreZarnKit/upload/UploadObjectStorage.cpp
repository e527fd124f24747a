#include "CoreZarnKit/upload/UploadObjectStorage.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/transfer/LocalFileReader.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/transfer/WithException.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/support/UserText.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadFailures.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "CoreZarnKit/upload/UploadSourceFileError.h"
#include "CoreZarnKit/upload/UploadSourceWatch.h"
#include "CoreZarnKit/upload/UploadedFileLookup.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/UrlError.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QNetworkAccessManager>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace czk {

namespace {

const QString kStsPhase = QStringLiteral("sts");
const QString kRestartTrace = QStringLiteral("nosuchupload-restart");
// One storage request's tries in all, and the first back-off (doubled each time; a longer
// Retry-After of the storage wins).
constexpr qint64 kStorageRequestAttempts = 4;
constexpr double kStorageRetryBaseDelay = 1.0;

// The size of the file as its attributes give it; 0 when they cannot be read.
qint64 measuredSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// The bytes of part n of a file of `fileSize` bytes cut in parts of `partSize`.
qint64 partLength(qint64 partNumber, qint64 partSize, qint64 fileSize)
{
    return std::clamp<qint64>(fileSize - (partNumber - 1) * partSize, 0, std::max<qint64>(partSize, 0));
}

template<typename Test>
bool isAPIError(const std::exception_ptr &error, Test &&test)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &api) {
        return test(api);
    } catch (...) {
        return false;
    }
}

bool isNoSuchUpload(const std::exception_ptr &error)
{
    return isAPIError(error, [](const APIError &api) {
        return api.kind() == APIError::Case::server && api.text().contains(QLatin1String("NoSuchUpload"));
    });
}

// A passing fault of one storage request: its trace tag, whether it came before an answer (a
// reset, cut or stalled connection) and the wait the storage asked for.
struct PassingFault {
    QString tag;
    bool transport = false;
    std::optional<double> retryAfter;
};

std::optional<PassingFault> passingStorageFault(const std::exception_ptr &error)
{
    return withException(error, [](const std::exception &e) -> std::optional<PassingFault> {
        if (const auto *api = dynamic_cast<const APIError *>(&e)) {
            if (!OSSUploader::isPassingRefusal(*api))
                return std::nullopt;
            return PassingFault{QStringLiteral("oss:") + QString::number(api->serverCode()), false, api->retryAfter()};
        }
        const SystemErrorForm form = SystemErrorForm::of(e);
        if (form.domain != SystemErrorForm::kURLDomain)
            return std::nullopt;
        using namespace platform::UrlErrorCode;
        switch (int(form.code)) {
        case networkConnectionLost:
        case timedOut:
        case cannotConnectToHost:
        case badServerResponse:
        case secureConnectionFailed:
            return PassingFault{TransferFailureLogger::retryTraceEntry(e), true, std::nullopt};
        default:
            return std::nullopt;
        }
    });
}

bool isRunning(const UploadEngine &engine, const QString &taskId);

// Whether a request that met a fault before any answer (the failure given) may go again.
using ResendCheck = std::function<QCoro::Task<bool>(std::exception_ptr)>;

QCoro::Task<bool> resendWhen(bool allowed)
{
    co_return allowed;
}

// One storage request sent again after its passing faults, kStorageRequestAttempts in all,
// after back-offs of 1, 2, 4 s (at least what Retry-After asks): the whole request, since the
// storage keeps nothing of a body cut short. A fault before an answer is sent again only when
// `mayResend` says so (a body that went whole may have made the file). Ends with
// APIError::cancelled when the task stopped running during a wait.
template<typename T>
QCoro::Task<T> sendRetrying(QPointer<UploadEngine> self, QString taskId, std::function<QCoro::Task<T>()> send,
                            ResendCheck mayResend, platform::CancelToken token)
{
    for (qint64 attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await send();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            std::rethrow_exception(failure);
        const std::optional<PassingFault> fault = passingStorageFault(failure);
        // A task paused meanwhile (a completion or a whole PUT runs on through a pause) takes
        // the answer as it is.
        if (!fault || attempt >= kStorageRequestAttempts || !isRunning(*self, taskId))
            std::rethrow_exception(failure);
        if (fault->transport && mayResend) {
            const bool resend = co_await mayResend(failure);
            if (!self || !resend || !isRunning(*self, taskId))
                std::rethrow_exception(failure);
        }
        double delay = std::ldexp(kStorageRetryBaseDelay, int(attempt - 1));
        if (fault->retryAfter && *fault->retryAfter > delay)
            delay = *fault->retryAfter;
        self->appendRetryTrace(taskId, QStringLiteral("oss-retry:") + fault->tag);
        KitLog::uploadEngine().info(QStringLiteral("对象存储请求瞬时失败(第%ld次/共%ld次)，%{public}fs 后重发：%{public}s"),
                                    attempt, kStorageRequestAttempts, delay,
                                    withException(failure, [](const std::exception &e) { return QString::fromUtf8(e.what()); }));
        co_await self->clock()->sleep(delay, token);
        if (!self || !isRunning(*self, taskId))
            throw APIError::cancelled();
    }
}

// What the rest of a transfer works with: the credentials in use (replaced after a refresh)
// and whether an upload the storage no longer knows goes back to the queue.
struct StorageCall {
    OSSCredentials credentials;
    bool allowRestart = false;
};

bool isRunning(const UploadEngine &engine, const QString &taskId)
{
    const auto index = engine.indexOfTask(taskId);
    return index && engine.tasks()[*index].status == UploadTaskState::Status::running;
}

// One object-storage request with its recoveries: refused credentials are refreshed once
// (with the trace entry) and the request sent once more; a resumed upload that the storage no
// longer knows is restarted. Nothing when the task stopped running or was restarted.
template<typename T>
QCoro::Task<std::optional<T>> sendWithRecovery(QPointer<UploadEngine> self, UploadService *service, QString taskId,
                                               StorageCall *call, QString refreshTrace,
                                               std::function<QCoro::Task<T>(OSSCredentials)> request,
                                               platform::CancelToken token, ResendCheck mayResend = {})
{
    const std::function<QCoro::Task<T>()> send = [call, request] { return request(call->credentials); };
    std::exception_ptr failure;
    try {
        co_return co_await sendRetrying<T>(self, taskId, send, mayResend, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (isAPIError(failure, [](const APIError &api) { return OSSUploader::isCredentialError(api); })) {
        self->appendRetryTrace(taskId, refreshTrace);
        try {
            const OSSCredentials rejected = call->credentials;
            call->credentials = co_await self->withTransientRetry<OSSCredentials>(
                taskId, kStsPhase, [service, rejected] { return service->refreshSTSCredentials(rejected); }, token);
            if (!self || !isRunning(*self, taskId))
                co_return std::nullopt;
            co_return co_await sendRetrying<T>(self, taskId, send, mayResend, token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return std::nullopt;
    }
    if (call->allowRestart && isNoSuchUpload(failure)) {
        self->appendRetryTrace(taskId, kRestartTrace);
        self->resetForRestart(taskId);
        co_return std::nullopt;
    }
    std::rethrow_exception(failure);
}

bool isTimeout(const std::exception_ptr &error)
{
    return withException(error, [](const std::exception &e) {
        const SystemErrorForm form = SystemErrorForm::of(e);
        return form.domain == SystemErrorForm::kURLDomain && form.code == platform::UrlErrorCode::timedOut;
    });
}

// How a completion's tries went: its body's size, how much of it the current try handed over,
// and the fault after which it went again although its body had all gone (the storage, asked,
// still held the upload then).
struct CompletionTries {
    qint64 bodyBytes = 0;
    qint64 sentBytes = 0;
    std::exception_ptr resentWhole;
    // The storage holds the object the completion made (asked after a lost answer, or its
    // callback failed): whatever the completion ends in, the upload is no longer open there.
    bool objectKept = false;
};

// Whether a completion that met `failure` before any answer may go again: only when the storage
// cannot have taken it. Its body did not all go; or it did, the connection was lost (not timed
// out: the storage may still be at work on it then) and the storage, asked, still holds the
// upload open. A storage that no longer knows it, or cannot be asked, may have made the file.
QCoro::Task<bool> completionMayGoAgain(std::shared_ptr<OSSUploader> oss, StorageCall *call, MultipartResumeState resume,
                                       QString region, std::shared_ptr<CompletionTries> tries,
                                       std::exception_ptr failure, platform::CancelToken token)
{
    if (tries->sentBytes < tries->bodyBytes)
        co_return true;
    if (isTimeout(failure))
        co_return false;
    try {
        co_await oss->listParts(resume.uploadId, resume.bucket, resume.object, call->credentials, region, token);
    } catch (...) {
        co_return false;
    }
    tries->resentWhole = failure;
    // From now on a storage that no longer knows the upload may be answering for the try that
    // took it after all: no new upload is started for it.
    call->allowRestart = false;
    co_return true;
}

// What the storage says of the object that a request whose body went whole, and whose answer
// was lost, may have made.
enum class StoredObjectCheck {
    // It holds the object, of the file's size (and ETag, where both sides know it).
    made,
    // It holds no object under the key.
    absent,
    // It holds another one under the key.
    different,
    // It could not be asked.
    unknown,
};

QCoro::Task<StoredObjectCheck> checkStoredObject(std::shared_ptr<OSSUploader> oss, OSSCredentials credentials,
                                                 QString bucket, QString object, QString region, qint64 size,
                                                 std::optional<QString> etag, platform::CancelToken token)
{
    std::optional<OSSUploader::StoredObject> stored;
    try {
        stored = co_await oss->headObject(bucket, object, credentials, region, token);
    } catch (...) {
        KitLog::uploadEngine().error(QStringLiteral("对象存储查询已传对象失败：%{public}s"),
                                     withException(std::current_exception(),
                                                   [](const std::exception &e) { return QString::fromUtf8(e.what()); }));
        co_return StoredObjectCheck::unknown;
    }
    if (!stored) {
        KitLog::uploadEngine().info(QStringLiteral("对象存储没有该对象：%{public}s"), object);
        co_return StoredObjectCheck::absent;
    }
    const bool sameSize = stored->size == size;
    const bool sameETag = !etag || stored->etag.isEmpty() || OSSUploader::sameETag(stored->etag, *etag);
    KitLog::uploadEngine().info(QStringLiteral("对象存储已有该对象：大小 %lld（应为 %lld），ETag %{public}s（应为 %{public}s）"),
                                stored->size, size, stored->etag, etag.value_or(QStringLiteral("-")));
    co_return sameSize && sameETag ? StoredObjectCheck::made : StoredObjectCheck::different;
}

// Whether a request whose body went whole met a fault that leaves its outcome open: its answer
// was lost, cut or never came (a transport failure), rather than a refusal.
bool leftTheAnswerOpen(const std::exception_ptr &error)
{
    const std::optional<PassingFault> fault = passingStorageFault(error);
    return fault && fault->transport;
}

// The text of an upload whose request went whole and left no file: no object at the storage,
// or an object that the drive did not file.
UserText notCompletedText()
{
    return UserText::of(QStringLiteral("上传未能完成，请重试"));
}

bool isCallbackFailure(const std::exception_ptr &error)
{
    return isAPIError(error, [](const APIError &api) { return OSSUploader::isCallbackFailure(api); });
}

// What the drive says of the file an upload whose object the storage holds was to make.
struct DriveFile {
    enum class Check {
        // The receiving folder holds it (its pick code, when the entry carries one).
        filed,
        // The folder holds no such file: the drive service did not take the object.
        absent,
        // The drive could not be asked (`failure` says why).
        unknown,
    };
    Check check = Check::unknown;
    std::optional<QString> pickCode;
    std::exception_ptr failure;
};
using DriveCheck = std::function<QCoro::Task<DriveFile>()>;

// Looks the task's file up in its receiving folder (UploadedFileLookup), with the SHA-1 its
// initialisation sent, worked out again from the file when the run did not hash it (a resumed
// multipart upload). A cancellation passes; any other failure is an unknown answer.
QCoro::Task<DriveFile> lookUpDriveFile(QPointer<UploadEngine> self, QString taskId, QString filePath, qint64 size,
                                       std::optional<QString> sha1, platform::CancelToken token)
{
    DriveFile answer;
    try {
        const auto task = self ? self->task(taskId) : std::nullopt;
        if (!task)
            throw APIError::cancelled();
        if (!sha1) {
            sha1 = co_await self->workers().hashSource(filePath, token);
            if (!self)
                throw APIError::cancelled();
        }
        UploadedFileLookup lookup(self->uploadService().client());
        const auto entry = co_await lookup.find(
            {task->resultCid.value_or(task->targetDirectoryId), task->shareId, task->fileName, size, *sha1}, token);
        if (!entry) {
            KitLog::uploadEngine().info(QStringLiteral("网盘目录 %{public}s 中没有上传的文件 %{public}s"),
                                        task->resultCid.value_or(task->targetDirectoryId), task->fileName);
            answer.check = DriveFile::Check::absent;
            co_return answer;
        }
        KitLog::uploadEngine().info(QStringLiteral("网盘目录中已有上传的文件 %{public}s（提取码 %{public}s）"), entry->name,
                                    entry->pickCode.value_or(QStringLiteral("-")));
        answer.check = DriveFile::Check::filed;
        answer.pickCode = entry->pickCode;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (platform::isCancellation(failure))
            throw;
        KitLog::uploadEngine().error(QStringLiteral("查询网盘中上传的文件失败：%{public}s"),
                                     withException(failure, [](const std::exception &e) { return QString::fromUtf8(e.what()); }));
        answer.check = DriveFile::Check::unknown;
        answer.failure = failure;
    }
    co_return answer;
}

// How the transfer of a task asks the drive (lookUpDriveFile) once the storage holds its object.
DriveCheck driveCheck(QPointer<UploadEngine> self, QString taskId, QString filePath, qint64 size,
                      std::optional<QString> sha1, platform::CancelToken token)
{
    return [self, taskId, filePath, size, sha1, token] {
        return lookUpDriveFile(self, taskId, filePath, size, sha1, token);
    };
}

// The answer of a request whose object the storage holds, from the drive: the pick code of its
// entry; without one the program's words (the object alone is not the user's file). When the
// drive cannot be asked, the request fails as its lost answer did, else as the lookup did.
QCoro::Task<std::optional<std::optional<QString>>> filedByDrive(DriveCheck askDrive, std::exception_ptr lost)
{
    const DriveFile drive = co_await askDrive();
    if (drive.check == DriveFile::Check::filed)
        co_return std::optional<std::optional<QString>>(drive.pickCode);
    if (drive.check == DriveFile::Check::absent)
        throw UserTextError(notCompletedText());
    std::rethrow_exception(lost ? lost : drive.failure);
}

// A request whose body went whole and whose answer was lost (`lost`), by the storage's word on
// its object: one of the file's size and ETag is settled by the drive (filedByDrive); without it
// the request fails in the program's words, and after a time-out (the storage perhaps still at
// work on it) or when the storage could not be asked, as its try did.
QCoro::Task<std::optional<std::optional<QString>>> settledByStorage(StoredObjectCheck check, DriveCheck askDrive,
                                                                    std::exception_ptr lost)
{
    if (check == StoredObjectCheck::made)
        co_return co_await filedByDrive(std::move(askDrive), lost);
    if (check != StoredObjectCheck::unknown && !isTimeout(lost))
        throw UserTextError(notCompletedText());
    std::rethrow_exception(lost);
}

// The completion as a whole: the request with its recoveries and, when its body went whole and
// its answer was lost (or an earlier try's was, and this one went again), the storage's word on
// the object (settledByStorage). A completion whose callback failed is settled by the drive
// alone: the storage said it kept the object. The mark stays either way, so that the next run's
// listing settles it. Held as the completion in flight until it is settled.
QCoro::Task<std::optional<std::optional<QString>>> settledCompletion(
    QCoro::Task<std::optional<std::optional<QString>>> request, std::shared_ptr<OSSUploader> oss, StorageCall *call,
    MultipartResumeState resume, QString region, qint64 fileSize, std::shared_ptr<CompletionTries> tries,
    DriveCheck askDrive, platform::CancelToken token)
{
    std::exception_ptr refused;
    try {
        co_return co_await std::move(request);
    } catch (...) {
        refused = std::current_exception();
    }
    if (isCallbackFailure(refused)) {
        tries->objectKept = true;
        co_return co_await filedByDrive(askDrive, nullptr);
    }
    if (!tries->resentWhole && !(tries->sentBytes >= tries->bodyBytes && leftTheAnswerOpen(refused)))
        std::rethrow_exception(refused);
    const std::exception_ptr lost = tries->resentWhole ? tries->resentWhole : refused;
    const StoredObjectCheck check =
        co_await checkStoredObject(oss, call->credentials, resume.bucket, resume.object, region, fileSize,
                                   OSSUploader::multipartETag(resume.parts), token);
    if (check == StoredObjectCheck::made)
        tries->objectKept = true;
    co_return co_await settledByStorage(check, askDrive, lost);
}

// The ETag the storage gives an object stored by one PUT of the file: the quoted MD5 of its
// bytes; nothing when the file cannot be read, also when its reads give nothing for the
// silence limit on `sourceClock` (UploadWorkers::readSource).
QCoro::Task<std::optional<QString>> contentETag(QString filePath, std::shared_ptr<platform::Clock> sourceClock,
                                                platform::CancelToken token)
{
    try {
        co_return co_await UploadWorkers::readSource(
            std::move(sourceClock),
            [filePath](const platform::CancelToken &reading, const std::function<void(qint64)> &read) {
                LocalFileReader file(filePath);
                QCryptographicHash md5(QCryptographicHash::Md5);
                const auto buffer = std::make_unique<char[]>(size_t(FileSHA1::kChunkSize));
                qint64 total = 0;
                while (const qint64 n = file.read(buffer.get(), FileSHA1::kChunkSize)) {
                    md5.addData(QByteArrayView(buffer.get(), n));
                    read(total += n);
                    reading.throwIfCancelled();
                }
                return QStringLiteral("\"%1\"").arg(QString::fromLatin1(md5.result().toHex().toUpper()));
            },
            token);
    } catch (...) {
        if (token.isCancelled())
            throw;
    }
    co_return std::nullopt;
}

// The single PUT as a whole, settled as a completion is (settledCompletion) once its body went
// whole and its answer was lost (an object of the file's size and MD5, then the drive's entry),
// or its callback failed (the drive's entry).
// `unsettled` is set when it fails with the drive's word still owed: the storage may hold the
// object and the drive the file (anything but the program's own verdict that neither does).
QCoro::Task<std::optional<std::optional<QString>>> settledPut(
    QCoro::Task<std::optional<std::optional<QString>>> request, std::shared_ptr<OSSUploader> oss, StorageCall *call,
    InitUploadResult::NeedUpload destination, QString region, QString filePath,
    std::shared_ptr<platform::Clock> sourceClock, qint64 bodySize, std::shared_ptr<std::atomic<bool>> bodyWent,
    DriveCheck askDrive, std::shared_ptr<bool> unsettled, platform::CancelToken token)
{
    std::exception_ptr refused;
    try {
        co_return co_await std::move(request);
    } catch (...) {
        refused = std::current_exception();
    }
    const bool callbackFailed = isCallbackFailure(refused);
    if (!callbackFailed && (!bodyWent->load() || !leftTheAnswerOpen(refused)))
        std::rethrow_exception(refused);
    try {
        if (callbackFailed)
            co_return co_await filedByDrive(askDrive, nullptr);
        const std::optional<QString> etag = co_await contentETag(filePath, sourceClock, token);
        const StoredObjectCheck check = co_await checkStoredObject(oss, call->credentials, destination.bucket,
                                                                   destination.object, region, bodySize, etag, token);
        co_return co_await settledByStorage(check, askDrive, refused);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        *unsettled = !withException(failure, [](const std::exception &e) {
            return dynamic_cast<const UserTextError *>(&e) != nullptr;
        });
        throw;
    }
}

// Tells the storage to drop a multipart upload given up on and the parts it holds; true when it
// did (or no longer knew the upload). A try that fails leaves them to the storage's own expiry,
// as a crash would.
QCoro::Task<bool> abortAtStorage(std::shared_ptr<OSSUploader> oss, OSSCredentials credentials,
                                 MultipartResumeState resume, QString region)
{
    try {
        co_await oss->abortMultipartUpload(resume.uploadId, resume.bucket, resume.object, credentials, region);
        co_return true;
    } catch (...) {
        KitLog::uploadEngine().error(QStringLiteral("结束分片上传失败：%{public}s"),
                                     withException(std::current_exception(),
                                                   [](const std::exception &e) { return QString::fromUtf8(e.what()); }));
    }
    co_return false;
}

// Whether a failure of a part's request is its source's: the file no longer the one the upload
// was planned for, or the system refusing to open or read it (gone, no longer readable). Every
// one of them dooms the upload the same way.
bool isSourceFailure(const std::exception_ptr &error)
{
    return withException(error, [](const std::exception &e) {
        return dynamic_cast<const UploadSourceFileError *>(&e) != nullptr || UploadFailures::isSourceFileError(e)
            || SystemErrorForm::of(e).domain == SystemErrorForm::kPOSIXDomain;
    });
}

// A multipart upload whose source changed or went under it: its parts are of no one file. The
// storage is told to drop them, and once it has, the task forgets the upload, so that a retry
// hashes the file anew and starts another. An abort that does not go through leaves the upload
// in the task, for the next run to end (the source is still not the one the upload was planned
// for then). The task's failure is the caller's.
QCoro::Task<void> endChangedUpload(QPointer<UploadEngine> self, QString taskId, std::shared_ptr<OSSUploader> oss,
                                   OSSCredentials credentials, MultipartResumeState resume, QString region)
{
    KitLog::uploadEngine().info(QStringLiteral("上传任务%{public}s的源文件在分片上传中改变，结束分片上传 %{public}s"), taskId,
                                resume.uploadId.left(16));
    const QString uploadId = resume.uploadId;
    const bool ended =
        co_await abortAtStorage(std::move(oss), std::move(credentials), std::move(resume), std::move(region));
    if (!self || !ended)
        co_return;
    self->updateTask(taskId, [&uploadId](UploadTaskState &task) {
        if (!task.resume || task.resume->uploadId != uploadId)
            return;
        task.resume.reset();
        task.sentBytes = 0;
    });
}

} // namespace

UploadObjectStorage::UploadObjectStorage(UploadEngine &engine, UploadService &service)
    : m_engine(engine), m_uploadService(service)
{
    // Requests are dated by the real clock (the storage checks their date); the speed limit's
    // holds run on the engine's clock, as its other waits do.
    std::shared_ptr<QNetworkAccessManager> session = platform::makeNetworkAccessManager();
    m_oss = std::shared_ptr<OSSUploader>(new OSSUploader(*session, service.client().hosts().objectStorageDomain,
                                                         platform::SystemClock::shared(), engine.clock()),
                                         [session](OSSUploader *uploader) { delete uploader; });
}

QString UploadObjectStorage::storageRegion() const
{
    return m_uploadService.client().hosts().objectStorageRegion;
}

std::optional<UploadObjectStorage::Completion> UploadObjectStorage::completion(const QString &taskId) const
{
    const auto found = m_completing.constFind(taskId);
    if (found == m_completing.constEnd())
        return std::nullopt;
    return *found;
}

qint64 UploadObjectStorage::recordedPartBytes(const MultipartResumeState &resume, qint64 totalBytes)
{
    qint64 sum = 0;
    for (const auto &part : resume.parts)
        sum += partLength(part.partNumber, resume.partSize, totalBytes);
    return sum;
}

QCoro::Task<bool> UploadObjectStorage::putWholeFile(QString taskId, QString filePath,
                                                    InitUploadResult::NeedUpload destination,
                                                    OSSUploader::Source source, platform::CancelToken token)
{
    QPointer<UploadEngine> self(&m_engine);
    UploadService *service = &m_uploadService;
    const std::shared_ptr<OSSUploader> oss = m_oss;
    StorageCall call;
    call.credentials = co_await m_engine.withTransientRetry<OSSCredentials>(
        taskId, kStsPhase, [service] { return service->stsCredentials(false); }, token);
    if (!self || !isRunning(m_engine, taskId))
        co_return false;
    const QString region = storageRegion();
    // Once the whole body has gone, the storage may make the file before it answers: from then
    // on a pause lets the request run, as it does a multipart completion, and its answer settles
    // the task. Cancelled then, the file would be in the drive with the task paused, and a resume
    // would make it a second time by fast upload.
    using Put = platform::SharedTask<std::optional<std::optional<QString>>>;
    const auto put = std::make_shared<std::optional<Put>>();
    const qint64 bodySize = source.identity ? source.identity->size : measuredSize(filePath);
    const auto progress = m_engine.liveProgress().bytesSentReporter(taskId, 0);
    // Set (on the sending thread) once the whole body went: a failure after that is not sent
    // again, since the storage may have made the file.
    const auto bodyWent = std::make_shared<std::atomic<bool>>(false);
    const auto unsettled = std::make_shared<bool>(false);
    const auto reporter = [self, taskId, bodySize, put, progress, bodyWent](qint64 sent) {
        progress(sent);
        if (sent < bodySize || !self)
            return;
        bodyWent->store(true);
        QMetaObject::invokeMethod(self.data(), [self, taskId, put] {
            if (self && *put && isRunning(*self, taskId) && !self->objectStorage().m_completing.contains(taskId))
                self->objectStorage().m_completing.insert(taskId, **put);
        });
    };
    *put = Put(settledPut(sendWithRecovery<std::optional<QString>>(
                              self, service, taskId, &call, QStringLiteral("sts-refresh:put"),
                              [oss, filePath, destination, region, reporter, token, source](OSSCredentials creds) {
                                  return oss->putObject(filePath, destination.bucket, destination.object,
                                                        destination.callback, destination.callbackVar, creds, region,
                                                        {}, reporter, token, source);
                              },
                              token, [bodyWent](std::exception_ptr) { return resendWhen(!bodyWent->load()); }),
                          oss, &call, destination, region, filePath, m_engine.sourceClock(), bodySize, bodyWent,
                          driveCheck(self, taskId, filePath, bodySize, source.sha1, token), unsettled, token));
    std::optional<std::optional<QString>> pickCode;
    std::exception_ptr refused;
    try {
        pickCode = co_await **put;
    } catch (...) {
        refused = std::current_exception();
    }
    if (!self)
        co_return false;
    m_completing.remove(taskId);
    if (refused) {
        if (*unsettled)
            m_engine.updateTask(taskId, [](UploadTaskState &task) { task.answerLost = true; });
        std::rethrow_exception(refused);
    }
    // Answered while paused: the drive holds the file, and the task is completed all the same.
    if (!pickCode || !m_engine.indexOfTask(taskId))
        co_return false;
    m_engine.markUploaded(*pickCode, taskId);
    co_return true;
}

QCoro::Task<bool> UploadObjectStorage::settleLostAnswer(QString taskId, QString filePath, qint64 size, QString sha1,
                                                        platform::CancelToken token)
{
    QPointer<UploadEngine> self(&m_engine);
    const DriveFile drive = co_await lookUpDriveFile(self, taskId, filePath, size, sha1, token);
    if (!self || !isRunning(m_engine, taskId))
        co_return false;
    if (drive.check == DriveFile::Check::unknown)
        std::rethrow_exception(drive.failure);
    m_engine.updateTask(taskId, [](UploadTaskState &task) { task.answerLost = false; });
    if (drive.check != DriveFile::Check::filed)
        co_return false;
    m_engine.markUploaded(drive.pickCode, taskId);
    co_return true;
}

QCoro::Task<void> UploadObjectStorage::endUploadOfLostSource(QString taskId, MultipartResumeState resume,
                                                            platform::CancelToken token)
{
    QPointer<UploadEngine> self(&m_engine);
    UploadService *service = &m_uploadService;
    OSSCredentials credentials;
    try {
        credentials = co_await m_engine.withTransientRetry<OSSCredentials>(
            taskId, kStsPhase, [service] { return service->stsCredentials(false); }, token);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (platform::isCancellation(failure))
            throw;
        // The upload stays in the task: the next run tries again to end it.
        KitLog::uploadEngine().error(QStringLiteral("结束分片上传 %{public}s 取不到存储凭证：%{public}s"),
                                     resume.uploadId.left(16),
                                     withException(failure, [](const std::exception &e) { return QString::fromUtf8(e.what()); }));
        co_return;
    }
    if (!self)
        co_return;
    co_await endChangedUpload(self, taskId, m_oss, credentials, resume, storageRegion());
}

QCoro::Task<bool> UploadObjectStorage::startMultipart(QString taskId, QString filePath,
                                                      InitUploadResult::NeedUpload destination,
                                                      OSSUploader::Source source, platform::CancelToken token)
{
    QPointer<UploadEngine> self(&m_engine);
    UploadService *service = &m_uploadService;
    const std::shared_ptr<OSSUploader> oss = m_oss;
    StorageCall call;
    call.credentials = co_await m_engine.withTransientRetry<OSSCredentials>(
        taskId, kStsPhase, [service] { return service->stsCredentials(false); }, token);
    if (!self || !isRunning(m_engine, taskId))
        co_return false;
    const QString region = storageRegion();
    const std::optional<QString> uploadId = co_await sendWithRecovery<QString>(
        self, service, taskId, &call, QStringLiteral("sts-refresh:initiate"),
        [oss, destination, region, token](OSSCredentials credentials) {
            return oss->initiateMultipartUpload(destination.bucket, destination.object, credentials, region, token);
        },
        token);
    if (!self || !uploadId || !isRunning(m_engine, taskId))
        co_return false;
    MultipartResumeState resume;
    resume.uploadId = *uploadId;
    resume.bucket = destination.bucket;
    resume.object = destination.object;
    resume.callback = destination.callback;
    resume.callbackVar = destination.callbackVar;
    resume.partSize = m_engine.partSize;
    resume.fileSize = source.identity ? source.identity->size : measuredSize(filePath);
    resume.source = source.identity;
    m_engine.setResume(resume, taskId);
    // The upload is in the store before its first part goes: a run that ends before the
    // debounced save would otherwise start a second multipart upload of the same file.
    co_await m_engine.saving().saveAndWait();
    if (!self || !isRunning(m_engine, taskId))
        co_return false;
    co_return co_await runMultipart(taskId, filePath, resume, false, false, call.credentials, source, token);
}

QCoro::Task<bool> UploadObjectStorage::runMultipart(QString taskId, QString filePath, MultipartResumeState resume,
                                                    bool listExisting, bool allowRestart,
                                                    std::optional<OSSCredentials> credentials,
                                                    OSSUploader::Source source, platform::CancelToken token)
{
    QPointer<UploadEngine> self(&m_engine);
    UploadService *service = &m_uploadService;
    const std::shared_ptr<OSSUploader> oss = m_oss;
    StorageCall call;
    call.allowRestart = allowRestart;
    if (credentials)
        call.credentials = *credentials;
    else
        call.credentials = co_await m_engine.withTransientRetry<OSSCredentials>(
            taskId, kStsPhase, [service] { return service->stsCredentials(false); }, token);
    if (!self || !isRunning(m_engine, taskId))
        co_return false;

    // A changed file (of another size, or no longer the one its hash found), or a stored state
    // that cannot be cut into parts, starts over from the file as it is now: the upload is
    // dropped at the storage, rather than sent on from another file and refused at its
    // completion.
    const qint64 fileSize = source.identity ? source.identity->size : measuredSize(filePath);
    const bool replaced = resume.source && source.identity && *resume.source != *source.identity;
    if (fileSize != resume.fileSize || resume.partSize <= 0 || replaced) {
        KitLog::uploadEngine().info(QStringLiteral("上传任务%{public}s的源文件已改变或续传状态不可用，重新开始"), taskId);
        co_await abortAtStorage(oss, call.credentials, resume, storageRegion());
        if (!self || !isRunning(m_engine, taskId))
            co_return false;
        m_engine.resetForRestart(taskId);
        co_return false;
    }
    // The parts are read from the file the upload was planned for.
    if (resume.source)
        source.identity = resume.source;
    const qint64 partCount = std::max<qint64>(1, (fileSize + resume.partSize - 1) / resume.partSize);
    const QString region = storageRegion();

    if (listExisting) {
        // After a completion whose answer never came, an upload the storage no longer knows
        // was completed: the drive holds the file, and a new upload would make a second one.
        call.allowRestart = allowRestart && !resume.completionSent;
        std::optional<OSSUploader::PartList> listed;
        bool completedBefore = false;
        try {
            listed = co_await sendWithRecovery<OSSUploader::PartList>(
                self, service, taskId, &call, QStringLiteral("sts-refresh:list"),
                [oss, resume, region, token](OSSCredentials creds) {
                    return oss->listParts(resume.uploadId, resume.bucket, resume.object, creds, region, token);
                },
                token);
        } catch (...) {
            if (!resume.completionSent || !isNoSuchUpload(std::current_exception()))
                throw;
            completedBefore = true;
        }
        call.allowRestart = allowRestart;
        if (!self || !isRunning(m_engine, taskId))
            co_return false;
        if (completedBefore) {
            // The storage, asked for the object, says whether that completion made it; one it
            // cannot be asked about counts as made, as the vanished upload says. Made, the drive
            // says whether it took it: the object alone is not the user's file.
            const StoredObjectCheck check =
                co_await checkStoredObject(oss, call.credentials, resume.bucket, resume.object, region, fileSize,
                                           OSSUploader::multipartETag(resume.parts), token);
            if (!self || !isRunning(m_engine, taskId))
                co_return false;
            std::optional<DriveFile> drive;
            if (check == StoredObjectCheck::made || check == StoredObjectCheck::unknown) {
                drive = co_await lookUpDriveFile(self, taskId, filePath, fileSize, source.sha1, token);
                if (!self || !isRunning(m_engine, taskId))
                    co_return false;
                if (drive->check == DriveFile::Check::unknown)
                    std::rethrow_exception(drive->failure);
            }
            const bool nothingFiled = check == StoredObjectCheck::absent
                || (drive && drive->check == DriveFile::Check::absent);
            if (nothingFiled && allowRestart) {
                // Neither the upload nor a file of it: only a new upload makes the file (an object
                // the drive did not take is no file of the user's).
                self->appendRetryTrace(taskId, kRestartTrace);
                m_engine.resetForRestart(taskId);
                co_return false;
            }
            if (nothingFiled || check == StoredObjectCheck::different)
                throw UserTextError(notCompletedText());
            const std::optional<QString> pickCode = drive->pickCode;
            m_engine.updateTask(taskId, [&pickCode](UploadTaskState &task) {
                task.resume.reset();
                task.sentBytes = task.totalBytes;
                if (pickCode)
                    task.pickCode = *pickCode;
            });
            co_return true;
        }
        if (!listed)
            co_return false;
        resume.parts = OSSUploader::etagsByPartNumber(resume.parts, *listed);
        m_engine.setResume(resume, taskId);
    }

    qint64 sent = recordedPartBytes(resume, fileSize);
    m_engine.setProgress(fileSize, sent, taskId);

    for (qint64 number = 1; number <= partCount; ++number) {
        const bool recorded = std::any_of(resume.parts.cbegin(), resume.parts.cend(),
                                          [number](const auto &part) { return part.partNumber == number; });
        if (recorded)
            continue;
        if (!isRunning(m_engine, taskId))
            co_return false;
        const qint64 offset = (number - 1) * resume.partSize;
        const qint64 length = partLength(number, resume.partSize, fileSize);
        m_engine.setOSSContext(taskId, UploadFailures::OSSContext{resume.bucket, number, resume.uploadId});
        const auto reporter = m_engine.liveProgress().bytesSentReporter(taskId, sent);
        const OSSUploader::Source partSource{source.identity, std::nullopt};
        std::optional<QString> etag;
        std::exception_ptr partFailure;
        try {
            etag = co_await sendWithRecovery<QString>(
                self, service, taskId, &call, QStringLiteral("sts-refresh:part") + QString::number(number),
                [oss, filePath, offset, length, number, resume, region, reporter, token,
                 partSource](OSSCredentials creds) {
                    return oss->uploadPart(filePath, offset, length, number, resume.uploadId, resume.bucket,
                                           resume.object, creds, region, reporter, token, partSource);
                },
                token);
        } catch (...) {
            partFailure = std::current_exception();
        }
        if (partFailure) {
            // A source that went between two parts fails the next one's open as the system's
            // error: as much the end of this upload as a change while a part is read.
            if (self && !token.isCancelled() && isSourceFailure(partFailure)) {
                KitLog::uploadEngine().info(
                    QStringLiteral("上传任务%{public}s的分片 %lld 读不到源文件：%{public}s"), taskId, number,
                    withException(partFailure, [](const std::exception &e) { return QString::fromUtf8(e.what()); }));
                co_await endChangedUpload(self, taskId, oss, call.credentials, resume, region);
                throw UploadSourceFileError(UploadSourceWatch::changedText());
            }
            std::rethrow_exception(partFailure);
        }
        if (!self || !etag)
            co_return false;
        resume.parts.append({number, *etag});
        sent += length;
        const qint64 shown = std::min(sent, fileSize);
        m_engine.updateTask(taskId, [&resume, shown](UploadTaskState &task) {
            task.resume = resume;
            task.sentBytes = shown;
        });
        // An answered part is handed to the store at once rather than after the debounce:
        // it is a part's worth of work, and a busy machine can delay the debounce's timer.
        m_engine.saving().saveNow();
    }

    if (!isRunning(m_engine, taskId))
        co_return false;
    // Every part went from the file as it was; one gone or changed since is no longer the file
    // the user is uploading, and its upload is ended rather than made a file of.
    if (source.identity && !UploadSourceWatch::stillNames(filePath, *source.identity)) {
        co_await endChangedUpload(self, taskId, oss, call.credentials, resume, region);
        throw UploadSourceFileError(UploadSourceWatch::changedText());
    }
    // The mark is in the store before the request can make the file, so that a run after a
    // crash knows what a missing upload means.
    resume.completionSent = true;
    m_engine.setResume(resume, taskId);
    co_await m_engine.saving().saveAndWait();
    if (!self || !isRunning(m_engine, taskId))
        co_return false;
    // The storage client puts the parts in order. A pause from here on lets the request run:
    // its answer decides whether the task is completed or stays paused. A completion that may
    // have made the file is not sent again: the listing of the next run settles it.
    const auto tries = std::make_shared<CompletionTries>();
    tries->bodyBytes = OSSUploader::completionBody(resume.parts).size();
    StorageCall *const callOfCompletion = &call;
    const platform::SharedTask<std::optional<std::optional<QString>>> completion(settledCompletion(
        sendWithRecovery<std::optional<QString>>(
            self, service, taskId, &call, QStringLiteral("sts-refresh:complete"),
            [oss, resume, region, tries, token](OSSCredentials creds) {
                tries->sentBytes = 0;
                return oss->completeMultipartUpload(resume.parts, resume.uploadId, resume.bucket, resume.object,
                                                    resume.callback, resume.callbackVar, creds, region,
                                                    [tries](qint64 sent) { tries->sentBytes = sent; }, token);
            },
            token, [oss, callOfCompletion, resume, region, tries, token](std::exception_ptr failure) {
                return completionMayGoAgain(oss, callOfCompletion, resume, region, tries, failure, token);
            }),
        oss, &call, resume, region, fileSize, tries, driveCheck(self, taskId, filePath, fileSize, source.sha1, token), token));
    m_completing.insert(taskId, completion);
    std::optional<std::optional<QString>> pickCode;
    std::exception_ptr refused;
    try {
        pickCode = co_await completion;
    } catch (...) {
        refused = std::current_exception();
    }
    if (!self)
        co_return false;
    m_completing.remove(taskId);
    if (refused) {
        // The storage refused, or the drive service its callback: the drive holds no file from
        // this upload. (A failure after the storage kept the object leaves it for the next run.)
        if (!tries->objectKept && isAPIError(refused, [](const APIError &api) {
                return api.kind() == APIError::Case::server || api.kind() == APIError::Case::notLoggedIn;
            })) {
            m_engine.updateTask(taskId, [](UploadTaskState &task) {
                if (task.resume)
                    task.resume->completionSent = false;
            });
        }
        std::rethrow_exception(refused);
    }
    if (!pickCode || !m_engine.indexOfTask(taskId))
        co_return false;
    m_engine.updateTask(taskId, [&pickCode](UploadTaskState &task) {
        task.resume.reset();
        task.sentBytes = task.totalBytes;
        if (*pickCode)
            task.pickCode = **pickCode;
    });
    co_return true;
}

} // namespace czk
