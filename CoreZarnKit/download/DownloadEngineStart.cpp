// How a waiting task becomes a prepared transfer: the disk-space preflight, the run that
// acquires its address, and the preparation of the task for its transfer.
#include "CoreZarnKit/download/DownloadEngine.h"

#include "CoreZarnKit/download/DownloadLinkLimits.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/WithException.h"

#include <QFile>

#include <limits>

namespace czk {

namespace {

using Status = DownloadTaskState::Status;

// Clamps at the limits of qint64 instead of wrapping. Two numbers of opposite sign cannot
// overflow, so looking at b is enough to tell which limit was passed.
qint64 saturatingSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

// ---- start

bool DownloadEngine::lacksDiskSpace(const QString &id, qint64 needed, const QString &path) const
{
    // Nothing left to fetch, or a size not known yet: either way there is no amount to check.
    if (needed < 1)
        return false;
    // Without a capacity function, or when it gives no figure, the task is let through.
    const auto free = m_availableDiskCapacity ? m_availableDiskCapacity(nearestExistingFolder(path)) : std::nullopt;
    if (!free)
        return false;
    // Besides its own bytes a task must leave room for those still outstanding and for the margin:
    // 50 needed, 30 outstanding and a margin of 20 call for at least 100 free.
    const qint64 demand = saturatingSum(saturatingSum(needed, outstandingBytes(path, id)), m_diskSpaceSafetyMargin);
    return *free < demand;
}

// Leaves pumping to the caller: planTransfer does it, startTask does not.
void DownloadEngine::failForLackOfDiskSpace(const QString &id)
{
    PendingFailure failure;
    failure.phase = QStringLiteral("preflight");
    failure.category = QStringLiteral("disk");
    m_failures.failTransfer(id, failure, localized(QStringLiteral("磁盘空间不足")));
}

void DownloadEngine::startTask(const DownloadTaskState &task)
{
    const QString id = task.id;
    // Only the missing part counts: a task of 1000 bytes with 600 received needs 400.
    const qint64 needed = task.totalBytes - task.receivedBytes;
    if (needed > 0 && lacksDiskSpace(id, needed, task.destinationPath)) {
        failForLackOfDiskSpace(id);
        return;
    }
    m_speeds.noteStarted(task);
    // The status changes before the run is queued, because prepareTransfer and
    // handleAddressFailure act only on a task they find running.
    markRunning(id);
    m_addresses.noteAwaitingAddress(id);
    // The first start is kept, so a later start with the entry still there does not move the time.
    if (!m_taskStartedAt.contains(id))
        m_taskStartedAt.insert(id, now());
    // The run starts at the next turn of the event loop, never inside the caller's pass.
    QMetaObject::invokeMethod(
        this, [self = QPointer<DownloadEngine>(this), task] { runTask(self, task); }, Qt::QueuedConnection);
}

QCoro::Task<void> DownloadEngine::runTask(QPointer<DownloadEngine> self, DownloadTaskState task)
{
    if (!self)
        co_return;
    std::optional<DownloadInfo> info;
    std::exception_ptr error;
    try {
        // The guarded pointer is passed on instead of calling through the engine, since the engine
        // may go away while the address is being acquired.
        info = co_await DownloadAddresses::acquireAddress(self, task);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (info)
        self->prepareTransfer(task.id, *info, task);
    else
        self->handleAddressFailure(task.id, error);
}

void DownloadEngine::handleAddressFailure(const QString &id, const std::exception_ptr &error)
{
    m_addresses.finishAcquisition(id);
    // Only a task still running is failed. The clean-up around this block happens in any case.
    if (const auto current = task(id); current && current->status == Status::running) {
        withException(error, [&](const std::exception &e) {
            PendingFailure failure = m_failures.classifiedFailure(id, QStringLiteral("address"), e);
            failure.attempt = m_addresses.attemptCount(id);
            m_failures.setPendingFailure(id, failure);
            // Comes after setPendingFailure, so the details are in place when the task fails.
            failTask(id, e);
        });
    }
    m_addresses.forgetAttempts(id);
    pump();
}

// ---- preparing the transfer

void DownloadEngine::prepareTransfer(const QString &id, const DownloadInfo &info, const DownloadTaskState &started)
{
    const auto index = taskIndex(id);
    // The user may have paused or removed the task while its address was on the way; it must not
    // be started behind their back.
    if (!index || m_tasks[*index].status != Status::running) {
        pump();
        return;
    }
    const DownloadTaskState current = m_tasks[*index];
    const auto cached = m_addresses.cachedAddressEntry(id);
    // The real time of fetching is kept for a cached address, as taking the present would make it
    // look fresher than it is.
    const QDateTime fetchedAt = cached ? cached->fetchedAt : now();
    const ActiveDownload active{info.url, info.cdnCookies, fetchedAt, info.expiresAt()};
    m_failures.resetRedirects(id);
    const DownloadLinkLimits limits(info.url);
    m_transfers.adoptAddress(id, active, limits.perUser, limits.perLink);
    const qint64 size = info.fileSize > 0 ? info.fileSize : started.totalBytes;

    // The stored hash is written only if the new one is usable and differs.
    if (const auto sha1 = usableSHA1(info.expectedSHA1); sha1 && current.expectedSHA1 != sha1)
        setExpectedSHA1(id, sha1);
    if (current.needsNameResolution && !info.fileName.isEmpty()) {
        updateTask(id, [&](DownloadTaskState &task) {
            task.fileName = info.fileName;
            task.destinationPath = DownloadPaths::join(DownloadPaths::folderOf(task.destinationPath), info.fileName);
            if (task.relativePath) {
                // Without a slash the new name is the whole relative path; with one, the folders
                // up to and including it stay.
                const qsizetype slash = task.relativePath->lastIndexOf(u'/');
                task.relativePath = slash < 0 ? info.fileName : task.relativePath->left(slash + 1) + info.fileName;
            }
            task.needsNameResolution = false;
        });
    }

    // Read after the renaming above, since the partial file's path is derived from the
    // destination.
    const QString destination = task(id)->destinationPath;
    QList<DownloadSegment> segments = task(id)->segments.value_or(QList<DownloadSegment>());
    const bool hasProgress = std::any_of(segments.cbegin(), segments.cend(), [](const auto &s) { return s.received > 0; });
    // Only a task with a plan can have lost its partial file; one without goes straight to
    // planTransfer.
    if (!segments.isEmpty() && !QFile::exists(DownloadPaths::partialPath(destination))) {
        QList<DownloadSegment> fallback = segments;
        if (hasProgress) {
            // The partial file is gone: its progress means nothing any more.
            fallback.clear();
            m_transfers.forgetTailSplits(id);
        }
        // A run that ended between the rename of its finished file and the save of the
        // completion left the task planned, without partial file, and the file under its final
        // name: that file is taken (after its SHA-1 check) instead of being fetched again.
        if (DownloadCompletion::finishedFileMayBeThere(destination, size)) {
            m_completion.takeFinishedFile(id, active, size, fallback);
            return;
        }
        segments = fallback;
    }
    planTransfer(id, active, size, segments);
}

void DownloadEngine::planTransfer(const QString &id, const ActiveDownload &active, qint64 size,
                                  QList<DownloadSegment> segments)
{
    if (!taskIndex(id))
        return;
    const QString destination = task(id)->destinationPath;
    // Stands for a file of unknown length: the end of -1 before the start of 0 keeps the segment
    // in the unfinished list below.
    if (segments.isEmpty() && size < 1)
        segments = {DownloadSegment{0, 0, -1, 0}};
    updateTask(id, [&](DownloadTaskState &task) {
        // An unknown size must not overwrite a total the task already has.
        if (size > 0)
            task.totalBytes = size;
        task.segments = segments;
        qint64 received = 0;
        for (const auto &segment : std::as_const(segments))
            received += segment.received;
        task.receivedBytes = received;
    });

    const qint64 received = task(id)->receivedBytes;
    // Checked with the size now known, before the file is allocated, so a task that fails here
    // takes up no space.
    if (lacksDiskSpace(id, size - received, destination)) {
        failForLackOfDiskSpace(id);
        pump();
        return;
    }
    // Comes before the segments are launched, so that the file is there for them to write to.
    DownloadSegmentTransfers::preallocatePartFile(destination, size);
    QList<DownloadSegment> unfinished;
    for (const DownloadSegment &segment : std::as_const(segments)) {
        // Ends are inclusive, hence the + 1: from 100 to 199 are 100 bytes.
        if (segment.end < segment.start || segment.received < segment.end - segment.start + 1)
            unfinished << segment;
    }
    // Having no unfinished segments is not enough, as this also holds for an empty plan; the
    // segments must cover the whole size.
    if (unfinished.isEmpty() && DownloadSegmentTransfers::segmentsCoverFile(segments, size)) {
        m_completion.beginCompletion(id);
        return;
    }
    // Counts of accepted segments from an earlier launch are cleared before the new one begins.
    m_transfers.resetAcceptedSegments(id);
    m_transfers.launchSegments(id, active, unfinished);
    m_addresses.prefetchAddressesIfNeeded();
}

} // namespace czk
