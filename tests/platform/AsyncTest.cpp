#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/async/RunSync.h"
#include "platform/async/SerialQueue.h"
#include "platform/async/SharedTask.h"
#include "platform/async/Sleep.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;
using platform::CancellationError;
using platform::CancelToken;
using platform::runSync;

namespace {

// Cancels the token from the event loop after the given time.
void cancelLater(const CancelToken &token, std::chrono::milliseconds after)
{
    QTimer::singleShot(after, qApp, [token] { token.cancel(); });
}

} // namespace

TEST(CancelToken, CallbacksRunOnceAndRegistrationsUnregister)
{
    CancelToken token;
    int first = 0, second = 0;
    auto keep = token.onCancel([&] { ++first; });
    {
        auto dropped = token.onCancel([&] { ++second; });
    }
    EXPECT_FALSE(token.isCancelled());
    token.cancel();
    token.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    int late = 0;
    auto immediate = token.onCancel([&] { ++late; });
    EXPECT_EQ(late, 1) << "a callback registered on a cancelled token runs at once";
    EXPECT_THROW(token.throwIfCancelled(), CancellationError);
}

TEST(CancelToken, ChildFollowsParentButNotTheOtherWay)
{
    CancelToken parent;
    auto child = parent.child();
    auto other = parent.child();
    other.cancel();
    EXPECT_FALSE(parent.isCancelled());
    EXPECT_FALSE(child.isCancelled());
    parent.cancel();
    EXPECT_TRUE(child.isCancelled());
}

// A parent and its child cancelled at once on two threads both end: the child's registration
// with the parent, which its cancel lets go, waits for the parent's callback that cancels the
// child, so no callback's captures may be let go while the token's lock is held.
TEST(CancelToken, WhatACallbackHoldsIsLetGoOutsideTheTokensLock)
{
    CancelToken token;
    bool reachedTheToken = false;
    struct Guard {
        std::function<void()> onEnd;
        ~Guard()
        {
            if (onEnd)
                onEnd();
        }
    };
    auto guard = std::make_shared<Guard>();
    // Another thread registers on the token while the callback's captures go; it needs the lock.
    guard->onEnd = [&] {
        std::thread([&] { auto late = token.onCancel([&] { reachedTheToken = true; }); }).join();
    };
    auto registration = token.onCancel([guard] {});
    guard.reset();
    token.cancel();
    EXPECT_TRUE(reachedTheToken);

    for (int round = 0; round < 2000; ++round) {
        CancelToken parent;
        CancelToken child = parent.child();
        std::thread other([child] { child.cancel(); });
        parent.cancel();
        other.join();
        ASSERT_TRUE(child.isCancelled());
    }
}

