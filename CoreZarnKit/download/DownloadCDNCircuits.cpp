#include "CoreZarnKit/download/DownloadCDNCircuits.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "platform/numeric/SaturatingCast.h"

#include <cmath>

namespace czk {

namespace {

// Above this many trips the cooldown is at its cap anyway; keeps the power of two finite.
constexpr qint64 kMaxCooldownDoublings = 64;

QDateTime addingSeconds(const QDateTime &date, double seconds)
{
    return date.addMSecs(platform::saturatingToInt64(std::round(seconds * 1000.0)));
}

} // namespace

DownloadCDNCircuits::DownloadCDNCircuits(DownloadEngine &engine, const DownloadEngineDefaults &defaults)
    : m_engine(engine), m_threshold(defaults.cdn403CircuitThreshold), m_window(defaults.cdn403CircuitWindow),
      m_baseCooldown(defaults.cdn403CircuitBaseCooldown), m_maxCooldown(defaults.cdn403CircuitMaxCooldown)
{
}

std::optional<double> DownloadCDNCircuits::recordCDN403(const QString &host, const QString &taskId)
{
    const QDateTime current = m_engine.now();
    State state = m_circuits.value(host);
    for (auto it = state.recentTasks.begin(); it != state.recentTasks.end();) {
        if (DownloadEngine::secondsBetween(it.value(), current) > m_window)
            it = state.recentTasks.erase(it);
        else
            ++it;
    }
    state.recentTasks.insert(taskId, current);
    const bool trips = m_threshold >= 1 ? state.recentTasks.size() >= m_threshold : !state.recentTasks.isEmpty();
    if (trips) {
        ++state.strikes;
        const double base = std::max(0.0, m_baseCooldown);
        const double cap = std::max(base, m_maxCooldown);
        const int doublings = static_cast<int>(std::min(state.strikes - 1, kMaxCooldownDoublings));
        const double cooldown = std::min(cap, std::ldexp(base, doublings));
        const double jitter = std::max(0.0, m_engine.failures().jitterFraction()) * cooldown * m_engine.randomUnit();
        state.until = std::max(state.until, addingSeconds(current, cooldown + jitter));
        state.recentTasks.clear();
        DownloadEngine::engineLog().error(
            QStringLiteral("CDN 403 熔断 host=%{public}s 第%{public}ld档 冷却%{public}fs"), host, state.strikes,
            cooldown);
    }
    const QDateTime until = state.until;
    m_circuits.insert(host, std::move(state));
    scheduleCDNCircuitWake();
    const double remaining = DownloadEngine::secondsBetween(current, until);
    if (remaining > 0)
        return remaining;
    return std::nullopt;
}

void DownloadCDNCircuits::resetCDNCircuit(const QString &host)
{
    const auto found = m_circuits.find(host);
    if (found == m_circuits.end())
        return;
    found->recentTasks.clear();
    found->strikes = 0;
    if (!(m_engine.now() < found->until))
        m_circuits.erase(found);
}

std::optional<double> DownloadCDNCircuits::longestCDNCooldown(const QDateTime &at) const
{
    std::optional<double> longest;
    for (const State &state : m_circuits) {
        const double remaining = DownloadEngine::secondsBetween(at, state.until);
        if (remaining > 0 && (!longest || remaining > *longest))
            longest = remaining;
    }
    return longest;
}

void DownloadCDNCircuits::scheduleCDNCircuitWake()
{
    const auto remaining = longestCDNCooldown(m_engine.now());
    if (m_wakeTask)
        m_wakeTask->cancel();
    m_wakeTask.reset();
    if (!remaining)
        return;
    const platform::CancelToken token = m_engine.lifetime().child();
    m_wakeTask = token;
    wakeAfterCDNCooldown(QPointer<DownloadEngine>(&m_engine), *remaining, m_engine.clock(), token);
}

std::optional<DownloadCDNCircuits::State> DownloadCDNCircuits::circuit(const QString &host) const
{
    const auto found = m_circuits.constFind(host);
    return found == m_circuits.constEnd() ? std::nullopt : std::optional<State>(*found);
}

void DownloadCDNCircuits::clear()
{
    m_circuits.clear();
    if (m_wakeTask)
        m_wakeTask->cancel();
    m_wakeTask.reset();
}

QCoro::Task<void> DownloadCDNCircuits::wakeAfterCDNCooldown(QPointer<DownloadEngine> self, double seconds,
                                                            std::shared_ptr<platform::Clock> clock,
                                                            platform::CancelToken token)
{
    try {
        co_await clock->sleep(std::max(seconds, 0.0), token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (!self || token.isCancelled())
        co_return;
    self->cdnCircuits().m_wakeTask.reset();
    self->pump();
}

QCoro::Task<void> DownloadCDNCircuits::waitForCDNCircuit(QPointer<DownloadEngine> self, QString taskId)
{
    while (true) {
        if (!self)
            throw APIError::cancelled();
        const auto remaining = self->cdnCircuits().longestCDNCooldown(self->now());
        if (!remaining)
            co_return;
        self->failures().appendRetryTrace(
            QStringLiteral("circuit:") + QString::number(static_cast<qint64>(std::ceil(*remaining))) + u's', taskId);
        const auto clock = self->clock();
        const auto lifetime = self->lifetime();
        co_await clock->sleep(std::max(*remaining, 0.0), lifetime);
        if (!self)
            throw APIError::cancelled();
        const auto task = self->book().task(taskId);
        if (!task || task->status != DownloadTaskState::Status::running)
            throw APIError::cancelled();
    }
}

} // namespace czk
