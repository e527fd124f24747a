#include "CoreZarnKit/download/DownloadCompletion.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadPartialFiles.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/transfer/WithException.h"
#include "platform/async/CancelToken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace czk {

namespace {

using Status = DownloadTaskState::Status;

// How many numbered names after the final one are looked at for a finished file.
constexpr int kFinishedFileSeriesLimit = 1000;
// Seconds a finished file's time may lie before its task's addition.
constexpr qint64 kFinishedFileTimeLeeway = 2;

// Moves the partial file, which is `own`, to the first free name of the final path's series; an
// existing file is never replaced, not even one created at the same moment. A rename moves the
// name and never follows a link; what it moved is looked at once more, and a file that took the
// partial file's name in between is moved back and is not taken (nothing then).
std::optional<QString> moveToFreeName(const QString &partial, const QString &final, const DownloadPartialFileId &own)
{
    const QByteArray from = QFile::encodeName(partial);
    for (int n = 0;; ++n) {
        const QString target = DownloadPaths::numberedPath(final, n);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        const QByteArray to = QFile::encodeName(target);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
            if (errno != EEXIST)
                throwErrno("rename", partial);
            continue;
        }
        if (DownloadPartialFiles::standing(target, own) == DownloadPartialFiles::Standing::own)
            return target;
        ::renameat2(AT_FDCWD, to.constData(), AT_FDCWD, from.constData(), RENAME_NOREPLACE);
        return std::nullopt;
    }
}

// The partial file's own id as it stands: the record's, or for a record that holds none the
// file's at its name, when that is the task's kind of file.
std::optional<DownloadPartialFileId> ownFileId(const DownloadTaskState &task)
{
    const QString partial = task.partialFilePath();
    const DownloadPartialFiles::Opened opened = DownloadPartialFiles::openOwn(partial, task.partialFileId, O_RDONLY);
    if (opened.fd < 0)
        return std::nullopt;
    const DownloadPartialFileId id = DownloadPartialFiles::idOf(opened.fd);
    ::close(opened.fd);
    return id;
}

// Logs a failure that the completion meets and goes on from; a cancellation is none.
void logCaughtFailure(const char *where, const std::exception_ptr &error)
{
    if (platform::isCancellation(error))
        return;
    withException(error, [&](const std::exception &e) {
        KitLog::downloadEngine().error(QStringLiteral("%{public}s: %{public}s"), QString::fromLatin1(where),
                                       QString::fromUtf8(e.what()));
    });
}

} // namespace

DownloadCompletion::DownloadCompletion(Host &host, const DownloadPartContext &context,
                                       const DownloadEngineDefaults &defaults)
    : m_host(host), m_context(context), m_integrityCheckEnabled(defaults.integrityCheckEnabled)
{
}

void DownloadCompletion::beginCompletion(const QString &id)
{
    const auto index = m_host.book().indexOfTask(id);
    if (!index || m_host.book().tasks()[*index].status != Status::running)
        return;
    const DownloadTaskState current = m_host.book().tasks()[*index];
    const QString partial = current.partialFilePath();
    if (failIfPartialFileMissing(id, QStringLiteral("finalize"))) {
        m_host.pump();
        return;
    }
    // Bytes past the file's end (a preallocation of an older size, a late write) are not part
    // of the file.
    if (current.totalBytes > 0) {
        const DownloadPartialFiles::Opened opened = DownloadPartialFiles::openOwn(partial, current.partialFileId, O_WRONLY);
        struct stat info {};
        if (opened.fd >= 0 && ::fstat(opened.fd, &info) == 0 && info.st_size > current.totalBytes) {
            [[maybe_unused]] const int cut = ::ftruncate(opened.fd, current.totalBytes);
        }
        if (opened.fd >= 0)
            ::close(opened.fd);
    }
    const auto expected = m_integrityCheckEnabled ? DownloadCommon::usableSHA1(current.expectedSHA1) : std::nullopt;
    if (!expected) {
        finalize(id);
        return;
    }
    if (m_integrityVerificationTokens.contains(id))
        return;
    const QUuid token = QUuid::createUuid();
    m_integrityVerificationTokens.insert(id, token);
    verifyIntegrity(m_context.guard(), this, id, token, partial, *expected);
}

