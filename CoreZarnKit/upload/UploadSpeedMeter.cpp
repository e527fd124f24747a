#include "CoreZarnKit/upload/UploadSpeedMeter.h"

#include "CoreZarnKit/upload/UploadEngine.h"
#include "platform/async/Clock.h"

#include <map>

namespace czk {

namespace {

// Seconds between speed steps.
constexpr double kSpeedTickSeconds = 1.0;

} // namespace

void UploadSpeedMeter::start()
{
    speedTicks(&m_engine, m_engine.clock(), m_engine.lifetime());
}

QCoro::Task<void> UploadSpeedMeter::speedTicks(QPointer<UploadEngine> self, std::shared_ptr<platform::Clock> clock,
                                           platform::CancelToken lifetime)
{
    for (;;) {
        try {
            co_await clock->sleep(kSpeedTickSeconds, lifetime);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        if (!self)
            co_return;
        self->speedMeter().tick();
    }
}

void UploadSpeedMeter::tick()
{
    const UploadTaskBook &book = m_engine.book();
    const QHash<QString, qint64> &liveSent = m_engine.liveProgress().liveSent();
    std::map<QString, qint64> totals;
    const QHash<QString, platform::CancelToken> &workers = m_engine.workers().tokens();
    for (auto it = workers.constBegin(); it != workers.constEnd(); ++it) {
        const auto index = book.indexOfTask(it.key());
        if (!index || book.tasks()[*index].status != UploadTaskState::Status::running)
            continue;
        totals[it.key()] = liveSent.value(it.key(), book.tasks()[*index].sentBytes);
    }
    QSet<QString> groupIds;
    for (const auto &[groupId, stats] : book.groupStats()) {
        groupIds.insert(groupId);
        if (stats.waitingCount + stats.hashingCount + stats.runningCount > 0)
            totals[groupId] = stats.doneBytes;
    }
    QMap<QString, qint64> speeds;
    for (const auto &[id, speed] : m_speedTracker.update(totals, m_engine.now()))
        speeds.insert(id, speed);
    QSet<QString> groupedTaskIds;
    for (auto it = speeds.constBegin(); it != speeds.constEnd(); ++it) {
        if (const auto index = book.indexOfTask(it.key()); index && book.tasks()[*index].groupId)
            groupedTaskIds.insert(it.key());
    }
    const qint64 total = sumSpeeds(speeds, groupIds, groupedTaskIds);
    if (total != m_totalSpeed) {
        m_totalSpeed = total;
        emit m_engine.totalSpeedChanged();
    }
    if (!speeds.isEmpty() || !m_speeds.isEmpty())
        setSpeeds(std::move(speeds));
}

qint64 UploadSpeedMeter::sumSpeeds(const QMap<QString, qint64> &speeds, const QSet<QString> &groupIds,
                               const QSet<QString> &groupedTaskIds)
{
    qint64 total = 0;
    for (auto it = speeds.constBegin(); it != speeds.constEnd(); ++it) {
        if (groupIds.contains(it.key()) || !groupedTaskIds.contains(it.key()))
            total += it.value();
    }
    return total;
}

void UploadSpeedMeter::setSpeeds(QMap<QString, qint64> speeds)
{
    m_speeds = std::move(speeds);
    emit m_engine.speedsChanged();
}

void UploadSpeedMeter::remove(const QString &id)
{
    if (m_speeds.remove(id) > 0)
        emit m_engine.speedsChanged();
}

void UploadSpeedMeter::reset()
{
    if (!m_speeds.isEmpty())
        setSpeeds({});
    m_speedTracker = SpeedTracker(SpeedTracker::kDefaultWindow);
}

} // namespace czk
