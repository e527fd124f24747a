#pragma once

#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/download/DownloadActiveAddress.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadPartContext.h"
#include "CoreZarnKit/support/UserText.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/net/HttpExchange.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace czk {

class DownloadTaskBook;
struct DownloadTaskState;

// The download engine's failures: the book of each task's current failure, retry trace, HTTP
// retry rounds, redirects, plan resets and lost connections, and how failed segment requests
// are met: error statuses with back-off rounds, a fresh address and the single-stream
// fall-back; servers that ignore the range; refused ranges; TLS resets; other transport
// failures. Main thread; the back-offs run on the engine's clock and end with the engine.
class DownloadFailures {
public:
    // Details of a task's current failure, written into its failure record when it fails.
    struct PendingFailure {
        std::optional<QString> phase;
        std::optional<qint64> code;
        std::optional<QString> category;
        std::optional<qint64> attempt;
        std::optional<QString> underlying;
        std::optional<QString> endpoint;
        std::optional<qint64> segIndex;
        std::optional<QString> segRange;
        std::optional<qint64> retryCount;
        std::optional<QString> httpOrigin;
        std::optional<QString> httpBody;
        std::optional<qint64> redirects;
        std::optional<qint64> cookieCount;
        std::optional<qint64> cookieBytes;
        std::optional<qint64> urlAgeMs;
        std::optional<qint64> expiresInMs;
        std::optional<QString> requestRange;
        bool operator==(const PendingFailure &) const = default;
    };

    // What meeting a failure reads and changes elsewhere in the engine: the task list, the
    // addresses, the CDN circuits, the running check, the speeds and the task's transfers.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const DownloadTaskBook &book() const = 0;
        virtual void clearSegments(const QString &id) = 0;
        virtual void collapseToOneSegment(const QString &id, qint64 totalBytes, qint64 received) = 0;
        virtual void restartWholeFile(const QString &id, qint64 totalBytes, qint64 received) = 0;
        virtual void failTask(const QString &id, const UserText &message) = 0;
        virtual void failTaskWithConnectionError(const QString &id, const std::exception &error) = 0;
        virtual void resetPartSync(const QString &id) = 0;
        virtual void forgetCachedAddress(const QString &id) = 0;
        virtual void noteNeedsRecovery(const QString &id) = 0;
        // DownloadCDNCircuits::recordCDN403.
        virtual std::optional<double> recordCDN403(const QString &host, const QString &taskId) = 0;
        virtual void cancelCheck(const QString &id) = 0;
        virtual void resetTracking(const QString &id, bool dropBaseline) = 0;
        virtual std::optional<DownloadActiveAddress> activeDownload(const QString &id) const = 0;
        virtual qint64 acceptedSegmentCount(const QString &id) const = 0;
        virtual qint64 liveReceived(const QString &key, qint64 fallback) const = 0;
        virtual void foldLiveProgress() = 0;
        virtual void endSegmentRequest(const QString &key) = 0;
        virtual void retrySegmentRequest(const QString &key) = 0;
        virtual void stopTransfers(const QString &id) = 0;
        virtual void useSingleStream(const QString &id) = 0;
        virtual void forgetPlan(const QString &id) = 0;
        virtual void startTask(const DownloadTaskState &task) = 0;
        virtual void pump() = 0;
        virtual double randomUnit() const = 0;
        virtual void announceChange() = 0;
    };

    DownloadFailures(Host &host, const DownloadPartContext &context, const DownloadEngineDefaults &defaults);

    // ---- the book

    void appendRetryTrace(const QString &entry, const QString &id);
    QStringList retryTrace(const QString &id) const { return m_retryTrace.value(id); }
    std::optional<PendingFailure> pendingFailure(const QString &id) const;
    // The caller stores the failure before it fails the task.
    void setPendingFailure(const QString &id, const PendingFailure &failure) { m_pendingFailure.insert(id, failure); }
    // The failure, trace and trace total of a task that fails now, taken from the book.
    std::optional<PendingFailure> takePendingFailure(const QString &id);
    QStringList takeRetryTrace(const QString &id) { return m_retryTrace.take(id); }
    std::optional<qint64> takeRetryTraceTotal(const QString &id);
    // (attempt, exhausted) of the next reset of a task's segment plan.
    std::pair<qint64, bool> nextSegmentResetAttempt(const QString &id);
    // A request of the task was accepted: its HTTP retry rounds and plan resets start over.
    void noteSegmentAccepted(const QString &id);
    // A new address for the task: its redirects count from zero.
    void resetRedirects(const QString &id) { m_redirectCounts.insert(id, 0); }
    void noteRedirect(const QString &id) { m_redirectCounts[id] += 1; }
    // A restart of the task is due (its transfers start nothing until then).
    bool isRetryPending(const QString &id) const { return m_httpRetryPending.contains(id); }
    void setRetryPending(const QString &id) { m_httpRetryPending.insert(id); }
    // The tasks that failed for a lost network, for the resume after its recovery.
    const QSet<QString> &networkInterruptedIds() const { return m_networkInterruptedIds; }
    void forgetNetworkInterrupted(const QSet<QString> &ids) { m_networkInterruptedIds.subtract(ids); }
    QSet<QString> takeNetworkInterrupted() { return std::exchange(m_networkInterruptedIds, {}); }
    // Forgets the task's HTTP retry rounds, due restart and redirects, and with `includingTrace`
    // its trace.
    void clearRetryState(const QString &id, bool includingTrace);
    // Whether a finished file whose digest did not match may be fetched once more (once per
    // run of the task: a body changed on its way passes, a source that differs does not).
    bool takeIntegrityRefetch(const QString &id);
    // Forgets the task's plan resets.
    void forgetResets(const QString &id) { m_segmentResetAttempts.remove(id); }
    // Forgets everything (another user's queue); due restarts are cancelled.
    void clear();

    // ---- meeting failures

    // Starts the task again after the delay when it is still running then (a restart already
    // due for the task is replaced; the task's retry state goes with it).
    void restartAfterDelay(const QString &id, double delay);
    double backoffDelay(qint64 attempt) const;
    // The failure details of an error met in a phase: its classification and the errors
    // beneath it. A lost connection marks the task for the resume after network recovery.
    PendingFailure classifiedFailure(const QString &id, const QString &phase, const std::exception &error);
    // Fails a task with its failure details: a running integrity check no longer counts and
    // the speed baseline goes. Requests still running are the caller's to stop.
    void failTransfer(const QString &id, const PendingFailure &failure, const UserText &message);
    void handleSegmentHTTPFailure(const QString &key, const platform::HttpResponse &response,
                                  const URLRequest &request);
    void restartIgnoringRange(const QString &id);
    void handleRangeNotSatisfiable(const QString &id, const QString &partialPath);
    void handleTransportFailure(const QString &key, const std::exception_ptr &error);

    // ---- one segment's own faults

    // A fault of one segment's own connection (a reset, cut or stalled connection, an answer
    // short of its range, a 5xx, 429 or 416): that segment alone is asked for again from its
    // bytes on a new connection after a back-off (at least what Retry-After asks), while the
    // task's other requests go on. A segment gets httpRetryMaxAttempts tries in a row without
    // a new byte, and a task kSegmentRetryMaxTotal in all until it is resumed. Answers whether
    // the retry is set up and the tries the segment had used; when it is not, the caller fails
    // the task.
    // `servedAround`: the fault is a stall while the task's other requests were served (their
    // flow proves the server serves the file), so a free connection may take the segment up
    // at once, without waiting for another range to finish.
    std::pair<bool, qint64> retrySegment(const QString &key, const QString &traceEntry,
                                         std::optional<double> retryAfter, bool servedAround = false);
    // A segment of the task waits for its retry (the task is not finished meanwhile).
    bool hasSegmentRetryDue(const QString &id) const;
    // The keys of the task's segments that wait for their retry.
    QStringList segmentRetriesDue(const QString &id) const;
    // A segment whose rest went to another block needs its retry no more.
    void dropSegmentRetry(const QString &key);
    // A request of the task ended with its range whole.
    void noteRangeFinished(const QString &id) { m_rangesFinished[id] += 1; }
    // A connection of the task is free and nothing else is left to fetch: the segment waiting
    // out the back-off of its first fault (since its last new byte) is asked for at once in
    // place of its retry, once another request of the task has finished its range since that
    // fault, so that one refused or stalled request does not hold the file while the server
    // serves its other parts. Its key, or nothing when no segment waits so.
    std::optional<QString> takeUpWaitingSegment(const QString &id);
    // When the task's next put-off try is due (a segment's retry or the task's restart).
    std::optional<QDateTime> nextTryAt(const QString &id) const;
    // The task's due segment retries end (its requests stop or start over together).
    void cancelSegmentRetries(const QString &id);
    static constexpr qint64 kSegmentRetryMaxTotal = 32;

