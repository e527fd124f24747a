#include "CoreZarnKit/download/DownloadSegmentTransfers.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadPartWriter.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "platform/net/RetryAfter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace czk {

namespace {

using Status = DownloadTaskState::Status;

constexpr double kLatencySmoothing = 0.25;
// The file system's out-of-space code in the Cocoa domain.
constexpr qint64 kCocoaOutOfSpace = 640;

// (first, last, total) of a "bytes first-last/total" Content-Range; total -1 for "*".
struct ContentRange {
    qint64 first = 0;
    qint64 last = 0;
    qint64 total = -1;
};

std::optional<ContentRange> parseContentRange(const QByteArray &value)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(QString::fromLatin1(value));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = true;
    ContentRange range;
    range.first = match.captured(1).toLongLong(&ok1);
    range.last = match.captured(2).toLongLong(&ok2);
    if (match.captured(3) != u"*")
        range.total = match.captured(3).toLongLong(&ok3);
    if (!ok1 || !ok2 || !ok3 || range.last < range.first)
        return std::nullopt;
    return range;
}

// (first, last) of a request's "bytes=first-last" or "bytes=first-" (last -1).
std::optional<ContentRange> parseRequestRange(const QByteArray &value)
{
    static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const auto match = pattern.match(QString::fromLatin1(value));
    if (!match.hasMatch())
        return std::nullopt;
    ContentRange range;
    range.first = match.captured(1).toLongLong();
    range.last = match.captured(2).isEmpty() ? -1 : match.captured(2).toLongLong();
    return range;
}

bool isDiskFull(const std::exception &error)
{
    const SystemErrorForm outer = SystemErrorForm::of(error);
    for (const SystemErrorForm *form = &outer; form; form = form->underlying.get()) {
        if ((form->domain == SystemErrorForm::kPOSIXDomain && form->code == ENOSPC)
            || (form->domain == SystemErrorForm::kCocoaDomain && form->code == kCocoaOutOfSpace))
            return true;
    }
    return false;
}

} // namespace

// ---- responses and data