TEST(CancelToken, IsCancellationRecognisesRegisteredForms)
{
    struct OwnCancel : std::runtime_error {
        OwnCancel() : std::runtime_error("own") {}
    };
    EXPECT_TRUE(platform::isCancellation(std::make_exception_ptr(CancellationError())));
    EXPECT_FALSE(platform::isCancellation(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_FALSE(platform::isCancellation(std::exception_ptr()));
    EXPECT_FALSE(platform::isCancellation(OwnCancel()));
    platform::registerCancellationPredicate([](const std::exception &e) { return dynamic_cast<const OwnCancel *>(&e); });
    EXPECT_TRUE(platform::isCancellation(OwnCancel()));
}

TEST(Sleep, ElapsesAndIsWokenByCancellation)
{
    runSync(platform::sleepFor(1ms));

    CancelToken token;
    cancelLater(token, 10ms);
    // A sleep of an hour that cancellation must wake long before runSync's limit.
    EXPECT_THROW(runSync(platform::sleepFor(1h, token), 3s), CancellationError);
}

TEST(Sleep, CancelledBeforeItStartsThrowsAtOnce)
{
    CancelToken token;
    token.cancel();
    bool resumedAfter = false;
    auto task = [](CancelToken t, bool &flag) -> QCoro::Task<void> {
        co_await platform::sleepFor(1h, t);
        flag = true;
    }(token, resumedAfter);
    // The task finished synchronously with the error: nothing was scheduled.
    EXPECT_TRUE(task.isReady());
    EXPECT_THROW(runSync(std::move(task), 100ms), CancellationError);
    EXPECT_FALSE(resumedAfter);
}

TEST(ManualClock, SleepersWakeWhenTimeIsAdvanced)
{
    platform::ManualClock clock;
    const auto start = clock.now();
    bool woke = false;
    auto task = [](platform::ManualClock &c, bool &flag) -> QCoro::Task<void> {
        co_await c.sleep(10.0);
        flag = true;
    }(clock, woke);
    EXPECT_EQ(clock.pendingSleepers(), 1);
    clock.advance(9.999);
    QCoreApplication::processEvents();
    EXPECT_FALSE(woke);
    clock.advance(0.001);
    runSync(std::move(task), 1s);
    EXPECT_TRUE(woke);
    EXPECT_EQ(start.msecsTo(clock.now()), 10'000);
    EXPECT_EQ(clock.sleepLog(), std::vector<double>({10.0}));
}

TEST(ManualClock, AutoAdvanceAndCancellation)
{
    platform::ManualClock clock;
    clock.setAutoAdvance(true);
    runSync(clock.sleep(30.0), 1s);
    runSync(clock.sleep(-5.0), 1s);
    EXPECT_EQ(clock.monotonic(), 30s);

    platform::ManualClock manual;
    CancelToken token;
    auto task = manual.sleep(100.0, token);
    token.cancel();
    EXPECT_THROW(runSync(std::move(task), 1s), CancellationError);
    EXPECT_EQ(manual.pendingSleepers(), 0);
}

// A sleep its clock outlives no more: the coroutine ends (as cancelled) instead of staying
// suspended with its frame to the end of the process, and its token, cancelled later, no
// longer reaches the clock that has gone.
TEST(ManualClock, SleepersOfADestroyedClockEndAsCancelled)
{
    CancelToken token;
    bool ended = false;
    bool cancelled = false;
    auto clock = std::make_unique<platform::ManualClock>();
    [](platform::ManualClock &c, CancelToken t, bool &end, bool &cancel) -> QCoro::Task<void> {
        try {
            co_await c.sleep(100.0, t);
        } catch (const CancellationError &) {
            cancel = true;
        }
        end = true;
    }(*clock, token, ended, cancelled);
    clock.reset();
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return ended; }));
    EXPECT_TRUE(cancelled);
    token.cancel();
    QCoreApplication::processEvents();
}

TEST(SharedTask, RunsOnceForEveryAwaiter)
{
    int runs = 0;
    platform::SharedTask<int> shared([](int &counter) -> QCoro::Task<int> {
        ++counter;
        co_await platform::sleepFor(5ms);
        co_return 42;
    }(runs));
    auto awaiter = [](platform::SharedTask<int> s) -> QCoro::Task<int> { co_return co_await s; };
    auto a = awaiter(shared);
    auto b = awaiter(shared);
    auto c = awaiter(shared);
    EXPECT_EQ(runSync(std::move(a)), 42);
    EXPECT_EQ(runSync(std::move(b)), 42);
    EXPECT_EQ(runSync(std::move(c)), 42);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(shared.isFinished());
    // A late awaiter gets the stored result without a new run.
    EXPECT_EQ(runSync(awaiter(shared)), 42);
    EXPECT_EQ(runs, 1);
}

TEST(SharedTask, EveryAwaiterGetsTheException)
{
    platform::SharedTask<void> shared([]() -> QCoro::Task<void> {
        co_await platform::sleepFor(1ms);
        throw std::runtime_error("boom");
    }());
    auto awaiter = [](platform::SharedTask<void> s) -> QCoro::Task<void> { co_await s; };
    auto a = awaiter(shared);
    auto b = awaiter(shared);
    EXPECT_THROW(runSync(std::move(a)), std::runtime_error);
    EXPECT_THROW(runSync(std::move(b)), std::runtime_error);
}

// An awaiter's token ends its own wait only: the run goes on, and the others get its result.
TEST(SharedTask, ACancelledAwaiterStopsWaitingAndTheRunGoesOn)
{
    platform::CancelToken finish;
    platform::SharedTask<int> shared([](CancelToken until) -> QCoro::Task<int> {
        try {
            co_await platform::sleepFor(1h, until);
        } catch (const CancellationError &) {
        }
        co_return 7;
    }(finish));
    auto awaiter = [](platform::SharedTask<int> s, CancelToken token) -> QCoro::Task<int> {
        co_return co_await s.result(token);
    };
    CancelToken leaving, staying, alreadyGone;
    alreadyGone.cancel();
    auto left = awaiter(shared, leaving);
    auto stayed = awaiter(shared, staying);
    EXPECT_THROW(runSync(awaiter(shared, alreadyGone), 1s), CancellationError);
    cancelLater(leaving, 5ms);
    EXPECT_THROW(runSync(std::move(left), 5s), CancellationError);
    EXPECT_FALSE(shared.isFinished());

    finish.cancel();
    EXPECT_EQ(runSync(std::move(stayed), 5s), 7);
    // A finished run answers even a cancelled token.
    EXPECT_EQ(runSync(awaiter(shared, alreadyGone), 1s), 7);
}

