// Windows taking turns to draw on Mesa's software rasterizer: which renderers share their
// rasterizing threads, how a render thread's turn is taken and given back, and, on the X display
// under OpenGL (app_gl_tests), two animated windows whose frames never overlap there.
#include "Quorvel/foundation/ui/RenderTurns.h"

#include "tests/support/WaitUntil.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace quorvel {
namespace {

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

TEST(RenderTurns, AThreadHoldsOneTurnThatTheNextTakesOnceItIsGivenBack)
{
    RenderTurns::beginTurn();
    RenderTurns::beginTurn();
    ASSERT_TRUE(RenderTurns::holdsTurn()) << "a frame that began twice still holds one turn";

    // Another thread's end gives back nothing it does not hold; its begin waits for this one.
    std::atomic<bool> given{false};
    bool otherHeld = false;
    bool heldAfterGiven = false;
    std::thread other([&] {
        RenderTurns::endTurn();
        RenderTurns::beginTurn();
        otherHeld = RenderTurns::holdsTurn();
        heldAfterGiven = given.load();
        RenderTurns::endTurn();
    });
    given = true;
    RenderTurns::endTurn();
    other.join();
    EXPECT_FALSE(RenderTurns::holdsTurn());
    // Unless this thread was held up past the longest wait, the other one took the turn after it.
    if (otherHeld)
        EXPECT_TRUE(heldAfterGiven);

    // A thread that never gives its turn back holds the others up for the longest wait only.
    RenderTurns::beginTurn();
    std::thread late([&] {
        RenderTurns::beginTurn();
        otherHeld = RenderTurns::holdsTurn();
        RenderTurns::endTurn();
    });
    late.join();
    EXPECT_FALSE(otherHeld);
    RenderTurns::endTurn();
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

TEST(RenderTurns, TwoWindowsOnTheSoftwareRasterizerNeverDrawAtOnce)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kTurning, QUrl());
    std::atomic<int> drawing{0};
    std::atomic<int> most{0};
    std::atomic<int> framesInTurn[2] = {0, 0};
    std::atomic<bool> counted[2] = {false, false};
    std::unique_ptr<QQuickWindow> windows[2];
    for (int i = 0; i < 2; ++i) {
        windows[i].reset(qobject_cast<QQuickWindow *>(component.create()));
        ASSERT_NE(windows[i], nullptr) << component.errorString().toStdString();
        windows[i]->setX(220 * i);
        if (!QSGRendererInterface::isApiRhiBased(windows[i]->rendererInterface()->graphicsApi()))
            GTEST_SKIP() << "the software renderer draws on the main thread";
        // On the window's render thread, from its render pass to the end of its frame (the
        // commands run and the frame presented), counted only where it holds its turn. Connected
        // before the window is shown, and so before the turns are: the end of a frame is counted
        // before its turn is given back.
        QObject::connect(
            windows[i].get(), &QQuickWindow::beforeRenderPassRecording, windows[i].get(),
            [&, i] {
                if (!RenderTurns::holdsTurn() || counted[i].exchange(true))
                    return;
                const int now = ++drawing;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                ++framesInTurn[i];
            },
            Qt::DirectConnection);
        QObject::connect(
            windows[i].get(), &QQuickWindow::afterFrameEnd, windows[i].get(),
            [&, i] {
                if (counted[i].exchange(false))
                    --drawing;
            },
            Qt::DirectConnection);
    }
    for (auto &window : windows)
        window->show();
    // The first frame names the renderer.
    ASSERT_TRUE(test::waitUntil([&] { return windows[0]->isExposed() && windows[1]->isExposed(); }));
    test::waitUntil([] { return RenderTurns::takesTurns(); }, std::chrono::seconds(2));
    if (!RenderTurns::takesTurns())
        GTEST_SKIP() << "drawn by a GPU's driver, where windows draw side by side";
    EXPECT_TRUE(test::waitUntil([&] { return framesInTurn[0] >= 60 && framesInTurn[1] >= 60; }, std::chrono::seconds(60)))
        << "frames drawn in their turn: " << framesInTurn[0] << " and " << framesInTurn[1];
    EXPECT_EQ(most.load(), 1) << "two windows drew at once";

    // A window closed gives its turn back for good: the other goes on drawing in its turn.
    windows[0].reset();
    const int before = framesInTurn[1];
    EXPECT_TRUE(test::waitUntil([&] { return framesInTurn[1] >= before + 30; }, std::chrono::seconds(60)))
        << "frames drawn in their turn after the close: " << framesInTurn[1] - before;
    windows[1]->hide();
    EXPECT_EQ(most.load(), 1);
}

} // namespace
} // namespace quorvel
