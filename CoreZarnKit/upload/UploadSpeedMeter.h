#pragma once

#include "CoreZarnKit/transfer/SpeedTracker.h"
#include "platform/async/CancelToken.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace platform {
class Clock;
} // namespace platform

namespace czk {

class UploadEngine;

// The upload speeds: every second, the bytes of each running task and of each folder group with
// work, turned into speeds over the tracker's window, and their total (a group counted once,
// not its members again). The engine's speedsChanged and totalSpeedChanged tell of changes.
// Main thread; the step runs on the engine's clock for the engine's lifetime.
class UploadSpeedMeter {
public:
    explicit UploadSpeedMeter(UploadEngine &engine) : m_engine(engine) {}

    const QMap<QString, qint64> &speeds() const { return m_speeds; }
    qint64 totalSpeed() const { return m_totalSpeed; }
    // Starts the steps.
    void start();
    // One speed step: samples, speeds, the total (each group once).
    void tick();
    // The sum of the speeds of groups and of tasks outside groups.
    static qint64 sumSpeeds(const QMap<QString, qint64> &speeds, const QSet<QString> &groupIds,
                            const QSet<QString> &groupedTaskIds);
    void remove(const QString &id);
    // No speeds and no samples: a new store's start.
    void reset();

private:
    static QCoro::Task<void> speedTicks(QPointer<UploadEngine> self, std::shared_ptr<platform::Clock> clock,
                                        platform::CancelToken lifetime);
    void setSpeeds(QMap<QString, qint64> speeds);

    UploadEngine &m_engine;
    QMap<QString, qint64> m_speeds;
    qint64 m_totalSpeed = 0;
    SpeedTracker m_speedTracker{SpeedTracker::kDefaultWindow};
};

} // namespace czk
