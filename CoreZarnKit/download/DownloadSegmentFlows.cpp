#include "CoreZarnKit/download/DownloadSegmentFlows.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"

#include <QStringList>

#include <limits>
#include <numeric>

namespace czk {

namespace {

// A request below an eighth of an even share of its file's running rate is stalled, once that
// share over the looks is at least this many bytes (a file that hardly moves is not judged).
constexpr qint64 kStallShareDivisor = 8;
constexpr qint64 kStallMinShare = 64 * 1024;
// A free connection takes over part of the running block that ends last when that block would
// need this long for its rest at its own rate, and the part is at least this large.
constexpr double kTakeOverMinSeconds = 2;
constexpr qint64 kTakeOverMinBytes = 256 * 1024;

} // namespace

void DownloadSegmentFlows::check()
{
    const QDateTime now = m_host.now();
    const bool held = m_host.heldBackSince(m_lastLook.value_or(now));
    m_lastLook = now;
    const auto &requests = m_host.requests();
    // The file's bytes per request and look, from the last looks it moved (the file's running
    // rate outlives the requests that made it: the stalled one may be the last left).
    QHash<QString, qint64> requestsOf;
    for (auto it = requests.cbegin(); it != requests.cend(); ++it) {
        if (const auto parsed = DownloadCommon::parseSegmentKey(it.key()))
            requestsOf[parsed->taskId] += 1;
    }
    m_fileFlowRates.removeIf([&](const auto &entry) { return !requestsOf.contains(entry.key()); });
    for (auto it = requestsOf.cbegin(); it != requestsOf.cend(); ++it) {
        const qint64 bytes = m_taskFlowBytes.value(it.key());
        if (bytes <= 0)
            continue;
        const qint64 share = bytes / it.value();
        const auto old = m_fileFlowRates.constFind(it.key());
        m_fileFlowRates.insert(it.key(), old == m_fileFlowRates.constEnd() ? share : (*old + share) / 2);
    }
    m_taskFlowBytes.clear();
    m_segmentFlows.removeIf([&](const auto &entry) { return !requests.contains(entry.key()); });

    QStringList stalled;
    for (auto it = requests.cbegin(); it != requests.cend(); ++it) {
        const QString &key = it.key();
        const auto parsed = DownloadCommon::parseSegmentKey(key);
        const auto index = parsed ? m_host.book().indexOfTask(parsed->taskId) : std::nullopt;
        // Only answered requests: the session's own limits meet a server that never answers.
        if (!index || !m_host.isAnswered(key))
            continue;
        const DownloadSegment *segment = DownloadCommon::findSegment(m_host.book().tasks()[*index], parsed->index);
        if (!segment)
            continue;
        const qint64 count = m_host.liveReceived(key, segment->received);
        SegmentFlow &flow = m_segmentFlows[key];
        if (held) {
            flow.recent.clear();
            flow.seen = count;
            continue;
        }
        if (flow.seen >= 0) {
            flow.recent.push_back(count - flow.seen);
            if (qsizetype(flow.recent.size()) > kStallLooks)
                flow.recent.pop_front();
        }
        flow.seen = count;
        if (qsizetype(flow.recent.size()) < kStallLooks)
            continue;
        const qint64 share = m_fileFlowRates.value(parsed->taskId) * kStallLooks;
        const qint64 own = std::accumulate(flow.recent.cbegin(), flow.recent.cend(), qint64(0));
        if (share >= kStallMinShare && own * kStallShareDivisor < share)
            stalled << key;
    }
    // Connections that came free since the last event look again for work: a block whose own
    // rate is known only now may be helped.
    for (auto it = requestsOf.cbegin(); it != requestsOf.cend(); ++it)
        m_host.fillFreeConnections(it.key());
    for (const QString &key : std::as_const(stalled)) {
        // A free connection may have taken its rest over just now.
        if (!m_host.requests().contains(key))
            continue;
        const qint64 own = std::accumulate(m_segmentFlows[key].recent.cbegin(), m_segmentFlows[key].recent.cend(),
                                           qint64(0));
        // Its tries used up, the request is left to the session's idle time-out, whose text the
        // task then fails with.
        if (!m_host.retrySegment(key, QStringLiteral("stall"), {}, true).first)
            continue;
        DownloadCommon::engineLog().info(
            QStringLiteral("段 %{public}s 流速过低（%{public}lld 字节/%{public}ld 秒），换连接续传"), key, own,
            qint64(kStallLooks));
        m_segmentFlows.remove(key);
        m_host.stopStalledRequest(key);
    }
}

void DownloadSegmentFlows::forgetTask(const QString &taskId)
{
    m_segmentFlows.removeIf([&](const auto &entry) { return DownloadCommon::isSegmentKey(entry.key(), taskId); });
    m_fileFlowRates.remove(taskId);
    m_taskFlowBytes.remove(taskId);
}

void DownloadSegmentFlows::clear()
{
    m_segmentFlows.clear();
    m_fileFlowRates.clear();
    m_taskFlowBytes.clear();
}

std::optional<DownloadBlockPlanner::Split>
DownloadSegmentFlows::slowSegmentTakeOver(const QString &taskId,
                                          const QList<DownloadBlockPlanner::Candidate> &candidates,
                                          const std::map<qint64, qint64> &salvage) const
{
    // A new connection is taken to run at the file's rate per request; the block keeps what it
    // can fetch at its own rate by the time the new one has the rest (about half for a block
    // at the file's rate, nothing for a stalled one).
    const double fileRate = double(m_fileFlowRates.value(taskId));
    if (fileRate < 1)
        return std::nullopt;
    std::optional<DownloadBlockPlanner::Split> best;
    double longest = 0;
    for (const DownloadBlockPlanner::Candidate &candidate : candidates) {
        const DownloadSegment &segment = candidate.segment;
        const auto cuts = salvage.find(segment.index);
        const auto flow = m_segmentFlows.constFind(DownloadCommon::segmentKey(taskId, segment.index));
        if (segment.end < segment.start || (cuts != salvage.end() && cuts->second > 1))
            continue;
        // A request not yet measured over the looks is taken to run at the file's rate (a
        // stall of its own is the flow check's to find).
        const bool measured = flow != m_segmentFlows.constEnd() && qsizetype(flow->recent.size()) >= kStallLooks;
        const double own = measured
            ? double(std::accumulate(flow->recent.cbegin(), flow->recent.cend(), qint64(0))) / kStallLooks
            : fileRate;
        const qint64 position = segment.start + candidate.received;
        const qint64 remaining = segment.end - position + 1;
        const qint64 kept = qint64(double(remaining) * own / (own + fileRate));
        const double ownTime = own > 0 ? double(remaining) / own : std::numeric_limits<double>::infinity();
        if (ownTime < kTakeOverMinSeconds || remaining - kept < kTakeOverMinBytes || ownTime <= longest)
            continue;
        longest = ownTime;
        best = DownloadBlockPlanner::Split{segment.index, position + kept};
    }
    return best;
}

} // namespace czk
