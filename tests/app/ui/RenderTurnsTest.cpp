// Windows taking turns to draw on Mesa's software rasterizer: which renderers share their
// rasterizing threads, how the turn passes from one holder to the next, and, on the X display
// under OpenGL (app_gl_tests), animated windows whose frames never overlap there while one of
// them hides, draws slowly, is grabbed, or is closed or destroyed in the middle of its frame,
// while three are minimised and restored under a window manager on a busy machine, and when the
// application object ends before its shown windows.
#include "Quorvel/foundation/ui/RenderTurns.h"

#include "platform/log/Logger.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(RenderTurns, TheSoftwareRasterizersAreNamedByTheirRenderer)
{
    struct Case {
        const char *renderer;
        bool shared;
    };
    for (const Case &c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Software Rasterizer", true}, Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
                          Case{"NVIDIA GeForce GTX 1060/PCIe/SSE2", false}, Case{"", false}})
        EXPECT_EQ(RenderTurns::isSharedSoftwareRasterizer(c.renderer), c.shared) << c.renderer;
}

TEST(RenderTurns, TheTurnPassesFromOneHolderToTheNextWhenGivenBackAndNotBefore)
{
    const int first = 0;
    const int second = 0;
    RenderTurns::beginTurn(&first);
    RenderTurns::beginTurn(&first);
    ASSERT_TRUE(RenderTurns::holdsTurn(&first)) << "a holder that began twice still holds its turn";
    RenderTurns::endTurn(&second);
    ASSERT_TRUE(RenderTurns::holdsTurn(&first)) << "another holder's end gave this turn away";

    std::atomic<bool> secondHolds{false};
    std::thread other([&] {
        RenderTurns::beginTurn(&second);
        secondHolds = true;
    });
    // Well past the time a wait used to give up after: the second is still waiting.
    std::this_thread::sleep_for(600ms);
    EXPECT_FALSE(secondHolds.load()) << "a wait ran out and drew without the turn";
    EXPECT_TRUE(RenderTurns::holdsTurn(&first));
    RenderTurns::endTurn(&first);
    other.join();
    EXPECT_TRUE(secondHolds.load());
    EXPECT_TRUE(RenderTurns::holdsTurn(&second));
    EXPECT_FALSE(RenderTurns::holdsTurn(&first));

    // Given back on another thread than the one that took it (a destroyed window's turn).
    RenderTurns::endTurn(&second);
    EXPECT_FALSE(RenderTurns::holdsTurn(&second));
}

// A window of its own with a square turning for ever: it draws a frame after another.
const QByteArray kTurning = R"(
    import QtQuick
    Window {
        width: 200; height: 200
        Rectangle {
            anchors.centerIn: parent
            width: 120; height: 120
            color: "#2E7D32"
            RotationAnimation on rotation { from: 0; to: 360; duration: 500; loops: Animation.Infinite }
        }
    })";

// Turning windows side by side (two, unless a test asks for more), each frame counted on its
// render thread from its render pass to its end (the commands run and the frame presented): how
// many windows draw at once, at most, and the frames that drew without their window holding the
// turn. A render pass outside a frame is a grab's (Qt renders a grab between its own frame begin
// and end, with neither frame signal): it draws from its pass until the grab has answered.
class RenderTurnsWindows : public ::testing::Test {
protected:
    static constexpr int kMostWindows = 3;

    struct Counts {
        std::atomic<int> frames{0};
        std::atomic<int> outOfTurn{0};
        std::atomic<bool> drawing{false};
        std::atomic<bool> inFrame{false};
        std::atomic<int> grabs{0};
        std::atomic<int> grabsOutOfTurn{0};
        std::atomic<bool> grabDrawing{false};
        // Set by a test: each frame's render pass takes this long.
        std::atomic<int> slowMs{0};
        // Set by a test: called on the render thread inside the next frame.
        std::function<void()> inNextFrame;
        std::atomic<bool> callInNextFrame{false};
    };

    explicit RenderTurnsWindows(int count = 2) : windowCount(count) {}

