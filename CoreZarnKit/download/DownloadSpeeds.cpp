#include "CoreZarnKit/download/DownloadSpeeds.h"

#include "CoreZarnKit/download/DownloadEngine.h"

#include <map>

namespace czk {

namespace {

constexpr double kSpeedTickInterval = 1.0;

} // namespace

DownloadSpeeds::DownloadSpeeds(DownloadEngine &engine, const DownloadEngineDefaults &defaults)
    : m_engine(engine), m_tracker(defaults.speedTracker), m_window(defaults.speedTracker.window())
{
}

void DownloadSpeeds::start()
{
    ticks(QPointer<DownloadEngine>(&m_engine), m_engine.clock(), m_engine.lifetime());
}

QCoro::Task<void> DownloadSpeeds::ticks(QPointer<DownloadEngine> self, std::shared_ptr<platform::Clock> clock,
                                        platform::CancelToken lifetime)
{
    while (true) {
        try {
            co_await clock->sleep(kSpeedTickInterval, lifetime);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        if (!self)
            co_return;
        self->speedMeter().sample();
        self->transfers().checkSegmentFlows();
    }
}

void DownloadSpeeds::sample()
{
    using Status = DownloadTaskState::Status;
    const QList<DownloadTaskState> &tasks = m_engine.book().tasks();
    const auto &groupStats = m_engine.book().groupStats();
    std::map<QString, qint64> samples;
    for (const DownloadTaskState &task : tasks) {
        if (task.status == Status::running)
            samples[task.id] = m_bytes.value(task.id, task.receivedBytes);
    }
    for (const auto &[groupId, stats] : groupStats) {
        if (stats.waitingCount + stats.runningCount > 0)
            samples[groupId] = m_groupBytes.value(groupId, stats.doneBytes);
    }
    const std::map<QString, qint64> rates = m_tracker.update(samples, m_engine.now());

    QMap<QString, qint64> speeds;
    QMap<QString, qint64> groupSpeeds;
    qint64 total = 0;
    const auto &requests = m_engine.transfers().requests();
    for (const DownloadTaskState &task : tasks) {
        if (task.status != Status::running)
            continue;
        const auto found = rates.find(task.id);
        const qint64 rate = found == rates.end() ? 0 : found->second;
        if (rate >= 1)
            speeds.insert(task.id, rate);
        if (!task.groupId)
            total += rate;
        QStringList keys;
        for (auto it = requests.cbegin(); it != requests.cend(); ++it) {
            if (DownloadEngine::isSegmentKey(it.key(), task.id))
                keys << it.key();
        }
        if (rate >= 1) {
            const qint64 share = rate / std::max<qint64>(keys.size(), 1);
            if (share > 0) {
                for (const QString &key : std::as_const(keys))
                    speeds.insert(key, share);
            }
        }
    }
    for (const auto &[key, rate] : rates) {
        if (groupStats.count(key) != 0) {
            groupSpeeds.insert(key, rate);
            total += rate;
        }
    }
    if (total != m_totalSpeed) {
        m_totalSpeed = total;
        emit m_engine.totalSpeedChanged();
    }
    m_groupSpeeds = std::move(groupSpeeds);
    m_speeds = std::move(speeds);
    emit m_engine.speedsChanged();
}

void DownloadSpeeds::noteStarted(const DownloadTaskState &task)
{
    const QString &id = task.id;
    if (!m_bytes.contains(id))
        m_bytes.insert(id, task.receivedBytes);
    QStringList keys{id};
    if (task.groupId) {
        if (!m_groupBytes.contains(*task.groupId)) {
            const auto &groupStats = m_engine.book().groupStats();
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
    m_bytes[id] += bytes;
    if (groupId)
        m_groupBytes[*groupId] += bytes;
}

void DownloadSpeeds::resetTracking(const QString &id, bool dropBaseline)
{
    const auto index = m_engine.book().indexOfTask(id);
    const std::optional<QString> groupId = index ? m_engine.book().tasks()[*index].groupId : std::nullopt;
    QStringList keys{id};
    if (groupId)
        keys << *groupId;
    m_tracker.forget(keys);
    if (!dropBaseline)
        return;
    m_bytes.remove(id);
    if (groupId) {
        const auto &groupStats = m_engine.book().groupStats();
        const auto found = groupStats.find(*groupId);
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
    m_tracker = SpeedTracker(m_window);
    m_bytes.clear();
    m_groupBytes.clear();
}

} // namespace czk
