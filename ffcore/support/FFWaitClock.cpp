#include "ffcore/support/FFWaitClock.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <time.h>

namespace {

struct Scale {
    double factor = 1;
    int64_t baseReal = 0;
    int64_t baseVirtual = 0;
};

std::mutex g_lock;
Scale g_scale;

int64_t realNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Scale current()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_scale;
}

int64_t virtualNs(const Scale &s, int64_t real)
{
    return s.baseVirtual + static_cast<int64_t>(static_cast<double>(real - s.baseReal) * s.factor);
}

} // namespace

int64_t ffcore_wait_clock_ns(void)
{
    return virtualNs(current(), realNs());
}

std::chrono::microseconds ffcore_wait_real(int64_t ms)
{
    const double us = static_cast<double>(ms) * 1000.0 / current().factor;
    return std::chrono::microseconds(us < 1 ? 1 : static_cast<int64_t>(us));
}

void ffcore_pause_ms(int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(ffcore_wait_real(ms));
}

void ffcore_set_wait_clock_scale(double scale)
{
    if (!(scale > 0))
        scale = 1;
    const int64_t now = realNs();
    std::lock_guard<std::mutex> guard(g_lock);
    g_scale.baseVirtual = virtualNs(g_scale, now);
    g_scale.baseReal = now;
    g_scale.factor = scale;
}