    void SetUp() override
    {
        component = std::make_unique<QQmlComponent>(&engine);
        component->setData(kTurning, QUrl());
        for (int i = 0; i < windowCount; ++i) {
            windows[i].reset(qobject_cast<QQuickWindow *>(component->create()));
            ASSERT_NE(windows[i], nullptr) << component->errorString().toStdString();
            windows[i]->setX(220 * i);
            windows[i]->setTitle(QStringLiteral("turning %1").arg(i));
            if (!QSGRendererInterface::isApiRhiBased(windows[i]->rendererInterface()->graphicsApi()))
                GTEST_SKIP() << "the software renderer draws on the main thread";
            watch(i);
        }
        for (int i = 0; i < windowCount; ++i)
            windows[i]->show();
        ASSERT_TRUE(test::waitUntil([&] {
            for (int i = 0; i < windowCount; ++i) {
                if (!windows[i]->isExposed())
                    return false;
            }
            return true;
        }));
        // The first frame names the renderer.
        test::waitUntil([] { return RenderTurns::takesTurns(); }, 2s);
        if (!RenderTurns::takesTurns())
            GTEST_SKIP() << "drawn by a GPU's driver, or every window on one thread: nothing takes turns";
        for (int i = 0; i < windowCount; ++i)
            ASSERT_TRUE(framesFor(i, 10));
        // Frames before the renderer was known drew without turns.
        for (Counts &c : counts)
            c.outOfTurn = 0;
        most = 0;
    }

    void TearDown() override
    {
        for (auto &window : windows)
            window.reset();
    }

    // Connected before the window is shown, and so before the turns are: the end of a frame is
    // counted before its turn is given back.
    void watch(int i)
    {
        QQuickWindow *window = windows[i].get();
        Counts &c = counts[i];
        QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, [&c] { c.inFrame = true; }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::beforeRenderPassRecording, window,
            [this, window, &c] {
                if (!c.inFrame) {
                    ++c.grabs;
                    if (!RenderTurns::holdsTurn(window))
                        ++c.grabsOutOfTurn;
                    if (!c.grabDrawing.exchange(true))
                        drawingBegins();
                    return;
                }
                if (c.drawing.exchange(true))
                    return;
                drawingBegins();
                if (!RenderTurns::holdsTurn(window))
                    ++c.outOfTurn;
                if (c.callInNextFrame.exchange(false))
                    c.inNextFrame();
                if (const int ms = c.slowMs.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::afterFrameEnd, window,
            [this, &c] {
                c.inFrame = false;
                if (c.drawing.exchange(false)) {
                    --drawingNow;
                    ++c.frames;
                }
            },
            Qt::DirectConnection);
    }

    void drawingBegins()
    {
        const int now = ++drawingNow;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
    }

    // Grabs window i as the audio player's cover takes its window's picture; its drawing ended
    // once the grab has answered.
    QImage grab(int i)
    {
        QImage image = RenderTurns::grabWindow(*windows[i]);
        if (counts[i].grabDrawing.exchange(false))
            --drawingNow;
        return image;
    }

    // Waits until window i has drawn n more frames; whether it did.
    bool framesFor(int i, int n)
    {
        const int until = counts[i].frames + n;
        return test::waitUntil([&] { return counts[i].frames >= until; }, 60s);
    }

    // How long window i takes to draw n frames (a measure, not a bound: compared with the same
    // window's own frames at another moment).
    std::chrono::duration<double> timeOfFrames(int i, int n)
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(framesFor(i, n)) << "window " << i << " stopped drawing";
        return std::chrono::steady_clock::now() - start;
    }

    void expectEachDrewAloneInItsTurn()
    {
        EXPECT_EQ(most.load(), 1) << "two windows drew at once";
        for (int i = 0; i < windowCount; ++i) {
            EXPECT_EQ(counts[i].outOfTurn.load(), 0) << "frames of window " << i << " drawn without the turn";
            EXPECT_EQ(counts[i].grabsOutOfTurn.load(), 0) << "grabs of window " << i << " drawn without the turn";
        }
    }

    const int windowCount;
    QQmlEngine engine;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QQuickWindow> windows[kMostWindows];
    Counts counts[kMostWindows];
    std::atomic<int> drawingNow{0};
    std::atomic<int> most{0};
};

TEST_F(RenderTurnsWindows, AHiddenWindowHoldsNoTurnAndTheOtherKeepsItsRate)
{
    const auto bothShown = timeOfFrames(0, 30);
    windows[1]->hide();
    const auto otherHidden = timeOfFrames(0, 30);
    windows[1]->show();
    ASSERT_TRUE(framesFor(1, 10)) << "the window shown again does not draw";
    const auto shownAgain = timeOfFrames(0, 30);
    // Alone, the first draws at least as fast as beside the second; a hidden window that held the
    // turn made each of its frames wait for the wait to run out (250 ms against some 15).
    EXPECT_LT(otherHidden.count(), 3 * bothShown.count())
        << "30 frames took " << otherHidden.count() << " s with the other hidden, " << bothShown.count() << " s beside it";
    EXPECT_LT(shownAgain.count(), 3 * bothShown.count())
        << "30 frames took " << shownAgain.count() << " s once the other was shown again";
    expectEachDrewAloneInItsTurn();
}

