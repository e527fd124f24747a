#include "Quorvel/shell/app/DisplayConnectionEnd.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "platform/async/SerialQueue.h"
#include "platform/async/ThreadContext.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace quorvel {

namespace {

// The status Qt and Xlib end the process with when the display connection broke.
constexpr int kDisplayGoneStatus = 1;

// Set while the application's event loop runs: an exit() called on the main thread then comes
// from inside the loop, where Qt calls it for a display connection that broke.
std::atomic<bool> g_loopRuns{false};

// Xlib's handler of a broken connection, on the thread whose call met it; must not return.
int onDisplayConnectionBroken(Display *)
{
    DisplayConnectionEnd::endNow(DisplayConnectionEnd::Cause::connectionBroken);
}

// The main thread's exit handlers run first of all in exit(), before any static is destroyed
// (the last registered runs first); this one is registered right before the loop, after the
// thread's context, whose own handler would resume the waits it holds into a program that is
// being taken apart.
struct LoopExitWatch {
    ~LoopExitWatch()
    {
        if (g_loopRuns.exchange(false))
            DisplayConnectionEnd::endNow(DisplayConnectionEnd::Cause::exitFromTheLoop);
    }
};

} // namespace

DisplayConnectionEnd::DisplayConnectionEnd()
{
    XSetIOErrorHandler(onDisplayConnectionBroken);
    (void)platform::currentThreadContext();
    static thread_local LoopExitWatch watch;
    (void)watch;
    g_loopRuns = true;
}

DisplayConnectionEnd::~DisplayConnectionEnd()
{
    g_loopRuns = false;
}

void DisplayConnectionEnd::endNow(Cause cause)
{
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
        // Another thread is ending the process: this one waits for it.
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    if (cause == Cause::connectionBroken)
        AppLog::quit().notice(QStringLiteral("退出：显示服务器的连接已断开（Xlib），写完已接收的存储后立即结束"));
    else
        AppLog::quit().notice(QStringLiteral("退出：事件循环中途结束了进程（显示服务器的连接已断开），写完已接收的存储后立即结束"));
    const bool written = platform::SerialQueue::finishStoresWrites(std::chrono::milliseconds(kWriteLimitMs));
    if (!written)
        AppLog::quit().warning(QStringLiteral("退出：有存储未在时限内写完"));
    std::fflush(nullptr);
    ::_exit(kDisplayGoneStatus);
}

} // namespace quorvel