std::optional<DownloadSession::Acceptance>
DownloadSegmentTransfers::acceptSegmentResponse(const QString &key, const DownloadSession::Response &response)
{
    const int statusCode = response.status;
    const qint64 expectedLength = response.expectedLength;
    const auto parsed = DownloadCommon::parseSegmentKey(key);
    if (!parsed)
        return std::nullopt;
    // The answer of a request that was let go, coming late, is no one's: its task may run again
    // by then (resumed), and its bytes would be taken as that run's (into a file that went with
    // the earlier run's failure, say).
    if (m_closingSegmentKeys.contains(key) || !m_segTasks.contains(key))
        return std::nullopt;
    const QString id = parsed->taskId;
    const auto index = m_host.book().indexOfTask(id);
    if (!index || m_host.book().tasks()[*index].status != Status::running)
        return std::nullopt;
    const DownloadSegment *found = DownloadCommon::findSegment(m_host.book().tasks()[*index], parsed->index);
    if (!found)
        return std::nullopt;
    const DownloadSegment segment = *found;
    const qint64 segmentCount = m_host.book().tasks()[*index].segments->size();
    if (statusCode == 200 && m_host.book().tasks()[*index].totalBytes < 1 && expectedLength > 0 && segmentCount == 1
        && segment.end < segment.start)
        m_host.adoptContentLength(id, expectedLength, segment.index);
    const qint64 received = m_host.liveReceived(key, segment.received);

    if (const auto sent = m_segmentRequestStartedAt.constFind(key); sent != m_segmentRequestStartedAt.constEnd()) {
        const double sample = std::max(0.0, DownloadCommon::secondsBetween(*sent, m_context.now()));
        m_segmentRequestStartedAt.erase(sent);
        const auto old = m_responseLatency.constFind(id);
        m_responseLatency.insert(
            id,
            old == m_responseLatency.constEnd() ? sample : kLatencySmoothing * sample + (1 - kLatencySmoothing) * *old);
    }
    const QString partial = m_host.book().tasks()[*index].partialFilePath();
    const std::optional<DownloadPartialFileId> partialId = m_host.book().tasks()[*index].partialFileId;
    const qint64 totalBytes = m_host.book().tasks()[*index].totalBytes;
    // The response is taken: its bytes go into the partial file from the offset on.
    const auto accept
        = [&](qint64 index, qint64 offset, bool truncate, qint64 limit) -> std::optional<DownloadSession::Acceptance> {
        noteSegmentAccepted(id, index);
        std::optional<DownloadSession::Acceptance> acceptance;
        try {
            auto writer = m_writers.open(key, partial, partialId, truncate, m_host.hasWrittenBytes(id));
            if (truncate)
                m_host.resetPartSync(id);
            acceptance = DownloadSession::Acceptance{std::move(writer), offset, limit};
        } catch (const DownloadPartWriters::NotOwnFile &) {
            m_host.startOverInOwnFile(id);
            return std::nullopt;
        } catch (const std::exception &error) {
            failWrite(id, error, std::nullopt);
            return std::nullopt;
        }
        // An answered block may now be cut for a free connection (the tail rescue waits for
        // answers); the scheduling runs after this answer is through.
        if (segmentLoad(id) < connectionLimit(id))
            QMetaObject::invokeMethod(
                m_context.owner,
                [owner = m_context.guard(), this, id] {
                    if (owner)
                        fillConnections(id);
                },
                Qt::QueuedConnection);
        return acceptance;
    };

    if (statusCode == 206) {
        // A range other than the one asked (or of another file size) would put bytes at the
        // wrong offsets. One such answer is a fault of that connection: the segment alone asks
        // again after a back-off, while the others go on. Only when it outlasts the segment's
        // retries is the server taken to ignore ranges.
        const qint64 from = segment.start + received;
        const auto range
            = parseContentRange(platform::headerValue(response.headers, "Content-Range").value_or(QByteArray()));
        const auto asked = parseRequestRange(response.requestRange);
        const bool matches = range && asked && range->first == asked->first && range->first == from
            && (asked->last >= 0 ? range->last == asked->last : (range->total < 0 || range->last == range->total - 1))
            && (totalBytes < 1 || range->total < 0 || range->total == totalBytes);
        if (!matches) {
            if (!m_host.isRetryPending(id)) {
                closeRequest(key);
                if (m_host.dropRate(key))
                    m_host.announceSpeeds();
                if (m_host.retrySegment(key, QStringLiteral("range"), {}, false).first)
                    return std::nullopt;
            }
            m_host.restartIgnoringRange(id);
            return std::nullopt;
        }
        return accept(segment.index, from, false, segment.end >= segment.start ? segment.end + 1 : -1);
    }
    if (statusCode >= 200 && statusCode < 300) {
        const auto current = m_host.book().task(id);
        const QList<DownloadSegment> segments = current->segments.value_or(QList<DownloadSegment>());
        const qint64 total = current->totalBytes;
        bool usable = segments.size() == 1 && segments.first().start == 0
            && (segments.first().end < 0 || (total > 0 && segments.first().end >= total - 1));
        // A whole file whose length contradicts the known size is not this file.
        if (usable && total > 0 && expectedLength >= 0 && expectedLength != total)
            usable = false;
        if (!usable) {
            m_host.restartIgnoringRange(id);
            return std::nullopt;
        }
        auto accepted = accept(segment.index, 0, true, total > 0 ? total : -1);
        if (accepted)
            m_host.setSegmentReceived(id, segments.first().index, 0);
        return accepted;
    }
    if (statusCode == 416) {
        const bool complete = m_host.isSegmentComplete(id, segment.index);
        const bool retry = !complete && !m_host.isRetryPending(id);
        if (complete || retry) {
            closeRequest(key);
            if (m_host.dropRate(key))
                m_host.announceSpeeds();
        }
        if (complete) {
            checkTaskFinished(id);
        } else if (!retry
                   || !m_host.retrySegment(key, QStringLiteral("http:416"),
                                           platform::retryAfterSeconds(response.headers, m_context.now()), false)
                           .first) {
            // Refused again and again: the partial file and the plan start over.
            m_host.handleRangeNotSatisfiable(id, partial);
        }
    }
    return std::nullopt;
}

void DownloadSegmentTransfers::noteSegmentAccepted(const QString &id, qint64 index)
{
    QSet<qint64> &accepted = m_httpAcceptedSegments[id];
    accepted.insert(index);
    const auto expected = m_httpExpectedSegments.constFind(id);
    if (expected == m_httpExpectedSegments.constEnd() || !accepted.contains(*expected))
        return;
    // The blocks planned after the launch count as well, and so does the part of the file no
    // block holds yet (a connection was still closing at the launch): else the other blocks'
    // answers start the plan's resets over each time before the refused block (a lasting 416)
    // is asked again, and the task never ends in its failure.
    const auto task = m_host.book().task(id);
    if (!task || !task->segments || !DownloadCommon::segmentsCoverFile(*task->segments, task->totalBytes))
        return;
    for (const DownloadSegment &segment : std::as_const(*task->segments)) {
        if (!accepted.contains(segment.index) && !m_host.isSegmentComplete(id, segment.index))
            return;
    }
    m_host.noteSegmentAccepted(id);
    if (const auto active = m_downloadURLs.constFind(id);
        active != m_downloadURLs.constEnd() && !active->url.host().isEmpty())
        m_host.resetCDNCircuit(active->url.host());
}

