#pragma once

#include "CoreZarnKit/download/DownloadBlockPlanner.h"
#include "CoreZarnKit/download/DownloadSegmentRequest.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace czk {

class DownloadTaskBook;

// The flow of the download engine's segment requests, looked at once a second (the speed tick):
// the bytes each answered request and each task have had since the last look. A request that
// had less than an eighth of an even share of its file's running rate over the last
// kStallLooks looks is stalled: it is stopped and its rest is asked for again over a new
// connection (a segment retry), long before the session's idle time-out would end it. A file
// that never moved is left to that time-out. Only looks the requests were free to receive for
// are counted: during a look in which the speed limit held requests back, the limit, not the
// server, decided what each had, so every request's measurement starts over after it. The
// same rates tell which running block a free connection takes part of when the block planner
// has no tail to split. Main thread.
class DownloadSegmentFlows {
public:
    // The requests the flows look at and what they do with a stalled one.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const DownloadTaskBook &book() const = 0;
        virtual const QHash<QString, std::shared_ptr<DownloadSegmentRequest>> &requests() const = 0;
        // The request has had its response (its flow counts only from then).
        virtual bool isAnswered(const QString &key) const = 0;
        virtual qint64 liveReceived(const QString &key, qint64 fallback) const = 0;
        // Connections of the task that came free look for work.
        virtual void fillFreeConnections(const QString &taskId) = 0;
        // DownloadFailures::retrySegment.
        virtual std::pair<bool, qint64> retrySegment(const QString &key, const QString &traceEntry,
                                                     std::optional<double> retryAfter, bool servedAround)
            = 0;
        // Ends a stalled request (its retry is set up).
        virtual void stopStalledRequest(const QString &key) = 0;
        // The speed limit held requests back at some moment from `since` on.
        virtual bool heldBackSince(const QDateTime &since) const = 0;
        virtual QDateTime now() const = 0;
    };

    static constexpr qsizetype kStallLooks = 3;

    explicit DownloadSegmentFlows(Host &host) : m_host(host) {}

    // One look at every running request.
    void check();
    // Bytes a request of the task wrote since the last look.
    void noteBytes(const QString &taskId, qint64 bytes) { m_taskFlowBytes[taskId] += bytes; }
    // A request ended.
    void forgetRequest(const QString &key) { m_segmentFlows.remove(key); }
    // The task's requests stopped.
    void forgetTask(const QString &taskId);
    void clear();
    // The running block that would end last at its own rate, when that is seconds away: cut
    // where it and a new connection at the file's rate per request end together (at its
    // position when it has stalled, so the new one takes all its rest). `salvage`: the cuts
    // each block has had.
    std::optional<DownloadBlockPlanner::Split>
    slowSegmentTakeOver(const QString &taskId, const QList<DownloadBlockPlanner::Candidate> &candidates,
                        const std::map<qint64, qint64> &salvage) const;

private:
    Host &m_host;
    // By request key: its count at the last look (-1 before the first) and its bytes per look.
    struct SegmentFlow {
        qint64 seen = -1;
        std::deque<qint64> recent;
    };
    QHash<QString, SegmentFlow> m_segmentFlows;
    // By task: its bytes since the last look, and its bytes per request and look (smoothed
    // over the looks it moved).
    QHash<QString, qint64> m_taskFlowBytes;
    QHash<QString, qint64> m_fileFlowRates;
    std::optional<QDateTime> m_lastLook;
};

} // namespace czk