QCoro::Task<void> DownloadCompletion::verifyIntegrity(QPointer<QObject> owner, DownloadCompletion *self, QString id,
                                                      QUuid token, QString path, QString expected)
{
    IntegrityResult result;
    // The hash of a large file takes seconds and the program's exit waits for the pool's
    // threads: it ends with the engine. An ended check leaves the task as a kill there would.
    const platform::CancelToken lifetime = self->m_context.lifetime;
    try {
        result.digest = co_await runOnThreadPool(
            [path, lifetime] { return FileSHA1::hash(path, FileSHA1::kChunkSize, lifetime); });
    } catch (...) {
        result.error = std::current_exception();
    }
    if (owner && !lifetime.isCancelled())
        self->handleIntegrityResult(id, token, result, expected);
}

void DownloadCompletion::handleIntegrityResult(const QString &id, const QUuid &token, const IntegrityResult &result,
                                               const QString &expectedSHA1)
{
    const auto stored = m_integrityVerificationTokens.constFind(id);
    if (stored == m_integrityVerificationTokens.constEnd() || *stored != token)
        return;
    m_integrityVerificationTokens.remove(id);
    const auto index = m_host.book().indexOfTask(id);
    if (!index || m_host.book().tasks()[*index].status != Status::running)
        return;
    if (!m_integrityCheckEnabled) {
        finalize(id);
        return;
    }
    // Deleted while it was read: the check did not fail, the file went.
    if (!result.digest && failIfPartialFileMissing(id, QStringLiteral("integrity"))) {
        m_host.pump();
        return;
    }
    PendingFailure failure;
    failure.phase = QStringLiteral("integrity");
    UserText message;
    if (!result.digest) {
        try {
            std::rethrow_exception(result.error);
        } catch (const std::exception &error) {
            failure.code = SystemErrorForm::of(error).code;
            failure.underlying
                = TransferFailureLogger::underlyingChain(error, TransferFailureLogger::kRecordedChainDepth);
        } catch (...) {
            logCaughtFailure("integrity check", std::current_exception());
        }
        failure.category = QStringLiteral("save");
        message = UserText::of(QStringLiteral("下载文件校验失败，请重试"));
    } else if (result.digest->compare(expectedSHA1, Qt::CaseInsensitive) == 0) {
        finalize(id);
        return;
    } else {
        m_host.dropLiveCounts(id);
        m_host.dropSegmentStarts(id);
        m_host.forgetAddresses(id);
        m_host.clearSegments(id);
        // Bytes changed on their way once: the file is fetched again from a fresh address.
        if (m_host.takeIntegrityRefetch(id)) {
            m_host.appendRetryTrace(QStringLiteral("integrity:refetch"), id);
            m_host.forgetPlan(id);
            m_host.resetTracking(id, true);
            m_host.setRetryPending(id);
            const double delay = m_host.backoffDelay(1);
            DownloadCommon::engineLog().info(QStringLiteral("下载文件完整性校验失败，%{public}fs 后重新下载"), delay);
            m_host.restartAfterDelay(id, delay);
            m_host.pump();
            return;
        }
        failure.category = QStringLiteral("integrity");
        failure.underlying = QStringLiteral("sha1 mismatch");
        message = UserText::of(QStringLiteral("下载文件完整性校验失败，请重试"));
    }
    m_host.failTransfer(id, failure, message);
    m_host.pump();
}

void DownloadCompletion::releaseFinishedTransfer(const QString &id, const DownloadTaskState &task)
{
    m_integrityVerificationTokens.remove(id);
    if (task.segments) {
        for (const DownloadSegment &segment : *task.segments)
            m_host.forgetLiveCount(DownloadCommon::segmentKey(id, segment.index));
    }
    m_host.forgetPlan(id);
}

