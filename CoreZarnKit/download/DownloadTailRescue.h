#pragma once

#include "CoreZarnKit/download/DownloadActiveAddress.h"
#include "CoreZarnKit/download/DownloadBlockPlanner.h"
#include "CoreZarnKit/download/DownloadSegment.h"
#include "CoreZarnKit/download/DownloadSegmentRequest.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>

namespace czk {

class DownloadTaskBook;

// The rescue of a download's tail: a connection that comes free with nothing left to plan cuts
// a running block, the largest rest (the block planner's tail split) or else the rest of the
// block that would end last (the segment flows' takeover), and the new block goes on over it.
// A task that fell back to one request at a time is never cut, nor any while the speed limit sets
// the pace (a connection added then cannot move the file faster, and the bytes the cut request
// already holds past the cut are fetched again). Main thread.
class DownloadTailRescue {
public:
    // The running requests a cut reads and changes.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const DownloadTaskBook &book() const = 0;
        virtual std::optional<DownloadActiveAddress> activeDownload(const QString &id) const = 0;
        virtual const QHash<QString, std::shared_ptr<DownloadSegmentRequest>> &requests() const = 0;
        virtual bool isAnswered(const QString &key) const = 0;
        virtual qint64 liveReceived(const QString &key, qint64 fallback) const = 0;
        virtual bool isSegmentComplete(const QString &id, qint64 index) const = 0;
        virtual qint64 rate(const QString &key) const = 0;
        // The task's smoothed seconds from a request to its response.
        virtual double responseLatency(const QString &id) const = 0;
        // DownloadSegmentFlows::slowSegmentTakeOver.
        virtual std::optional<DownloadBlockPlanner::Split>
        slowSegmentTakeOver(const QString &taskId, const QList<DownloadBlockPlanner::Candidate> &candidates,
                            const std::map<qint64, qint64> &salvage) const
            = 0;
        virtual void setSegments(const QString &id, const std::optional<QList<DownloadSegment>> &segments) = 0;
        virtual void persistNow() = 0;
        // The running request writes nothing at or past `limit` and stops there.
        virtual void shortenRequest(const QString &key, qint64 limit) = 0;
        // Cancels the running request (its end still comes).
        virtual void closeRequest(const QString &key) = 0;
        virtual void queueSegmentStarts(const QString &taskId, const QList<DownloadSegment> &segments, const QUrl &url,
                                        const std::map<QString, QString> &cookies)
            = 0;
        // DownloadRateLimit::binds.
        virtual bool speedLimitBinds() const = 0;
    };

    explicit DownloadTailRescue(Host &host) : m_host(host) {}

    // Cuts a running block of the task for a free connection; the cut is saved at once.
    bool rescueTail(const QString &taskId);
    // The task goes on over one request at a time (its tail splits start over).
    void useSingleStream(const QString &id);
    bool isSingleStream(const QString &id) const { return m_singleStreamTasks.contains(id); }
    void forgetTailSplits(const QString &id) { m_salvageCounts.remove(id); }
    // Forgets the task's tail splits and single-stream fall-back.
    void forgetTask(const QString &id);
    void clear();

private:
    Host &m_host;
    QHash<QString, std::map<qint64, qint64>> m_salvageCounts;
    QSet<QString> m_singleStreamTasks;
};

} // namespace czk
