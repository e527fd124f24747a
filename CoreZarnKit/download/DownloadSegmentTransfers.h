#pragma once

#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/support/UserText.h"
#include "CoreZarnKit/download/DownloadActiveAddress.h"
#include "CoreZarnKit/download/DownloadBlockPlanner.h"
#include "CoreZarnKit/download/DownloadConnectionLimits.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadFailures.h"
#include "CoreZarnKit/download/DownloadPartContext.h"
#include "CoreZarnKit/download/DownloadPartWriters.h"
#include "CoreZarnKit/download/DownloadSegment.h"
#include "CoreZarnKit/download/DownloadSegmentRequest.h"
#include "CoreZarnKit/download/DownloadSession.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace czk {

class DownloadPartWriter;
class DownloadService;
class DownloadTaskBook;
class TransferRateGate;
struct DownloadTaskState;

// The download engine's segment transfers over its DownloadSession (libcurl on a transfer
// thread): the address each running task transfers from, the queue of segment requests within
// a per-task connection limit and an engine-wide budget, the block plan, the responses (ranges
// checked, bytes written straight into the partial file and counted live), the end of each
// request and the check that a task's file is complete. The live counts, the flows and the
// tail rescue are parts of their own. Main thread; the session calls in on it.
class DownloadSegmentTransfers {
public:
    using PendingFailure = DownloadFailures::PendingFailure;

    // What the transfers read and change elsewhere in the engine: the task list and its save,
    // the failures (how a failed request is met), the speed limit, the speeds, the addresses'
    // renewal and waiting tasks, the CDN circuits, the segment flows and the completion.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const DownloadTaskBook &book() const = 0;
        virtual void appendSegment(const QString &id, const DownloadSegment &segment) = 0;
        virtual void changeTask(qsizetype index, const std::function<void(DownloadTaskState &)> &change) = 0;
        virtual void setSegments(const QString &id, const std::optional<QList<DownloadSegment>> &segments) = 0;
        virtual void setFinalSize(const QString &id, qint64 size) = 0;
        virtual void adoptContentLength(const QString &id, qint64 totalBytes, qint64 segmentIndex) = 0;
        virtual void schedulePersist() = 0;
        virtual void persistNow() = 0;
        virtual void resetPartSync(const QString &id) = 0;
        // Bytes of the task written through the writer (synced before a save records them).
        virtual void notePartWrite(const QString &id, const std::shared_ptr<DownloadPartWriter> &writer) = 0;
        // The session cookies and headers of a request to the address.
        virtual void applyHeaders(URLRequest &request, const std::map<QString, QString> &cookies) = 0;
        virtual bool isTerminating() const = 0;
        virtual void pump() = 0;
        virtual void announceSpeeds() = 0;
        virtual void beginCompletion(const QString &id) = 0;

        virtual bool isRetryPending(const QString &id) const = 0;
        virtual std::pair<bool, qint64> retrySegment(const QString &key, const QString &traceEntry,
                                                     std::optional<double> retryAfter, bool servedAround)
            = 0;
        virtual std::optional<QString> takeUpWaitingSegment(const QString &id) = 0;
        virtual QStringList segmentRetriesDue(const QString &id) const = 0;
        virtual bool hasSegmentRetryDue(const QString &id) const = 0;
        virtual void dropSegmentRetry(const QString &key) = 0;
        virtual void cancelSegmentRetries(const QString &id) = 0;
        virtual void noteRangeFinished(const QString &id) = 0;
        virtual void noteRedirect(const QString &id) = 0;
        // Every planned block of the task has been answered since its launch.
        virtual void noteSegmentAccepted(const QString &id) = 0;
        virtual void failTransfer(const QString &id, const PendingFailure &failure, const UserText &message) = 0;
        virtual void handleSegmentHTTPFailure(const QString &key, const platform::HttpResponse &response,
                                              const URLRequest &request)
            = 0;
        virtual void handleTransportFailure(const QString &key, const std::exception_ptr &error) = 0;
        virtual void handleRangeNotSatisfiable(const QString &id, const QString &partialPath) = 0;
        virtual void restartIgnoringRange(const QString &id) = 0;
        // What stands at the task's partial file name is not its own: the task starts over in
        // a file of its own, and that is left as it is.
        virtual void startOverInOwnFile(const QString &id) = 0;

