// The video player window on a desktop (Xvfb with OpenGL through Mesa, openbox managing the
// windows): full screen carried out and left (back to a maximised window too), the mini window
// above the others, kept at 16:9 and moved by a drag, and the paused picture as ffmpeg decodes
// it in two aspect modes.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/playback/PictureCompare.h"
#include "tests/kit/playback/PlaybackFixtures.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/VideoPlayerWindowController.h"
#include "Quorvel/features/player/window/VideoPlayerWindowRules.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::test {
namespace {

constexpr auto kWait = std::chrono::seconds(20);

std::string text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

// The window's _NET_WM_STATE as the window manager keeps it.
QString windowManagerState(const QWindow &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_STATE")});
    xprop.waitForFinished(10000);
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

// Where the desktop has the window's top left corner (Qt is not always told of a move the
// window manager makes).
QPoint desktopPosition(const QWindow &window)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
    xwininfo.waitForFinished(10000);
    const QString out = QString::fromUtf8(xwininfo.readAllStandardOutput());
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(out);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(out);
    return x.hasMatch() && y.hasMatch() ? QPoint(x.captured(1).toInt(), y.captured(1).toInt()) : QPoint(-1, -1);
}

class VideoPlayerWindowDesktopTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        storeSession();
        makeEnvironment();
        // The window manager is up once a window it shows gets a frame.
        QWindow probe;
        probe.resize(100, 100);
        probe.show();
        ASSERT_TRUE(waitUntil([&] { return probe.frameMargins().top() > 0; }, kWait)) << "no window manager";
    }
    void TearDown() override
    {
        m_controller.reset();
        if (m_model)
            m_model->stop();
        m_model.reset();
        settle();
        AppEnvironmentTest::TearDown();
    }
    VideoPlayerWindowController &open(const QString &media, const QString &pickCode, bool heldTime = true)
    {
        const QByteArray clip = service().httpUrl(QStringLiteral("/__media/") + media).toString().toUtf8();
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/video/describe"),
                              R"({"pick_code":")" + pickCode.toUtf8() + R"(","play":{"state":true,"file_name":")"
                                  + media.toUtf8() + R"(","play_long":0,"download_url":")" + clip + R"("}})");
        czk::FFmpegPlayerEngine::Environment engine;
        // Held time: nothing moves unless the test moves it.
        if (heldTime)
            engine.clock = std::make_shared<platform::ManualClock>();
        engine.audioOutput = [this](qint64 rate, int channels, czk::AudioOutput::Render render) {
            return std::make_unique<czk::WavFileAudioOutput>(m_folder.filePath(QStringLiteral("desktop.wav")), rate, channels,
                                                             std::move(render), czk::WavFileAudioOutput::Pace::manual);
        };
        m_model = std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, nullptr,
                                                     czk::FFmpegPlayerEngine::factory(engine));
        m_controller = std::make_unique<VideoPlayerWindowController>(m_model.get(), media, nullptr,
                                                                     [this](VideoPlayerWindowController *) { ++m_closeReports; });
        m_controller->present();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_controller->window()));
        m_model->openVideo(pickCode, media, 0, false);
        EXPECT_TRUE(waitUntil([&] { return m_model->duration() > 0; }, kWait)) << m_model->engineStateText().toStdString();
        return *m_controller;
    }

    std::unique_ptr<VideoPlayerModel> m_model;
    std::unique_ptr<VideoPlayerWindowController> m_controller;
    int m_closeReports = 0;
};

