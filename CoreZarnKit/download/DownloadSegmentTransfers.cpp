/*
 * Runs the segment requests of download tasks, from queueing to what follows when a request ends.
 * Blocks enter one pending list through queueSegmentStarts, and drainPendingSegmentStarts starts
 * them within the task's connection limit and the shared budget. The session reports back through
 * the callbacks set in createSession, with a key that carries the task id and the segment index. A
 * running request sits in m_segTasks; one cancelled here moves to m_closingSegmentKeys and holds
 * its connection until its end arrives in segmentDidComplete. That end frees the key and then
 * refills connections, checks the task or passes the failure to the host. The session must exist
 * before a start is drained.
 */
#include "CoreZarnKit/download/DownloadSegmentTransfers.h"

#include "CoreZarnKit/download/DownloadBlockPlanner.h"
#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/HashEntries.h"
#include "platform/net/UrlError.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>
#include <numeric>

namespace czk {

namespace {

using Status = DownloadTaskState::Status;

// A segment request's own time limit (the session's idle time-out ends a stalled one).
constexpr double kSegmentRequestTimeout = 60;

} // namespace

// The host is held by reference and has to outlive this object, while the context is copied. No
// session exists yet: createSession has to run before the first request starts.
DownloadSegmentTransfers::DownloadSegmentTransfers(Host &host, const DownloadPartContext &context,
                                                   const DownloadEngineDefaults &defaults)
    : m_host(host), m_context(context), m_limits(defaults.connections, defaults.currentUserBudget)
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
    // A hold reported for a request that is already closing is ignored. Stopping has forgotten
    // that key's hold, and noting it again would bring it back for a request on its way out.
    delegate.held = [this](const QString &key) {
        if (m_segTasks.contains(key))
            m_host.noteHeldBySpeedLimit(key);
    };
    delegate.httpFailure
        = [this](const QString &key, const platform::HttpResponse &response, const URLRequest &request) {
              m_host.handleSegmentHTTPFailure(key, response, request);
          };
    delegate.complete = [this](const QString &key, std::exception_ptr error) { segmentDidComplete(key, error); };
    delegate.redirect = [this](const QString &key, const URLRequest &current, const QUrl &location) {
        return redirectedRequest(key, current, location);
    };
    // The caller's options are const, so the rate gate goes into a copy.
    DownloadSession::Options withGate = options;
    withGate.rateGate = m_host.rateGate();
    m_session = std::make_unique<DownloadSession>(std::move(delegate), withGate);
    m_session->setPromptData(m_host.isSpeedLimited());
}

URLRequest DownloadSegmentTransfers::redirectedRequest(const QString &key, const URLRequest &current,
                                                       const QUrl &location)
{
    URLRequest next = current;
    next.url = location;
    const auto parsed = DownloadCommon::parseSegmentKey(key);
    if (!parsed)
        return next;
    const auto active = m_downloadURLs.constFind(parsed->taskId);
    if (active == m_downloadURLs.constEnd())
        return next;
    // The headers again for the redirect's own host: session cookies go to the service's own
    // domains only.
    const auto range = current.value("Range");
    // This drops the Range header too, which is why it was read first. It is put back below unless
    // applyHeaders set one; without it the redirected answer would no longer be limited to the
    // segment's bytes.
    next.headers.clear();
    m_host.applyHeaders(next, active->cookies);
    if (range && !next.value("Range"))
        next.setValue(*range, "Range");
    m_host.noteRedirect(parsed->taskId);
    return next;
}

// ---- connection limits and load

qint64 DownloadSegmentTransfers::inFlightRequestCount(const QString &taskId) const
{
    // Cancelled requests still count until their end arrives. Stopping a request moves its key
    // from m_segTasks to m_closingSegmentKeys, so no request is counted twice: 3 running and 1
    // closing make 4.
    qint64 count = 0;
    for (auto it = m_segTasks.cbegin(); it != m_segTasks.cend(); ++it) {
        if (DownloadCommon::isSegmentKey(it.key(), taskId))
            ++count;
    }
    for (const QString &key : m_closingSegmentKeys) {
        if (DownloadCommon::isSegmentKey(key, taskId))
            ++count;
    }
    return count;
}

