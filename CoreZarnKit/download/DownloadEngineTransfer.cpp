// The seam between the download engine's queue and its transfer layer.
//
// The queue side ends here: a started task arrives at launchSegments() running, with its
// active address in downloadURLs (url, cookies, fetchedAt, expiresAt), its connection limit
// in perLinkLimits, the engine-wide budget in currentUserBudget, its segment plan stored in the
// task (possibly an empty list for a new download of known size, or one open-ended segment
// 0...-1 when the size is unknown), its partial file "<destination>.part" created at full size
// when the size is known, httpAcceptedSegments reset, and every unfinished segment passed in.
// A task whose bytes are all present arrives at beginCompletion() instead.
//
// The transfer layer owns, from here on: the address refresh before expiry, queueing the
// unfinished segments, planning further blocks for free connections (DownloadBlockPlanner),
// httpExpectedSegments, the segment requests themselves (segTasks, writers, liveReceived,
// closingSegmentKeys, which stopTransfers() already ends), the drain within the connection
// budget, the data path, failures and retries (recordCDN403, resetCDNCircuit,
// nextSegmentResetAttempt, restartAfterDelay and the failTask variants are ready for them),
// and completion (onCompleted, clearRetryState, then pump()).
//
// What the queue side already does with that state: stopTransfers() cancels every request of
// a task (DownloadSegmentRequest::cancel) and closes its writers; pause, removal, the store
// switch and termination go through it. The speed limit's suspended requests are resumed by
// setSpeedLimitBytesPerSec(). The asynchronous tasks the transfer layer keeps per task
// (httpRetryTasks, proactiveRefreshTasks) are cancel tokens; make them children of m_lifetime
// so that destroying the engine ends them, as clearRetryState() and the store switch cancel
// them one by one. The types of segTasks and writers are the queue side's guess at the
// transfer layer's handles; change them freely.
#include "CoreZarnKit/download/DownloadEngine.h"

#include "CoreZarnKit/download/DownloadPaths.h"

#include <QDir>
#include <QFile>

namespace czk {

void DownloadEngine::launchSegments(const QString &id, const ActiveDownload &active,
                                    const QList<DownloadSegment> &unfinished)
{
    Q_UNUSED(id);
    Q_UNUSED(active);
    Q_UNUSED(unfinished);
}

void DownloadEngine::beginCompletion(const QString &id)
{
    Q_UNUSED(id);
}

void DownloadEngine::drainPendingSegmentStarts()
{
}

void DownloadEngine::preallocatePartFile(const QString &destinationPath, qint64 size)
{
    const QString partial = DownloadPaths::partialPath(destinationPath);
    if (size <= 0 || QFile::exists(partial))
        return;
    // Failures show when the segment writer opens the file.
    QDir().mkpath(DownloadPaths::folderOf(destinationPath));
    QFile file(partial);
    if (file.open(QIODevice::WriteOnly))
        file.resize(size);
}

bool DownloadEngine::segmentsCoverFile(const QList<DownloadSegment> &segments, qint64 totalBytes)
{
    if (totalBytes < 1)
        return true;
    qint64 covered = 0;
    for (const DownloadSegment &segment : segments) {
        if (segment.end < segment.start)
            return true;
        covered = std::max(covered, segment.end + 1);
    }
    return covered >= totalBytes;
}

} // namespace czk
