#pragma once

#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadPartContext.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

class DownloadTaskBook;

// The download engine's CDN 403 circuit breaker: the refusals of each CDN host within a
// window, the cooldown of a host whose circuit tripped (doubling per strike up to a cap, with
// jitter), and the wake that pumps the queue again when the last cooldown ends. While any
// circuit is open no task fetches an address and no segment starts. Main thread; its waits
// run on the engine's clock and end with the engine.
class DownloadCDNCircuits {
public:
    // The 403 refusals of one CDN host.
    struct State {
        // Tasks refused within the window, with the time of the refusal.
        QHash<QString, QDateTime> recentTasks;
        qint64 strikes = 0;
        // The circuit is open while now is before this.
        QDateTime until = DownloadEngineDefaults::distantPast();
        bool operator==(const State &) const = default;
    };

    // What the circuits ask of the engine.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const DownloadTaskBook &book() const = 0;
        // A draw of the jitter source, in [0, 1).
        virtual double randomUnit() const = 0;
        virtual void appendRetryTrace(const QString &entry, const QString &id) = 0;
        // Starts waiting tasks (the last cooldown ended).
        virtual void pump() = 0;
    };

    DownloadCDNCircuits(Host &host, const DownloadPartContext &context, const DownloadEngineDefaults &defaults);

    // Counts a 403 of a task from a host; the cooldown left when the host's circuit is open.
    std::optional<double> recordCDN403(const QString &host, const QString &taskId);
    void resetCDNCircuit(const QString &host);
    std::optional<double> longestCDNCooldown(const QDateTime &now) const;
    void scheduleCDNCircuitWake();
    std::optional<State> circuit(const QString &host) const;
    bool isWakeScheduled() const { return m_wakeTask.has_value(); }
    // Forgets every circuit (another user's queue) and the pending wake.
    void clear();

    // Returns once no circuit is open; throws APIError::cancelled when the engine goes or the
    // task stops running meanwhile.
    QCoro::Task<void> waitForCDNCircuit(const QString &taskId)
    {
        return waitForCDNCircuit(m_context.guard(), this, taskId);
    }

private:
    static QCoro::Task<void> waitForCDNCircuit(QPointer<QObject> owner, DownloadCDNCircuits *self, QString taskId);
    static QCoro::Task<void> wakeAfterCDNCooldown(QPointer<QObject> owner, DownloadCDNCircuits *self, double seconds,
                                                  std::shared_ptr<platform::Clock> clock, platform::CancelToken token);

    Host &m_host;
    DownloadPartContext m_context;
    double m_jitterFraction = 0.25;
    qint64 m_threshold = 3;
    double m_window = 10;
    double m_baseCooldown = 30;
    double m_maxCooldown = 120;
    QHash<QString, State> m_circuits;
    std::optional<platform::CancelToken> m_wakeTask;
};

} // namespace czk