TEST_F(RenderTurnsWindows, AFrameSlowerThanAnyLimitStillDrawsAlone)
{
    counts[0].slowMs = 400;
    const int otherBefore = counts[1].frames;
    ASSERT_TRUE(framesFor(0, 3));
    counts[0].slowMs = 0;
    ASSERT_TRUE(framesFor(1, 10));
    EXPECT_GT(counts[1].frames - otherBefore, 0);
    expectEachDrewAloneInItsTurn();
}

TEST_F(RenderTurnsWindows, AWaitPastTwoSecondsSaysOnceWhoHoldsTheTurnAndHowItStands)
{
    platform::LogCapture log;
    // One frame of the first window takes longer than the wait that is logged.
    std::atomic<bool> slowFrameDone{false};
    counts[0].inNextFrame = [&] {
        std::this_thread::sleep_for(2500ms);
        slowFrameDone = true;
    };
    counts[0].callInNextFrame = true;
    ASSERT_TRUE(test::waitUntil([&] { return slowFrameDone.load(); }, 60s));
    ASSERT_TRUE(framesFor(1, 5));
    QStringList waits;
    for (const QString &line : log.messages()) {
        if (line.contains(QStringLiteral("等待绘制轮次")))
            waits << line;
    }
    ASSERT_EQ(waits.size(), 1) << waits.join(u'\n').toStdString();
    for (const QString &told : {QStringLiteral("窗口“turning 1”在等待"), QStringLiteral("轮次在窗口“turning 0”手中"),
                                QStringLiteral("已显示：是"), QStringLiteral("已露出：是"), QStringLiteral("正在绘制：是"),
                                QStringLiteral("正在截图：否"), QStringLiteral("正在释放图形资源：否")})
        EXPECT_TRUE(waits[0].contains(told)) << waits[0].toStdString() << " says nothing of " << told.toStdString();
    expectEachDrewAloneInItsTurn();
}

TEST_F(RenderTurnsWindows, AWindowClosedOrDestroyedInTheMiddleOfItsFrameLetsTheOtherGoOn)
{
    struct Case {
        const char *name;
        bool destroy;
    };
    for (const Case &c : {Case{"closed", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        if (!windows[0]) {
            windows[0].reset(qobject_cast<QQuickWindow *>(component->create()));
            ASSERT_NE(windows[0], nullptr);
            watch(0);
            windows[0]->show();
            ASSERT_TRUE(framesFor(0, 5));
        }
        // Asked on the render thread, inside a frame that holds the turn; the frame goes on a
        // while, so that the close or the destruction comes while it still does.
        std::atomic<bool> asked{false};
        QQuickWindow *closing = windows[0].get();
        counts[0].inNextFrame = [&] {
            asked = true;
            QMetaObject::invokeMethod(
                &engine,
                [&, closing, destroy = c.destroy] {
                    if (windows[0].get() != closing)
                        return;
                    if (destroy)
                        windows[0].reset();
                    else
                        windows[0]->close();
                },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(100ms);
        };
        counts[0].callInNextFrame = true;
        ASSERT_TRUE(test::waitUntil([&] { return asked.load(); }, 60s));
        ASSERT_TRUE(test::waitUntil([&] { return !windows[0] || !windows[0]->isVisible(); }, 60s));
        EXPECT_TRUE(framesFor(1, 30)) << "the other window stopped drawing";
        if (windows[0])
            windows[0].reset();
        counts[0].drawing = false;
        counts[0].inFrame = false;
    }
    expectEachDrewAloneInItsTurn();
}

TEST_F(RenderTurnsWindows, AGrabOnTheSoftwareRasterizerHoldsTheTurn)
{
    // As the audio player's cover takes its window's picture, while the other window draws on.
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(grab(0).isNull());
        ASSERT_TRUE(framesFor(1, 1)) << "the other window stopped drawing after grab " << i;
    }
    EXPECT_EQ(counts[0].grabs.load(), 20);
    // The window grabbed draws on after its grabs, and so does the other.
    EXPECT_TRUE(framesFor(0, 5));
    EXPECT_TRUE(framesFor(1, 5));
    expectEachDrewAloneInItsTurn();
}

// Three turning windows under openbox (a window manager of this test alone on the display),
// minimised and restored in a storm while the machine is busy. The first stands for the audio
// player: its turning cover takes its window's picture again each time the window is back.
class RenderTurnsStorm : public RenderTurnsWindows {
protected:
    RenderTurnsStorm() : RenderTurnsWindows(3) {}

    void SetUp() override
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            GTEST_SKIP() << "no openbox to minimise windows";
        RenderTurnsWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        manager.start(openbox, {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(manager.waitForStarted());
        // Managed once the manager framed them.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                for (int i = 0; i < windowCount; ++i) {
                    if (windows[i]->frameMargins().top() <= 0 || !windows[i]->isExposed())
                        return false;
                }
                return true;
            },
            60s))
            << "openbox did not manage the windows";
    }

    void TearDown() override
    {
        RenderTurnsWindows::TearDown();
        if (manager.state() != QProcess::NotRunning) {
            manager.terminate();
            if (!manager.waitForFinished(30000))
                manager.kill();
            manager.waitForFinished();
        }
    }

    QProcess manager;
};

