// The video player's coordinator over an environment signed in on the stand-in with virtual
// time: a video that really plays (to a WAV file) reports its position while it plays and once
// when its window closes; shared-folder videos play through their direct link with the CDN's
// cookies alone; audio discs go to the audio player unless another video was opened meanwhile.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ViewFailureNotices.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "CoreZarnKit/video/PlayHistoryService.h"
#include "Quorvel/foundation/chrome/DisplaySleepBlocker.h"
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"

#include <QFile>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel::test {
namespace {

using Kind = czk::EngineState::Kind;
constexpr qint64 kMonthly = 1;

class QuietInhibitor final : public ScreenSaverInhibitor {
public:
    void inhibit(const QString &, std::function<void(std::optional<quint32>)> answered) override { answered(1); }
    void uninhibit(quint32) override {}
};

class VideoPlayerCoordinatorTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        storeSession();
        makeEnvironment();
        setProfile(kMonthly);
        run(env().screenServices().account.refreshUserInfo());
        m_audio = std::make_unique<AudioPlayerCoordinator>(czk::FFmpegPlayerEngine::factory());
        m_audio->clock = m_clock;
        m_audio->showMainWindow = [this] { ++m_mainWindowShown; };
        // Real time and sound to a file: the engine plays as it would for the user.
        czk::FFmpegPlayerEngine::Environment engine;
        engine.audioOutput = [this](qint64 rate, int channels, czk::AudioOutput::Render render) {
            return std::make_unique<czk::WavFileAudioOutput>(m_folder.filePath(QStringLiteral("video.wav")), rate, channels,
                                                             std::move(render), czk::WavFileAudioOutput::Pace::realTime);
        };
        m_video = std::make_unique<VideoPlayerCoordinator>(*m_audio, czk::FFmpegPlayerEngine::factory(engine));
        m_video->clock = m_clock;
        m_video->inhibitor = std::make_shared<QuietInhibitor>();
    }
    void TearDown() override
    {
        m_video->close();
        m_audio->close();
        m_video.reset();
        m_audio.reset();
        settle();
        AppEnvironmentTest::TearDown();
    }

    void describeVideo(const QString &pickCode, const QString &name)
    {
        const QByteArray master = service().httpUrl(QStringLiteral("/__media/hls/master.m3u8")).toString().toUtf8();
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/video/describe"),
                              R"({"pick_code":")" + pickCode.toUtf8() + R"(","play":{"state":true,"file_name":")"
                                  + name.toUtf8() + R"(","play_long":0,"video_url":")" + master + R"("}})");
    }
    static czk::FileItem item(const QString &id, const QString &name, const QString &pickCode)
    {
        czk::FileItem file;
        file.id = id;
        file.parentId = QStringLiteral("77");
        file.name = name;
        file.ext = name.section(QLatin1Char('.'), -1);
        file.pickCode = pickCode;
        return file;
    }
    // The positions written to the service so far, in order.
    std::vector<qint64> historyWrites() const
    {
        std::vector<qint64> out;
        for (const LoggedRequest &request : requestsTo(QStringLiteral("/files/history")))
            if (request.method == "POST")
                out.push_back(request.formItems().value(QStringLiteral("time")).toLongLong());
        return out;
    }

    std::unique_ptr<AudioPlayerCoordinator> m_audio;
    std::unique_ptr<VideoPlayerCoordinator> m_video;
    int m_mainWindowShown = 0;
};

TEST_F(VideoPlayerCoordinatorTest, TheGatesAnswerComesFromTheOpenItself)
{
    // A member's account, but the opener's gate refused: the prompt, and nothing opens.
    ASSERT_TRUE(env().screenServices().account.isVIP());
    m_video->open(env().playerServices(), VideoOpen::of(item(QStringLiteral("61"), QStringLiteral("Clip.mp4"), QStringLiteral("pcgate")), false));
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("播放视频为VIP专属权益"));
    EXPECT_EQ(m_video->model(), nullptr);
    EXPECT_FALSE(m_video->lastOpenAt);
}

TEST_F(VideoPlayerCoordinatorTest, APlayingVideoReportsItsPositionWhilePlayingAndOnceWhenItsWindowCloses)
{
    describeVideo(QStringLiteral("pcplay"), QStringLiteral("Clip.mp4"));
    m_video->open(env().playerServices(), VideoOpen::of(item(QStringLiteral("60"), QStringLiteral("Clip.mp4"), QStringLiteral("pcplay")), true));
    QPointer<VideoPlayerModel> model = m_video->model();
    ASSERT_TRUE(model);
    ASSERT_TRUE(waitUntil([&] { return model->currentTime() >= 1.2; }, std::chrono::seconds(15)))
        << model->engineStateText().toStdString() << " " << model->errorMessageText().toStdString();
    EXPECT_EQ(model->engineState().kind, Kind::playing);
    EXPECT_TRUE(historyWrites().empty()) << "nothing before the first 30 s";

    // Thirty seconds of the model's clock: one report of the whole seconds played.
    advance(30);
    ASSERT_TRUE(waitUntil([&] { return historyWrites().size() == 1; }));
    const qint64 reported = historyWrites()[0];
    EXPECT_GE(reported, 1);
    EXPECT_EQ(run(czk::PlayHistoryService(env().apiClient()).fetch(QStringLiteral("pcplay"), 1)), reported)
        << "the service holds the position";

    // The user closes the window: the model stops once, reporting where it was.
    ASSERT_NE(m_video->window(), nullptr);
    m_video->window()->close();
    EXPECT_EQ(m_video->model(), nullptr);
    EXPECT_FALSE(m_video->isOpen());
    ASSERT_TRUE(waitUntil([&] { return historyWrites().size() == 2; }));
    EXPECT_GE(historyWrites()[1], reported);
    m_video->close();
    advance(60);
    settle(20);
    EXPECT_EQ(historyWrites().size(), 2u) << "a later close and the clock report nothing more";
    EXPECT_FALSE(model) << "the closed model is let go";
}

