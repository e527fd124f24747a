#include "CoreZarnKit/api/RequestThrottle.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace czk {

namespace {

// Seconds from `from` to `to`, at the clock's millisecond resolution.
double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

QDateTime plusSeconds(const QDateTime &t, double seconds)
{
    return t.addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

} // namespace

RequestThrottle::RequestThrottle(double baseCooldown, double globalBaseCooldown, double maxCooldown, double maxHold,
                                 Now now, Sleep sleep, Jitter jitter)
    : m_baseCooldown(baseCooldown), m_globalBaseCooldown(globalBaseCooldown),
      m_maxCooldown(std::max(maxCooldown, baseCooldown)), m_maxHold(maxHold), m_now(std::move(now)),
      m_sleep(std::move(sleep)), m_jitter(std::move(jitter))
{
    assert(baseCooldown > 0 && globalBaseCooldown > 0);
}

std::shared_ptr<RequestThrottle> RequestThrottle::makeDefault(std::shared_ptr<platform::Clock> clock)
{
    if (!clock)
        clock = platform::SystemClock::shared();
    return std::make_shared<RequestThrottle>(
        2.0, 1.0, 30.0, 60.0, [clock] { return clock->now(); },
        [clock](double seconds, platform::CancelToken token) { return clock->sleep(seconds, std::move(token)); },
        &RequestThrottle::uniformJitter);
}

double RequestThrottle::uniformJitter()
{
    return static_cast<double>(QRandomGenerator::global()->generate64() >> 11) * 0x1.0p-53;
}

QString RequestThrottle::key(const std::optional<QUrl> &url)
{
    if (!url)
        return QStringLiteral("-");
    const QString host = url->host();
    return (host.isEmpty() ? QStringLiteral("?") : host) + url->path(QUrl::FullyDecoded);
}

double RequestThrottle::penalizeEntry(const QString &key, double base, double floor)
{
    auto it = m_states.find(key);
    State entry = it != m_states.end() ? it->second : State{QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), 0};
    const qint64 n = entry.strikes;
    entry.strikes = n + 1;
    // base × 2^n, capped; past 2^62 the cap has long been reached.
    const double cooldown = std::max(
        floor, std::min(m_maxCooldown, n >= 62 ? m_maxCooldown : base * std::ldexp(1.0, int(n))));
    const QDateTime end = plusSeconds(m_now(), cooldown);
    if (end >= entry.until)
        entry.until = end;
    m_states[key] = entry;
    return cooldown;
}

void RequestThrottle::resetEntry(const QString &key)
{
    auto it = m_states.find(key);
    if (it == m_states.end() || it->second.strikes <= 0)
        return;
    it->second.strikes = 0;
    if (!(m_now() < it->second.until))
        m_states.erase(it);
}

double RequestThrottle::penalize(const QString &key, std::optional<double> serverWait)
{
    // NaN or a negative wait counts as none.
    const double floor = serverWait && *serverWait > 0 ? std::min(*serverWait, m_maxHold) : 0.0;
    std::lock_guard lock(m_mutex);
    const double cooldown = penalizeEntry(key, m_baseCooldown, floor);
    if (key != globalKey)
        penalizeEntry(globalKey, m_globalBaseCooldown, 0);
    return cooldown;
}

void RequestThrottle::reset(const QString &key)
{
    std::lock_guard lock(m_mutex);
    resetEntry(key);
    if (key != globalKey)
        resetEntry(globalKey);
}

double RequestThrottle::remainingLocked(const QString &key) const
{
    auto it = m_states.find(key);
    if (it == m_states.end())
        return 0;
    return std::max(0.0, secondsBetween(m_now(), it->second.until));
}

std::optional<double> RequestThrottle::cooldownRemaining(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    const double remaining = remainingLocked(key);
    if (remaining > 0)
        return remaining;
    return std::nullopt;
}

std::optional<RequestThrottle::State> RequestThrottle::state(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_states.find(key);
    if (it == m_states.end())
        return std::nullopt;
    return it->second;
}

QCoro::Task<void> RequestThrottle::wait(QString key, platform::CancelToken token)
{
    if (m_maxHold <= 0)
        co_return;
    double waited = 0;
    for (;;) {
        double remaining = 0;
        {
            std::lock_guard lock(m_mutex);
            remaining = remainingLocked(key);
            if (key != globalKey)
                remaining = std::max(remaining, remainingLocked(globalKey));
        }
        if (remaining <= 0)
            co_return;
        double j = m_jitter();
        j = j > 1.0 ? 1.0 : (j > 0.0 ? j : 0.0); // NaN counts as 0
        const double delay = std::min(remaining + 0.25 * remaining * j, m_maxHold - waited);
        if (delay <= 0)
            co_return;
        co_await m_sleep(delay, token);
        waited += delay;
        if (waited >= m_maxHold)
            co_return;
    }
}

} // namespace czk
