#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace czk {

// Holds requests back after the service has said the client calls too often: one cool-down
// per request key (host and path) and a global one under "*". Penalties double a key's
// cool-down up to a cap; a wait sleeps until both the key's and the global cool-down have
// ended, stretched by up to a quarter at random, and never longer than maxHold in all.
// Safe from any thread; waits resume on the awaiting thread.
class RequestThrottle {
public:
    struct State {
        QDateTime until;
        qint64 strikes = 0;
        bool operator==(const State &) const = default;
    };
    using Now = std::function<QDateTime()>;
    // Suspends for the given seconds (negative counts as 0); throws on cancellation.
    using Sleep = std::function<QCoro::Task<void>(double, platform::CancelToken)>;
    // A random share in [0, 1).
    using Jitter = std::function<double()>;

    static inline const QString globalKey = QStringLiteral("*");

    // Both base cool-downs must be > 0; a maxCooldown below baseCooldown is raised to it.
    RequestThrottle(double baseCooldown, double globalBaseCooldown, double maxCooldown, double maxHold, Now now,
                    Sleep sleep, Jitter jitter);

    // The application's configuration: 2 s per key, 1 s global, at most 30 s, hold 60 s, the
    // clock's time and sleep, uniform jitter from 53 random bits.
    static std::shared_ptr<RequestThrottle> makeDefault(std::shared_ptr<platform::Clock> clock = {});

    // host + path of the URL; "?" stands for a missing host; "-" when there is no URL.
    static QString key(const std::optional<QUrl> &url);

    QCoro::Task<void> wait(QString key, platform::CancelToken token = {});
    // Returns the key's new cool-down in seconds; penalises "*" along unless key is "*". A
    // server's own wait (Retry-After) stretches the key's cool-down to it, held to maxHold.
    double penalize(const QString &key, std::optional<double> serverWait = std::nullopt);
    void reset(const QString &key);
    std::optional<double> cooldownRemaining(const QString &key) const;
    std::optional<State> state(const QString &key) const;

    double baseCooldown() const { return m_baseCooldown; }
    double globalBaseCooldown() const { return m_globalBaseCooldown; }
    double maxCooldown() const { return m_maxCooldown; }
    double maxHold() const { return m_maxHold; }

    // The jitter of the application: a uniform double in [0, 1).
    static double uniformJitter();

private:
    double penalizeEntry(const QString &key, double base, double floor);
    void resetEntry(const QString &key);
    double remainingLocked(const QString &key) const;

    const double m_baseCooldown;
    const double m_globalBaseCooldown;
    const double m_maxCooldown;
    const double m_maxHold;
    Now m_now;
    Sleep m_sleep;
    Jitter m_jitter;
    mutable std::mutex m_mutex;
    std::map<QString, State> m_states;
};

} // namespace czk