private:
    friend struct DownloadEngineProbe;

    void fallBackToSingleStream(const QString &id);
    bool retryAfterTLSReset(const QString &id);
    void forgetSegmentRetries(const QString &id);
    // Runs `then` after `delay` seconds of the engine's clock, unless the token is cancelled or
    // the engine has gone by then.
    static QCoro::Task<void> runWhenDue(QPointer<QObject> owner, double delay, std::shared_ptr<platform::Clock> clock,
                                        platform::CancelToken token, std::function<void()> then);

    Host &m_host;
    DownloadPartContext m_context;
    const DownloadEngineDefaults &m_defaults;
    double m_httpRetryJitterFraction = 0.25;
    qint64 m_segmentResetMaxAttempts = 3;

    QHash<QString, PendingFailure> m_pendingFailure;
    QHash<QString, QStringList> m_retryTrace;
    QHash<QString, qint64> m_retryTraceTotals;
    QHash<QString, qint64> m_httpRetryAttempts;
    QHash<QString, qint64> m_httpRetryTotalAttempts;
    QSet<QString> m_httpRetryPending;
    QHash<QString, platform::CancelToken> m_httpRetryTasks;
    QHash<QString, QDateTime> m_httpRetryDue;
    QHash<QString, qint64> m_redirectCounts;
    QHash<QString, qint64> m_segmentResetAttempts;
    QSet<QString> m_networkInterruptedIds;
    // By segment key: tries in a row and the segment's bytes at its last fault.
    struct SegmentRetry {
        qint64 attempts = 0;
        qint64 receivedAtFault = 0;
        // The task's finished ranges at the fault (-1: served around it).
        qint64 rangesFinishedAtFault = 0;
    };
    QHash<QString, qint64> m_rangesFinished;
    QHash<QString, SegmentRetry> m_segmentRetries;
    QHash<QString, qint64> m_segmentRetryTotals;
    QSet<QString> m_integrityRefetched;
    QHash<QString, platform::CancelToken> m_segmentRetryTimers;
    QHash<QString, QDateTime> m_segmentRetryDue;
};

} // namespace czk
