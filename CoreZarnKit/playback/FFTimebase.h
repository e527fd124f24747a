#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {
class Clock;
}

namespace czk {

// The clock that decides which picture is due: a media time that runs at a rate against the
// monotonic clock of a platform::Clock, counted in 90 kHz ticks. The player engine drives it
// (rate 0 while not playing); the display layers and the video item read it. Safe from any
// thread.
class FFTimebase {
public:
    static constexpr qint64 kTimescale = 90000;

    explicit FFTimebase(std::shared_ptr<platform::Clock> clock);

    // Seconds as ticks, rounded; NaN is 0 and values beyond the range saturate.
    static qint64 ticks(double seconds);
    static double seconds(qint64 ticks) { return double(ticks) / double(kTimescale); }

    qint64 timeTicks() const;
    double time() const { return seconds(timeTicks()); }
    // A time that is not finite is ignored.
    void setTime(double seconds);
    double rate() const;
    void setRate(double rate);

    // Called (on the thread that made the change) after every change of time or rate.
    void setChangeHandler(std::function<void()> handler);
    const std::shared_ptr<platform::Clock> &clock() const { return m_clock; }

private:
    qint64 timeLocked(std::chrono::nanoseconds now) const;
    void changed();

    const std::shared_ptr<platform::Clock> m_clock;
    mutable std::mutex m_lock;
    qint64 m_anchorTicks = 0;
    std::chrono::nanoseconds m_anchorHost{0};
    double m_rate = 0;
    std::function<void()> m_onChange;
};

} // namespace czk
