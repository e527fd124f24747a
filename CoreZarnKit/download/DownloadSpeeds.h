#pragma once

#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadPartContext.h"
#include "CoreZarnKit/download/DownloadSegmentRequest.h"
#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/transfer/SpeedTracker.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace czk {

class DownloadTaskBook;

// The download engine's speeds: the bytes each running task and each folder group has moved,
// measured once a second into the rates of the tasks, their requests (an even share of the
// task's rate), the groups and the total the views show. The engine announces the changes
// (speedsChanged, totalSpeedChanged). Main thread; the tick runs on the engine's clock and
// ends with the engine.
class DownloadSpeeds {
public:
    // What the speeds read and tell.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const DownloadTaskBook &book() const = 0;
        // The running segment requests by key.
        virtual const QHash<QString, std::shared_ptr<DownloadSegmentRequest>> &requests() const = 0;
        // Runs after each measurement: the segment flows and the partial files written into
        // are looked at.
        virtual void checkSegmentFlows() = 0;
        virtual void announceSpeeds() = 0;
        virtual void announceTotalSpeed() = 0;
    };

    DownloadSpeeds(Host &host, const DownloadPartContext &context, const DownloadEngineDefaults &defaults);

    // Starts the one-second measurement.
    void start();
    // One measurement.
    void sample();

    const QMap<QString, qint64> &speeds() const { return m_speeds; }
    const QMap<QString, qint64> &groupSpeeds() const { return m_groupSpeeds; }
    qint64 totalSpeed() const { return m_totalSpeed; }
    // The task's or request's last rate.
    qint64 rate(const QString &key) const { return m_speeds.value(key); }
    // Drops a request's rate; true when it had one (the caller announces the change).
    bool dropRate(const QString &key) { return m_speeds.remove(key) > 0; }

    // A task starts: its byte count (and its group's) begins where it stands unless one runs,
    // and the measurement of both starts over.
    void noteStarted(const DownloadTaskState &task);
    // Bytes a task's request wrote.
    void addBytes(const QString &id, const std::optional<QString> &groupId, qint64 bytes);
    // The measurement of the task and its group starts over; with `dropBaseline` the task's
    // byte count goes too, and the group's once it has nothing unfinished.
    void resetTracking(const QString &id, bool dropBaseline);
    // A finished group is measured no more.
    void forgetGroup(const QString &groupId);
    // Forgets everything (another user's queue).
    void clear();

private:
    static QCoro::Task<void> ticks(QPointer<QObject> owner, DownloadSpeeds *self,
                                   std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime);

    Host &m_host;
    DownloadPartContext m_context;
    SpeedTracker m_tracker;
    double m_window;
    QHash<QString, qint64> m_bytes;
    QHash<QString, qint64> m_groupBytes;
    QMap<QString, qint64> m_speeds;
    QMap<QString, qint64> m_groupSpeeds;
    qint64 m_totalSpeed = 0;
};

} // namespace czk
