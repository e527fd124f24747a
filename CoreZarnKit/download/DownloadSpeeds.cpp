/*
 * Turns running byte counts into per-second rates for tasks, their requests and groups. The count
 * of a task and its group gets a baseline in noteStarted, grows through addBytes, and is read by
 * sample, which passes the counts to the tracker and rebuilds the published maps from its answer.
 * A coroutine on the context's clock repeats the sampling until its lifetime is cancelled or its
 * owner is gone.
 */
#include "CoreZarnKit/download/DownloadSpeeds.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"

#include <map>

namespace czk {

namespace {

constexpr double kSpeedTickInterval = 1.0;

} // namespace

DownloadSpeeds::DownloadSpeeds(Host &host, const DownloadPartContext &context, const DownloadEngineDefaults &defaults)
    : m_host(host), m_context(context), m_tracker(defaults.speedTracker), m_window(defaults.speedTracker.window())
{
}

void DownloadSpeeds::start()
{
    ticks(m_context.guard(), this, m_context.clock, m_context.lifetime);
}

// Static, with the owner guard and clock held as parameters, so the loop can outlive the object:
// `self` is a raw pointer and may be used only after `owner` has been checked following a sleep.
QCoro::Task<void> DownloadSpeeds::ticks(QPointer<QObject> owner, DownloadSpeeds *self,
                                        std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime)
{
    while (true) {
        try {
            co_await clock->sleep(kSpeedTickInterval, lifetime);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        if (!owner)
            co_return;
        self->sample();
        self->m_host.checkSegmentFlows();
    }
}

void DownloadSpeeds::sample()
{
    using Status = DownloadTaskState::Status;
    const QList<DownloadTaskState> &tasks = m_host.book().tasks();
    const auto &groupStats = m_host.book().groupStats();
    std::map<QString, qint64> samples;
    for (const DownloadTaskState &task : tasks) {
        // A running task without a count of its own is sampled at its saved receivedBytes.
        if (task.status == Status::running)
            samples[task.id] = m_bytes.value(task.id, task.receivedBytes);
    }
    for (const auto &[groupId, stats] : groupStats) {
        // A group with members still waiting is sampled even when none of them runs.
        if (stats.waitingCount + stats.runningCount > 0)
            samples[groupId] = m_groupBytes.value(groupId, stats.doneBytes);
    }
    const std::map<QString, qint64> rates = m_tracker.update(samples, m_context.now());

    QMap<QString, qint64> speeds;
    QMap<QString, qint64> groupSpeeds;
    qint64 total = 0;
    const auto &requests = m_host.requests();
    for (const DownloadTaskState &task : tasks) {
        if (task.status != Status::running)
            continue;
        const auto found = rates.find(task.id);
        const qint64 rate = found == rates.end() ? 0 : found->second;
        if (rate >= 1)
            speeds.insert(task.id, rate);
        // Grouped tasks are left out here because their group's rate is added below. An ungrouped
        // task at 300 and a group at 500 give 800, whatever the group's members show.
        if (!task.groupId)
            total += rate;
        QStringList keys;
        for (auto it = requests.cbegin(); it != requests.cend(); ++it) {
            if (DownloadCommon::isSegmentKey(it.key(), task.id))
                keys << it.key();
        }
        if (rate >= 1) {
            // The division drops the remainder: 10 over 4 requests gives 2 each, while 3 over 4
            // gives 0 and no request entries. The lower bound of 1 avoids dividing by zero when
            // the task has no requests.
            const qint64 share = rate / std::max<qint64>(keys.size(), 1);
            if (share > 0) {
                for (const QString &key : std::as_const(keys))
                    speeds.insert(key, share);
            }
        }
    }
    // Task and group ids share this map; an id found in the group stats is taken as a group.
    for (const auto &[key, rate] : rates) {
        if (groupStats.count(key) != 0) {
            groupSpeeds.insert(key, rate);
            total += rate;
        }
    }
    if (total != m_totalSpeed) {
        m_totalSpeed = total;
        m_host.announceTotalSpeed();
    }
    m_groupSpeeds = std::move(groupSpeeds);
    m_speeds = std::move(speeds);
    m_host.announceSpeeds();
}

void DownloadSpeeds::noteStarted(const DownloadTaskState &task)
{
    const QString &id = task.id;
    // An existing count is kept, since addBytes may have moved it past the task's receivedBytes.
    if (!m_bytes.contains(id))
        m_bytes.insert(id, task.receivedBytes);
    QStringList keys{id};
    if (task.groupId) {
        if (!m_groupBytes.contains(*task.groupId)) {
            const auto &groupStats = m_host.book().groupStats();
            const auto stats = groupStats.find(*task.groupId);
            m_groupBytes.insert(*task.groupId,
                                stats != groupStats.end() ? stats->second.doneBytes : task.receivedBytes);
        }
        keys << *task.groupId;
    }
    m_tracker.forget(keys);
}

void DownloadSpeeds::addBytes(const QString &id, const std::optional<QString> &groupId, qint64 bytes)
{
    // A missing id would start from zero, so noteStarted has to set the baseline first.
    m_bytes[id] += bytes;
    if (groupId)
        m_groupBytes[*groupId] += bytes;
}

void DownloadSpeeds::resetTracking(const QString &id, bool dropBaseline)
{
    const auto index = m_host.book().indexOfTask(id);
    // The group is looked up through the book, so a task already removed from it resets only its
    // own key.
    const std::optional<QString> groupId = index ? m_host.book().tasks()[*index].groupId : std::nullopt;
    QStringList keys{id};
    if (groupId)
        keys << *groupId;
    m_tracker.forget(keys);
    if (!dropBaseline)
        return;
    m_bytes.remove(id);
    if (groupId) {
        const auto &groupStats = m_host.book().groupStats();
        const auto found = groupStats.find(*groupId);
        // Other members still add to the group's count, so it stays until none is unfinished.
        if (found == groupStats.end() || !found->second.hasUnfinishedMembers())
            m_groupBytes.remove(*groupId);
    }
}

void DownloadSpeeds::forgetGroup(const QString &groupId)
{
    m_groupBytes.remove(groupId);
    m_tracker.forget({groupId});
}

void DownloadSpeeds::clear()
{
    m_speeds.clear();
    m_groupSpeeds.clear();
    // The tracker is rebuilt with the saved window. m_totalSpeed keeps its value, so the next
    // sample announces the change.
    m_tracker = SpeedTracker(m_window);
    m_bytes.clear();
    m_groupBytes.clear();
}

} // namespace czk