TEST_F(VideoPlayerCoordinatorTest, SharedFilesPlayTheirDirectLinkWithTheCdnCookiesAlone)
{
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/music/describe"),
                          R"({"pick_code":"pcshare","share_download":{"state":true,"data":{"url":")" + clip + R"("}}})");
    czk::ShareDetailFile file;
    file.fid = QStringLiteral("901");
    file.name = QStringLiteral("家庭.mp4");
    file.pickCode = QStringLiteral("pcshare");

    m_video->openShared(env().playerServices(), file, QStringLiteral("800001"));
    VideoPlayerModel *model = m_video->model();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->isShareMode());
    EXPECT_EQ(model->currentFileId(), QStringLiteral("901"));
    EXPECT_TRUE(model->currentPickCode().isEmpty()) << "shared files keep no history";
    ASSERT_TRUE(waitUntil([&] { return model->streamLoad().has_value(); }));
    EXPECT_EQ(model->streamLoad()->kind, czk::PlaybackSource::Kind::originFFmpeg);
    EXPECT_EQ(model->streamLoad()->url.toString().toUtf8(), clip);
    EXPECT_EQ(model->streamLoad()->startAt, 0);
    EXPECT_EQ(headerValue(model->streamLoad()->headers, QStringLiteral("Cookie")), QStringLiteral("cdn_auth=pcshare; cdn_region=cn"));
    EXPECT_TRUE(model->streams()->supportsOriginFile());
    EXPECT_TRUE(model->streams()->currentDefinition().origin);
    const auto share = requestsTo(QStringLiteral("/usershare/download"));
    ASSERT_EQ(share.size(), 1u);
    EXPECT_EQ(share[0].formItems().value(QStringLiteral("share_id")), QStringLiteral("800001"));

    // No pick code fails at once; a refused address fails with the service's reason.
    advance(1);
    file.pickCode.clear();
    m_video->openShared(env().playerServices(), file, QStringLiteral("800001"));
    EXPECT_EQ(m_video->model()->engineState(), czk::EngineState::failed(QStringLiteral("缺少提取码")));
    advance(1);
    file.pickCode = QStringLiteral("pcnothing");
    m_video->openShared(env().playerServices(), file, QStringLiteral("800001"));
    model = m_video->model();
    ASSERT_TRUE(waitUntil([&] { return model->engineState().kind == Kind::failed; }));
    EXPECT_TRUE(model->engineState().message.startsWith(QStringLiteral("无法获取共享直链：")))
        << model->engineStateText().toStdString();
    EXPECT_FALSE(model->streamLoad());

    // A non-member's open leaves the player as it is.
    setProfile(0);
    run(env().screenServices().account.refreshUserInfo());
    advance(1);
    m_video->openShared(env().playerServices(), file, QStringLiteral("800001"));
    EXPECT_EQ(m_video->model(), model);
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("播放视频为VIP专属权益"));
}

TEST_F(VideoPlayerCoordinatorTest, AudioDiscsGoToTheAudioPlayerOnlyFromTheOpenPlayer)
{
    const czk::FileItem disc = item(QStringLiteral("70"), QStringLiteral("Album.iso"), QStringLiteral("pcdisc"));
    m_video->open(env().playerServices(), VideoOpen::of(disc, true));
    QPointer<VideoPlayerModel> model = m_video->model();
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->onAudioDiscDetected);
    const auto handOff = model->onAudioDiscDetected;

    // Another video opened meanwhile: the disc's late finding changes nothing.
    advance(1);
    describeVideo(QStringLiteral("pcother"), QStringLiteral("Other.mp4"));
    m_video->open(env().playerServices(), VideoOpen::of(item(QStringLiteral("71"), QStringLiteral("Other.mp4"), QStringLiteral("pcother")), true));
    VideoPlayerModel *other = m_video->model();
    handOff(disc, std::nullopt);
    EXPECT_EQ(m_video->model(), other);
    EXPECT_FALSE(m_audio->hasModel());

    // From the open disc: the video player closes and the audio player plays it in full view.
    advance(1);
    m_video->open(env().playerServices(), VideoOpen::of(disc, true));
    m_video->model()->onAudioDiscDetected(disc, std::nullopt);
    EXPECT_EQ(m_video->model(), nullptr);
    EXPECT_EQ(m_video->window(), nullptr);
    ASSERT_TRUE(m_audio->hasModel());
    EXPECT_FALSE(m_audio->minimized());
    EXPECT_EQ(m_mainWindowShown, 1);
}