TEST(SerialQueue, KeepsOrderAndFlushIsABarrier)
{
    platform::SerialQueue queue(QStringLiteral("test.order"));
    std::vector<int> seen;
    for (int i = 0; i < 200; ++i)
        queue.async([&seen, i] { seen.push_back(i); });
    queue.flush();
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_EQ(queue.sync([] { return 7; }), 7);
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("x"); }), std::runtime_error);
    queue.async([] { throw std::runtime_error("dropped, not fatal"); });
    EXPECT_EQ(queue.sync([&] { return queue.isCurrent(); }), true);
}

TEST(SerialQueue, AFlushWithALimitTellsWhetherTheWorkQueuedBeforeItHasRun)
{
    platform::SerialQueue queue(QStringLiteral("test.flushlimit"));
    std::mutex gate;
    std::unique_lock held(gate);
    std::atomic<bool> ran{false};
    queue.async([&] {
        std::lock_guard through(gate);
        ran = true;
    });
    EXPECT_FALSE(queue.flush(std::chrono::milliseconds(50)));
    EXPECT_FALSE(ran);
    held.unlock();
    EXPECT_TRUE(queue.flush(std::chrono::minutes(1)));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(queue.sync([&] { return queue.flush(std::chrono::milliseconds(0)); }));
}

TEST(SerialQueue, TheStoresWritesAreFinishedBeforeAnAbruptEndAndOtherWorkIsNotWaitedFor)
{
    std::mutex gate;
    std::unique_lock held(gate);
    std::atomic<bool> written{false};
    platform::SerialQueue store(QStringLiteral("test.store"), platform::SerialQueue::Holds::storesWrites);
    platform::SerialQueue work(QStringLiteral("test.work"));
    // Work that never ends while the gate is held: not a store's, so not waited for.
    work.async([&] { std::lock_guard through(gate); });
    store.async([&] {
        std::this_thread::sleep_for(100ms);
        written = true;
    });
    EXPECT_TRUE(platform::SerialQueue::finishStoresWrites(std::chrono::minutes(1)));
    EXPECT_TRUE(written) << "the store's write queued before was not finished";

    // A store's write that does not end within the limit is given up on, and said so.
    store.async([&] { std::lock_guard through(gate); });
    EXPECT_FALSE(platform::SerialQueue::finishStoresWrites(50ms));
    held.unlock();
    EXPECT_TRUE(platform::SerialQueue::finishStoresWrites(std::chrono::minutes(1)));
}

TEST(SerialQueue, OwnerDestroyedWithWorkQueuedRunsTheWorkFirst)
{
    std::atomic<int> ran{0};
    {
        platform::SerialQueue queue(QStringLiteral("test.destroy"));
        queue.async([] { std::this_thread::sleep_for(20ms); });
        for (int i = 0; i < 50; ++i)
            queue.async([&ran] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);

    // A queue destroyed by its own work neither deadlocks nor crashes.
    auto *self = new platform::SerialQueue(QStringLiteral("test.self"));
    std::atomic<bool> done{false};
    self->async([self, &done] {
        delete self;
        done = true;
    });
    for (int i = 0; i < 200 && !done; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(done.load());
}

TEST(SerialQueue, DelayedWorkRunsInDueOrderAndIsDroppedWithTheQueue)
{
    std::vector<int> seen;
    std::mutex seenLock;
    auto note = [&](int v) {
        std::lock_guard lock(seenLock);
        seen.push_back(v);
    };
    {
        platform::SerialQueue queue(QStringLiteral("test.delayed"));
        queue.asyncAfter(0.06, [&] { note(3); });
        queue.asyncAfter(0.03, [&] { note(2); });
        queue.asyncAfter(0.03, [&] { note(21); }); // same delay: queueing order
        queue.asyncAfter(-1, [&] { note(1); });    // negative: at once, behind queued work
        queue.asyncAfter(std::nan(""), [&] { note(11); });
        queue.asyncAfter(3600, [&] { note(99); }); // never due: dropped with the queue
        std::this_thread::sleep_for(150ms);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 11, 2, 21, 3}));
}