void DownloadCompletion::markCompleted(const QString &id, const QString &destination,
                                       const std::function<void(DownloadTaskState &)> &change)
{
    if (!m_host.book().indexOfTask(id))
        return;
    const ReferenceDate at = m_context.now();
    // As it was finished: the change signal's receivers may change the list.
    DownloadTaskState after;
    m_host.updateTask(id, [&](DownloadTaskState &task) {
        if (change)
            change(task);
        task.status = Status::completed;
        task.completedAt = at;
        task.receivedBytes = task.totalBytes;
        task.destinationPath = destination;
        after = task;
    });
    m_host.resetTracking(id, true);
    m_host.forgetAddresses(id);
    m_host.forgetTransferState(id);
    // Written at once, not after the save debounce: the shorter the time in which the store
    // still holds a running task for a finished file, the better. The finished file is not
    // synced first: on a disk that sync and the store's own, one after the other, cost an
    // 8 MiB download a fifth of its time.
    m_host.forgetPartSync(id);
    m_host.saveNowInPlaceOfPending();
    m_host.notifyCompleted(after);
}

void DownloadCompletion::finalize(const QString &id)
{
    const auto index = m_host.book().indexOfTask(id);
    if (!index)
        return;
    // Before the final name's folder is made again: a folder that went is told as such.
    if (failIfPartialFileMissing(id, QStringLiteral("finalize"))) {
        m_host.pump();
        return;
    }
    const DownloadTaskState before = m_host.book().tasks()[*index];
    releaseFinishedTransfer(id, before);
    const QString partial = before.partialFilePath();
    std::optional<QString> target;
    std::exception_ptr error;
    try {
        const QString folder = DownloadPaths::folderOf(before.destinationPath);
        if (!QDir().mkpath(folder))
            throw std::system_error(ENOENT, std::generic_category(), "mkdir " + folder.toStdString());
        const auto own = ownFileId(before);
        if (!own)
            throw std::system_error(ENOENT, std::generic_category(), "partial file gone " + partial.toStdString());
        target = moveToFreeName(partial, before.destinationPath, *own);
        if (!target)
            throw std::system_error(ENOENT, std::generic_category(), "partial file gone " + partial.toStdString());
    } catch (...) {
        error = std::current_exception();
    }
    if (target) {
        markCompleted(id, *target, {});
    } else if (!failIfPartialFileMissing(id, QStringLiteral("finalize"))) {
        PendingFailure failure;
        failure.phase = QStringLiteral("finalize");
        failure.category = QStringLiteral("save");
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            failure.code = SystemErrorForm::of(e).code;
            failure.underlying = TransferFailureLogger::underlyingChain(e, TransferFailureLogger::kRecordedChainDepth);
        } catch (...) {
            logCaughtFailure("finalize", std::current_exception());
        }
        m_host.setPendingFailure(id, failure);
        m_host.failTask(id, UserText::of(QStringLiteral("保存文件失败，请重试")));
    }
    m_host.pump();
}

// ---- a partial file that is gone

bool DownloadCompletion::failIfPartialFileMissing(const QString &id, const QString &phase)
{
    const auto task = m_host.book().task(id);
    if (!task)
        return false;
    std::optional<UserText> missing = DownloadCommon::missingPartialText(task->partialFilePath());
    // Another file at its name: the task's own went from there.
    if (!missing && DownloadPartialFiles::standing(task->partialFilePath(), task->partialFileId)
            == DownloadPartialFiles::Standing::foreign)
        missing = UserText::of(QStringLiteral("下载中的文件已被删除，请重试"));
    if (!missing)
        return false;
    PendingFailure failure;
    failure.phase = phase;
    failure.category = QStringLiteral("file");
    failure.code = ENOENT;
    failure.underlying = QStringLiteral("partial file missing");
    m_host.failTransfer(id, failure, *missing);
    return true;
}

// ---- a finished file found under its final name

bool DownloadCompletion::isOthersFinishedFile(const QString &id, const QString &path) const
{
    return std::any_of(m_host.book().tasks().cbegin(), m_host.book().tasks().cend(), [&](const DownloadTaskState &task) {
        return task.id != id && task.status == Status::completed && task.destinationPath == path;
    });
}