void DownloadSegmentTransfers::receiveSegmentData(const QString &key, qint64 written, std::optional<int> writeError)
{
    if (!m_writers.contains(key))
        return;
    const auto parsed = DownloadCommon::parseSegmentKey(key);
    if (!parsed)
        return;
    const QString id = parsed->taskId;
    const auto index = m_host.book().indexOfTask(id);
    if (!index)
        return;
    const DownloadSegment *segment = DownloadCommon::findSegment(m_host.book().tasks()[*index], parsed->index);
    if (!segment)
        return;
    const DownloadSegment current = *segment;
    const qint64 received = m_host.liveReceived(key, current.received);
    qint64 n = written;
    if (current.end >= current.start)
        n = std::max<qint64>(0, std::min(n, current.end - current.start + 1 - received));
    if (n > 0) {
        // Counted now, so on the disk before any save records them.
        m_host.notePartWrite(id, m_writers.value(key));
        m_host.noteLiveReceived(key, received + n);
        m_lastArrival.insert(id, m_context.now());
        m_host.noteFlowBytes(id, n);
        m_host.addBytes(id, m_host.book().tasks()[*index].groupId, n);
        // The debounced save folds the live counts in: while bytes arrive the store is
        // written about once a second, so a run that ends abruptly loses at most the bytes
        // of the last second, even in the middle of a long block. The bytes keep that
        // interval themselves: on a busy machine the save's timer can fire late, while
        // the counts still arrive every few milliseconds.
        m_host.schedulePersist();
        if (DownloadCommon::secondsBetween(m_host.book().persistScheduledAt(), m_context.now())
            >= DownloadTaskBook::kPersistDebounce)
            m_host.persistNow();
    }
    if (writeError) {
        failWrite(id, std::system_error(*writeError, std::generic_category(), "write"), current);
        return;
    }
    // A request whose block was cut while it ran still asks for its old range: once the block
    // is whole it stops, not when the next byte past the cut comes (which a slow or paused
    // server may never send).
    if (m_shortenedRequests.contains(key) && m_host.isSegmentComplete(id, current.index)) {
        closeRequest(key);
        closeWriter(key);
        return;
    }
    if (n > 0)
        m_host.throttle(n);
}

void DownloadSegmentTransfers::failWrite(const QString &id, const std::exception &error,
                                         const std::optional<DownloadSegment> &segment)
{
    const bool disk = isDiskFull(error);
    const SystemErrorForm form = SystemErrorForm::of(error);
    PendingFailure failure;
    failure.phase = QStringLiteral("transfer");
    failure.code = form.code;
    failure.category = disk ? QStringLiteral("disk") : QStringLiteral("file");
    if (segment) {
        failure.underlying = TransferFailureLogger::underlyingChain(error, TransferFailureLogger::kRecordedChainDepth);
        failure.segIndex = segment->index;
        failure.segRange = DownloadCommon::rangeText(segment->start, segment->end);
    } else {
        failure.underlying = form.domain + u'(' + QString::number(form.code) + u')';
    }
    // A file that went (or its folder) is told as such.
    const auto task = m_host.book().task(id);
    const auto missing = task && !disk ? DownloadCommon::missingPartialText(task->partialFilePath()) : std::nullopt;
    m_host.failTransfer(
        id, failure,
        missing ? *missing : UserText::of(disk ? QStringLiteral("磁盘空间不足") : QStringLiteral("写入文件失败，请重试")));
    stopTransfers(id);
    m_host.pump();
}

void DownloadSegmentTransfers::failLostPartialFiles()
{
    const QSet<QString> lost = m_writers.tasksWithLostFiles([this](const QString &id) -> std::optional<QString> {
        const auto task = m_host.book().task(id);
        if (!task || task->status != Status::running)
            return std::nullopt;
        return task->partialFilePath();
    });
    for (const QString &id : lost)
        failWrite(id, std::system_error(ENOENT, std::generic_category(), "partial file gone"), std::nullopt);
}

} // namespace czk