TEST_F(VideoPlayerWindowDesktopTest, FullScreenIsCarriedOutAndLeft)
{
    VideoPlayerWindowController &c = open(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcdfull"));
    QQuickWindow *w = c.window();
    const QRect regular = w->geometry();
    const QRect screen = w->screen()->geometry();

    c.toggleFullScreen();
    ASSERT_TRUE(waitUntil([&] { return c.isFullScreen() && !c.fullScreenTransitionInProgress(); }, kWait));
    EXPECT_TRUE(waitUntil([&] { return w->geometry() == screen; }, kWait)) << text(w->geometry());
    EXPECT_TRUE(windowManagerState(*w).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")));

    // Mini asked in full screen: the window leaves full screen first, then becomes the mini player.
    c.toggleMiniPlayer();
    ASSERT_TRUE(waitUntil([&] { return m_model->panels()->isMiniPlayer(); }, kWait));
    EXPECT_FALSE(c.isFullScreen());
    EXPECT_FALSE(windowManagerState(*w).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")));
    c.toggleMiniPlayer();
    EXPECT_TRUE(waitUntil([&] { return w->geometry() == regular; }, kWait)) << text(w->geometry()) << " for " << text(regular);

    // Escape leaves full screen before it closes anything.
    c.toggleFullScreen();
    ASSERT_TRUE(waitUntil([&] { return c.isFullScreen() && !c.fullScreenTransitionInProgress(); }, kWait));
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !c.isFullScreen() && !c.fullScreenTransitionInProgress(); }, kWait));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(m_closeReports, 0);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return m_closeReports == 1; }, kWait));
}

// A window maximised before full screen is maximised again when it leaves it, as the desktop
// keeps it; a regular one comes back at its frame.
TEST_F(VideoPlayerWindowDesktopTest, LeavingFullScreenGivesBackTheMaximisedWindow)
{
    VideoPlayerWindowController &c = open(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcdmax"));
    QQuickWindow *w = c.window();
    const QRect regular = w->geometry();
    const auto maximisedOnTheDesktop = [&] {
        const QString state = windowManagerState(*w);
        return state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"))
               && state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
    };
    // Maximised, the window's frame covers the screen's free area (the display has no panels).
    const QRect area = w->screen()->availableGeometry();
    w->showMaximized();
    ASSERT_TRUE(waitUntil([&] { return w->windowStates() == Qt::WindowMaximized && maximisedOnTheDesktop(); }, kWait))
        << windowManagerState(*w).toStdString();
    ASSERT_TRUE(waitUntil([&] { return w->frameGeometry() == area; }, kWait)) << text(w->frameGeometry()) << " for " << text(area);

    c.toggleFullScreen();
    ASSERT_TRUE(waitUntil([&] { return c.isFullScreen() && !c.fullScreenTransitionInProgress(); }, kWait));
    c.toggleFullScreen();
    ASSERT_TRUE(waitUntil([&] { return !c.isFullScreen() && !c.fullScreenTransitionInProgress(); }, kWait));
    EXPECT_TRUE(waitUntil([&] { return w->windowStates() == Qt::WindowMaximized && maximisedOnTheDesktop(); }, kWait))
        << windowManagerState(*w).toStdString();
    EXPECT_TRUE(waitUntil([&] { return w->frameGeometry() == area; }, kWait)) << text(w->frameGeometry()) << " for " << text(area);

    w->showNormal();
    ASSERT_TRUE(waitUntil([&] { return w->windowStates() == Qt::WindowNoState && !maximisedOnTheDesktop(); }, kWait));
    ASSERT_TRUE(waitUntil([&] { return w->geometry() == regular; }, kWait)) << text(w->geometry()) << " for " << text(regular);
    c.toggleFullScreen();
    ASSERT_TRUE(waitUntil([&] { return c.isFullScreen() && !c.fullScreenTransitionInProgress(); }, kWait));
    c.toggleFullScreen();
    ASSERT_TRUE(waitUntil([&] { return !c.isFullScreen() && !c.fullScreenTransitionInProgress(); }, kWait));
    EXPECT_TRUE(waitUntil([&] { return w->geometry() == regular; }, kWait)) << text(w->geometry()) << " for " << text(regular);
    EXPECT_FALSE(maximisedOnTheDesktop());
}

TEST_F(VideoPlayerWindowDesktopTest, TheMiniWindowStaysAboveKeepsItsShapeAndMoves)
{
    VideoPlayerWindowController &c = open(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcdmini"));
    QQuickWindow *w = c.window();
    c.toggleMiniPlayer();
    const QRect mini = VideoPlayerWindowRules::miniFrame(c.visibleArea());
    ASSERT_TRUE(waitUntil([&] { return w->geometry() == mini && w->frameMargins().isNull(); }, kWait))
        << text(w->geometry()) << " for " << text(mini);
    EXPECT_TRUE(waitUntil([&] { return windowManagerState(*w).contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }, kWait))
        << windowManagerState(*w).toStdString();

    // A resize by the desktop keeps 16:9.
    w->resize(640, 400);
    EXPECT_TRUE(waitUntil([&] { return w->size() == QSize(640, 360); }, kWait)) << text(w->geometry());

    // A real drag on the picture moves the window.
    const QPoint before = desktopPosition(*w);
    const QPoint grip = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y())}));
    ASSERT_TRUE(waitUntil([&] { return w->geometry().contains(QCursor::pos()); }, kWait));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // The move starts once the press has reached the window; the pointer then travels in steps.
    for (int step = 1; step <= 10; ++step) {
        QTest::qWait(30);
        xdotool({QStringLiteral("mousemove"), QString::number(grip.x() - 20 * step), QString::number(grip.y() - 10 * step)});
    }
    const bool moved = waitUntil([&] { return desktopPosition(*w) != before; }, kWait);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(moved) << "still at " << text(QRect(desktopPosition(*w), w->size()));
    EXPECT_TRUE(m_model->panels()->isMiniPlayer()) << "one press is no double click";
}

