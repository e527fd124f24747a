#include "ffcore/support/FFWaitClock.h"

#include <chrono>
#include <set>
#include <time.h>

namespace {

// How often a pause on another condition looks at a virtual clock (which can only be
// watched, since its moves notify a condition of its own).
constexpr auto kVirtualPoll = std::chrono::microseconds(500);

std::mutex g_lock;
std::condition_variable g_moved; // the virtual clock moved or the mode changed
bool g_virtual = false;
int64_t g_virtualNs = 0;
// Real mode reads the monotonic clock plus this, so that leaving virtual time never goes back.
int64_t g_offsetNs = 0;
// The ends of the pauses now in progress, in every mode: a pause that began in real time
// still counts once a test turns the clock virtual.
std::multiset<int64_t> g_pauseEnds;
// The watch slices now in progress.
int g_watches = 0;

int64_t realNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The caller holds g_lock.
int64_t nowLocked()
{
    return g_virtual ? g_virtualNs : realNs() + g_offsetNs;
}

int64_t msToNs(int64_t ms)
{
    return ms * 1000000;
}

// Keeps a pause's end in g_pauseEnds while the pause lasts.
class PauseEnd {
public:
    explicit PauseEnd(int64_t ms)
    {
        std::lock_guard<std::mutex> guard(g_lock);
        m_end = nowLocked() + msToNs(ms);
        m_entry = g_pauseEnds.insert(m_end);
    }
    ~PauseEnd()
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_pauseEnds.erase(m_entry);
    }
    PauseEnd(const PauseEnd &) = delete;
    PauseEnd &operator=(const PauseEnd &) = delete;

    int64_t end() const { return m_end; }

private:
    int64_t m_end = 0;
    std::multiset<int64_t>::iterator m_entry;
};

} // namespace

int64_t ffcore_wait_clock_ns(void)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return nowLocked();
}

void ffcore_pause_ms(int64_t ms)
{
    if (ms <= 0)
        return;
    const PauseEnd pause(ms);
    std::unique_lock<std::mutex> lk(g_lock);
    for (;;) {
        const int64_t left = pause.end() - nowLocked();
        if (left <= 0)
            return;
        if (g_virtual)
            g_moved.wait(lk);
        else
            g_moved.wait_for(lk, std::chrono::nanoseconds(left));
    }
}

bool ffcore_pause_on(std::condition_variable &cond, std::unique_lock<std::mutex> &lock, int64_t ms,
                     const std::function<bool()> &done)
{
    const PauseEnd pause(ms);
    for (;;) {
        if (done())
            return true;
        int64_t left;
        bool isVirtual;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            left = pause.end() - nowLocked();
            isVirtual = g_virtual;
        }
        if (left <= 0)
            return false;
        if (isVirtual)
            cond.wait_for(lock, kVirtualPoll);
        else
            cond.wait_for(lock, std::chrono::nanoseconds(left));
    }
}

void ffcore_watch_slice(std::condition_variable &cond, std::unique_lock<std::mutex> &lock, int64_t ms)
{
    bool isVirtual;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        isVirtual = g_virtual;
        ++g_watches;
    }
    if (isVirtual)
        cond.wait_for(lock, kVirtualPoll);
    else
        cond.wait_for(lock, std::chrono::milliseconds(ms > 0 ? ms : 0));
    std::lock_guard<std::mutex> guard(g_lock);
    --g_watches;
}

void ffcore_wait_clock_set_virtual(int on)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if ((on != 0) == g_virtual)
        return;
    const int64_t now = nowLocked();
    g_virtual = on != 0;
    if (g_virtual)
        g_virtualNs = now;
    else
        g_offsetNs = now - realNs();
    g_moved.notify_all();
}

void ffcore_wait_clock_advance_to(int64_t ns)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_virtual || ns <= g_virtualNs)
        return;
    g_virtualNs = ns;
    g_moved.notify_all();
}

int64_t ffcore_wait_clock_next_pause_end(void)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_pauseEnds.empty() ? -1 : *g_pauseEnds.begin();
}

int ffcore_wait_clock_pause_count(void)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return static_cast<int>(g_pauseEnds.size());
}

int ffcore_wait_clock_watch_count(void)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_watches;
}
