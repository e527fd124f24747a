#include "CoreZarnKit/download/DownloadSegmentTransfers.h"

#include "CoreZarnKit/download/DownloadEngine.h"

#include "CoreZarnKit/download/DownloadBlockPlanner.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/support/HashEntries.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "platform/net/RetryAfter.h"
#include "platform/net/UrlError.h"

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
using PendingFailure = DownloadFailures::PendingFailure;

// Seconds between two folds of the live byte counts into the task list.
constexpr double kProgressFoldInterval = 0.25;
constexpr qint64 kMinConnections = 1;
constexpr qint64 kMaxConnections = 4;
constexpr qint64 kDefaultLinkLimit = 2;
constexpr double kLatencySmoothing = 0.25;
constexpr double kRefreshLeadFraction = 0.2;
constexpr double kMinRefreshLead = 1.0;
// A segment request's own time limit (the session's idle time-out ends a stalled one).
constexpr double kSegmentRequestTimeout = 60;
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

const DownloadSegment *findSegment(const DownloadTaskState &task, qint64 index)
{
    if (!task.segments)
        return nullptr;
    for (const DownloadSegment &segment : *task.segments) {
        if (segment.index == index)
            return &segment;
    }
    return nullptr;
}

} // namespace

DownloadSegmentTransfers::DownloadSegmentTransfers(DownloadEngine &engine, const DownloadEngineDefaults &defaults)
    : m_engine(engine), m_connections(defaults.connections), m_defaultUserBudget(defaults.currentUserBudget),
      m_currentUserBudget(defaults.currentUserBudget)
{
}

// ---- the session

void DownloadSegmentTransfers::createSession(const DownloadSession::Options &options)
{
    DownloadSession::Delegate delegate;
    delegate.response = [this](const QString &key, const DownloadSession::Response &response) {
        return acceptSegmentResponse(key, response);
    };
    delegate.data = [this](const QString &key, qint64 written, std::optional<int> error) {
        receiveSegmentData(key, written, error);
    };
    delegate.httpFailure
        = [this](const QString &key, const platform::HttpResponse &response, const URLRequest &request) {
              m_engine.failures().handleSegmentHTTPFailure(key, response, request);
          };
    delegate.complete = [this](const QString &key, std::exception_ptr error) { segmentDidComplete(key, error); };
    delegate.redirect = [this](const QString &key, const URLRequest &current, const QUrl &location) {
        return redirectedRequest(key, current, location);
    };
    m_session = std::make_unique<DownloadSession>(std::move(delegate), options);
    m_session->setPromptData(m_engine.rateLimit().limitBytesPerSec() > 0);
}

URLRequest DownloadSegmentTransfers::redirectedRequest(const QString &key, const URLRequest &current,
                                                       const QUrl &location)
{
    URLRequest next = current;
    next.url = location;
    const auto parsed = DownloadEngine::parseSegmentKey(key);
    if (!parsed)
        return next;
    const auto active = m_downloadURLs.constFind(parsed->taskId);
    if (active == m_downloadURLs.constEnd())
        return next;
    // The headers again for the redirect's own host: session cookies go to the service's own
    // domains only.
    const auto range = current.value("Range");
    next.headers.clear();
    m_engine.downloadService().applyHeaders(next, active->cookies);
    if (range && !next.value("Range"))
        next.setValue(*range, "Range");
    m_engine.failures().noteRedirect(parsed->taskId);
    return next;
}

// ---- connection limits and load

qint64 DownloadSegmentTransfers::connectionLimit(const QString &taskId) const
{
    const qint64 link = m_perLinkLimits.value(taskId, kDefaultLinkLimit);
    return std::clamp(std::min(m_connections, link), kMinConnections, kMaxConnections);
}

qint64 DownloadSegmentTransfers::inFlightRequestCount(const QString &taskId) const
{
    qint64 count = 0;
    for (auto it = m_segTasks.cbegin(); it != m_segTasks.cend(); ++it) {
        if (DownloadEngine::isSegmentKey(it.key(), taskId))
            ++count;
    }
    for (const QString &key : m_closingSegmentKeys) {
        if (DownloadEngine::isSegmentKey(key, taskId))
            ++count;
    }
    return count;
}

qint64 DownloadSegmentTransfers::segmentLoad(const QString &taskId) const
{
    qint64 count = inFlightRequestCount(taskId);
    for (const PendingSegmentStart &start : m_pendingSegmentStarts) {
        if (start.taskId == taskId)
            ++count;
    }
    return count;
}

QSet<qint64> DownloadSegmentTransfers::scheduledSegmentIndexes(const QString &taskId) const
{
    QSet<qint64> indexes = activeSegments(taskId);
    for (const PendingSegmentStart &start : m_pendingSegmentStarts) {
        if (start.taskId == taskId)
            indexes.insert(start.segment.index);
    }
    return indexes;
}

// ---- the launch seam

void DownloadSegmentTransfers::launchSegments(const QString &id, const DownloadActiveAddress &active,
                                              const QList<DownloadSegment> &unfinished)
{
    scheduleAddressRefresh(id, active);
    if (!unfinished.isEmpty())
        queueSegmentStarts(id, unfinished, active.url, active.cookies);
    fillConnections(id);
    m_httpExpectedSegments.insert(id, scheduledSegmentIndexes(id));
}

