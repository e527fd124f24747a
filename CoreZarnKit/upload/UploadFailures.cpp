/*
 * Turns the exception that ended an upload run into a failed task with text for the user, and
 * later into a log record. The work has two steps joined by hashes keyed by task id: record()
 * files the details of the failure and marks the task failed through the engine, then
 * writeRecord() takes those details out again and completes them from the task's state. The phase,
 * start time, storage context and retry trace have to be set during the run to appear in the
 * record.
 */
#include "CoreZarnKit/upload/UploadFailures.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/transfer/WithException.h"
#include "CoreZarnKit/upload/FolderUploadOrchestrator.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadSourceFileError.h"

#include <cerrno>

namespace czk {

namespace {

// The code of a cancelled URL load; such a failure never fails a task.
constexpr qint64 kURLCancelled = -999;
// Links of the underlying-error chain a failure record keeps, and characters of its upload id.
constexpr int kUnderlyingDepth = 4;
constexpr qsizetype kRecordedUploadIdLength = 16;

// Codes are compared only within their own domain: 4 matches as a Cocoa code but not as a POSIX
// one, and 5 the other way round.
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

bool UploadFailures::isSourceFileError(const std::exception &error)
{
    const SystemErrorForm form = SystemErrorForm::of(error);
    if (isSourceFileForm(form))
        return true;
    // Looks one link down and no further; a file error buried two links deep does not count.
    return form.underlying && isSourceFileForm(*form.underlying);
}

UserText UploadFailures::failureText(const std::exception_ptr &error, bool sourceMissing)
{
    // The order of the tests decides the text: a failure with its own wording keeps it even when
    // the source is missing, and a missing source outranks every test after it.
    return withException(error, [sourceMissing](const std::exception &e) -> UserText {
        // The program's own failures (a source file that changed among them) carry their text.
        if (const auto *own = dynamic_cast<const UserTextError *>(&e))
            return own->text();
        if (sourceMissing)
            return UserText::of(QStringLiteral("源文件不存在或无法读取"));
        if (const auto *api = dynamic_cast<const APIError *>(&e)) {
            // The storage's own summary is for the log and the failure record, not the user.
            if (OSSUploader::isStorageRefusal(*api))
                return UserText::of(QStringLiteral("上传到存储服务失败（HTTP %lld），请稍后重试"), api->serverCode());
            return api->userText();
        }
        // A folder of the upload that could not be made fails as the request that made it did.
        if (const auto *folder = dynamic_cast<const FolderUploadOrchestrator::CreationFailure *>(&e); folder && folder->underlying)
            return failureText(folder->underlying, false);
        // A transport failure reads as the program's text of its URL error, a local file the
        // system would not read (or a disk it could not write) as the program's text of that:
        // the transfer library's and the system's descriptions (English, with the path) go to
        // the log only, as does any other failure's own description.
        const SystemErrorForm form = SystemErrorForm::of(e);
        // A URL code such as -1100 gets here only if the caller passed sourceMissing as false;
        // record() passes true for it, so the file text was returned above.
        if (form.domain == SystemErrorForm::kURLDomain)
            return UserText{APIClient::networkErrorKey(int(form.code)), {}};
        if (form.domain == SystemErrorForm::kPOSIXDomain || form.domain == SystemErrorForm::kCocoaDomain) {
            // Tested ahead of the general file text, since a full disk or an exhausted quota would
            // otherwise read as a missing source file.
            if (form.domain == SystemErrorForm::kPOSIXDomain && (form.code == ENOSPC || form.code == EDQUOT))
                return UserText::of(QStringLiteral("磁盘空间不足"));
            return UserText::of(QStringLiteral("源文件不存在或无法读取"));
        }
        return UserText::of(QStringLiteral("上传失败，请重试"));
    });
}

std::optional<UploadFailures::PendingFailure> UploadFailures::pendingFailure(const QString &id) const
{
    // A lookup with constFind adds no entry for an unknown id, and the caller gets a copy that
    // outlives the entry's removal.
    const auto found = m_pendingFailure.constFind(id);
    if (found == m_pendingFailure.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> UploadFailures::uploadPhase(const QString &id) const
{
    const auto found = m_uploadPhase.constFind(id);
    if (found == m_uploadPhase.constEnd())
        return std::nullopt;
    return *found;
}

// The pending failure and the network-interrupted ids are not touched here: the former leaves
// through writeRecord(), the latter through forgetNetworkInterrupted() or
// clearNetworkInterrupted().
void UploadFailures::forgetCompleted(const QString &id)
{
    m_uploadPhase.remove(id);
    m_taskStartedAt.remove(id);
    m_ossContext.remove(id);
    m_retryTrace.remove(id);
}

void UploadFailures::record(const QString &id, const std::exception_ptr &error)
{
    const UploadTaskBook &book = m_engine.book();
    const auto index = book.indexOfTask(id);
    // An error that arrives late, for a task that is gone or no longer in flight, must not
    // overwrite the outcome already set.
    if (!index || !UploadTaskBook::isInFlight(book.tasks()[*index].status))
        return;
    const SystemErrorForm form = withException(error, [](const std::exception &e) { return SystemErrorForm::of(e); });
    // Returns before anything is changed, so a cancelled load leaves the phase, speed and progress
    // entries as they were.
    if (form.domain == SystemErrorForm::kURLDomain && form.code == kURLCancelled)
        return;
    m_engine.speedMeter().remove(id);
    m_engine.liveProgress().forget(id);
    PendingFailure pending;
    // Fills pending by reference and returns the source-file verdict, which failureText() reuses
    // below so that the record's category and the user's text agree.
    const bool sourceMissing = withException(error, [&](const std::exception &e) {
        const bool isSource = dynamic_cast<const UploadSourceFileError *>(&e) || isSourceFileError(e);
        if (isSource) {
            pending.category = QStringLiteral("file");
            // A code of 0 is not copied; pending then keeps its default.
            if (form.code != 0)
                pending.code = form.code;
        } else {
            const auto classification = TransferFailureLogger::classify(e);
            pending.code = classification.code;
            pending.category = classification.category;
            if (NetworkReachabilityMonitor::isConnectivityError(e))
                m_networkInterruptedIds.insert(id);
        }
        // For a storage refusal this chain is replaced just below by the storage's description.
        pending.underlying = TransferFailureLogger::underlyingChain(e, kUnderlyingDepth);
        // The storage's own words, which the user no longer reads, stay in the record.
        if (const auto *api = dynamic_cast<const APIError *>(&e); api && OSSUploader::isStorageRefusal(*api))
            pending.underlying = api->description();
        return isSource;
    });
    // Read before the entry is removed further down; a run that never set a phase counts as
    // "upload".
    pending.phase = m_uploadPhase.value(id, QStringLiteral("upload"));
    if (const auto context = m_ossContext.constFind(id); context != m_ossContext.constEnd()) {
        pending.endpoint = context->bucket;
        pending.part = context->part;
        pending.uploadId = context->uploadId.left(kRecordedUploadIdLength);
    }
    // Filed before updateTask() turns the task failed, so that a writeRecord() prompted by that
    // change finds it; otherwise the record would carry "unknown" as phase and category.
    m_pendingFailure.insert(id, pending);
    m_uploadPhase.remove(id);
    const UserText message = failureText(error, sourceMissing);
    KitLog::uploadEngine().error(QStringLiteral("上传失败 阶段=%{public}s：%{public}s"), pending.phase,
                                 withException(error, [](const std::exception &e) { return QString::fromUtf8(e.what()); }));
    m_engine.updateTask(id, [&message](UploadTaskState &task) {
        task.status = UploadTaskState::Status::failed;
        task.errorMessage = message;
    });
    // The task is fetched again so that the handler sees the failed status and message, and is not
    // called if the task has gone.
    if (const auto failed = m_engine.task(id); failed && m_engine.onFailed)
        m_engine.onFailed(*failed, error);
}

void UploadFailures::writeRecord(const UploadTaskState &task)
{
    // Taking the entry out means one failure's details reach one record only. The contains() test
    // is needed because take() gives a default value for an absent key, which would look like a
    // real failure.
    const std::optional<PendingFailure> pending = m_pendingFailure.contains(task.id)
        ? std::optional<PendingFailure>(m_pendingFailure.take(task.id))
        : std::nullopt;
    const std::optional<QDateTime> startedAt = m_taskStartedAt.contains(task.id)
        ? std::optional<QDateTime>(m_taskStartedAt.take(task.id))
        : std::nullopt;
    // No such test here: an absent trace comes back as an empty list, which is left out of the
    // record below.
    const QStringList trace = m_retryTrace.take(task.id);
    m_ossContext.remove(task.id);

    // Starts from the filed details, so category, code and storage fields survive, and the lines
    // below overlay what the task itself knows.
    TransferFailure record = pending.value_or(TransferFailure{});
    record.kind = TransferFailure::Kind::upload;
    if (!pending) {
        record.phase = QStringLiteral("unknown");
        record.category = QStringLiteral("unknown");
    }
    record.id = task.id;
    record.fileName = task.fileName;
    record.fileSize = task.totalBytes;
    record.doneBytes = task.sentBytes;
    record.error = task.errorMessage.value_or(UserText::of(QStringLiteral("未知错误"))).worded();
    record.relativePath = task.relativePath;
    record.groupName = task.groupName;
    if (m_engine.networkReachable)
        record.networkReachable = m_engine.networkReachable();
    // Sampled when the record is written, not when the run failed; the same holds for reachability
    // above.
    record.concurrency = m_engine.book().activeTotal();
    const QDateTime at = m_engine.now();
    // Wall-clock milliseconds: a start at 10:00:00.000 and a record at 10:01:30.250 give 90250.
    // Without a start time the field keeps its default.
    if (startedAt)
        record.elapsedMs = at.toMSecsSinceEpoch() - startedAt->toMSecsSinceEpoch();
    if (!trace.isEmpty())
        record.trace = trace;
    m_engine.failureLogger->log(record, at);
}

} // namespace czk
