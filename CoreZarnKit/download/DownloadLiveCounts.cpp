/*
 * Holds the newest byte count of each segment request and copies the counts into the task list in
 * batches, so that a burst of progress reports causes one list update. noteReceived stores a count
 * and starts a delayed fold unless one is waiting; fold writes the counts and announces the change
 * once. Folded counts stay in the hash and keep precedence over the stored ones until they are
 * forgotten or set directly.
 */
#include "CoreZarnKit/download/DownloadLiveCounts.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"

#include <algorithm>

namespace czk {

namespace {

// Seconds between two folds of the live byte counts into the task list.
constexpr double kProgressFoldInterval = 0.25;

} // namespace

void DownloadLiveCounts::noteReceived(const QString &key, qint64 received)
{
    m_liveReceived.insert(key, received);
    // One waiting fold serves every count noted before it runs, since fold reads the hash only
    // then.
    if (!m_foldScheduled) {
        m_foldScheduled = true;
        foldLater(m_context.guard(), this, m_context.clock, m_context.lifetime);
    }
}

// The owner, clock and token are taken by value because the coroutine's frame must keep them alive
// across the wait.
QCoro::Task<void> DownloadLiveCounts::foldLater(QPointer<QObject> owner, DownloadLiveCounts *self,
                                                std::shared_ptr<platform::Clock> clock,
                                                platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(kProgressFoldInterval, lifetime);
    } catch (const platform::CancellationError &) {
    }
    // Cancellation only ends the wait early; this guard decides whether self may still be touched,
    // so it must come before any member access.
    if (!owner)
        co_return;
    // Cleared before folding, so that a count noted from then on can schedule the next fold.
    self->m_foldScheduled = false;
    self->fold();
}

void DownloadLiveCounts::setSegmentReceived(const QString &id, qint64 index, qint64 received)
{
    // The live count goes first, even when the task or segment is not found; left in place, it
    // would overwrite the new value at the next fold.
    m_liveReceived.remove(DownloadCommon::segmentKey(id, index));
    const auto position = m_host.book().indexOfTask(id);
    if (!position || !DownloadCommon::findSegment(m_host.book().tasks()[*position], index))
        return;
    m_host.changeTask(*position, [&](DownloadTaskState &task) {
        qint64 sum = 0;
        for (DownloadSegment &segment : *task.segments) {
            if (segment.index == index)
                segment.received = received;
            sum += segment.received;
        }
        task.receivedBytes = sum;
    });
}

void DownloadLiveCounts::fold()
{
    if (m_liveReceived.isEmpty())
        return;
    for (auto it = m_liveReceived.cbegin(); it != m_liveReceived.cend(); ++it) {
        const auto key = DownloadCommon::parseSegmentKey(it.key());
        // Counts whose key cannot be parsed, or whose task or segment is no longer in the list,
        // are passed over but stay in the hash.
        if (!key)
            continue;
        const auto index = m_host.book().indexOfTask(key->taskId);
        if (!index || !m_host.book().tasks()[*index].segments)
            continue;
        if (!DownloadCommon::findSegment(m_host.book().tasks()[*index], key->index))
            continue;
        const qint64 received = it.value();
        m_host.changeTask(*index, [&](DownloadTaskState &task) {
            std::find_if(task.segments->begin(), task.segments->end(), [&](const DownloadSegment &s) {
                return s.index == key->index;
            })->received = received;
            // The total is summed afresh from the segments, so folding the same count twice
            // changes nothing.
            qint64 sum = 0;
            for (const DownloadSegment &segment : std::as_const(*task.segments))
                sum += segment.received;
            task.receivedBytes = sum;
        });
    }
    m_host.announceChange();
}

void DownloadLiveCounts::forgetTask(const QString &id)
{
    for (auto it = m_liveReceived.begin(); it != m_liveReceived.end();) {
        if (DownloadCommon::isSegmentKey(it.key(), id))
            it = m_liveReceived.erase(it);
        else
            ++it;
    }
}

bool DownloadLiveCounts::isSegmentComplete(const QString &id, qint64 index) const
{
    const auto position = m_host.book().indexOfTask(id);
    if (!position)
        return false;
    const DownloadSegment *segment = DownloadCommon::findSegment(m_host.book().tasks()[*position], index);
    // A range that ends before it starts is never complete here, whereas allSegmentsComplete skips
    // it as having nothing to fetch.
    if (!segment || segment->end < segment->start)
        return false;
    // Both ends are inclusive: a segment from 100 to 199 needs 199 - 100 + 1 = 100 bytes.
    return m_liveReceived.value(DownloadCommon::segmentKey(id, index), segment->received)
        >= segment->end - segment->start + 1;
}

bool DownloadLiveCounts::allSegmentsComplete(const QList<DownloadSegment> &segments, const QString &taskId) const
{
    for (const DownloadSegment &segment : segments) {
        if (segment.end < segment.start)
            continue;
        const qint64 received
            = m_liveReceived.value(DownloadCommon::segmentKey(taskId, segment.index), segment.received);
        if (received < segment.end - segment.start + 1)
            return false;
    }
    // Also reached for an empty list, so a caller must check separately that there are segments at
    // all.
    return true;
}

bool DownloadLiveCounts::hasWrittenBytes(const QString &id) const
{
    const auto task = m_host.book().task(id);
    if (!task || !task->segments)
        return false;
    return std::any_of(task->segments->cbegin(), task->segments->cend(), [&](const DownloadSegment &segment) {
        return received(DownloadCommon::segmentKey(id, segment.index), segment.received) > 0;
    });
}

} // namespace czk