// ---- queueing

void DownloadSegmentTransfers::queueSegmentStarts(const QString &taskId, const QList<DownloadSegment> &segments,
                                                  const QUrl &url, const std::map<QString, QString> &cookies)
{
    for (const DownloadSegment &segment : segments) {
        const QString key = DownloadEngine::segmentKey(taskId, segment.index);
        if (m_pendingSegmentKeys.contains(key) || m_segTasks.contains(key))
            continue;
        m_pendingSegmentStarts.append(PendingSegmentStart{taskId, segment, url, cookies});
        m_pendingSegmentKeys.insert(key);
    }
    drainPendingSegmentStarts();
}

void DownloadSegmentTransfers::fillConnections(const QString &taskId)
{
    const auto index = m_engine.book().indexOfTask(taskId);
    if (!index || m_engine.book().tasks()[*index].status != Status::running || m_engine.failures().isRetryPending(taskId)
        || m_singleStreamTasks.contains(taskId))
        return;
    const auto active = m_downloadURLs.constFind(taskId);
    if (active == m_downloadURLs.constEnd())
        return;
    const DownloadActiveAddress address = *active;
    const qint64 total = m_engine.book().tasks()[*index].totalBytes;
    if (total < 1)
        return;
    const qint64 limit = connectionLimit(taskId);
    while (segmentLoad(taskId) < limit) {
        const auto current = m_engine.book().task(taskId);
        if (!current)
            return;
        const QList<DownloadSegment> segments = current->segments.value_or(QList<DownloadSegment>());
        const qint64 speed = m_engine.speedMeter().rate(taskId);
        const auto next = DownloadBlockPlanner::nextBlock(
            segments, total, speed >= 1 ? std::optional<qint64>(speed) : std::nullopt, limit);
        if (next) {
            m_engine.book().appendSegment(taskId, *next);
            queueSegmentStarts(taskId, {*next}, address.url, address.cookies);
        } else if (!rescueTail(taskId)) {
            return;
        }
    }
}

bool DownloadSegmentTransfers::isObsoleteSegmentStart(const PendingSegmentStart &start)
{
    if (m_engine.failures().isRetryPending(start.taskId))
        return true;
    const auto index = m_engine.book().indexOfTask(start.taskId);
    if (!index || m_engine.book().tasks()[*index].status != Status::running)
        return true;
    return !findSegment(m_engine.book().tasks()[*index], start.segment.index)
        || isSegmentComplete(start.taskId, start.segment.index);
}

void DownloadSegmentTransfers::pruneSegmentStarts()
{
    m_pendingSegmentStarts.removeIf([this](const PendingSegmentStart &start) { return isObsoleteSegmentStart(start); });
    m_pendingSegmentKeys.clear();
    for (const PendingSegmentStart &start : std::as_const(m_pendingSegmentStarts))
        m_pendingSegmentKeys.insert(DownloadEngine::segmentKey(start.taskId, start.segment.index));
}

void DownloadSegmentTransfers::drainPendingSegmentStarts()
{
    if (m_engine.isTerminating() || m_engine.rateLimit().isHoldingBack()
        || m_engine.cdnCircuits().longestCDNCooldown(m_engine.now()))
        return;
    pruneSegmentStarts();
    while (true) {
        const qint64 live = m_segTasks.size() + m_closingSegmentKeys.size();
        if (live >= m_currentUserBudget || m_pendingSegmentStarts.isEmpty())
            return;
        QSet<QString> withRequest;
        for (auto it = m_segTasks.cbegin(); it != m_segTasks.cend(); ++it) {
            if (const auto parsed = DownloadEngine::parseSegmentKey(it.key()))
                withRequest.insert(parsed->taskId);
        }
        QSet<QString> withQueued;
        for (const PendingSegmentStart &start : std::as_const(m_pendingSegmentStarts))
            withQueued.insert(start.taskId);
        qint64 awaiting = 0;
        for (const QString &id : std::as_const(m_engine.addresses().pendingAddressIds())) {
            if (withRequest.contains(id) || withQueued.contains(id) || m_engine.failures().isRetryPending(id))
                continue;
            const auto index = m_engine.book().indexOfTask(id);
            if (index && m_engine.book().tasks()[*index].status == Status::running)
                ++awaiting;
        }
        const qint64 reserve = std::min(awaiting, std::max<qint64>(m_currentUserBudget - 1, 0));
        if (live >= m_currentUserBudget - reserve)
            return;
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < m_pendingSegmentStarts.size(); ++i) {
            const PendingSegmentStart &start = m_pendingSegmentStarts[i];
            if (m_closingSegmentKeys.contains(DownloadEngine::segmentKey(start.taskId, start.segment.index))
                || inFlightRequestCount(start.taskId) >= connectionLimit(start.taskId))
                continue;
            if (chosen < 0)
                chosen = i;
            if (!withRequest.contains(start.taskId)) {
                chosen = i;
                break;
            }
        }
        if (chosen < 0)
            return;
        const PendingSegmentStart start = m_pendingSegmentStarts.takeAt(chosen);
        m_pendingSegmentKeys.remove(DownloadEngine::segmentKey(start.taskId, start.segment.index));
        startSegmentRequest(start.taskId, start.segment.index, start.segment.start, start.segment.end,
                            start.segment.received, start.url, start.cookies);
    }
}