// The paused picture in the window's picture box: fitted in `fit`, stretched to 4:3 in `r4_3`.
TEST_F(VideoPlayerWindowDesktopTest, ThePausedPictureIsWhatFfmpegDecodes)
{
    VideoPlayerWindowController &c = open(QStringLiteral("picture.mp4"), QStringLiteral("pcdpicture"), false);
    QQuickWindow *w = c.window();
    ASSERT_EQ(w->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
    ASSERT_TRUE(waitUntil([&] { return m_model->engineState().kind == czk::EngineState::Kind::playing; }, kWait));
    m_model->togglePlayPause();
    ASSERT_TRUE(waitUntil([&] { return m_model->engineState().kind == czk::EngineState::Kind::paused; }, kWait));
    m_model->seek(0.52);
    const QImage reference = QImage(playbacktest::mediaPath(QStringLiteral("picture_0.52s.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull());
    QQuickItem *box = nullptr;
    for (QQuickItem *item : w->contentItem()->findChildren<QQuickItem *>())
        if (item->objectName() == QStringLiteral("pictureBox"))
            box = item;
    ASSERT_TRUE(box);

    for (const AspectMode mode : {AspectMode::fit, AspectMode::r4_3}) {
        SCOPED_TRACE(int(mode));
        m_model->picture()->setAspectMode(mode);
        double best = 0;
        // The picture lands once the seek's frame is decoded; the middle of the box is compared
        // (the paused controls cover its top and bottom).
        const bool matched = waitUntil(
            [&] {
                // `fit` letterboxes the picture in the box; the other modes stretch it to the box.
                QRectF picture(0, 0, box->width(), box->height());
                if (mode == AspectMode::fit) {
                    const QSizeF fitted = QSizeF(reference.size()).scaled(picture.size(), Qt::KeepAspectRatio);
                    picture = QRectF(QPointF((picture.width() - fitted.width()) / 2, (picture.height() - fitted.height()) / 2), fitted);
                }
                const QRect area = box->mapRectToScene(picture).toRect();
                if (area.width() < 100)
                    return false;
                const QImage shown = w->grabWindow().convertToFormat(QImage::Format_RGB32).copy(area);
                const QImage expected = reference.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const QRect middle(area.width() / 10, area.height() / 4, area.width() * 8 / 10, area.height() / 2);
                best = std::max(best, playbacktest::psnr(shown.copy(middle), expected.copy(middle)));
                return best > 35.0;
            },
            kWait);
        EXPECT_TRUE(matched) << "best " << best << " dB in a box of " << box->width() << " x " << box->height();
        if (mode == AspectMode::r4_3)
            EXPECT_NEAR(box->width() / box->height(), 4.0 / 3.0, 0.01);
    }
}

} // namespace
} // namespace quorvel::test