        virtual bool isSpeedLimited() const = 0;
        virtual bool isHoldingBack() const = 0;
        // The speed limit's gate, which the session asks before it writes any byte.
        virtual std::shared_ptr<TransferRateGate> rateGate() const = 0;
        // Bytes the gate let through were written.
        virtual void throttle(qint64 bytes) = 0;
        // The gate refused the request's next bytes: the session holds it until it is resumed.
        virtual void noteHeldBySpeedLimit(const QString &key) = 0;
        // A request that ended is no longer held back by the speed limit.
        virtual void forgetHeldRequest(const QString &key) = 0;
        virtual qint64 rate(const QString &key) const = 0;
        virtual bool dropRate(const QString &key) = 0;
        virtual void addBytes(const QString &id, const std::optional<QString> &groupId, qint64 bytes) = 0;
        virtual void resetTracking(const QString &id, bool dropBaseline) = 0;

        virtual const QSet<QString> &pendingAddressIds() const = 0;
        virtual bool anyCircuitOpen() const = 0;
        virtual void resetCDNCircuit(const QString &host) = 0;
        virtual void scheduleAddressRefresh(const QString &id, const std::optional<DownloadActiveAddress> &active) = 0;
        virtual void cancelAddressRefresh(const QString &id) = 0;

        virtual void noteFlowBytes(const QString &taskId, qint64 bytes) = 0;
        virtual void forgetRequestFlow(const QString &key) = 0;
        virtual void forgetTaskFlows(const QString &taskId) = 0;

        // The live byte counts (DownloadLiveCounts).
        virtual qint64 liveReceived(const QString &key, qint64 fallback) const = 0;
        // Any segment of the task holds bytes (counted live or stored).
        virtual bool hasWrittenBytes(const QString &id) const = 0;
        virtual void noteLiveReceived(const QString &key, qint64 received) = 0;
        virtual void setSegmentReceived(const QString &id, qint64 index, qint64 received) = 0;
        virtual void forgetLiveCounts(const QString &id) = 0;
        virtual void foldLiveProgress() = 0;
        virtual bool isSegmentComplete(const QString &id, qint64 index) const = 0;
        virtual bool allSegmentsComplete(const QList<DownloadSegment> &segments, const QString &taskId) const = 0;
        // The tail rescue (DownloadTailRescue).
        virtual bool rescueTail(const QString &taskId) = 0;
        virtual bool isSingleStream(const QString &id) const = 0;
    };

    // One segment request waiting for a connection.
    struct PendingSegmentStart {
        QString taskId;
        DownloadSegment segment;
        QUrl url;
        std::map<QString, QString> cookies;
        bool operator==(const PendingSegmentStart &) const = default;
    };

    DownloadSegmentTransfers(Host &host, const DownloadPartContext &context, const DownloadEngineDefaults &defaults);

    // ---- the session

    void createSession(const DownloadSession::Options &options);
    // Replaces the session (time-outs; only while no request runs).
    void setSessionOptions(const DownloadSession::Options &options) { createSession(options); }
    DownloadSession &session() { return *m_session; }
    bool hasSession() const { return m_session != nullptr; }

    // ---- a task's transfer

    // The address a prepared task transfers from, with the connection limits of its link.
    void adoptAddress(const QString &id, const DownloadActiveAddress &active, qint64 perUser, qint64 perLink);
    std::optional<DownloadActiveAddress> activeDownload(const QString &id) const;
    void forgetAddress(const QString &id) { m_downloadURLs.remove(id); }
    // The first requests of a planned task and the renewal of its address.
    void launchSegments(const QString &id, const DownloadActiveAddress &active,
                        const QList<DownloadSegment> &unfinished);
    // No request of the plan's earlier run has been accepted yet.
    void resetAcceptedSegments(const QString &id) { m_httpAcceptedSegments.insert(id, {}); }
    qint64 acceptedSegmentCount(const QString &id) const { return m_httpAcceptedSegments.value(id).size(); }
    // Starts queued segment requests within the connection budget.
    void drainPendingSegmentStarts();
    // Free connections of the task (within its limit) look for work.
    void fillFreeConnections(const QString &taskId);
    // Ends a request whose flow stalled: its writer, hold and rate go.
    void stopStalledRequest(const QString &key);
    // Cancels a running request (its end still comes, as cancelled).
    void closeRequest(const QString &key);
    // The running request writes nothing at or past `limit` and stops there (its block was cut).
    void shortenRequest(const QString &key, qint64 limit);
    void queueSegmentStarts(const QString &taskId, const QList<DownloadSegment> &segments, const QUrl &url,
                            const std::map<QString, QString> &cookies);
    // Ends every request, queued start, writer and address renewal of a task; its status stays.
    void stopTransfers(const QString &id);
    void dropSegmentStarts(const QString &taskId);
    // A request ended: its writer, key, timing, hold and rate go.
    void endSegmentRequest(const QString &key);
    // Asks for a segment again from its bytes, over the task's current address, after its own
    // connection failed (DownloadFailures::retrySegment): when the task still runs and the
    // segment still lacks bytes and has no request.
    void retrySegmentRequest(const QString &key);
    // Forgets which of the task's requests were expected and accepted since its last start.
    void forgetRetrySegments(const QString &id);
    // Forgets every task's transfer state (another user's queue); the session stays.
    void clear();
    // Fails each running task whose partial file is gone (deleted, or its folder with it) while
    // its requests write into it, instead of letting them fill a file no one will see.
    void failLostPartialFiles();

    // ---- queries

    QSet<qint64> activeSegments(const QString &taskId) const;
    qint64 activeRequestCount(const QString &taskId) const;
    DownloadConnectionLimits &limits() { return m_limits; }
    const DownloadConnectionLimits &limits() const { return m_limits; }
    qint64 connectionLimit(const QString &taskId) const { return m_limits.forTask(taskId); }
    bool hasNoActiveRequest(const QString &taskId, const QSet<QString> &keys) const;
    // The task's smoothed seconds from a request to its response.
    double responseLatency(const QString &id) const { return m_responseLatency.value(id, 0); }
    // The request has had its response.
    bool isAnswered(const QString &key) const { return !m_segmentRequestStartedAt.contains(key); }
    // While requests of the task are under way: when its last byte arrived, or when its
    // requests went out if none has since; nothing while none is under way.
    std::optional<QDateTime> lastArrival(const QString &taskId) const;
    // The keys of the running requests.
    QSet<QString> requestKeys() const { return QSet<QString>(m_segTasks.keyBegin(), m_segTasks.keyEnd()); }
    const QHash<QString, std::shared_ptr<DownloadSegmentRequest>> &requests() const { return m_segTasks; }

