#include "CoreZarnKit/download/DownloadTailRescue.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"

namespace czk {

bool DownloadTailRescue::rescueTail(const QString &taskId)
{
    if (m_singleStreamTasks.contains(taskId) || m_host.speedLimitBinds())
        return false;
    const auto index = m_host.book().indexOfTask(taskId);
    const auto active = m_host.activeDownload(taskId);
    if (!index || m_host.book().tasks()[*index].status != DownloadTaskState::Status::running || !active)
        return false;
    const auto &segments = m_host.book().tasks()[*index].segments;
    if (!segments || segments->size() >= DownloadBlockPlanner::maxBlocks)
        return false;
    QList<DownloadBlockPlanner::Candidate> candidates;
    for (const DownloadSegment &segment : *segments) {
        const QString key = DownloadCommon::segmentKey(taskId, segment.index);
        // Only answered requests: a block cut before its answer would turn a whole-file 200
        // into a refused one (and its request never learns its new end). The answer runs the
        // scheduling again.
        if (m_host.requests().contains(key) && m_host.isAnswered(key))
            candidates.append({segment, m_host.liveReceived(key, segment.received)});
    }
    const qint64 speed = m_host.rate(taskId);
    auto split = DownloadBlockPlanner::tailSplit(candidates, m_salvageCounts.value(taskId),
                                                 speed >= 1 ? std::optional<qint64>(speed) : std::nullopt,
                                                 m_host.responseLatency(taskId));
    if (!split)
        split = m_host.slowSegmentTakeOver(taskId, candidates, m_salvageCounts.value(taskId));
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
    // Saved at once: a run that ends now resumes both parts where they stand, neither losing
    // the new block's bytes nor fetching the cut block's old range again.
    m_host.setSegments(taskId, updated);
    m_host.persistNow();
    // The running request keeps its range; it writes up to the block's new end and stops. One
    // whose block the cut left whole (a stalled one, all of whose rest went) stops now.
    const QString chosenKey = DownloadCommon::segmentKey(taskId, split->segmentIndex);
    m_host.shortenRequest(chosenKey, newEnd + 1);
    if (m_host.isSegmentComplete(taskId, split->segmentIndex))
        m_host.closeRequest(chosenKey);
    DownloadCommon::engineLog().info(
        QStringLiteral("尾部抢救：块 %{public}ld 收窄到 %{public}lld，新块 %{public}ld 接手 %{public}lld 起"),
        split->segmentIndex, newEnd, newIndex, split->offset);
    m_host.queueSegmentStarts(taskId, {added}, active->url, active->cookies);
    return true;
}

void DownloadTailRescue::useSingleStream(const QString &id)
{
    m_singleStreamTasks.insert(id);
    m_salvageCounts.remove(id);
}

void DownloadTailRescue::forgetTask(const QString &id)
{
    m_salvageCounts.remove(id);
    m_singleStreamTasks.remove(id);
}

void DownloadTailRescue::clear()
{
    m_salvageCounts.clear();
    m_singleStreamTasks.clear();
}

} // namespace czk