// ---- the request

void DownloadSegmentTransfers::startSegmentRequest(const QString &taskId, qint64 index, qint64 start, qint64 end,
                                                   qint64 received, const QUrl &url,
                                                   const std::map<QString, QString> &cookies)
{
    URLRequest request;
    request.url = url;
    request.timeoutInterval = kSegmentRequestTimeout;
    m_engine.downloadService().applyHeaders(request, cookies);
    bool wholeFile = false;
    if (const auto found = m_engine.book().indexOfTask(taskId)) {
        const DownloadTaskState &task = m_engine.book().tasks()[*found];
        const bool single = !task.segments || task.segments->size() == 1;
        wholeFile = single && start == 0 && (end < 0 || (task.totalBytes > 0 && end >= task.totalBytes - 1));
    } else {
        wholeFile = start == 0 && end < 0;
    }
    const qint64 from = start + received;
    if (end < start) {
        if (from > 0)
            request.setValue("bytes=" + QByteArray::number(from) + '-', "Range");
    } else if (!(wholeFile && received == 0 && start == 0)) {
        request.setValue("bytes=" + QByteArray::number(from) + '-' + QByteArray::number(end), "Range");
    }
    const QString key = DownloadEngine::segmentKey(taskId, index);
    m_segTasks.insert(key, m_session->start(key, request));
    m_segmentRequestStartedAt.insert(key, m_engine.now());
}

// ---- responses and data

std::shared_ptr<DownloadPartWriter> DownloadSegmentTransfers::openWriter(const QString &key, const QString &path,
                                                                         bool truncate)
{
    const QByteArray native = QFile::encodeName(path);
    if (!QFile::exists(path)) {
        QDir().mkpath(DownloadPaths::folderOf(path));
        const int created = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (created < 0)
            throw std::system_error(errno, std::generic_category(), "create " + path.toStdString());
        ::close(created);
    }
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "open " + path.toStdString());
    if (truncate) {
        if (const auto parsed = DownloadEngine::parseSegmentKey(key))
            m_engine.book().partSyncs().reset(parsed->taskId);
        if (::ftruncate(fd, 0) != 0) {
            // Bytes past what is written again stay; the finished file is cut to its size.
        }
    }
    auto writer = std::make_shared<DownloadPartWriter>(fd);
    m_writers.insert(key, writer);
    return writer;
}