private:
    friend struct DownloadEngineProbe;

    qint64 inFlightRequestCount(const QString &taskId) const;
    qint64 segmentLoad(const QString &taskId) const;
    QSet<qint64> scheduledSegmentIndexes(const QString &taskId) const;
    void fillConnections(const QString &taskId);
    URLRequest redirectedRequest(const QString &key, const URLRequest &current, const QUrl &location);
    bool isObsoleteSegmentStart(const PendingSegmentStart &start);
    void pruneSegmentStarts();
    void startSegmentRequest(const QString &taskId, qint64 index, qint64 start, qint64 end, qint64 received,
                             const QUrl &url, const std::map<QString, QString> &cookies);
    std::optional<DownloadSession::Acceptance> acceptSegmentResponse(const QString &key,
                                                                     const DownloadSession::Response &response);
    void noteSegmentAccepted(const QString &id, qint64 index);
    void receiveSegmentData(const QString &key, qint64 written, std::optional<int> writeError);
    // A partial file that cannot be opened or written fails the task (the segment's details
    // for a failed write).
    void failWrite(const QString &id, const std::exception &error, const std::optional<DownloadSegment> &segment);
    void closeWriter(const QString &key);
    void segmentDidComplete(const QString &key, std::exception_ptr error);
    void checkTaskFinished(const QString &id);
    // A segment's answers kept ending short until its tries were used up: the task fails as one
    // whose bytes are missing (category "save", the segment and its tries) and its requests stop.
    void failShortSegment(const QString &id, const DownloadSegment &segment, qint64 attempts);

    Host &m_host;
    DownloadPartContext m_context;
    DownloadConnectionLimits m_limits;
    QHash<QString, DownloadActiveAddress> m_downloadURLs;
    QHash<QString, QSet<qint64>> m_httpExpectedSegments;
    QHash<QString, QSet<qint64>> m_httpAcceptedSegments;
    QHash<QString, std::shared_ptr<DownloadSegmentRequest>> m_segTasks;
    QList<PendingSegmentStart> m_pendingSegmentStarts;
    QSet<QString> m_pendingSegmentKeys;
    QSet<QString> m_closingSegmentKeys;
    DownloadPartWriters m_writers;
    QHash<QString, QDateTime> m_segmentRequestStartedAt;
    QHash<QString, double> m_responseLatency;
    // Requests whose block was cut while they ran.
    QSet<QString> m_shortenedRequests;
    // By task: when its last byte arrived, or its first request of a run went out.
    QHash<QString, QDateTime> m_lastArrival;
    // Last: its thread stops (and no delegate call comes) before anything above goes.
    std::unique_ptr<DownloadSession> m_session;
};

} // namespace czk