TEST(SerialQueue, DelayedWorkQueuedWhileTheLoopWaitsForEarlierWorkRuns)
{
    // The loop waits for the earliest delayed work; work queued meanwhile grows the heap under it
    // (its storage moves) and the earliest of it runs first (the sanitizer build reads a moved
    // heap's old storage here).
    platform::SerialQueue queue(QStringLiteral("test.delayed.growing"));
    queue.asyncAfter(3600, [] {});
    queue.flush();
    std::promise<void> ran;
    for (int i = 0; i < 64; ++i) {
        queue.asyncAfter(3000 + i, [] {});
        // Gives the loop the time to wait again, so that the next growth happens under its wait.
        std::this_thread::sleep_for(1ms);
    }
    queue.asyncAfter(0.001, [&] { ran.set_value(); });
    ran.get_future().wait();
}

TEST(SerialQueue, TimerRepeatsUntilCancelledAndOutlivesItsQueue)
{
    auto queue = std::make_unique<platform::SerialQueue>(QStringLiteral("test.timer"));
    std::atomic<int> fired{0};
    auto timer = queue->startTimer(0, 0.01, [&] { ++fired; });
    for (int i = 0; i < 400 && fired < 5; ++i)
        std::this_thread::sleep_for(2ms);
    EXPECT_GE(fired.load(), 5);
    timer->cancel();
    queue->flush();
    const int atCancel = fired;
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(fired.load(), atCancel);

    // A timer cancelled by its own handler, and one that outlives the queue.
    std::atomic<int> selfFired{0};
    std::unique_ptr<platform::SerialQueue::Timer> self;
    queue->sync([&] {
        self = queue->startTimer(0.001, 0.001, [&] {
            if (++selfFired == 3)
                self->cancel();
        });
    });
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(selfFired.load(), 3);
    auto late = queue->startTimer(3600, 3600, [] {});
    queue.reset();
    late.reset();
}

TEST(SerialQueue, RunResumesOnTheCallersThreadAndHonoursCancellation)
{
    platform::SerialQueue queue(QStringLiteral("test.run"));
    QThread *caller = QThread::currentThread();
    auto task = [](platform::SerialQueue &q, QThread *expected) -> QCoro::Task<int> {
        QThread *worker = nullptr;
        int value = co_await q.run([&worker] {
            worker = QThread::currentThread();
            return 5;
        });
        EXPECT_NE(worker, expected);
        EXPECT_EQ(QThread::currentThread(), expected);
        co_return value;
    }(queue, caller);
    EXPECT_EQ(runSync(std::move(task)), 5);

    // Cancelled while queued behind slow work: the work is skipped, the awaiter wakes.
    CancelToken token;
    std::atomic<bool> skippedRan{false};
    queue.async([] { std::this_thread::sleep_for(50ms); });
    auto cancelled = queue.run([&skippedRan] { skippedRan = true; }, token);
    token.cancel();
    EXPECT_THROW(runSync(std::move(cancelled)), CancellationError);
    queue.flush();
    EXPECT_FALSE(skippedRan.load());

    auto failing = queue.run([]() -> int { throw std::logic_error("bad"); });
    EXPECT_THROW(runSync(std::move(failing)), std::logic_error);
}

TEST(RunSync, RethrowsAndTimesOut)
{
    auto throwing = []() -> QCoro::Task<int> {
        co_await platform::sleepFor(1ms);
        throw std::runtime_error("from task");
    };
    EXPECT_THROW(runSync(throwing()), std::runtime_error);
    // The abandoned sleep is cancelled afterwards (its wake-up is posted to this thread), so
    // that its coroutine ends and frees itself.
    const platform::CancelToken token;
    EXPECT_THROW(runSync(platform::sleepFor(1h, token), 20ms), platform::RunSyncTimeout);
    token.cancel();
    QCoreApplication::processEvents();
}

