/*
 * Pauses downloads after repeated 403 refusals, with one State kept per CDN host. recordCDN403
 * counts a refusal, may open the circuit, and then replaces the single pending wake, which pumps
 * the queue when its sleep ends. Tasks that wait by themselves loop in waitForCDNCircuit and read
 * the longest cooldown again after each sleep, since another refusal can extend it meanwhile. The
 * coroutines are static and test the owner pointer after sleeping, before they touch self.
 */
#include "CoreZarnKit/download/DownloadCDNCircuits.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"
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

DownloadCDNCircuits::DownloadCDNCircuits(Host &host, const DownloadPartContext &context,
                                         const DownloadEngineDefaults &defaults)
    : m_host(host), m_context(context), m_jitterFraction(defaults.httpRetryJitterFraction),
      m_threshold(defaults.cdn403CircuitThreshold), m_window(defaults.cdn403CircuitWindow),
      m_baseCooldown(defaults.cdn403CircuitBaseCooldown), m_maxCooldown(defaults.cdn403CircuitMaxCooldown)
{
}

// Works on a copy of the host's state and stores it at the end. Refusals are keyed by task, so one
// task refused repeatedly only renews its time and counts once towards the threshold.
std::optional<double> DownloadCDNCircuits::recordCDN403(const QString &host, const QString &taskId)
{
    const QDateTime current = m_context.now();
    State state = m_circuits.value(host);
    for (auto it = state.recentTasks.begin(); it != state.recentTasks.end();) {
        if (DownloadCommon::secondsBetween(it.value(), current) > m_window)
            it = state.recentTasks.erase(it);
        else
            ++it;
    }
    state.recentTasks.insert(taskId, current);
    // A threshold below 1 trips on the first refusal, because the insertion above leaves the set
    // non-empty.
    const bool trips = m_threshold >= 1 ? state.recentTasks.size() >= m_threshold : !state.recentTasks.isEmpty();
    if (trips) {
        ++state.strikes;
        const double base = std::max(0.0, m_baseCooldown);
        const double cap = std::max(base, m_maxCooldown);
        // The first strike doubles nothing: a base of 30 s and a cap of 120 s give 30, 60, 120 and
        // 120 s for strikes 1 to 4.
        const int doublings = static_cast<int>(std::min(state.strikes - 1, kMaxCooldownDoublings));
        const double cooldown = std::min(cap, std::ldexp(base, doublings));
        const double jitter = std::max(0.0, m_jitterFraction) * cooldown * m_host.randomUnit();
        // Jitter comes on top of the cap, so 120 s with a fraction of 0.25 can last almost 150 s.
        // The maximum keeps a later end that is already set.
        state.until = std::max(state.until, addingSeconds(current, cooldown + jitter));
        // The next strike needs a full threshold of new refusals.
        state.recentTasks.clear();
        DownloadCommon::engineLog().error(
            QStringLiteral("CDN 403 熔断 host=%{public}s 第%{public}ld档 冷却%{public}fs"), host, state.strikes,
            cooldown);
    }
    // Read before the state is moved into the map.
    const QDateTime until = state.until;
    m_circuits.insert(host, std::move(state));
    // Must follow the insertion, as the wake is computed from the stored circuits.
    scheduleCDNCircuitWake();
    // Also reports a cooldown left from an earlier trip, even when this refusal did not trip the
    // circuit.
    const double remaining = DownloadCommon::secondsBetween(current, until);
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
    // An open circuit stays until its time is up; only its strikes and refusals are forgotten, so
    // the next trip starts again at the base cooldown.
    if (!(m_context.now() < found->until))
        m_circuits.erase(found);
}

std::optional<double> DownloadCDNCircuits::longestCDNCooldown(const QDateTime &at) const
{
    std::optional<double> longest;
    for (const State &state : m_circuits) {
        const double remaining = DownloadCommon::secondsBetween(at, state.until);
        if (remaining > 0 && (!longest || remaining > *longest))
            longest = remaining;
    }
    return longest;
}

void DownloadCDNCircuits::scheduleCDNCircuitWake()
{
    const auto remaining = longestCDNCooldown(m_context.now());
    // The earlier wake is cancelled first, so that at most one is pending, set for the circuit
    // that closes last.
    if (m_wakeTask)
        m_wakeTask->cancel();
    m_wakeTask.reset();
    if (!remaining)
        return;
    const platform::CancelToken token = m_context.lifetime.child();
    m_wakeTask = token;
    wakeAfterCDNCooldown(m_context.guard(), this, *remaining, m_context.clock, token);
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

QCoro::Task<void> DownloadCDNCircuits::wakeAfterCDNCooldown(QPointer<QObject> owner, DownloadCDNCircuits *self,
                                                            double seconds, std::shared_ptr<platform::Clock> clock,
                                                            platform::CancelToken token)
{
    try {
        co_await clock->sleep(std::max(seconds, 0.0), token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    // A wake replaced just as its sleep ended must stop here, or it would clear the token of its
    // successor.
    if (!owner || token.isCancelled())
        co_return;
    // Cleared before pumping, so that a wake scheduled during the pump is not erased afterwards.
    self->m_wakeTask.reset();
    self->m_host.pump();
}

QCoro::Task<void> DownloadCDNCircuits::waitForCDNCircuit(QPointer<QObject> owner, DownloadCDNCircuits *self,
                                                         QString taskId)
{
    while (true) {
        if (!owner)
            throw APIError::cancelled();
        const auto remaining = self->longestCDNCooldown(self->m_context.now());
        if (!remaining)
            co_return;
        // Rounded up to whole seconds: 29.2 s left is traced as circuit:30s.
        self->m_host.appendRetryTrace(
            QStringLiteral("circuit:") + QString::number(static_cast<qint64>(std::ceil(*remaining))) + u's', taskId);
        // Copied into the coroutine's frame, because self may be gone while the sleep still uses
        // them.
        const auto clock = self->m_context.clock;
        const auto lifetime = self->m_context.lifetime;
        co_await clock->sleep(std::max(*remaining, 0.0), lifetime);
        if (!owner)
            throw APIError::cancelled();
        // Looked up again after each sleep, as the task may have been removed or stopped
        // meanwhile.
        const auto task = self->m_host.book().task(taskId);
        if (!task || task->status != DownloadTaskState::Status::running)
            throw APIError::cancelled();
    }
}

} // namespace czk