QStringList DownloadCompletion::finishedFileCandidates(const QString &id, qint64 size, bool planned) const
{
    const auto task = m_host.book().task(id);
    if (!task || size < 1)
        return {};
    const bool checkable = DownloadCommon::usableSHA1(task->expectedSHA1).has_value();
    // A file written before the task was added is not its download, however alike (a few
    // seconds of leeway for file systems that keep coarse times).
    const QDateTime added = task->addedAt.toDateTime().addSecs(-kFinishedFileTimeLeeway);
    QStringList candidates;
    for (int n = 0; n < kFinishedFileSeriesLimit; ++n) {
        const QString path = DownloadPaths::numberedPath(task->destinationPath, n);
        const QFileInfo file(path);
        if (!file.exists() && !file.isSymLink())
            break;
        if (!checkable && (n > 0 || !planned))
            break;
        if (file.isFile() && !file.isSymLink() && file.size() == size && file.lastModified() >= added
            && !isOthersFinishedFile(id, path))
            candidates << path;
    }
    return candidates;
}

void DownloadCompletion::takeFinishedFile(const QString &id, const DownloadActiveAddress &active, qint64 size,
                                          const QList<DownloadSegment> &fallback, const QStringList &candidates)
{
    const auto index = m_host.book().indexOfTask(id);
    if (!index || m_host.book().tasks()[*index].status != Status::running || candidates.isEmpty())
        return;
    const auto expected = DownloadCommon::usableSHA1(m_host.book().tasks()[*index].expectedSHA1);
    if (!expected) {
        adoptFinishedFile(id, size, candidates.first());
        return;
    }
    const QUuid token = QUuid::createUuid();
    m_integrityVerificationTokens.insert(id, token);
    checkFinishedFile(m_context.guard(), this, id, token, candidates, *expected, active, size, fallback);
}

QCoro::Task<void> DownloadCompletion::checkFinishedFile(QPointer<QObject> owner, DownloadCompletion *self, QString id,
                                                        QUuid token, QStringList candidates, QString expected,
                                                        DownloadActiveAddress active, qint64 size,
                                                        QList<DownloadSegment> fallback)
{
    std::optional<qsizetype> match;
    const platform::CancelToken lifetime = self->m_context.lifetime;
    try {
        match = co_await runOnThreadPool([candidates, expected, lifetime]() -> std::optional<qsizetype> {
            for (qsizetype i = 0; i < candidates.size(); ++i) {
                try {
                    if (FileSHA1::hash(candidates[i], FileSHA1::kChunkSize, lifetime).compare(expected, Qt::CaseInsensitive) == 0)
                        return i;
                } catch (const platform::CancellationError &) {
                    throw;
                } catch (const std::exception &error) {
                    // That one is not the file; the next may be.
                    logCaughtFailure("finished file check", std::make_exception_ptr(error));
                }
            }
            return std::nullopt;
        });
    } catch (...) {
        // The file is fetched again.
        logCaughtFailure("finished file check", std::current_exception());
    }
    if (!owner || lifetime.isCancelled())
        co_return;
    const auto stored = self->m_integrityVerificationTokens.constFind(id);
    if (stored == self->m_integrityVerificationTokens.constEnd() || *stored != token)
        co_return;
    self->m_integrityVerificationTokens.remove(id);
    const auto index = self->m_host.book().indexOfTask(id);
    if (!index || self->m_host.book().tasks()[*index].status != Status::running)
        co_return;
    if (!match) {
        self->m_host.planTransfer(id, active, size, fallback);
        co_return;
    }
    // Another task took the same bytes while this one was read (two downloads of one file).
    if (self->isOthersFinishedFile(id, candidates[*match])) {
        const QStringList rest = candidates.mid(*match + 1);
        if (rest.isEmpty())
            self->m_host.planTransfer(id, active, size, fallback);
        else
            self->takeFinishedFile(id, active, size, fallback, rest);
        co_return;
    }
    self->adoptFinishedFile(id, size, candidates[*match]);
}

void DownloadCompletion::adoptFinishedFile(const QString &id, qint64 size, const QString &path)
{
    const auto index = m_host.book().indexOfTask(id);
    if (!index)
        return;
    const DownloadTaskState finished = m_host.book().tasks()[*index];
    releaseFinishedTransfer(id, finished);
    markCompleted(id, path, [size](DownloadTaskState &task) {
        task.totalBytes = size;
        task.segments = QList<DownloadSegment>{DownloadSegment{0, 0, size - 1, size}};
    });
    m_host.pump();
}

} // namespace czk