namespace {

// How a coroutine's wait ended, and whether its frame is gone.
struct Ending {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> frameGone{false};
};

struct FrameMark {
    Ending *ending;
    ~FrameMark() { ending->frameGone = true; }
};

QCoro::Task<void> waitThenMark(std::function<QCoro::Task<void>()> wait, Ending &ending)
{
    const FrameMark mark{&ending};
    try {
        co_await wait();
    } catch (const CancellationError &) {
        ending.cancelled = true;
    }
}

// A thread that starts a wait, runs its loop until told to quit, then does what its owner asks
// after the loop's last turn, and ends; joined, so that its end is over.
class WaitingThread {
public:
    WaitingThread(std::function<void()> beforeLoop, std::function<void()> afterLoop)
        : m_thread([this, before = std::move(beforeLoop), after = std::move(afterLoop)] {
              QEventLoop loop;
              before();
              m_loop = &loop;
              loop.exec();
              after();
          })
    {
    }
    ~WaitingThread()
    {
        if (m_thread.joinable())
            quitAndJoin();
    }
    bool waiting() const { return m_loop.load() != nullptr; }
    void quitAndJoin()
    {
        while (!waiting())
            std::this_thread::yield();
        QMetaObject::invokeMethod(m_loop.load(), &QEventLoop::quit, Qt::QueuedConnection);
        m_thread.join();
    }

private:
    std::atomic<QEventLoop *> m_loop{nullptr};
    std::thread m_thread;
};

} // namespace

// A wait that its thread's loop is no longer to serve (cancelled after the loop's last turn, a
// timer that never fires, a clock gone with its sleepers) ends as cancelled as the thread ends:
// the coroutine runs to its end and its frame, with all it holds, is freed.
TEST(ThreadEnd, WaitsTheLoopNoLongerServesEndAsCancelledWithTheirThread)
{
    enum class After { cancel, nothing, dropClock };
    const struct {
        const char *name;
        bool manualClock;
        After after;
    } cases[] = {
        {"a sleep cancelled after the loop's last turn", false, After::cancel},
        {"a sleep nothing ends", false, After::nothing},
        {"a manual clock's sleep, the clock gone after the loop's last turn", true, After::dropClock},
        {"a manual clock's sleep cancelled after the loop's last turn", true, After::cancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Ending ending;
        CancelToken token;
        std::unique_ptr<platform::ManualClock> clock;
        WaitingThread thread(
            [&] {
                if (c.manualClock) {
                    clock = std::make_unique<platform::ManualClock>();
                    waitThenMark([&clock, token] { return clock->sleep(3600, token); }, ending);
                } else {
                    waitThenMark([token] { return platform::sleepFor(1h, token); }, ending);
                }
            },
            [&] {
                if (c.after == After::cancel)
                    token.cancel();
                else if (c.after == After::dropClock)
                    clock.reset();
            });
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return thread.waiting(); }));
        EXPECT_FALSE(ending.frameGone);
        thread.quitAndJoin();
        EXPECT_TRUE(ending.cancelled);
        EXPECT_TRUE(ending.frameGone);
    }
}

namespace {

QCoro::Task<void> reportTheEnd(std::function<QCoro::Task<void>()> wait, const char *name)
{
    try {
        co_await wait();
        std::printf("%s: woken\n", name);
    } catch (const CancellationError &) {
        std::printf("%s: ended as cancelled%s\n", name, QCoreApplication::instance() ? ", the application there" : "");
    }
    std::fflush(stdout);
}

} // namespace

// Run by the case below in a process of its own: it leaves its waits to the application's end.
TEST(ApplicationEnd, DISABLED_WaitsLeftToTheApplicationsEnd)
{
    const CancelToken token;
    reportTheEnd([token] { return platform::sleepFor(1h, token); }, "cancelled");
    reportTheEnd([] { return platform::sleepFor(1h); }, "asleep");
    auto clock = std::make_unique<platform::ManualClock>();
    reportTheEnd([c = clock.get()] { return c->sleep(3600); }, "clock gone");
    // After the loop's last turn: nothing turns it again in this process.
    token.cancel();
    clock.reset();
}

// The waits of the application's thread that its loop does not serve again end, as cancelled,
// as the application object goes, while it still stands; the process ends without a frame left
// (the sanitizer build's leak check would fail the process).
TEST(ApplicationEnd, WaitsTheLoopNoLongerServesEndAsCancelledWithTheApplication)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=ApplicationEnd.DISABLED_WaitsLeftToTheApplicationsEnd")});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    ASSERT_TRUE(child.waitForFinished(-1));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    std::vector<std::string> ended;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.contains(": woken") || line.contains(": ended"))
            ended.push_back(line.toStdString());
    }
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(ended, (std::vector<std::string>{"asleep: ended as cancelled, the application there",
                                               "cancelled: ended as cancelled, the application there",
                                               "clock gone: ended as cancelled, the application there"}));
}
