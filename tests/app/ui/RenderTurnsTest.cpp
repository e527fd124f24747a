// Windows taking turns to draw on Mesa's software rasterizer: which renderers share their
// rasterizing threads, how the turn passes from one holder to the next, and, on the X display
// under OpenGL (app_gl_tests), animated windows whose frames never overlap there while one of
// them hides, draws slowly, or is closed or destroyed in the middle of its frame.
#include "Quorvel/foundation/ui/RenderTurns.h"

#include "tests/support/WaitUntil.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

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

// Two turning windows side by side, each frame counted on its render thread from its render pass
// to its end (the commands run and the frame presented): how many windows draw at once, at most,
// and the frames that drew without their window holding the turn.
class RenderTurnsWindows : public ::testing::Test {
protected:
    struct Counts {
        std::atomic<int> frames{0};
        std::atomic<int> outOfTurn{0};
        std::atomic<bool> drawing{false};
        // Set by a test: each frame's render pass takes this long.
        std::atomic<int> slowMs{0};
        // Set by a test: called on the render thread inside the next frame.
        std::function<void()> inNextFrame;
        std::atomic<bool> callInNextFrame{false};
    };

    void SetUp() override
    {
        component = std::make_unique<QQmlComponent>(&engine);
        component->setData(kTurning, QUrl());
        for (int i = 0; i < 2; ++i) {
            windows[i].reset(qobject_cast<QQuickWindow *>(component->create()));
            ASSERT_NE(windows[i], nullptr) << component->errorString().toStdString();
            windows[i]->setX(220 * i);
            if (!QSGRendererInterface::isApiRhiBased(windows[i]->rendererInterface()->graphicsApi()))
                GTEST_SKIP() << "the software renderer draws on the main thread";
            watch(i);
        }
        for (auto &window : windows)
            window->show();
        ASSERT_TRUE(test::waitUntil([&] { return windows[0]->isExposed() && windows[1]->isExposed(); }));
        // The first frame names the renderer.
        test::waitUntil([] { return RenderTurns::takesTurns(); }, 2s);
        if (!RenderTurns::takesTurns())
            GTEST_SKIP() << "drawn by a GPU's driver, or every window on one thread: nothing takes turns";
        ASSERT_TRUE(framesFor(0, 10) && framesFor(1, 10));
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
        QObject::connect(
            window, &QQuickWindow::beforeRenderPassRecording, window,
            [this, window, &c] {
                if (c.drawing.exchange(true))
                    return;
                const int now = ++drawingNow;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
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
                if (c.drawing.exchange(false)) {
                    --drawingNow;
                    ++c.frames;
                }
            },
            Qt::DirectConnection);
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
        EXPECT_EQ(counts[0].outOfTurn.load(), 0) << "frames of the first window drawn without the turn";
        EXPECT_EQ(counts[1].outOfTurn.load(), 0) << "frames of the second window drawn without the turn";
    }

    QQmlEngine engine;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QQuickWindow> windows[2];
    Counts counts[2];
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
    }
    expectEachDrewAloneInItsTurn();
}

} // namespace
} // namespace quorvel