std::optional<DownloadSession::Acceptance>
DownloadSegmentTransfers::acceptSegmentResponse(const QString &key, const DownloadSession::Response &response)
{
    const int statusCode = response.status;
    const qint64 expectedLength = response.expectedLength;
    const auto parsed = DownloadEngine::parseSegmentKey(key);
    if (!parsed)
        return std::nullopt;
    const QString id = parsed->taskId;
    const auto index = m_engine.book().indexOfTask(id);
    if (!index || m_engine.book().tasks()[*index].status != Status::running)
        return std::nullopt;
    const DownloadSegment *found = findSegment(m_engine.book().tasks()[*index], parsed->index);
    if (!found)
        return std::nullopt;
    const DownloadSegment segment = *found;
    const qint64 segmentCount = m_engine.book().tasks()[*index].segments->size();
    if (statusCode == 200 && m_engine.book().tasks()[*index].totalBytes < 1 && expectedLength > 0 && segmentCount == 1
        && segment.end < segment.start)
        m_engine.book().adoptContentLength(id, expectedLength, segment.index);
    const qint64 received = m_liveReceived.value(key, segment.received);

    if (const auto sent = m_segmentRequestStartedAt.constFind(key); sent != m_segmentRequestStartedAt.constEnd()) {
        const double sample = std::max(0.0, DownloadEngine::secondsBetween(*sent, m_engine.now()));
        m_segmentRequestStartedAt.erase(sent);
        const auto old = m_responseLatency.constFind(id);
        m_responseLatency.insert(
            id,
            old == m_responseLatency.constEnd() ? sample : kLatencySmoothing * sample + (1 - kLatencySmoothing) * *old);
    }
    const QString partial
        = DownloadPaths::partialPath(m_engine.book().tasks()[*m_engine.book().indexOfTask(id)].destinationPath);
    const qint64 totalBytes = m_engine.book().tasks()[*m_engine.book().indexOfTask(id)].totalBytes;
    // The response is taken: its bytes go into the partial file from the offset on.
    const auto accept
        = [&](qint64 index, qint64 offset, bool truncate, qint64 limit) -> std::optional<DownloadSession::Acceptance> {
        noteSegmentAccepted(id, index);
        std::optional<DownloadSession::Acceptance> acceptance;
        try {
            acceptance = DownloadSession::Acceptance{openWriter(key, partial, truncate), offset, limit};
        } catch (const std::exception &error) {
            failWrite(id, error, std::nullopt);
            return std::nullopt;
        }
        // An answered block may now be cut for a free connection (the tail rescue waits for
        // answers); the scheduling runs after this answer is through.
        if (segmentLoad(id) < connectionLimit(id))
            QMetaObject::invokeMethod(
                &m_engine,
                [self = QPointer<DownloadEngine>(&m_engine), id] {
                    if (self)
                        self->transfers().fillConnections(id);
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
            if (!m_engine.failures().isRetryPending(id)) {
                if (const auto request = m_segTasks.take(key)) {
                    m_closingSegmentKeys.insert(key);
                    request->cancel();
                }
                if (m_engine.speedMeter().dropRate(key))
                    emit m_engine.speedsChanged();
                if (m_engine.failures().retrySegment(key, QStringLiteral("range"), {}).first)
                    return std::nullopt;
            }
            m_engine.failures().restartIgnoringRange(id);
            return std::nullopt;
        }
        return accept(segment.index, from, false, segment.end >= segment.start ? segment.end + 1 : -1);
    }
    if (statusCode >= 200 && statusCode < 300) {
        const auto current = m_engine.book().task(id);
        const QList<DownloadSegment> segments = current->segments.value_or(QList<DownloadSegment>());
        const qint64 total = current->totalBytes;
        bool usable = segments.size() == 1 && segments.first().start == 0
            && (segments.first().end < 0 || (total > 0 && segments.first().end >= total - 1));
        // A whole file whose length contradicts the known size is not this file.
        if (usable && total > 0 && expectedLength >= 0 && expectedLength != total)
            usable = false;
        if (!usable) {
            m_engine.failures().restartIgnoringRange(id);
            return std::nullopt;
        }
        auto accepted = accept(segment.index, 0, true, total > 0 ? total : -1);
        if (accepted)
            setSegmentReceived(id, segments.first().index, 0);
        return accepted;
    }
    if (statusCode == 416) {
        const bool complete = isSegmentComplete(id, segment.index);
        const bool retry = !complete && !m_engine.failures().isRetryPending(id);
        if (complete || retry) {
            if (const auto request = m_segTasks.take(key)) {
                m_closingSegmentKeys.insert(key);
                request->cancel();
            }
            if (m_engine.speedMeter().dropRate(key))
                emit m_engine.speedsChanged();
        }
        if (complete) {
            checkTaskFinished(id);
        } else if (!retry
                   || !m_engine.failures()
                           .retrySegment(key, QStringLiteral("http:416"),
                                         platform::retryAfterSeconds(response.headers, m_engine.now()))
                           .first) {
            // Refused again and again: the partial file and the plan start over.
            m_engine.failures().handleRangeNotSatisfiable(id, partial);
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
    const auto task = m_engine.book().task(id);
    if (!task || !task->segments || !segmentsCoverFile(*task->segments, task->totalBytes))
        return;
    for (const DownloadSegment &segment : std::as_const(*task->segments)) {
        if (!accepted.contains(segment.index) && !isSegmentComplete(id, segment.index))
            return;
    }
    m_engine.failures().noteSegmentAccepted(id);
    if (const auto active = m_downloadURLs.constFind(id);
        active != m_downloadURLs.constEnd() && !active->url.host().isEmpty())
        m_engine.cdnCircuits().resetCDNCircuit(active->url.host());
}

void DownloadSegmentTransfers::setSegmentReceived(const QString &id, qint64 index, qint64 received)
{
    m_liveReceived.remove(DownloadEngine::segmentKey(id, index));
    const auto position = m_engine.book().indexOfTask(id);
    if (!position || !findSegment(m_engine.book().tasks()[*position], index))
        return;
    m_engine.book().changeTask(*position, [&](DownloadTaskState &task) {
        qint64 sum = 0;
        for (DownloadSegment &segment : *task.segments) {
            if (segment.index == index)
                segment.received = received;
            sum += segment.received;
        }
        task.receivedBytes = sum;
    });
}

void DownloadSegmentTransfers::receiveSegmentData(const QString &key, qint64 written, std::optional<int> writeError)
{
    if (!m_writers.contains(key))
        return;
    const auto parsed = DownloadEngine::parseSegmentKey(key);
    if (!parsed)
        return;
    const QString id = parsed->taskId;
    const auto index = m_engine.book().indexOfTask(id);
    if (!index)
        return;
    const DownloadSegment *segment = findSegment(m_engine.book().tasks()[*index], parsed->index);
    if (!segment)
        return;
    const DownloadSegment current = *segment;
    const qint64 received = m_liveReceived.value(key, current.received);
    qint64 n = written;
    if (current.end >= current.start)
        n = std::max<qint64>(0, std::min(n, current.end - current.start + 1 - received));
    if (n > 0) {
        // Counted now, so on the disk before any save records them.
        m_engine.book().partSyncs().note(id, m_writers.value(key));
        m_liveReceived.insert(key, received + n);
        m_engine.speedMeter().addBytes(id, m_engine.book().tasks()[*index].groupId, n);
        if (!m_progressFlushScheduled) {
            m_progressFlushScheduled = true;
            foldProgressLater(QPointer<DownloadEngine>(&m_engine), m_engine.clock(), m_engine.lifetime());
        }
        // The debounced save folds the live counts in: while bytes arrive the store is
        // written about once a second, so a run that ends abruptly loses at most the bytes
        // of the last second, even in the middle of a long block. The bytes keep that
        // interval themselves: on a busy machine the save's timer can fire late, while
        // the counts still arrive every few milliseconds.
        m_engine.book().schedulePersist();
        if (DownloadEngine::secondsBetween(m_engine.book().persistScheduledAt(), m_engine.now())
            >= DownloadTaskBook::kPersistDebounce)
            m_engine.book().persistNow();
    }
    if (writeError) {
        failWrite(id, std::system_error(*writeError, std::generic_category(), "write"), current);
        return;
    }
    if (n > 0)
        m_engine.rateLimit().throttle(n);
}

QCoro::Task<void> DownloadSegmentTransfers::foldProgressLater(QPointer<DownloadEngine> self,
                                                              std::shared_ptr<platform::Clock> clock,
                                                              platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(kProgressFoldInterval, lifetime);
    } catch (const platform::CancellationError &) {
    }
    if (!self)
        co_return;
    self->transfers().m_progressFlushScheduled = false;
    self->transfers().foldLiveProgress();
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
        failure.segRange = DownloadEngine::rangeText(segment->start, segment->end);
    } else {
        failure.underlying = form.domain + u'(' + QString::number(form.code) + u')';
    }
    m_engine.failures().failTransfer(
        id, failure,
        m_engine.localized(disk ? QStringLiteral("磁盘空间不足") : QStringLiteral("写入文件失败，请重试")));
    stopTransfers(id);
    m_engine.pump();
}

bool DownloadSegmentTransfers::isDiskFull(const std::exception &error)
{
    const SystemErrorForm outer = SystemErrorForm::of(error);
    for (const SystemErrorForm *form = &outer; form; form = form->underlying.get()) {
        if ((form->domain == SystemErrorForm::kPOSIXDomain && form->code == ENOSPC)
            || (form->domain == SystemErrorForm::kCocoaDomain && form->code == kCocoaOutOfSpace))
            return true;
    }
    return false;
}

// ---- the end of a request

void DownloadSegmentTransfers::endSegmentRequest(const QString &key)
{
    closeWriter(key);
    m_segTasks.remove(key);
    m_closingSegmentKeys.remove(key);
    m_segmentRequestStartedAt.remove(key);
    m_engine.rateLimit().forget(key);
    if (m_engine.speedMeter().dropRate(key))
        emit m_engine.speedsChanged();
}

bool DownloadSegmentTransfers::isSegmentComplete(const QString &id, qint64 index)
{
    const auto position = m_engine.book().indexOfTask(id);
    if (!position)
        return false;
    const DownloadSegment *segment = findSegment(m_engine.book().tasks()[*position], index);
    if (!segment || segment->end < segment->start)
        return false;
    return m_liveReceived.value(DownloadEngine::segmentKey(id, index), segment->received)
        >= segment->end - segment->start + 1;
}

void DownloadSegmentTransfers::segmentDidComplete(const QString &key, std::exception_ptr error)
{
    // A request the engine cancelled ends as cancelled, even when its last bytes made it
    // before the cancel: the task may already have been restarted with another plan.
    bool cancelled = m_closingSegmentKeys.contains(key);
    endSegmentRequest(key);
    const auto parsed = DownloadEngine::parseSegmentKey(key);
    if (!parsed)
        return;
    const QString id = parsed->taskId;
    const auto running = [&] {
        const auto index = m_engine.book().indexOfTask(id);
        return index && m_engine.book().tasks()[*index].status == Status::running;
    };
    if (!error && !cancelled) {
        if (running()) {
            m_engine.book().schedulePersist();
            // An answer that ended in good order short of its range (a server that closed
            // early): the rest of the segment is asked for again.
            const auto position = m_engine.book().indexOfTask(id);
            const DownloadSegment *segment = findSegment(m_engine.book().tasks()[*position], parsed->index);
            if (segment && segment->end >= segment->start && !isSegmentComplete(id, parsed->index)
                && !m_engine.failures().isRetryPending(id))
                m_engine.failures().retrySegment(key, QStringLiteral("short"), {});
            checkTaskFinished(id);
        }
        m_engine.pump();
        return;
    }
    if (!cancelled) {
        try {
            std::rethrow_exception(error);
        } catch (const platform::NetworkError &e) {
            cancelled = e.code() == platform::UrlErrorCode::cancelled;
        } catch (...) {
        }
    }
    if (cancelled) {
        if (running() && isSegmentComplete(id, parsed->index)) {
            m_engine.book().schedulePersist();
            checkTaskFinished(id);
        }
        m_engine.pump();
        return;
    }
    m_engine.failures().handleTransportFailure(key, error);
}

void DownloadSegmentTransfers::checkTaskFinished(const QString &id)
{
    auto index = m_engine.book().indexOfTask(id);
    if (!index || m_engine.book().tasks()[*index].status != Status::running || m_engine.failures().isRetryPending(id)
        || m_engine.failures().hasSegmentRetryDue(id))
        return;
    fillConnections(id);
    index = m_engine.book().indexOfTask(id);
    if (!index || m_engine.book().tasks()[*index].status != Status::running)
        return;
    if (!hasNoActiveRequest(id, QSet<QString>(m_segTasks.keyBegin(), m_segTasks.keyEnd())))
        return;
    if (std::any_of(m_pendingSegmentStarts.cbegin(), m_pendingSegmentStarts.cend(),
                    [&](const PendingSegmentStart &start) { return start.taskId == id; }))
        return;
    const DownloadTaskState current = m_engine.book().tasks()[*index];
    const QList<DownloadSegment> segments = current.segments.value_or(QList<DownloadSegment>());
    if (segmentsCoverFile(segments, current.totalBytes) && allSegmentsComplete(segments, id)) {
        if (current.totalBytes < 1) {
            qint64 size = 0;
            for (const DownloadSegment &segment : segments)
                size += m_liveReceived.value(DownloadEngine::segmentKey(id, segment.index), segment.received);
            m_engine.book().setFinalSize(id, size);
        }
        m_engine.completion().beginCompletion(id);
        return;
    }
    PendingFailure failure;
    failure.phase = QStringLiteral("transfer");
    failure.category = QStringLiteral("save");
    m_engine.failures().failTransfer(id, failure, m_engine.localized(QStringLiteral("下载数据不完整，请重试")));
    m_engine.pump();
}

// ---- preparation helpers

void DownloadSegmentTransfers::preallocatePartFile(const QString &destinationPath, qint64 size)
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

bool DownloadSegmentTransfers::segmentsCoverFile(const QList<DownloadSegment> &segments, qint64 totalBytes)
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

// ---- tail rescue

bool DownloadSegmentTransfers::rescueTail(const QString &taskId)
{
    if (m_singleStreamTasks.contains(taskId))
        return false;
    const auto index = m_engine.book().indexOfTask(taskId);
    if (!index || m_engine.book().tasks()[*index].status != Status::running || !m_downloadURLs.contains(taskId))
        return false;
    const auto &segments = m_engine.book().tasks()[*index].segments;
    if (!segments || segments->size() >= DownloadBlockPlanner::maxBlocks)
        return false;
    QList<DownloadBlockPlanner::Candidate> candidates;
    for (const DownloadSegment &segment : *segments) {
        const QString key = DownloadEngine::segmentKey(taskId, segment.index);
        // Only answered requests: a block cut before its answer would turn a whole-file 200
        // into a refused one (and its request never learns its new end). The answer runs the
        // scheduling again.
        if (m_segTasks.contains(key) && !m_segmentRequestStartedAt.contains(key))
            candidates.append({segment, m_liveReceived.value(key, segment.received)});
    }
    const qint64 speed = m_engine.speedMeter().rate(taskId);
    const auto split = DownloadBlockPlanner::tailSplit(candidates, m_salvageCounts.value(taskId),
                                                       speed >= 1 ? std::optional<qint64>(speed) : std::nullopt,
                                                       m_responseLatency.value(taskId, 0));
    if (!split)
        return false;
    QList<DownloadSegment> updated = *segments;
    const auto chosen = std::find_if(updated.begin(), updated.end(),
                                     [&](const DownloadSegment &s) { return s.index == split->segmentIndex; });
    if (chosen == updated.end())
        return false;
    qint64 newIndex = 0;
    for (const DownloadSegment &segment : std::as_const(updated))
        newIndex = std::max(newIndex, segment.index + 1);
    const DownloadSegment added{newIndex, split->offset, chosen->end, 0};
    chosen->end = split->offset - 1;
    const qint64 newEnd = chosen->end;
    updated.append(added);
    m_salvageCounts[taskId][split->segmentIndex] += 1;
    m_engine.book().setSegments(taskId, updated);
    // The running request keeps its range; it writes up to the block's new end and stops.
    if (const auto request = std::dynamic_pointer_cast<DownloadSession::Request>(
            m_segTasks.value(DownloadEngine::segmentKey(taskId, split->segmentIndex))))
        request->setLimit(newEnd + 1);
    DownloadEngine::engineLog().info(
        QStringLiteral("尾部抢救：块 %{public}ld 收窄到 %{public}lld，新块 %{public}ld 接手 %{public}lld 起"),
        split->segmentIndex, newEnd, newIndex, split->offset);
    const DownloadActiveAddress active = m_downloadURLs.value(taskId);
    queueSegmentStarts(taskId, {added}, active.url, active.cookies);
    return true;
}

// ---- address refresh before expiry

std::optional<QDateTime> DownloadSegmentTransfers::addressRefreshTime(const DownloadActiveAddress &active) const
{
    if (active.expiresAt) {
        const double lifetime = std::max(0.0, DownloadEngine::secondsBetween(active.fetchedAt, *active.expiresAt));
        const double lead = std::clamp(kRefreshLeadFraction * lifetime, kMinRefreshLead,
                                       std::max(kMinRefreshLead, m_engine.addresses().downloadURLExpirySafetyMargin()));
        return active.expiresAt->addMSecs(-qint64(std::llround(lead * 1000)));
    }
    return active.fetchedAt.addMSecs(qint64(std::llround(
        (m_engine.addresses().downloadURLMaxAge() - m_engine.addresses().downloadURLExpirySafetyMargin()) * 1000)));
}

void DownloadSegmentTransfers::scheduleAddressRefresh(const QString &taskId,
                                                      const std::optional<DownloadActiveAddress> &active)
{
    DownloadEngine::cancelEntry(m_proactiveRefreshTasks, taskId);
    if (!active)
        return;
    const auto at = addressRefreshTime(*active);
    const double delay = at ? DownloadEngine::secondsBetween(m_engine.now(), *at) : 0;
    if (delay <= 0)
        return;
    const platform::CancelToken token = m_engine.lifetime().child();
    m_proactiveRefreshTasks.insert(taskId, token);
    refreshAfter(QPointer<DownloadEngine>(&m_engine), taskId, *active, delay, m_engine.clock(), token);
}

QCoro::Task<void> DownloadSegmentTransfers::refreshAfter(QPointer<DownloadEngine> self, QString taskId,
                                                         DownloadActiveAddress expected, double delay,
                                                         std::shared_ptr<platform::Clock> clock,
                                                         platform::CancelToken token)
{
    try {
        co_await clock->sleep(delay, token);
    } catch (const platform::CancellationError &) {
    }
    if (!self || token.isCancelled())
        co_return;
    self->transfers().refreshAddressNow(taskId, expected);
}

void DownloadSegmentTransfers::refreshAddressNow(const QString &taskId, const DownloadActiveAddress &expected)
{
    const auto index = m_engine.book().indexOfTask(taskId);
    if (!index || m_engine.book().tasks()[*index].status != Status::running)
        return;
    const auto active = m_downloadURLs.constFind(taskId);
    if (active == m_downloadURLs.constEnd() || active->url != expected.url
        || m_engine.failures().isRetryPending(taskId))
        return;
    m_proactiveRefreshTasks.remove(taskId);
    m_engine.failures().appendRetryTrace(QStringLiteral("url:proactive-refresh"), taskId);
    m_engine.addresses().noteNeedsRecovery(taskId);
    m_engine.addresses().forgetAddress(taskId);
    m_engine.failures().setRetryPending(taskId);
    stopTransfers(taskId);
    DownloadEngine::engineLog().info(QStringLiteral("直链即将过期，主动换址续传 id=%{private,mask.hash}s"), taskId);
    m_engine.failures().restartAfterDelay(taskId, 0.01);
}

// ---- a segment asked for again

void DownloadSegmentTransfers::retrySegmentRequest(const QString &key)
{
    const auto parsed = DownloadEngine::parseSegmentKey(key);
    if (!parsed)
        return;
    const QString id = parsed->taskId;
    const auto index = m_engine.book().indexOfTask(id);
    if (!index || m_engine.book().tasks()[*index].status != Status::running || m_engine.failures().isRetryPending(id))
        return;
    const auto active = m_downloadURLs.constFind(id);
    const DownloadSegment *segment = findSegment(m_engine.book().tasks()[*index], parsed->index);
    if (active == m_downloadURLs.constEnd() || !segment || isSegmentComplete(id, parsed->index)) {
        checkTaskFinished(id);
        m_engine.pump();
        return;
    }
    foldLiveProgress();
    const DownloadActiveAddress address = *active;
    const DownloadSegment current = *findSegment(m_engine.book().tasks()[*m_engine.book().indexOfTask(id)], parsed->index);
    queueSegmentStarts(id, {current}, address.url, address.cookies);
    m_engine.pump();
}

// ---- stopping and the live counts

void DownloadSegmentTransfers::foldLiveProgress()
{
    if (m_liveReceived.isEmpty())
        return;
    for (auto it = m_liveReceived.cbegin(); it != m_liveReceived.cend(); ++it) {
        const auto key = DownloadEngine::parseSegmentKey(it.key());
        if (!key)
            continue;
        const auto index = m_engine.book().indexOfTask(key->taskId);
        if (!index || !m_engine.book().tasks()[*index].segments)
            continue;
        if (!findSegment(m_engine.book().tasks()[*index], key->index))
            continue;
        const qint64 received = it.value();
        m_engine.book().changeTask(*index, [&](DownloadTaskState &task) {
            std::find_if(task.segments->begin(), task.segments->end(), [&](const DownloadSegment &s) {
                return s.index == key->index;
            })->received = received;
            qint64 sum = 0;
            for (const DownloadSegment &segment : std::as_const(*task.segments))
                sum += segment.received;
            task.receivedBytes = sum;
        });
    }
    emit m_engine.changed();
}

void DownloadSegmentTransfers::dropSegmentStarts(const QString &taskId)
{
    m_pendingSegmentStarts.removeIf([&](const PendingSegmentStart &start) { return start.taskId == taskId; });
    m_pendingSegmentKeys.clear();
    for (const PendingSegmentStart &start : std::as_const(m_pendingSegmentStarts))
        m_pendingSegmentKeys.insert(DownloadEngine::segmentKey(start.taskId, start.segment.index));
}

void DownloadSegmentTransfers::closeWriter(const QString &key)
{
    // The transfer thread may still hold the file; it closes with the last holder.
    m_writers.remove(key);
}

void DownloadSegmentTransfers::stopTransfers(const QString &id)
{
    DownloadEngine::cancelEntry(m_proactiveRefreshTasks, id);
    m_engine.failures().cancelSegmentRetries(id);
    dropSegmentStarts(id);
    m_engine.speedMeter().resetTracking(id, false);
    foldLiveProgress();
    QStringList requestKeys;
    for (auto it = m_segTasks.cbegin(); it != m_segTasks.cend(); ++it) {
        if (DownloadEngine::isSegmentKey(it.key(), id))
            requestKeys << it.key();
    }
    QStringList liveKeys;
    for (auto it = m_liveReceived.cbegin(); it != m_liveReceived.cend(); ++it) {
        if (DownloadEngine::isSegmentKey(it.key(), id))
            liveKeys << it.key();
    }
    bool speedsTouched = false;
    for (const QString &key : std::as_const(requestKeys)) {
        m_closingSegmentKeys.insert(key);
        if (const auto request = m_segTasks.take(key))
            request->cancel();
        // A request the limit holds back is let go with its task: a later change of the limit
        // resumes only the requests of running tasks, and it no longer stalls the others' starts.
        m_engine.rateLimit().forget(key);
        closeWriter(key);
        speedsTouched = m_engine.speedMeter().dropRate(key) || speedsTouched;
    }
    for (const QString &key : std::as_const(liveKeys))
        m_liveReceived.remove(key);
    if (speedsTouched)
        emit m_engine.speedsChanged();
}

// ---- a task's transfer state

void DownloadSegmentTransfers::adoptAddress(const QString &id, const DownloadActiveAddress &active, qint64 perUser,
                                            qint64 perLink)
{
    m_downloadURLs.insert(id, active);
    m_currentUserBudget = perUser;
    m_perLinkLimits.insert(id, perLink);
}

void DownloadSegmentTransfers::dropLiveCounts(const QString &id)
{
    for (auto it = m_liveReceived.begin(); it != m_liveReceived.end();) {
        if (DownloadEngine::isSegmentKey(it.key(), id))
            it = m_liveReceived.erase(it);
        else
            ++it;
    }
}

void DownloadSegmentTransfers::useSingleStream(const QString &id)
{
    m_singleStreamTasks.insert(id);
    m_salvageCounts.remove(id);
}

void DownloadSegmentTransfers::forgetPlan(const QString &id)
{
    m_salvageCounts.remove(id);
    m_singleStreamTasks.remove(id);
    m_perLinkLimits.remove(id);
}

void DownloadSegmentTransfers::forgetRetrySegments(const QString &id)
{
    m_httpExpectedSegments.remove(id);
    m_httpAcceptedSegments.remove(id);
}

void DownloadSegmentTransfers::cancelAddressRefresh(const QString &id)
{
    DownloadEngine::cancelEntry(m_proactiveRefreshTasks, id);
}

void DownloadSegmentTransfers::clear()
{
    m_liveReceived.clear();
    m_downloadURLs.clear();
    m_salvageCounts.clear();
    m_singleStreamTasks.clear();
    m_perLinkLimits.clear();
    m_currentUserBudget = m_defaultUserBudget;
    m_httpExpectedSegments.clear();
    m_httpAcceptedSegments.clear();
    for (const platform::CancelToken &refresh : std::as_const(m_proactiveRefreshTasks))
        refresh.cancel();
    m_proactiveRefreshTasks.clear();
    m_segmentRequestStartedAt.clear();
    m_responseLatency.clear();
}

// ---- queries

QSet<qint64> DownloadSegmentTransfers::activeSegments(const QString &taskId) const
{
    QSet<qint64> indexes;
    for (auto it = m_segTasks.cbegin(); it != m_segTasks.cend(); ++it) {
        if (const auto parsed = DownloadEngine::parseSegmentKey(it.key()); parsed && parsed->taskId == taskId)
            indexes.insert(parsed->index);
    }
    return indexes;
}

qint64 DownloadSegmentTransfers::activeRequestCount(const QString &taskId) const
{
    qint64 count = 0;
    for (auto it = m_segTasks.cbegin(); it != m_segTasks.cend(); ++it) {
        if (DownloadEngine::isSegmentKey(it.key(), taskId))
            ++count;
    }
    return count;
}

std::optional<qint64> DownloadSegmentTransfers::perLinkLimit(const QString &id) const
{
    return hashEntry(m_perLinkLimits, id);
}

std::optional<DownloadActiveAddress> DownloadSegmentTransfers::activeDownload(const QString &id) const
{
    return hashEntry(m_downloadURLs, id);
}

bool DownloadSegmentTransfers::hasNoActiveRequest(const QString &taskId, const QSet<QString> &keys) const
{
    return std::none_of(keys.cbegin(), keys.cend(),
                        [&](const QString &key) { return DownloadEngine::isSegmentKey(key, taskId); });
}

bool DownloadSegmentTransfers::allSegmentsComplete(const QList<DownloadSegment> &segments, const QString &taskId) const
{
    for (const DownloadSegment &segment : segments) {
        if (segment.end < segment.start)
            continue;
        const qint64 received
            = m_liveReceived.value(DownloadEngine::segmentKey(taskId, segment.index), segment.received);
        if (received < segment.end - segment.start + 1)
            return false;
    }
    return true;
}

} // namespace czk