TEST_F(RenderTurnsStorm, AMinimiseAndRestoreStormOfThreeWindowsUnderLoadNeverWaitsLong)
{
    platform::LogCapture log;
    // Busy beside them: twice as many spinning threads as the machine has cores.
    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i)
        load.emplace_back([&busy] {
            volatile unsigned long spins = 0;
            while (busy.load(std::memory_order_relaxed))
                spins = spins + 1;
        });
    std::mt19937 pick(153);
    for (int action = 0; action < 40; ++action) {
        SCOPED_TRACE(action);
        const int i = int(pick() % unsigned(windowCount));
        QQuickWindow &window = *windows[i];
        window.showMinimized();
        ASSERT_TRUE(test::waitUntil([&] { return !window.isExposed(); }, 60s)) << "window " << i << " not minimised";
        // Every other time at once, else once the others drew a frame with it minimised.
        if (action % 2) {
            for (int other = 0; other < windowCount; ++other) {
                if (other != i)
                    ASSERT_TRUE(framesFor(other, 1)) << "window " << other << " stopped drawing";
            }
        }
        window.showNormal();
        ASSERT_TRUE(test::waitUntil([&] { return window.isExposed(); }, 60s)) << "window " << i << " not restored";
        ASSERT_TRUE(framesFor(i, 1)) << "window " << i << " does not draw after its restore";
        if (i == 0)
            EXPECT_FALSE(grab(0).isNull());
    }
    busy = false;
    for (std::thread &thread : load)
        thread.join();
    for (int i = 0; i < windowCount; ++i)
        EXPECT_TRUE(framesFor(i, 3)) << "window " << i << " stopped drawing";
    // A wait of 2 s is said in the log; none came (the wait is the program's own measure).
    for (const QString &line : log.messages())
        EXPECT_FALSE(line.contains(QStringLiteral("等待绘制轮次"))) << line.toStdString();
    expectEachDrewAloneInItsTurn();
}

// The child of the case below, run in a process of its own: two turning windows shown, left to
// the application object's end, which releases their graphics and stops their render threads.
// They are never destroyed (Qt's windows cannot go after the application); still reachable.
TEST(RenderTurnsAtTheEnd, DISABLED_TwoShownWindowsLeftToTheApplicationsEnd)
{
    struct Left {
        QQmlEngine engine;
        std::unique_ptr<QQmlComponent> component;
        std::unique_ptr<QQuickWindow> windows[2];
        std::atomic<int> frames[2] = {0, 0};
    };
    static Left *left = new Left;
    left->component = std::make_unique<QQmlComponent>(&left->engine);
    left->component->setData(kTurning, QUrl());
    std::atomic<int> *frames = left->frames;
    for (int i = 0; i < 2; ++i) {
        left->windows[i].reset(qobject_cast<QQuickWindow *>(left->component->create()));
        ASSERT_NE(left->windows[i], nullptr);
        left->windows[i]->setX(220 * i);
        QObject::connect(
            left->windows[i].get(), &QQuickWindow::afterFrameEnd, left->windows[i].get(), [frames, i] { ++frames[i]; },
            Qt::DirectConnection);
        left->windows[i]->show();
    }
    ASSERT_TRUE(test::waitUntil([&] { return frames[0] > 10 && frames[1] > 10; }, 60s));
    std::printf("turns: %s\n", RenderTurns::takesTurns() ? "taken" : "none");
}

TEST(RenderTurnsAtTheEnd, TheApplicationsEndWithTwoWindowsShownEnds)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "the windows' render threads need the X display";
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=RenderTurnsAtTheEnd.DISABLED_TwoShownWindowsLeftToTheApplicationsEnd")});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child leaves its windows and their engine to the process's end on purpose: the leak
    // check of the sanitizer build has nothing to tell of them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    // The child runs its one case whichever share of the cases this run of the binary has.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(environment);
    child.start();
    ASSERT_TRUE(child.waitForStarted());
    // Ends at once once its windows are shown; a turn left with a window whose graphics were
    // released kept the other's release waiting for ever.
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray output = child.readAllStandardOutput();
    if (output.contains("turns: none"))
        GTEST_SKIP() << "drawn by a GPU's driver, or every window on one thread: nothing takes turns";
    ASSERT_TRUE(ended) << "the process did not end after its application object:\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("turns: taken")) << output.toStdString();
}

} // namespace
} // namespace quorvel
