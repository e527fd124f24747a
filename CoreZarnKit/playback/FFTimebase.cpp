/*
 * Media time is kept as an anchor, a tick count paired with the host time it belongs to, and read
 * by extending it at the current rate. Setters move the anchor under the lock and notify after
 * releasing it.
 */
#include "CoreZarnKit/playback/FFTimebase.h"

#include "platform/async/Clock.h"
#include "platform/numeric/SaturatingCast.h"

#include <cmath>

namespace czk {

FFTimebase::FFTimebase(std::shared_ptr<platform::Clock> clock) : m_clock(std::move(clock))
{
    m_anchorHost = m_clock->monotonic();
}

qint64 FFTimebase::ticks(double seconds)
{
    return platform::saturatingToInt64(std::round(seconds * double(kTimescale)));
}

qint64 FFTimebase::timeLocked(std::chrono::nanoseconds now) const
{
    if (m_rate == 0)
        return m_anchorTicks;
    // Anchor 90000, rate 2 and 0.5 s elapsed give 90000 + 90000 = 180000 ticks.
    const double elapsed = double((now - m_anchorHost).count()) / 1e9;
    return m_anchorTicks + ticks(elapsed * m_rate);
}

qint64 FFTimebase::timeTicks() const
{
    const auto now = m_clock->monotonic();
    std::lock_guard lock(m_lock);
    return timeLocked(now);
}

void FFTimebase::setTime(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    {
        std::lock_guard lock(m_lock);
        m_anchorTicks = ticks(seconds);
        m_anchorHost = m_clock->monotonic();
    }
    changed();
}

double FFTimebase::rate() const
{
    std::lock_guard lock(m_lock);
    return m_rate;
}

void FFTimebase::setRate(double rate)
{
    if (!std::isfinite(rate))
        return;
    {
        std::lock_guard lock(m_lock);
        const auto now = m_clock->monotonic();
        // Time so far is folded in at the old rate; changing m_rate first would make the time
        // jump.
        m_anchorTicks = timeLocked(now);
        m_anchorHost = now;
        m_rate = rate;
    }
    changed();
}

void FFTimebase::setChangeHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_lock);
    m_onChange = std::move(handler);
}

void FFTimebase::changed()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_lock);
        // Copied so the handler runs unlocked and can read the time without deadlocking.
        handler = m_onChange;
    }
    if (handler)
        handler();
}

} // namespace czk