qint64 DownloadSegmentTransfers::segmentLoad(const QString &taskId) const
{
    // Queued starts count as load as well, so fillConnections stops planning blocks at the limit
    // even while the drain holds starts back. With 2 running, 1 closing and 1 queued the load is
    // 4.
    qint64 count = inFlightRequestCount(taskId);
    for (const PendingSegmentStart &start : m_pendingSegmentStarts) {
        if (start.taskId == taskId)
            ++count;
    }
    return count;
}

QSet<qint64> DownloadSegmentTransfers::scheduledSegmentIndexes(const QString &taskId) const
{
    // Closing requests are left out here, unlike in segmentLoad: the set names the segments that
    // have a running request or are about to get one.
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
    m_host.scheduleAddressRefresh(id, active);
    if (!unfinished.isEmpty())
        queueSegmentStarts(id, unfinished, active.url, active.cookies);
    // The unfinished segments are queued before this, so they count towards the load and new
    // blocks take just the connections left over.
    fillConnections(id);
    // Taken after the fill, so that blocks planned a moment ago are among the expected ones.
    m_httpExpectedSegments.insert(id, scheduledSegmentIndexes(id));
}

// ---- queueing

void DownloadSegmentTransfers::queueSegmentStarts(const QString &taskId, const QList<DownloadSegment> &segments,
                                                  const QUrl &url, const std::map<QString, QString> &cookies)
{
    for (const DownloadSegment &segment : segments) {
        const QString key = DownloadCommon::segmentKey(taskId, segment.index);
        // A segment that is queued or running is skipped, so a repeated call adds no second
        // request. A key that is still closing is accepted: its start waits in the queue until the
        // cancelled request has ended.
        if (m_pendingSegmentKeys.contains(key) || m_segTasks.contains(key))
            continue;
        m_pendingSegmentStarts.append(PendingSegmentStart{taskId, segment, url, cookies});
        m_pendingSegmentKeys.insert(key);
    }
    drainPendingSegmentStarts();
}

void DownloadSegmentTransfers::fillConnections(const QString &taskId)
{
    // Gives the task work until its load reaches its limit. Each round tries a new block from the
    // planner, then a segment waiting for its retry, then the tail rescue, and the loop ends when
    // none of them has anything.
    const auto index = m_host.book().indexOfTask(taskId);
    if (!index || m_host.book().tasks()[*index].status != Status::running || m_host.isRetryPending(taskId)
        || m_host.isSingleStream(taskId))
        return;
    const auto active = m_downloadURLs.constFind(taskId);
    if (active == m_downloadURLs.constEnd())
        return;
    // A copy, so the loop does not rely on the hash iterator staying valid through the host calls
    // below.
    const DownloadActiveAddress address = *active;
    const qint64 total = m_host.book().tasks()[*index].totalBytes;
    // A file of unknown size cannot be divided into blocks.
    if (total < 1)
        return;
    const qint64 limit = m_limits.forTask(taskId);
    // The load is counted afresh each round, because a round may queue a start or none at all.
    // With a limit of 4 and a load of 2, two rounds that each queue one start end the loop.
    while (segmentLoad(taskId) < limit) {
        // Read again each round: the block appended in the round before has to be in the list the
        // planner sees.
        const auto current = m_host.book().task(taskId);
        if (!current)
            return;
        const QList<DownloadSegment> segments = current->segments.value_or(QList<DownloadSegment>());
        const qint64 speed = m_host.rate(taskId);
        const auto next = DownloadBlockPlanner::nextBlock(
            segments, total, speed >= 1 ? std::optional<qint64>(speed) : std::nullopt, limit);
        if (next) {
            // The block has to be in the book before it is queued, because the drain prunes starts
            // whose segment the task does not list.
            m_host.appendSegment(taskId, *next);
            queueSegmentStarts(taskId, {*next}, address.url, address.cookies);
        } else if (const auto waiting = m_host.takeUpWaitingSegment(taskId)) {
            // Brings the stored segments up to the live counts before the task is read, so the new
            // request goes on after the bytes already written instead of asking for them again.
            m_host.foldLiveProgress();
            const auto task = m_host.book().task(taskId);
            const auto parsed = DownloadCommon::parseSegmentKey(*waiting);
            const DownloadSegment *segment
                = task && parsed ? DownloadCommon::findSegment(*task, parsed->index) : nullptr;
            // A segment made whole while it waited needs no request, and the loop goes on to look
            // for other work.
            if (segment && !m_host.isSegmentComplete(taskId, segment->index))
                queueSegmentStarts(taskId, {*segment}, address.url, address.cookies);
        } else if (!m_host.rescueTail(taskId)) {
            return;
        }
    }
}

