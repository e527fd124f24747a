/*
 * Decides what follows when a segment request fails: the segment alone tries again, the whole task
 * restarts after a delay, or the task fails with a recorded reason. Passing faults go through
 * retrySegment(), which keeps tries and a timer per segment key; refused requests and TLS resets
 * stop the task's transfers and come back through restartAfterDelay(). Both ways are bounded by
 * counters per task, which an accepted segment resets in part and clearRetryState() drops. The
 * host does the actual work on tasks, requests and plans, and its pump() is called after most
 * outcomes so that the queue moves on.
 */
#include "CoreZarnKit/download/DownloadFailures.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadPartialFiles.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"
#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/HashEntries.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/transfer/WithException.h"
#include "platform/net/RetryAfter.h"
#include "platform/net/UrlError.h"

#include <cmath>

namespace czk {

namespace {

using Status = DownloadTaskState::Status;

// The limit given to redact() for the server's answer that goes into a failure's details.
constexpr qsizetype kHTTPBodyLimit = 300;
// Entries a retry trace keeps; the last one then counts the rest.
constexpr qsizetype kRetryTraceLimit = 32;

// Transport failures of one connection that a new connection may not meet: a reset or cut
// connection, a stall past the idle time-out, a refused or garbled connection. A lost network
// is not among them: those tasks wait for the network to come back.
bool isPassingConnectionFault(const std::exception &error)
{
    // An exception of another type is not taken for a passing fault, so the segment does not try
    // again because of it.
    const auto *network = dynamic_cast<const platform::NetworkError *>(&error);
    if (!network)
        return false;
    using namespace platform::UrlErrorCode;
    switch (network->code()) {
    case networkConnectionLost:
    case timedOut:
    case cannotConnectToHost:
    case badServerResponse:
    case secureConnectionFailed:
        return true;
    default:
        return false;
    }
}

// Statuses that one request of a healthy download can meet: a busy or failing edge.
bool isPassingStatus(int status)
{
    // The whole 5xx range counts, 501 and 505 included; of the 4xx statuses just 429 does, so a
    // 403 or 404 goes to the task-wide rounds.
    return status == 429 || (status >= 500 && status <= 599);
}

} // namespace

// The jitter fraction and the reset limit are copied into members of their own, and the methods
// below read those copies; the other limits and delays are read from m_defaults.
DownloadFailures::DownloadFailures(Host &host, const DownloadPartContext &context,
                                   const DownloadEngineDefaults &defaults)
    : m_host(host), m_context(context), m_defaults(defaults),
      m_httpRetryJitterFraction(defaults.httpRetryJitterFraction),
      m_segmentResetMaxAttempts(defaults.segmentResetMaxAttempts)
{
}

// ---- the book

void DownloadFailures::appendRetryTrace(const QString &entry, const QString &id)
{
    // The total counts on after the list is full. At the 33rd entry the list holds 32, so its last
    // place becomes "truncated:+2", standing for the 32nd and the 33rd; the first 31 stay as they
    // were.
    const qint64 total = m_retryTraceTotals.value(id) + 1;
    m_retryTraceTotals.insert(id, total);
    QStringList &trace = m_retryTrace[id];
    if (trace.size() >= kRetryTraceLimit)
        trace[kRetryTraceLimit - 1] = QStringLiteral("truncated:+") + QString::number(total - (kRetryTraceLimit - 1));
    else
        trace << entry;
}

// Returns a copy and leaves the entry in place; takePendingFailure() removes it as well.
std::optional<DownloadFailures::PendingFailure> DownloadFailures::pendingFailure(const QString &id) const
{
    const auto found = m_pendingFailure.constFind(id);
    return found == m_pendingFailure.constEnd() ? std::nullopt : std::optional<PendingFailure>(*found);
}

std::optional<DownloadFailures::PendingFailure> DownloadFailures::takePendingFailure(const QString &id)
{
    return takeHashEntry(m_pendingFailure, id);
}

std::optional<qint64> DownloadFailures::takeRetryTraceTotal(const QString &id)
{
    return takeHashEntry(m_retryTraceTotals, id);
}

// Returns the number of the new attempt and whether the limit is used up. With a limit of 3 the
// calls give 1, 2, 3 and then {0, true}; the counter stays at 3, so further calls are refused too
// until noteSegmentAccepted() removes it. Restarts for ignored ranges and for status 416 draw on
// the same counter.
std::pair<qint64, bool> DownloadFailures::nextSegmentResetAttempt(const QString &id)
{
    const qint64 attempts = m_segmentResetAttempts.value(id);
    if (attempts + 1 > m_segmentResetMaxAttempts)
        return {0, true};
    m_segmentResetAttempts.insert(id, attempts + 1);
    return {attempts + 1, false};
}

// An accepted segment ends the rounds in a row, but m_httpRetryTotalAttempts stays: a server that
// accepts and refuses by turns still reaches the total limit.
void DownloadFailures::noteSegmentAccepted(const QString &id)
{
    m_httpRetryAttempts.remove(id);
    m_segmentResetAttempts.remove(id);
}

// Cancels the timers along with the counters, so no restart planned earlier can fire for this task
// afterwards. The trace goes only on request, which lets a caller drop the retry state and still
// report what was tried.
void DownloadFailures::clearRetryState(const QString &id, bool includingTrace)
{
    m_httpRetryAttempts.remove(id);
    m_httpRetryTotalAttempts.remove(id);
    m_httpRetryPending.remove(id);
    DownloadCommon::cancelEntry(m_httpRetryTasks, id);
    m_httpRetryDue.remove(id);
    m_redirectCounts.remove(id);
    forgetSegmentRetries(id);
    if (includingTrace) {
        m_retryTrace.remove(id);
        m_retryTraceTotals.remove(id);
    }
}

void DownloadFailures::clear()
{
    m_segmentResetAttempts.clear();
    m_networkInterruptedIds.clear();
    m_httpRetryAttempts.clear();
    m_httpRetryTotalAttempts.clear();
    m_httpRetryPending.clear();
    // Dropping the map entries would not stop the sleeping coroutines, which hold tokens of their
    // own; each token is cancelled before its map is emptied.
    for (const platform::CancelToken &retry : std::as_const(m_httpRetryTasks))
        retry.cancel();
    m_httpRetryTasks.clear();
    m_httpRetryDue.clear();
    m_redirectCounts.clear();
    m_retryTrace.clear();
    m_retryTraceTotals.clear();
    for (const platform::CancelToken &retry : std::as_const(m_segmentRetryTimers))
        retry.cancel();
    m_segmentRetryTimers.clear();
    m_segmentRetryDue.clear();
    m_segmentRetries.clear();
    m_segmentRetryTotals.clear();
    m_rangesFinished.clear();
    m_integrityRefetched.clear();
}

// ---- one segment's own faults

std::pair<bool, qint64> DownloadFailures::retrySegment(const QString &key, const QString &traceEntry,
                                                       std::optional<double> retryAfter, bool servedAround)
{
    const auto parsed = DownloadCommon::parseSegmentKey(key);
    if (!parsed)
        return {false, 0};
    const QString id = parsed->taskId;
    // Brings the received counts in the book up to date; the progress check and the resume offset
    // below rely on them.
    m_host.foldLiveProgress();
    const auto task = m_host.book().task(id);
    if (!task || task->status != Status::running || !task->segments)
        return {false, 0};
    const auto segment = std::find_if(task->segments->cbegin(), task->segments->cend(),
                                      [&](const DownloadSegment &s) { return s.index == parsed->index; });
    if (segment == task->segments->cend())
        return {false, 0};
    // A connection that failed after the segment's last byte (a reset instead of a close)
    // lost nothing.
    if (segment->end >= segment->start && segment->received >= segment->end - segment->start + 1) {
        m_host.retrySegmentRequest(key);
        return {true, 0};
    }
    // A key without an entry starts from a default SegmentRetry. The entry remembers how many
    // bytes the segment had at its last fault, which is what tells progress from standstill.
    SegmentRetry retry = m_segmentRetries.value(key);
    // A connection that brought new bytes before its fault made progress: the tries in a row
    // start over, so a long block over a poor line still ends.
    if (segment->received > retry.receivedAtFault)
        retry.attempts = 0;
    retry.receivedAtFault = segment->received;
    const qint64 attempt = retry.attempts + 1;
    // The tries per task are counted apart from the tries in a row and are not reset by progress,
    // so a line that drops after every few bytes still comes to an end.
    const qint64 total = m_segmentRetryTotals.value(id) + 1;
    // Used up, the entry stays: a plan reset after a lasting 416 starts the block without bytes
    // and goes straight to the next reset.
    if (attempt > m_defaults.httpRetryMaxAttempts || total > kSegmentRetryMaxTotal) {
        m_segmentRetries.insert(key, retry);
        return {false, retry.attempts};
    }
    retry.attempts = attempt;
    // The mark that takeUpWaitingSegment() compares with the ranges finished since. With -1 the
    // comparison already holds at a count of 0, so the segment can be taken up at once.
    retry.rangesFinishedAtFault = servedAround ? -1 : m_rangesFinished.value(id);
    m_segmentRetries.insert(key, retry);
    m_segmentRetryTotals.insert(id, total);
    appendRetryTrace(traceEntry, id);
    // The server's wait can lengthen the delay but not shorten it: with a backoff of 4 s, a
    // Retry-After of 10 gives 10 s and one of 1 gives 4 s.
    double delay = backoffDelay(attempt);
    if (retryAfter && *retryAfter > delay)
        delay = *retryAfter;
    DownloadCommon::engineLog().info(
        QStringLiteral("段 %{public}ld 连接故障 %{public}s，第%{public}ld次，%{public}fs 后从 %{public}lld 续传"),
        parsed->index, traceEntry, attempt, delay, segment->start + segment->received);
    // A segment has one timer at most. Without the cancel, an older coroutine would still fire and
    // ask for the same segment a second time.
    DownloadCommon::cancelEntry(m_segmentRetryTimers, key);
    const platform::CancelToken token = m_context.lifetime.child();
    m_segmentRetryTimers.insert(key, token);
    m_segmentRetryDue.insert(key, m_context.now().addMSecs(qint64(std::llround(delay * 1000))));
    runWhenDue(m_context.guard(), delay, m_context.clock, token, [this, key] {
        // The entries go before the host is called, so the segment no longer counts as waiting
        // while its request is being set up.
        m_segmentRetryTimers.remove(key);
        m_segmentRetryDue.remove(key);
        m_host.retrySegmentRequest(key);
    });
    // The row says when the file goes on.
    m_host.announceChange();
    return {true, attempt};
}

// Gives a free connection a segment that is still waiting out its delay. It has to be waiting
// after its first try in a row, and a range of the task must have finished since the fault, which
// shows that the server is serving again; segments that failed repeatedly wait their full time.
// The timer is cancelled here, so the caller must start the returned segment itself.
std::optional<QString> DownloadFailures::takeUpWaitingSegment(const QString &id)
{
    for (auto it = m_segmentRetryTimers.begin(); it != m_segmentRetryTimers.end(); ++it) {
        const SegmentRetry retry = m_segmentRetries.value(it.key());
        if (!DownloadCommon::isSegmentKey(it.key(), id) || retry.attempts != 1
            || m_rangesFinished.value(id) <= retry.rangesFinishedAtFault)
            continue;
        // Copied before the erase, after which the iterator's key is gone.
        const QString key = it.key();
        it.value().cancel();
        m_segmentRetryTimers.erase(it);
        m_segmentRetryDue.remove(key);
        DownloadCommon::engineLog().info(QStringLiteral("段 %{public}s 不再等待重试：空闲连接接手"), key);
        return key;
    }
    return std::nullopt;
}

// The earliest planned try of the task, be it the restart of the whole task or one of its
// segments; empty when nothing is waiting. With a restart due in 8 s and a segment in 3 s, the
// segment's time is returned.
std::optional<QDateTime> DownloadFailures::nextTryAt(const QString &id) const
{
    std::optional<QDateTime> next;
    if (m_httpRetryPending.contains(id))
        next = hashEntry(m_httpRetryDue, id);
    for (auto it = m_segmentRetryDue.cbegin(); it != m_segmentRetryDue.cend(); ++it) {
        if (DownloadCommon::isSegmentKey(it.key(), id) && (!next || it.value() < *next))
            next = it.value();
    }
    return next;
}

// The parameters are taken by value because the coroutine outlives the call that started it:
// references would dangle after the first suspension.
QCoro::Task<void> DownloadFailures::runWhenDue(QPointer<QObject> owner, double delay,
                                               std::shared_ptr<platform::Clock> clock, platform::CancelToken token,
                                               std::function<void()> then)
{
    try {
        co_await clock->sleep(std::max(0.0, delay), token);
    } catch (const platform::CancellationError &) {
    }
    // Checked after the sleep however it ended. A destroyed owner means that the object captured
    // by `then` may be gone, and a token can be cancelled just as the sleep runs out; in both
    // cases `then` must not run.
    if (!owner || token.isCancelled())
        co_return;
    then();
}

bool DownloadFailures::hasSegmentRetryDue(const QString &id) const
{
    return !segmentRetriesDue(id).isEmpty();
}

// Goes by the timers, not by the retry counters, so a segment whose request has already gone out
// again is not listed.
QStringList DownloadFailures::segmentRetriesDue(const QString &id) const
{
    QStringList keys;
    for (auto it = m_segmentRetryTimers.cbegin(); it != m_segmentRetryTimers.cend(); ++it) {
        if (DownloadCommon::isSegmentKey(it.key(), id))
            keys << it.key();
    }
    return keys;
}

// Ends the wait but keeps the segment's tries, so its next fault goes on counting from there.
void DownloadFailures::dropSegmentRetry(const QString &key)
{
    DownloadCommon::cancelEntry(m_segmentRetryTimers, key);
    m_segmentRetryDue.remove(key);
}

void DownloadFailures::cancelSegmentRetries(const QString &id)
{
    // erase() returns the next entry, so the iterator moves on by itself only when nothing was
    // removed.
    for (auto it = m_segmentRetryTimers.begin(); it != m_segmentRetryTimers.end();) {
        if (DownloadCommon::isSegmentKey(it.key(), id)) {
            it.value().cancel();
            it = m_segmentRetryTimers.erase(it);
        } else {
            ++it;
        }
    }
    m_segmentRetryDue.removeIf([&](const auto &entry) { return DownloadCommon::isSegmentKey(entry.key(), id); });
}

// True once per task, then false until forgetSegmentRetries() or clear() drops the mark; this
// keeps a file that fails its check again from being fetched without end.
bool DownloadFailures::takeIntegrityRefetch(const QString &id)
{
    if (m_integrityRefetched.contains(id))
        return false;
    m_integrityRefetched.insert(id);
    return true;
}

// Unlike cancelSegmentRetries(), which ends the waits alone, this also gives the task a fresh
// budget of tries.
void DownloadFailures::forgetSegmentRetries(const QString &id)
{
    cancelSegmentRetries(id);
    m_segmentRetries.removeIf([&](const auto &entry) { return DownloadCommon::isSegmentKey(entry.key(), id); });
    m_segmentRetryTotals.remove(id);
    m_rangesFinished.remove(id);
    m_integrityRefetched.remove(id);
}

// ---- meeting failures

double DownloadFailures::backoffDelay(qint64 attempt) const
{
    // The delay doubles with each attempt, starting at the base for attempts 1 and below. With a
    // base of 1 s, attempt 3 waits 4 s; a jitter fraction of 0.25 and a random value of 0.5 add
    // another 0.5 s. A negative fraction counts as none.
    const double base = std::ldexp(m_defaults.httpRetryBaseDelay, int(std::max<qint64>(attempt - 1, 0)));
    const double jitter = std::max(m_httpRetryJitterFraction, 0.0) * base;
    return base + m_host.randomUnit() * jitter;
}

// Starts the whole task again after `delay` seconds. The callers here put the id into
// m_httpRetryPending first; the timer takes it out again, and until then further failures of the
// task are not counted as new rounds.
void DownloadFailures::restartAfterDelay(const QString &id, double delay)
{
    // A newer restart replaces the older one, so the task is not started twice.
    DownloadCommon::cancelEntry(m_httpRetryTasks, id);
    const platform::CancelToken token = m_context.lifetime.child();
    m_httpRetryTasks.insert(id, token);
    m_httpRetryDue.insert(id, m_context.now().addMSecs(qint64(std::llround(std::max(0.0, delay) * 1000))));
    m_host.announceChange();
    runWhenDue(m_context.guard(), delay, m_context.clock, token, [this, id] {
        m_httpRetryPending.remove(id);
        m_httpRetryTasks.remove(id);
        m_httpRetryDue.remove(id);
        // The task is looked up again because it may have been paused or removed during the wait;
        // it starts only if it is still running.
        if (const auto task = m_host.book().task(id); task && task->status == Status::running)
            m_host.startTask(*task);
    });
}

// Besides building the details, this marks the task as interrupted by the network when the error
// is one of connectivity.
DownloadFailures::PendingFailure DownloadFailures::classifiedFailure(const QString &id, const QString &phase,
                                                                     const std::exception &error)
{
    if (NetworkReachabilityMonitor::isConnectivityError(error))
        m_networkInterruptedIds.insert(id);
    const auto classified = TransferFailureLogger::classify(error);
    PendingFailure failure;
    failure.phase = phase;
    failure.code = classified.code;
    failure.category = classified.category;
    failure.underlying = TransferFailureLogger::underlyingChain(error, TransferFailureLogger::kRecordedChainDepth);
    return failure;
}

void DownloadFailures::failTransfer(const QString &id, const PendingFailure &failure, const UserText &message)
{
    // Stored before the host fails the task, so the details are already there to be read while
    // failTask() runs.
    m_pendingFailure.insert(id, failure);
    m_host.cancelCheck(id);
    m_host.failTask(id, message);
    m_host.resetTracking(id, true);
}

// Handles a segment request answered with an error status. A passing status gets a retry of that
// segment alone; others, such as 403 or 404, stop the task and restart it as a new round, until
// the rounds in a row or the total are used up and the task fails.
void DownloadFailures::handleSegmentHTTPFailure(const QString &key, const platform::HttpResponse &response,
                                                const URLRequest &request)
{
    // The request is over whatever becomes of the task, so it is ended before the checks that may
    // return early.
    m_host.endSegmentRequest(key);
    const auto parsed = DownloadCommon::parseSegmentKey(key);
    const auto index = parsed ? m_host.book().indexOfTask(parsed->taskId) : std::nullopt;
    if (!index || m_host.book().tasks()[*index].status != Status::running
        || !m_host.book().tasks()[*index].segments) {
        m_host.pump();
        return;
    }
    const QString id = parsed->taskId;
    // A copy, since `segment` points into its list and is still read after host calls that can
    // change the book.
    const DownloadTaskState current = m_host.book().tasks()[*index];
    const auto segment = std::find_if(current.segments->cbegin(), current.segments->cend(),
                                      [&](const DownloadSegment &s) { return s.index == parsed->index; });
    // Several segments of a task are often refused together. The first one plans the restart; the
    // others stop here, so one refusal uses up one round and not one per connection.
    if (segment == current.segments->cend() || m_httpRetryPending.contains(id)) {
        m_host.pump();
        return;
    }
    const qint64 received = m_host.liveReceived(key, segment->received);
    const int status = response.status;

    const QDateTime at = m_context.now();
    const auto active = m_host.activeDownload(id);
    const QByteArray cookie = request.value("Cookie").value_or(QByteArray());
    qint64 cookieCount = 0;
    // Empty parts are skipped: "a=1; b=2;" splits into three parts and counts as two cookies.
    for (const QByteArray &part : cookie.split(';')) {
        if (!part.trimmed().isEmpty())
            ++cookieCount;
    }
    const QString origin = responseSourceSummary(response);
    const qint64 accepted = m_host.acceptedSegmentCount(id);
    const bool multi = current.segments->size() > 1;
    const qint64 round = m_httpRetryAttempts.value(id) + 1;
    const qint64 total = m_httpRetryTotalAttempts.value(id) + 1;
    const std::optional<QUrl> answeredBy = response.url.isEmpty() ? std::nullopt : std::optional<QUrl>(response.url);

    double cooldown = 0;
    // A 403 counts against the host only if the segment has no bytes yet. The host that answered
    // is preferred to the one in the task's address, since a redirect may have led elsewhere.
    if (status == 403 && received == 0) {
        std::optional<QString> host = TransferFailureLogger::host(answeredBy);
        if (!host && active)
            host = TransferFailureLogger::host(active->url);
        if (host) {
            if (const auto remaining = m_host.recordCDN403(*host, id))
                cooldown = *remaining;
        }
    }
    // These statuses put the address itself in doubt, so the cached one is dropped and the restart
    // does not simply use it again.
    if (status == 401 || status == 403 || status == 410) {
        m_host.forgetCachedAddress(id);
        m_host.noteNeedsRecovery(id);
    }

    // A busy or failing edge answers one request so: that segment alone tries again.
    std::optional<qint64> segmentAttempts;
    if (isPassingStatus(status)) {
        const auto [retried, attempts]
            = retrySegment(key, QStringLiteral("http:") + QString::number(status),
                           platform::retryAfterSeconds(response.headers, at));
        if (retried) {
            m_host.pump();
            return;
        }
        // Set even when the count is 0: having a value at all is what sends the code below
        // straight to failure. A segment that used up its own tries does not get task-wide rounds
        // on top.
        segmentAttempts = attempts;
    }

    // With a limit of 5 rounds, the sixth refusal in a row fails the task. `round` and `total`
    // already include this refusal but are stored only if it leads to a restart, so the recorded
    // attempt counts the restarts made.
    if (segmentAttempts || round > m_defaults.httpRetryMaxAttempts || total > m_defaults.httpRetryMaxTotalAttempts) {
        PendingFailure failure;
        failure.phase = QStringLiteral("transfer");
        failure.code = status;
        failure.category = QStringLiteral("http");
        failure.attempt = segmentAttempts ? *segmentAttempts : m_httpRetryTotalAttempts.value(id);
        failure.endpoint = TransferFailureLogger::host(answeredBy);
        if (!failure.endpoint && active)
            failure.endpoint = TransferFailureLogger::host(active->url);
        failure.segIndex = segment->index;
        failure.segRange = DownloadCommon::rangeText(segment->start, segment->end);
        if (m_retryTraceTotals.contains(id))
            failure.retryCount = m_retryTraceTotals.value(id);
        if (!origin.isEmpty())
            failure.httpOrigin = origin;
        failure.httpBody = TransferFailureLogger::redact(response.body, kHTTPBodyLimit);
        if (m_redirectCounts.contains(id))
            failure.redirects = m_redirectCounts.value(id);
        failure.cookieCount = cookieCount;
        failure.cookieBytes = cookie.size();
        if (active) {
            // Two spans in milliseconds: the age of the address at the refusal, and the time left
            // until it expires, negative if it had already expired.
            failure.urlAgeMs = active->fetchedAt.msecsTo(at);
            if (active->expiresAt)
                failure.expiresInMs = at.msecsTo(*active->expiresAt);
        }
        if (const auto range = request.value("Range"))
            failure.requestRange = QString::fromLatin1(*range);
        failTransfer(id, failure,
                     UserText::of(QStringLiteral("下载被服务器拒绝（HTTP %lld），请刷新重试"),
                                                        qint64(status)));
        m_host.stopTransfers(id);
        m_host.pump();
        return;
    }

    m_httpRetryAttempts.insert(id, round);
    m_httpRetryTotalAttempts.insert(id, total);
    m_httpRetryPending.insert(id);
    appendRetryTrace(QStringLiteral("http:") + QString::number(status), id);
    m_host.stopTransfers(id);
    // Segments accepted earlier, or a second round of refusals, suggest that the server objects to
    // several connections at once. A 403 in the first round with nothing accepted keeps the plan,
    // as the address may be the cause.
    if (status == 403 && multi && (accepted > 0 || round > 1))
        fallBackToSingleStream(id);
    // The longer of the two waits applies: a backoff of 2 s with 30 s of cooldown left on the host
    // gives 30 s, so the restart does not run into the cooldown.
    double delay = backoffDelay(round);
    if (delay <= cooldown)
        delay = cooldown;
    DownloadCommon::engineLog().info(
        QStringLiteral("段响应 HTTP %ld，第%{public}ld轮/累计%{public}ld次，%{public}fs 后换址续传"), qint64(status),
        round, total, delay);
    restartAfterDelay(id, delay);
    m_host.pump();
}

// Replaces the plan by one segment and keeps the bytes received from offset 0 on. With 0-99
// holding 60 bytes and 100-199 holding 50, the new segment starts with 60 and the other 50 are
// fetched again, because one segment cannot describe a gap. A task with fewer than two segments is
// left as it is.
void DownloadFailures::fallBackToSingleStream(const QString &id)
{
    // Has to come before the task is read, or `kept` would miss bytes that have arrived but are
    // not yet in the book.
    m_host.foldLiveProgress();
    const auto current = m_host.book().task(id);
    if (!current || !current->segments || current->segments->size() < 2)
        return;
    m_host.useSingleStream(id);
    qint64 kept = 0;
    for (const DownloadSegment &segment : *current->segments) {
        if (segment.start == 0) {
            kept = segment.received;
            break;
        }
    }
    m_host.collapseToOneSegment(id, current->totalBytes, kept);
    appendRetryTrace(QStringLiteral("fallback:single"), id);
}

// Starts the file over as a single stream when the server does not honour ranges. It goes on
// without a delay, but each time uses up one of the reset attempts, so it cannot loop for ever.
void DownloadFailures::restartIgnoringRange(const QString &id)
{
    m_host.stopTransfers(id);
    m_host.useSingleStream(id);
    const auto current = m_host.book().task(id);
    if (!current)
        return;
    const auto [attempt, exhausted] = nextSegmentResetAttempt(id);
    Q_UNUSED(attempt);
    if (exhausted) {
        PendingFailure failure;
        failure.phase = QStringLiteral("transfer");
        failure.category = QStringLiteral("http");
        failure.attempt = m_segmentResetMaxAttempts;
        failTransfer(id, failure, UserText::of(QStringLiteral("下载分段反复被服务器拒绝，请重试")));
        m_host.pump();
        return;
    }
    // The bytes already written from offset 0 on stay (the stop folded them into the task):
    // the single stream asks for the rest, and a server that ignores ranges answers that with
    // the whole file again, which is then written from the start.
    qint64 kept = 0;
    for (const DownloadSegment &segment : current->segments.value_or(QList<DownloadSegment>())) {
        if (segment.start == 0) {
            kept = segment.received;
            break;
        }
    }
    m_host.restartWholeFile(id, current->totalBytes, kept);
    m_host.resetTracking(id, true);
    m_host.pump();
}

// Status 416 means that the requested range does not fit the server's file, so the partial file
// and the plan are both given up and the task starts from nothing after a pause.
void DownloadFailures::handleRangeNotSatisfiable(const QString &id, const QString &partialPath)
{
    if (m_httpRetryPending.contains(id))
        return;
    m_host.forgetCachedAddress(id);
    // The transfers stop before the partial file is removed, so no writer still holds the file or
    // goes on writing to it.
    m_host.stopTransfers(id);
    m_host.resetPartSync(id);
    if (const auto task = m_host.book().task(id))
        DownloadPartialFiles::removeOwn(partialPath, task->partialFileId);
    const auto [attempt, exhausted] = nextSegmentResetAttempt(id);
    if (exhausted) {
        PendingFailure failure;
        failure.phase = QStringLiteral("transfer");
        failure.code = 416;
        failure.category = QStringLiteral("http");
        failure.attempt = m_segmentResetMaxAttempts;
        failTransfer(id, failure, UserText::of(QStringLiteral("下载断点反复失效，请重试")));
        m_host.pump();
        return;
    }
    appendRetryTrace(QStringLiteral("reset:416"), id);
    // The plan and the stored segments go together with the file: segments left behind would claim
    // bytes that no longer exist on disk.
    m_host.forgetPlan(id);
    m_host.clearSegments(id);
    m_host.resetTracking(id, true);
    // Read again after the host calls above, since a task that is no longer running must not get a
    // restart.
    const auto current = m_host.book().task(id);
    if (!current || current->status != Status::running || m_httpRetryPending.contains(id)) {
        m_host.pump();
        return;
    }
    m_httpRetryPending.insert(id);
    // The wait grows by equal steps instead of doubling: with a base of 2 s the resets wait 2, 4
    // and 6 s.
    restartAfterDelay(id, double(attempt) * m_defaults.segmentResetBaseDelay);
}

// Returns true when a restart is planned, be it by this call or an earlier one, and false when the
// rounds are used up and the caller must fail the task. It shares its counters with the refused
// HTTP requests, so a mix of both cannot exceed the limits. It leaves pump() to the caller.
bool DownloadFailures::retryAfterTLSReset(const QString &id)
{
    if (m_httpRetryPending.contains(id))
        return true;
    const qint64 round = m_httpRetryAttempts.value(id) + 1;
    const qint64 total = m_httpRetryTotalAttempts.value(id) + 1;
    if (round > m_defaults.httpRetryMaxAttempts || total > m_defaults.httpRetryMaxTotalAttempts)
        return false;
    m_httpRetryAttempts.insert(id, round);
    m_httpRetryTotalAttempts.insert(id, total);
    m_httpRetryPending.insert(id);
    appendRetryTrace(QStringLiteral("tls:reset"), id);
    m_host.forgetCachedAddress(id);
    m_host.noteNeedsRecovery(id);
    m_host.stopTransfers(id);
    const double delay = backoffDelay(round);
    DownloadCommon::engineLog().info(
        QStringLiteral("TLS 握手被重置，第%{public}ld轮/累计%{public}ld次，%{public}fs 后换址续传"), round, total,
        delay);
    restartAfterDelay(id, delay);
    return true;
}

// Handles a request that broke without a usable answer. A TLS reset restarts the task with a new
// address, a passing connection fault retries the one segment, and whatever is left over fails the
// task.
void DownloadFailures::handleTransportFailure(const QString &key, const std::exception_ptr &error)
{
    const auto parsed = DownloadCommon::parseSegmentKey(key);
    const QString id = parsed->taskId;
    const auto current = m_host.book().task(id);
    if (!current || current->status != Status::running) {
        m_host.pump();
        return;
    }
    bool handled = false;
    withException(error, [&](const std::exception &e) {
        // With its rounds used up, a TLS reset falls through to the failure below; the next check
        // excludes it, so it does not get the segment's tries as well.
        if (TransferFailureLogger::isTLSReset(e) && retryAfterTLSReset(id)) {
            handled = true;
            return;
        }
        std::optional<qint64> segmentAttempts;
        if (!TransferFailureLogger::isTLSReset(e) && isPassingConnectionFault(e)) {
            // The cast holds because isPassingConnectionFault() returns true only for a
            // NetworkError.
            const auto code = static_cast<const platform::NetworkError &>(e).code();
            const auto [retried, attempts] = retrySegment(key, QStringLiteral("conn:") + QString::number(code), {});
            if (retried) {
                handled = true;
                return;
            }
            segmentAttempts = attempts;
        }
        PendingFailure failure = classifiedFailure(id, QStringLiteral("transfer"), e);
        // Stays empty when the fault was not of the kind that a segment retries.
        failure.attempt = segmentAttempts;
        if (const auto active = m_host.activeDownload(id))
            failure.endpoint = TransferFailureLogger::host(active->url);
        failure.segIndex = parsed->index;
        if (current->segments) {
            for (const DownloadSegment &segment : *current->segments) {
                if (segment.index == parsed->index) {
                    failure.segRange = DownloadCommon::rangeText(segment.start, segment.end);
                    break;
                }
            }
        }
        if (m_retryTraceTotals.contains(id))
            failure.retryCount = m_retryTraceTotals.value(id);
        if (m_redirectCounts.contains(id))
            failure.redirects = m_redirectCounts.value(id);
        // Stored before the host fails the task, as in failTransfer(); here the host receives the
        // exception itself instead of a finished message.
        m_pendingFailure.insert(id, failure);
        m_host.failTaskWithConnectionError(id, e);
        m_host.stopTransfers(id);
    });
    // Reached on each path through the lambda, because its returns leave only the lambda; a
    // planned retry frees a connection just as a failure does.
    m_host.pump();
}

} // namespace czk