// A player whose window's view cannot be made plays nothing in a black window of its own: the
// player closes, its model with it, and the user, who asked for the video, is told.
TEST_F(VideoPlayerCoordinatorTest, APlayerWhoseViewCannotBeMadeClosesAndTheUserIsTold)
{
    QFile broken(m_folder.filePath(QStringLiteral("BrokenPlayer.qml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("import QtQuick\nItem { width: }\n");
    broken.close();
    m_video->windowView = QUrl::fromLocalFile(broken.fileName());
    describeVideo(QStringLiteral("pcnoview"), QStringLiteral("Clip.mp4"));
    m_video->open(env().playerServices(), VideoOpen::of(item(QStringLiteral("62"), QStringLiteral("Clip.mp4"), QStringLiteral("pcnoview")), true));
    EXPECT_EQ(m_video->model(), nullptr);
    EXPECT_EQ(m_video->window(), nullptr);
    EXPECT_FALSE(m_video->isOpen());
    EXPECT_TRUE(m_log.contains(QStringLiteral("视频播放器窗口无法创建")));
    EXPECT_EQ(viewFailureNotices().size(), 1);
    closeViewFailureNotices();
    settle();
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/video")).empty()) << "nothing asked of the service for it";
}

// The next video replaces the player window: a maximised or full-screen window's successor
// opens maximised or in full screen, coming back to the frame the first had before (and, from a
// full screen the first entered maximised, to a maximised window); a regular one's covers its
// anchor, as the first did.
TEST_F(VideoPlayerCoordinatorTest, TheNextVideosWindowKeepsTheMaximisedOrFullScreenState)
{
    describeVideo(QStringLiteral("pcfirst"), QStringLiteral("First.mp4"));
    describeVideo(QStringLiteral("pcnext"), QStringLiteral("Next.mp4"));
    const QRect regular(120, 90, 900, 560);
    struct Case {
        Qt::WindowState state;
        bool maximisedFirst = false;
    };
    for (const Case c : {Case{Qt::WindowMaximized}, Case{Qt::WindowFullScreen}, Case{Qt::WindowNoState},
                         Case{Qt::WindowFullScreen, true}}) {
        const Qt::WindowState state = c.state;
        SCOPED_TRACE(std::to_string(int(state)) + (c.maximisedFirst ? " from maximised" : ""));
        m_video->open(env().playerServices(),
                      VideoOpen::of(item(QStringLiteral("80"), QStringLiteral("First.mp4"), QStringLiteral("pcfirst")), true));
        QPointer<QQuickWindow> first = m_video->window();
        ASSERT_TRUE(first);
        // The user's frame, as the desktop reports it, before the state changes.
        QSignalSpy moved(first.data(), &QWindow::xChanged);
        first->setGeometry(regular);
        ASSERT_TRUE(waitUntil([&] { return moved.count() > 0; }));
        if (c.maximisedFirst) {
            first->showMaximized();
            ASSERT_TRUE(waitUntil([&] { return first->windowStates() == Qt::WindowMaximized; }));
        }
        if (state == Qt::WindowMaximized)
            first->showMaximized();
        else if (state == Qt::WindowFullScreen)
            m_video->windowController()->toggleFullScreen();
        ASSERT_TRUE(waitUntil([&] { return first->windowStates() == Qt::WindowStates(state); }));

        advance(1);
        m_video->open(env().playerServices(),
                      VideoOpen::of(item(QStringLiteral("81"), QStringLiteral("Next.mp4"), QStringLiteral("pcnext")), true));
        QQuickWindow *next = m_video->window();
        ASSERT_TRUE(next);
        EXPECT_NE(next, first.data());
        EXPECT_TRUE(next->isVisible());
        EXPECT_EQ(next->windowStates(), Qt::WindowStates(state));
        if (state != Qt::WindowNoState) {
            EXPECT_EQ(m_video->windowController()->initialFrame(), regular) << "the frame it comes back to";
            EXPECT_EQ(m_video->windowController()->isFullScreen() || m_video->windowController()->fullScreenTransitionInProgress(),
                      state == Qt::WindowFullScreen);
        }
        if (state == Qt::WindowFullScreen) {
            VideoPlayerWindowController &controller = *m_video->windowController();
            ASSERT_TRUE(waitUntil([&] { return controller.isFullScreen() && !controller.fullScreenTransitionInProgress(); }));
            controller.toggleFullScreen();
            ASSERT_TRUE(waitUntil([&] { return !controller.isFullScreen() && !controller.fullScreenTransitionInProgress(); }));
            EXPECT_EQ(next->windowStates(), c.maximisedFirst ? Qt::WindowMaximized : Qt::WindowNoState);
        }
        m_video->close();
        advance(1);
    }
}

} // namespace
} // namespace quorvel::test