bool DownloadSegmentTransfers::isObsoleteSegmentStart(const PendingSegmentStart &start)
{
    // A start is obsolete when its whole task waits for a retry, is gone or no longer running, or
    // when its segment has left the plan or is complete.
    if (m_host.isRetryPending(start.taskId))
        return true;
    const auto index = m_host.book().indexOfTask(start.taskId);
    if (!index || m_host.book().tasks()[*index].status != Status::running)
        return true;
    return !DownloadCommon::findSegment(m_host.book().tasks()[*index], start.segment.index)
        || m_host.isSegmentComplete(start.taskId, start.segment.index);
}

void DownloadSegmentTransfers::pruneSegmentStarts()
{
    m_pendingSegmentStarts.removeIf([this](const PendingSegmentStart &start) { return isObsoleteSegmentStart(start); });
    // The key set mirrors the list and is rebuilt from it. A key left behind would make
    // queueSegmentStarts refuse that segment although nothing is queued for it.
    m_pendingSegmentKeys.clear();
    for (const PendingSegmentStart &start : std::as_const(m_pendingSegmentStarts))
        m_pendingSegmentKeys.insert(DownloadCommon::segmentKey(start.taskId, start.segment.index));
}

void DownloadSegmentTransfers::drainPendingSegmentStarts()
{
    // The queue is kept as it is while starts are barred, and a later call has to drain it.
    if (m_host.isTerminating() || m_host.isHoldingBack() || m_host.anyCircuitOpen())
        return;
    pruneSegmentStarts();
    while (true) {
        // Counted over all tasks, since the budget is shared. Closing requests still use it up.
        const qint64 live = m_segTasks.size() + m_closingSegmentKeys.size();
        if (live >= m_limits.userBudget() || m_pendingSegmentStarts.isEmpty())
            return;
        // Built again in each round, because the start made in the round before may have given its
        // task a first request.
        QSet<QString> withRequest;
        for (auto it = m_segTasks.cbegin(); it != m_segTasks.cend(); ++it) {
            if (const auto parsed = DownloadCommon::parseSegmentKey(it.key()))
                withRequest.insert(parsed->taskId);
        }
        QSet<QString> withQueued;
        for (const PendingSegmentStart &start : std::as_const(m_pendingSegmentStarts))
            withQueued.insert(start.taskId);
        // Counts running tasks that still wait for their address and have nothing running, queued
        // or pending a retry. They get connections set aside, so that tasks with long queues do
        // not take the whole budget first.
        qint64 awaiting = 0;
        for (const QString &id : std::as_const(m_host.pendingAddressIds())) {
            if (withRequest.contains(id) || withQueued.contains(id) || m_host.isRetryPending(id))
                continue;
            const auto index = m_host.book().indexOfTask(id);
            if (index && m_host.book().tasks()[*index].status == Status::running)
                ++awaiting;
        }
        // The reserve stops one short of the budget, so waiting tasks cannot block all starts.
        // With a budget of 8, 3 waiting tasks stop the starts at 5 live requests, and 10 waiting
        // tasks reserve 7 and still let 1 run. A budget of 1 reserves nothing.
        const qint64 reserve = std::min(awaiting, std::max<qint64>(m_limits.userBudget() - 1, 0));
        if (live >= m_limits.userBudget() - reserve)
            return;
        // The first eligible start in queue order is the fallback, but one whose task has no
        // running request wins over it. With A2, A3, B0 queued and A already running, B0 is
        // chosen.
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < m_pendingSegmentStarts.size(); ++i) {
            const PendingSegmentStart &start = m_pendingSegmentStarts[i];
            // A start whose key is still closing has to wait: both requests would share the key,
            // and the end of the old one would be taken for the end of the new one.
            if (m_closingSegmentKeys.contains(DownloadCommon::segmentKey(start.taskId, start.segment.index))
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
        // Taken out of the list and the key set before the request starts, so the segment does not
        // count as both queued and running.
        const PendingSegmentStart start = m_pendingSegmentStarts.takeAt(chosen);
        m_pendingSegmentKeys.remove(DownloadCommon::segmentKey(start.taskId, start.segment.index));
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
    m_host.applyHeaders(request, cookies);
    bool wholeFile = false;
    // The request covers the whole file when the task has at most one segment, which starts at 0
    // and is open-ended or reaches the last byte.
    if (const auto found = m_host.book().indexOfTask(taskId)) {
        const DownloadTaskState &task = m_host.book().tasks()[*found];
        const bool single = !task.segments || task.segments->size() == 1;
        wholeFile = single && start == 0 && (end < 0 || (task.totalBytes > 0 && end >= task.totalBytes - 1));
    } else {
        wholeFile = start == 0 && end < 0;
    }
    // A segment goes on after the bytes it has. With start 1000, received 200 and end 1999 the
    // header reads bytes=1200-1999; both ends are inclusive.
    const qint64 from = start + received;
    // An end before the start marks an open-ended segment. From byte 0 it goes without a Range
    // header, and from byte 300 it asks for bytes=300-.
    if (end < start) {
        if (from > 0)
            request.setValue("bytes=" + QByteArray::number(from) + '-', "Range");
    } else if (!(wholeFile && received == 0 && start == 0)) {
        // A fresh request for the whole file is sent without a range. A sole segment 0 to 4999 of
        // 5000 bytes has no header at first, and bytes=200-4999 once it holds 200 bytes.
        request.setValue("bytes=" + QByteArray::number(from) + '-' + QByteArray::number(end), "Range");
    }
    const QString key = DownloadCommon::segmentKey(taskId, index);
    // The first request of an idle task resets the arrival time, so that lastArrival does not
    // report one from an earlier run. This has to come before the insert below, which makes the
    // count non-zero.
    if (activeRequestCount(taskId) == 0)
        m_lastArrival.insert(taskId, m_context.now());
    m_segTasks.insert(key, m_session->start(key, request));
    // The entry marks the request as unanswered for as long as it stands (isAnswered).
    m_segmentRequestStartedAt.insert(key, m_context.now());
}

// ---- the end of a request

void DownloadSegmentTransfers::endSegmentRequest(const QString &key)
{
    closeWriter(key);
    m_segTasks.remove(key);
    // From here on the request no longer takes up a connection or the budget, and a queued start
    // with the same key may go out.
    m_closingSegmentKeys.remove(key);
    m_segmentRequestStartedAt.remove(key);
    m_host.forgetRequestFlow(key);
    m_shortenedRequests.remove(key);
    m_host.forgetHeldRequest(key);
    if (m_host.dropRate(key))
        m_host.announceSpeeds();
}

void DownloadSegmentTransfers::segmentDidComplete(const QString &key, std::exception_ptr error)
{
    // A request the engine cancelled ends as cancelled, even when its last bytes made it
    // before the cancel: the task may already have been restarted with another plan.
    bool cancelled = m_closingSegmentKeys.contains(key);
    // The closing mark had to be read before this, which removes it. The connection has to be free
    // before the fills and pumps below count the load.
    endSegmentRequest(key);
    const auto parsed = DownloadCommon::parseSegmentKey(key);
    if (!parsed)
        return;
    const QString id = parsed->taskId;
    // Looked up anew at each call, because the host calls in between may stop or remove the task.
    const auto running = [&] {
        const auto index = m_host.book().indexOfTask(id);
        return index && m_host.book().tasks()[*index].status == Status::running;
    };
    if (!error && !cancelled) {
        if (running()) {
            m_host.schedulePersist();
            if (m_host.isSegmentComplete(id, parsed->index))
                m_host.noteRangeFinished(id);
            // An answer that ended in good order short of its range (a server that closed
            // early): the rest of the segment is asked for again. With its tries used up the
            // bytes will not come: the task fails now, rather than once its other connections
            // have ended with that segment left unasked.
            const auto position = m_host.book().indexOfTask(id);
            const DownloadSegment *segment
                = DownloadCommon::findSegment(m_host.book().tasks()[*position], parsed->index);
            // Open-ended segments are left out: without a known end their answer cannot be called
            // short.
            if (segment && segment->end >= segment->start && !m_host.isSegmentComplete(id, parsed->index)
                && !m_host.isRetryPending(id)) {
                // A copy, because the retry may change the task's segments and leave the pointer
                // dangling.
                const DownloadSegment shortOne = *segment;
                if (const auto [retried, attempts] = m_host.retrySegment(key, QStringLiteral("short"), {}, false);
                    !retried && running()) {
                    failShortSegment(id, shortOne, attempts);
                    m_host.pump();
                    return;
                }
            }
            // This also gives the connection just freed to other work of the task before it looks
            // for the end.
            checkTaskFinished(id);
        }
        m_host.pump();
        return;
    }
    // The error is set here, since an end with neither error nor cancel returned above. Rethrowing
    // is how the type inside an exception_ptr is read; anything but a cancelled network error goes
    // on as a failure.
    if (!cancelled) {
        try {
            std::rethrow_exception(error);
        } catch (const platform::NetworkError &e) {
            cancelled = e.code() == platform::UrlErrorCode::cancelled;
        } catch (...) {
        }
    }
    if (cancelled) {
        // A cancelled request may still have left its segment whole, and then it can be the one
        // that finishes the task.
        if (running() && m_host.isSegmentComplete(id, parsed->index)) {
            m_host.noteRangeFinished(id);
            m_host.schedulePersist();
            checkTaskFinished(id);
        } else if (running() && !m_host.isRetryPending(id)) {
            // A plan made while this connection was still closing (a restart that came before
            // the stopped requests had ended) counted it as busy, and a request stopped for its
            // stall held the connection its rest goes on over: the task takes it up now.
            fillConnections(id);
        }
        m_host.pump();
        return;
    }
    m_host.handleTransportFailure(key, error);
}

void DownloadSegmentTransfers::checkTaskFinished(const QString &id)
{
    // Ends the task once nothing is left to wait for: no retry, no running request and no queued
    // start. After that it either completes or fails for missing bytes.
    auto index = m_host.book().indexOfTask(id);
    if (!index || m_host.book().tasks()[*index].status != Status::running || m_host.isRetryPending(id))
        return;
    // A free connection takes up a segment that waits for its retry, or is left idle. A
    // segment made whole meanwhile (its rest cut off to another block) waits for nothing.
    fillConnections(id);
    for (const QString &key : m_host.segmentRetriesDue(id)) {
        if (const auto parsed = DownloadCommon::parseSegmentKey(key);
            parsed && m_host.isSegmentComplete(id, parsed->index))
            m_host.dropSegmentRetry(key);
    }
    if (m_host.hasSegmentRetryDue(id))
        return;
    // Looked up again, because the fill above calls into the host and the old index may no longer
    // fit.
    index = m_host.book().indexOfTask(id);
    if (!index || m_host.book().tasks()[*index].status != Status::running)
        return;
    if (!hasNoActiveRequest(id, QSet<QString>(m_segTasks.keyBegin(), m_segTasks.keyEnd())))
        return;
    // A start held back by the budget or a barred drain is still work to come, so the task is not
    // judged yet.
    if (std::any_of(m_pendingSegmentStarts.cbegin(), m_pendingSegmentStarts.cend(),
                    [&](const PendingSegmentStart &start) { return start.taskId == id; }))
        return;
    const DownloadTaskState current = m_host.book().tasks()[*index];
    const QList<DownloadSegment> segments = current.segments.value_or(QList<DownloadSegment>());
    if (DownloadCommon::segmentsCoverFile(segments, current.totalBytes) && m_host.allSegmentsComplete(segments, id)) {
        // With the size unknown until now, the bytes received become the final size: a single
        // segment that received 7340 bytes gives 7340. It is set before the completion begins.
        if (current.totalBytes < 1) {
            qint64 size = 0;
            for (const DownloadSegment &segment : segments)
                size += m_host.liveReceived(DownloadCommon::segmentKey(id, segment.index), segment.received);
            m_host.setFinalSize(id, size);
        }
        m_host.beginCompletion(id);
        return;
    }
    // Nothing is running, queued or due for a retry, yet bytes are missing. Without this failure
    // the task would stay running with no request to move it on.
    PendingFailure failure;
    failure.phase = QStringLiteral("transfer");
    failure.category = QStringLiteral("save");
    m_host.failTransfer(id, failure, UserText::of(QStringLiteral("下载数据不完整，请重试")));
    m_host.pump();
}

void DownloadSegmentTransfers::failShortSegment(const QString &id, const DownloadSegment &segment, qint64 attempts)
{
    const PendingFailure failure{.phase = QStringLiteral("transfer"), .category = QStringLiteral("save"),
                                 .attempt = attempts, .segIndex = segment.index,
                                 .segRange = DownloadCommon::rangeText(segment.start, segment.end)};
    m_host.failTransfer(id, failure, UserText::of(QStringLiteral("下载数据不完整，请重试")));
    // The task's other requests may still be running, and without the lost segment their bytes
    // cannot complete the file.
    stopTransfers(id);
}

// ---- a segment asked for again

void DownloadSegmentTransfers::retrySegmentRequest(const QString &key)
{
    const auto parsed = DownloadCommon::parseSegmentKey(key);
    if (!parsed)
        return;
    const QString id = parsed->taskId;
    const auto index = m_host.book().indexOfTask(id);
    if (!index || m_host.book().tasks()[*index].status != Status::running || m_host.isRetryPending(id))
        return;
    const auto active = m_downloadURLs.constFind(id);
    const DownloadSegment *segment = DownloadCommon::findSegment(m_host.book().tasks()[*index], parsed->index);
    // There is nothing to ask for, but this retry may have been the last thing the task waited on,
    // so its end is checked here.
    if (active == m_downloadURLs.constEnd() || !segment || m_host.isSegmentComplete(id, parsed->index)) {
        checkTaskFinished(id);
        m_host.pump();
        return;
    }
    m_host.foldLiveProgress();
    const DownloadActiveAddress address = *active;
    // Found again after the fold, so the copy carries the received count the new request starts
    // from.
    const DownloadSegment current
        = *DownloadCommon::findSegment(m_host.book().tasks()[*m_host.book().indexOfTask(id)], parsed->index);
    queueSegmentStarts(id, {current}, address.url, address.cookies);
    m_host.pump();
}

// ---- stopping

void DownloadSegmentTransfers::dropSegmentStarts(const QString &taskId)
{
    m_pendingSegmentStarts.removeIf([&](const PendingSegmentStart &start) { return start.taskId == taskId; });
    m_pendingSegmentKeys.clear();
    for (const PendingSegmentStart &start : std::as_const(m_pendingSegmentStarts))
        m_pendingSegmentKeys.insert(DownloadCommon::segmentKey(start.taskId, start.segment.index));
}

void DownloadSegmentTransfers::closeWriter(const QString &key)
{
    m_writers.close(key);
}

void DownloadSegmentTransfers::stopTransfers(const QString &id)
{
    // Renewal, retries and queued starts go before the running requests are cancelled, so no
    // connection freed below is taken by this task again.
    m_host.cancelAddressRefresh(id);
    m_host.cancelSegmentRetries(id);
    dropSegmentStarts(id);
    m_host.resetTracking(id, false);
    // Has to come before forgetLiveCounts below, or the progress not yet stored would be lost and
    // a resume would fetch those bytes again.
    m_host.foldLiveProgress();
    // The keys are collected first, because taking entries out of the hash while iterating over it
    // would invalidate the iterator.
    QStringList requestKeys;
    for (auto it = m_segTasks.cbegin(); it != m_segTasks.cend(); ++it) {
        if (DownloadCommon::isSegmentKey(it.key(), id))
            requestKeys << it.key();
    }
    bool speedsTouched = false;
    for (const QString &key : std::as_const(requestKeys)) {
        // Marked before the cancel, so that the request's end finds the mark and is treated as
        // cancelled whenever it arrives.
        m_closingSegmentKeys.insert(key);
        if (const auto request = m_segTasks.take(key))
            request->cancel();
        // A request the limit holds back is let go with its task: a later change of the limit
        // resumes only the requests of running tasks, and it no longer stalls the others' starts.
        m_host.forgetHeldRequest(key);
        closeWriter(key);
        // dropRate stands on the left so that it runs for each key. The other way round, the first
        // true result would skip it for the rest.
        speedsTouched = m_host.dropRate(key) || speedsTouched;
    }
    m_host.forgetLiveCounts(id);
    m_lastArrival.remove(id);
    m_shortenedRequests.removeIf([&](const QString &key) { return DownloadCommon::isSegmentKey(key, id); });
    m_host.forgetTaskFlows(id);
    // One announcement covers all the rates dropped above.
    if (speedsTouched)
        m_host.announceSpeeds();
}

// ---- free connections and stalled requests

void DownloadSegmentTransfers::fillFreeConnections(const QString &taskId)
{
    if (segmentLoad(taskId) < connectionLimit(taskId))
        fillConnections(taskId);
}

void DownloadSegmentTransfers::stopStalledRequest(const QString &key)
{
    // The task's queue, retries and live counts stay, unlike in stopTransfers. When the cancelled
    // request ends, segmentDidComplete calls fillConnections, and the rest of the segment can go
    // over a new connection.
    closeRequest(key);
    closeWriter(key);
    m_host.forgetHeldRequest(key);
    if (m_host.dropRate(key))
        m_host.announceSpeeds();
}

void DownloadSegmentTransfers::closeRequest(const QString &key)
{
    // A key without a running request is ignored, so closing the same request twice does no harm.
    if (const auto request = m_segTasks.take(key)) {
        m_closingSegmentKeys.insert(key);
        request->cancel();
    }
}

void DownloadSegmentTransfers::shortenRequest(const QString &key, qint64 limit)
{
    // An unknown key gives a null pointer, and the cast gives null for a request of another type.
    // In both cases nothing is cut or marked.
    if (const auto request = std::dynamic_pointer_cast<DownloadSession::Request>(m_segTasks.value(key))) {
        request->setLimit(limit);
        m_shortenedRequests.insert(key);
    }
}

// ---- a task's transfer state

void DownloadSegmentTransfers::adoptAddress(const QString &id, const DownloadActiveAddress &active, qint64 perUser,
                                            qint64 perLink)
{
    m_downloadURLs.insert(id, active);
    m_limits.adopt(id, perUser, perLink);
}

void DownloadSegmentTransfers::forgetRetrySegments(const QString &id)
{
    m_httpExpectedSegments.remove(id);
    m_httpAcceptedSegments.remove(id);
}

void DownloadSegmentTransfers::clear()
{
    // Running, queued and closing requests are not touched here; stopTransfers ends those task by
    // task.
    m_downloadURLs.clear();
    m_limits.clear();
    m_httpExpectedSegments.clear();
    m_httpAcceptedSegments.clear();
    m_segmentRequestStartedAt.clear();
    m_responseLatency.clear();
    m_shortenedRequests.clear();
    m_lastArrival.clear();
}

// ---- queries

QSet<qint64> DownloadSegmentTransfers::activeSegments(const QString &taskId) const
{
    QSet<qint64> indexes;
    for (auto it = m_segTasks.cbegin(); it != m_segTasks.cend(); ++it) {
        if (const auto parsed = DownloadCommon::parseSegmentKey(it.key()); parsed && parsed->taskId == taskId)
            indexes.insert(parsed->index);
    }
    return indexes;
}

qint64 DownloadSegmentTransfers::activeRequestCount(const QString &taskId) const
{
    qint64 count = 0;
    for (auto it = m_segTasks.cbegin(); it != m_segTasks.cend(); ++it) {
        if (DownloadCommon::isSegmentKey(it.key(), taskId))
            ++count;
    }
    return count;
}

std::optional<QDateTime> DownloadSegmentTransfers::lastArrival(const QString &taskId) const
{
    // The stored time outlives the requests it belongs to, so an idle task gets no value instead
    // of an old one.
    if (activeRequestCount(taskId) == 0)
        return std::nullopt;
    return hashEntry(m_lastArrival, taskId);
}

std::optional<DownloadActiveAddress> DownloadSegmentTransfers::activeDownload(const QString &id) const
{
    return hashEntry(m_downloadURLs, id);
}

bool DownloadSegmentTransfers::hasNoActiveRequest(const QString &taskId, const QSet<QString> &keys) const
{
    // An empty key set gives true.
    return std::none_of(keys.cbegin(), keys.cend(),
                        [&](const QString &key) { return DownloadCommon::isSegmentKey(key, taskId); });
}

} // namespace czk
