#pragma once

#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/download/DownloadActiveAddress.h"
#include "CoreZarnKit/download/DownloadBlockPlanner.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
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

#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>

namespace czk {

class DownloadEngine;
struct DownloadTaskState;

// The download engine's segment transfers over its DownloadSession (libcurl on a transfer
// thread): the address each running task transfers from and its refresh before expiry, the
// queue of segment requests within a per-task connection limit and an engine-wide budget,
// the block plan and the tail rescue of slow blocks, the responses (ranges checked, bytes
// written straight into the partial file), the live byte counts folded into the task list,
// the end of each request and the check that a task's file is complete. Main thread; the
// session calls in on it.
class DownloadSegmentTransfers {
public:
    // One segment request waiting for a connection.
    struct PendingSegmentStart {
        QString taskId;
        DownloadSegment segment;
        QUrl url;
        std::map<QString, QString> cookies;
        bool operator==(const PendingSegmentStart &) const = default;
    };

    DownloadSegmentTransfers(DownloadEngine &engine, const DownloadEngineDefaults &defaults);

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
    // The first requests of a planned task and the refresh of its address.
    void launchSegments(const QString &id, const DownloadActiveAddress &active,
                        const QList<DownloadSegment> &unfinished);
    // No request of the plan's earlier run has been accepted yet.
    void resetAcceptedSegments(const QString &id) { m_httpAcceptedSegments.insert(id, {}); }
    qint64 acceptedSegmentCount(const QString &id) const { return m_httpAcceptedSegments.value(id).size(); }
    // Starts queued segment requests within the connection budget.
    void drainPendingSegmentStarts();
    // Ends every request, queued start, writer and address refresh of a task; its status stays.
    void stopTransfers(const QString &id);
    void dropSegmentStarts(const QString &taskId);
    // A request ended: its writer, key, timing, hold and rate go.
    void endSegmentRequest(const QString &key);
    // Asks for a segment again from its bytes, over the task's current address, after its own
    // connection failed (DownloadFailures::retrySegment): when the task still runs and the
    // segment still lacks bytes and has no request.
    void retrySegmentRequest(const QString &key);
    // Writes the live byte counts of running segments into the task list.
    void foldLiveProgress();
    // Once a second (the speed tick): the bytes each answered request and each task have had
    // since the last look. A request that had less than an eighth of an even share of its
    // file's running rate over the last kStallLooks looks is stalled: it is stopped and its
    // rest is asked for again over a new connection (a segment retry), long before the
    // session's idle time-out would end it. A file that never moved is left to that time-out.
    void checkSegmentFlows();
    static constexpr qsizetype kStallLooks = 3;
    // The live count of a segment's request, else `fallback`.
    qint64 liveReceived(const QString &key, qint64 fallback) const { return m_liveReceived.value(key, fallback); }
    // Drops the live counts of the task's requests, or of one request.
    void dropLiveCounts(const QString &id);
    void forgetLiveCount(const QString &key) { m_liveReceived.remove(key); }
    // The task goes on over one request at a time (its tail splits start over).
    void useSingleStream(const QString &id);
    // Forgets the task's tail splits, single-stream fall-back and link limit.
    void forgetPlan(const QString &id);
    void forgetTailSplits(const QString &id) { m_salvageCounts.remove(id); }
    // Forgets which of the task's requests were expected and accepted since its last start.
    void forgetRetrySegments(const QString &id);
    void cancelAddressRefresh(const QString &id);
    // Forgets every task's transfer state (another user's queue); the session stays.
    void clear();

    // ---- queries

    QSet<qint64> activeSegments(const QString &taskId) const;
    qint64 activeRequestCount(const QString &taskId) const;
    qint64 currentUserBudget() const { return m_currentUserBudget; }
    std::optional<qint64> perLinkLimit(const QString &id) const;
    qint64 connections() const { return m_connections; }
    void setConnections(qint64 count) { m_connections = count; }
    qint64 connectionLimit(const QString &taskId) const;
    bool hasNoActiveRequest(const QString &taskId, const QSet<QString> &keys) const;
    bool allSegmentsComplete(const QList<DownloadSegment> &segments, const QString &taskId) const;
    // When the address is refreshed: a lead of a fifth of its life (1 s to the safety
    // margin) before its expiry, or the margin before the engine's age limit.
    std::optional<QDateTime> addressRefreshTime(const DownloadActiveAddress &active) const;
    // The keys of the running requests.
    QSet<QString> requestKeys() const { return QSet<QString>(m_segTasks.keyBegin(), m_segTasks.keyEnd()); }
    const QHash<QString, std::shared_ptr<DownloadSegmentRequest>> &requests() const { return m_segTasks; }

    static void preallocatePartFile(const QString &destinationPath, qint64 size);
    static bool segmentsCoverFile(const QList<DownloadSegment> &segments, qint64 totalBytes);
    static bool isDiskFull(const std::exception &error);

private:
    friend struct DownloadEngineProbe;

    // The task's segment of that index, if it has one.
    static const DownloadSegment *findSegment(const DownloadTaskState &task, qint64 index);

    qint64 inFlightRequestCount(const QString &taskId) const;
    qint64 segmentLoad(const QString &taskId) const;
    QSet<qint64> scheduledSegmentIndexes(const QString &taskId) const;
    void queueSegmentStarts(const QString &taskId, const QList<DownloadSegment> &segments, const QUrl &url,
                            const std::map<QString, QString> &cookies);
    void fillConnections(const QString &taskId);
    // Cuts a running block for a free connection: the largest rest (the block planner's tail
    // split), else the rest of the block that ends last (slowSegmentTakeOver). The cut is saved
    // at once.
    bool rescueTail(const QString &taskId);
    // The running block that would end last at its own rate, when that is seconds away: cut
    // where it and a new connection at the file's rate per request end together (at its
    // position when it has stalled, so the new one takes all its rest).
    std::optional<DownloadBlockPlanner::Split>
    slowSegmentTakeOver(const QString &taskId, const QList<DownloadBlockPlanner::Candidate> &candidates) const;
    void scheduleAddressRefresh(const QString &taskId, const std::optional<DownloadActiveAddress> &active);
    void refreshAddressNow(const QString &taskId, const DownloadActiveAddress &expected);
    URLRequest redirectedRequest(const QString &key, const URLRequest &current, const QUrl &location);
    bool isObsoleteSegmentStart(const PendingSegmentStart &start);
    void pruneSegmentStarts();
    void startSegmentRequest(const QString &taskId, qint64 index, qint64 start, qint64 end, qint64 received,
                             const QUrl &url, const std::map<QString, QString> &cookies);
    std::shared_ptr<DownloadPartWriter> openWriter(const QString &key, const QString &path, bool truncate);
    std::optional<DownloadSession::Acceptance> acceptSegmentResponse(const QString &key,
                                                                     const DownloadSession::Response &response);
    void noteSegmentAccepted(const QString &id, qint64 index);
    void setSegmentReceived(const QString &id, qint64 index, qint64 received);
    void receiveSegmentData(const QString &key, qint64 written, std::optional<int> writeError);
    // A partial file that cannot be opened or written fails the task (the segment's details
    // for a failed write).
    void failWrite(const QString &id, const std::exception &error, const std::optional<DownloadSegment> &segment);
    void closeWriter(const QString &key);
    bool isSegmentComplete(const QString &id, qint64 index);
    void segmentDidComplete(const QString &key, std::exception_ptr error);
    void checkTaskFinished(const QString &id);
    static QCoro::Task<void> foldProgressLater(QPointer<DownloadEngine> self, std::shared_ptr<platform::Clock> clock,
                                               platform::CancelToken lifetime);
    static QCoro::Task<void> refreshAfter(QPointer<DownloadEngine> self, QString taskId, DownloadActiveAddress expected,
                                          double delay, std::shared_ptr<platform::Clock> clock,
                                          platform::CancelToken token);

    DownloadEngine &m_engine;
    qint64 m_connections = 4;
    qint64 m_defaultUserBudget = 8;
    qint64 m_currentUserBudget = 8;
    QHash<QString, DownloadActiveAddress> m_downloadURLs;
    QHash<QString, platform::CancelToken> m_proactiveRefreshTasks;
    QHash<QString, QSet<qint64>> m_httpExpectedSegments;
    QHash<QString, QSet<qint64>> m_httpAcceptedSegments;
    QHash<QString, std::shared_ptr<DownloadSegmentRequest>> m_segTasks;
    QList<PendingSegmentStart> m_pendingSegmentStarts;
    QSet<QString> m_pendingSegmentKeys;
    QSet<QString> m_closingSegmentKeys;
    QHash<QString, std::shared_ptr<DownloadPartWriter>> m_writers;
    QHash<QString, qint64> m_perLinkLimits;
    QHash<QString, std::map<qint64, qint64>> m_salvageCounts;
    QSet<QString> m_singleStreamTasks;
    QHash<QString, QDateTime> m_segmentRequestStartedAt;
    QHash<QString, double> m_responseLatency;
    QHash<QString, qint64> m_liveReceived;
    // By request key: its count at the last look (-1 before the first) and its bytes per look.
    struct SegmentFlow {
        qint64 seen = -1;
        std::deque<qint64> recent;
    };
    QHash<QString, SegmentFlow> m_segmentFlows;
    // Requests whose block was cut while they ran.
    QSet<QString> m_shortenedRequests;
    // By task: its bytes since the last look, and its bytes per request and look (smoothed
    // over the looks it moved).
    QHash<QString, qint64> m_taskFlowBytes;
    QHash<QString, qint64> m_fileFlowRates;
    bool m_progressFlushScheduled = false;
    // Last: its thread stops (and no delegate call comes) before anything above goes.
    std::unique_ptr<DownloadSession> m_session;
};

} // namespace czk
