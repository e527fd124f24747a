// The video player's model: stored settings, messages, the display kept awake while playing,
// the load generation and the stop, on an environment signed in on the stand-in with virtual
// time; and the rules an open follows (start position, definition, rotation, request headers).
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/player/FFmpegEngineOf.h"
#include "tests/kit/playback/WavReader.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/playback/EngineAudioGraph.h"
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "CoreZarnKit/video/PlayHistoryService.h"
#include "CoreZarnKit/video/LocalSubtitleStore.h"
#include "CoreZarnKit/video/SubtitleParser.h"
#include "CoreZarnKit/video/SubtitleLocalMemory.h"
#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "Quorvel/foundation/chrome/DisplaySleepBlocker.h"
#include "Quorvel/features/player/panels/PlaylistPanelState.h"
#include "Quorvel/features/player/video/VideoOpenRules.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/VideoPlayerWindowRules.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/FileChooser.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/Sleep.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace quorvel::test {
namespace {

using Kind = czk::EngineState::Kind;

// The opener's request for a drive video: `item` given a pick code and a name, from its start,
// `playlist` its fixed playlist.
VideoOpen videoOpen(czk::FileItem item, const QString &pickCode, const QString &name,
                    std::optional<QList<czk::MediaListItem>> playlist = std::nullopt)
{
    // Both fields are set before the request is built from the item, so the request carries them.
    // The item comes by value: a caller's own item, such as the outro test's `video` with its id,
    // keeps its empty pick code.
    item.pickCode = pickCode;
    item.name = name;
    VideoOpen open = VideoOpen::of(item, true);
    // Without a list the request has no fixed playlist at all, which differs from an empty one:
    // the play mode test passes a list of no entries and expects no countdown at the end.
    open.presetPlaylist = std::move(playlist);
    return open;
}

// The desktop's display switch, answering every inhibition at once with a new cookie.
class RecordingInhibitor final : public ScreenSaverInhibitor {
public:
    // The answer is given before the call returns, so a model that starts playing holds its cookie
    // as soon as the state is set. That lets the tests compare both lists right after a state
    // change, without waiting.
    void inhibit(const QString &reason, std::function<void(std::optional<quint32>)> answered) override
    {
        reasons.push_back(reason);
        // Counted up before it is handed out, so the first inhibition gets 1 and the second 2. A
        // `released` of {1, 2} therefore proves both which inhibitions ended and in what order.
        answered(++m_next);
    }
    // Cookies are noted without checking that they were given out, so a release done twice would
    // show as a repeated entry.
    void uninhibit(quint32 cookie) override { released.push_back(cookie); }

    // One entry for each inhibition asked for; its size tells whether a pause kept the old
    // inhibition or a new one was taken.
    std::vector<QString> reasons;
    std::vector<quint32> released;

private:
    quint32 m_next = 0;
};

// Base of the model tests. It owns the models a test makes and gives them one shared display
// switch. Many tests run no real playback but call the model's handlers (handleEngineState,
// handleEngineTime, handleEngineDuration) as the engine would, with the load generation the report
// belongs to; others use manualEngine and play media of the test service.
class VideoPlayerModelTest : public AppEnvironmentTest {
protected:
    // The session is stored before the environment is made, and the tests count on an environment
    // that is signed in: the header test asserts that its API client has a session cookie.
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        storeSession();
        makeEnvironment();
    }
    // The models go first because they were built on the environment's player services. The settle
    // then lets work they had started come to its end while the environment is still there, and
    // the base class takes that down last.
    void TearDown() override
    {
        m_models.clear();
        settle();
        AppEnvironmentTest::TearDown();
    }
    // Each call makes another model, and the reference stays good when more are added, since the
    // vector holds pointers: a test can keep `first` while it makes `second`. Its sound goes to
    // the factory's default output, so tests that play media and listen or count on held time use
    // manualEngine instead.
    VideoPlayerModel &model()
    {
        m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor,
                                                              czk::FFmpegPlayerEngine::factory()));
        return *m_models.back();
    }

    // Tells the test service what to answer for one pick code. `play` is the normal information
    // and `local_play` the local one; `cookies` and `queue` stand beside them. Describing a pick
    // code again replaces its answer, which the transcoding test uses to turn a waiting video into
    // a finished one.
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/video/describe"), json);
    }
    // Waits until the model's latest open has settled: a stream chosen, or idle again.
    static bool settled(VideoPlayerModel &m)
    {
        // This works right after an open because the open itself clears the old stream and sets
        // the loading state before it returns; otherwise the first look could pass on the previous
        // video. It says nothing about success: an open that failed has settled too, so callers
        // check streamLoad afterwards. On a timeout it is false.
        return waitUntil([&] { return m.streamLoad() || m.engineState().kind != Kind::loading; });
    }

    // An engine on its own clock (a test's, which then moves its watch) with sound to a WAV file
    // pulled by hand.
    czk::PlayerEngineFactory manualEngine(std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>())
    {
        // Builds an engine factory whose time and sound stand still until the test moves them. A
        // caller that passes its own clock can drive the engine's watch; with the default one the
        // engine's clock is out of the test's reach and stays put, separate from the clock that
        // `advance` moves for the model.
        czk::FFmpegPlayerEngine::Environment engine;
        engine.clock = std::move(clock);
        // The output is made when the engine opens sound, long after this method returned. It uses
        // the fixture's folder through `this`, so the models must be gone before the fixture is,
        // which TearDown sees to.
        engine.audioOutput = [this](qint64 rate, int channels, czk::AudioOutput::Render render) {
            // Each output made here writes to the same file name, which is enough for tests that
            // do not listen. The test that does hear two tracks numbers its files instead.
            return std::make_unique<czk::WavFileAudioOutput>(m_folder.filePath(QStringLiteral("video.wav")), rate, channels,
                                                             std::move(render), czk::WavFileAudioOutput::Pace::manual);
        };
        return czk::FFmpegPlayerEngine::factory(engine);
    }

    // Shared with the models so that the test can still read what was asked and released after a
    // model has stopped. Tests that make their models by hand pass it on as model() does.
    std::shared_ptr<RecordingInhibitor> m_inhibitor = std::make_shared<RecordingInhibitor>();
    std::vector<std::unique_ptr<VideoPlayerModel>> m_models;
};

// Stored settings are read when a model is made. Numbers out of range are brought to the nearest
// limit (volume 0 to 1, gain 0 to 2, bands -12 to 12), while values of the wrong type or shape
// count as not stored, so one bad key leaves the others working.
TEST_F(VideoPlayerModelTest, StoredSoundSettingsAreClampedOrIgnored)
{
    struct Case {
        const char *name;
        QVariantMap stored;
        float volume;
        float gain;
        AudioEQPreset preset;
        std::optional<QList<float>> gains;
    };
    // One band short of ten. A list of the wrong length is dropped as a whole and not filled up.
    const QVariantList nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Ten numbers with the last one too loud: the list is kept and the 20 becomes 12, unlike the
    // list with a text, where a single bad band voids all ten.
    const QVariantList tenWithLoud{1, 2, 3, 4, 5, 6, 7, 8, 9, 20};
    const QVariantList tenWithText{1, 2, 3, 4, 5, 6, 7, 8, 9, QStringLiteral("10")};
    const std::vector<Case> cases = {
        {"nothing stored", {}, 1, 1, AudioEQPreset::off, std::nullopt},
        {"above the limits",
         {{"player.volume", 1.7}, {"player.audioGain", 5}, {"player.eqPreset", "rock"}, {"player.eqCustomGains", tenWithLoud}},
         1,
         2,
         AudioEQPreset::rock,
         QList<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
        {"below the limits",
         {{"player.volume", -0.3}, {"player.audioGain", -1}, {"player.eqCustomGains", QVariantList{-30, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
         0,
         0,
         AudioEQPreset::off,
         QList<float>{-12, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"wrong types and names",
         {{"player.volume", "0.5"}, {"player.audioGain", true}, {"player.eqPreset", "Rock"}, {"player.eqCustomGains", nine}},
         1,
         1,
         AudioEQPreset::off,
         std::nullopt},
        {"a band that is no number", {{"player.volume", 0.25}, {"player.eqCustomGains", tenWithText}}, 0.25, 1, AudioEQPreset::off, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one settings store, so the keys are cleared each time. Without this the
        // preset "rock" of the second case would still be there in the third, which stores no
        // preset and expects off.
        for (const QString &key : {QStringLiteral("player.volume"), QStringLiteral("player.audioGain"),
                                   QStringLiteral("player.eqPreset"), QStringLiteral("player.eqCustomGains")})
            m_defaults->remove(key);
        // Written before the model is made, as the model under test takes its settings during
        // construction.
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            m_defaults->set(it.key(), it.value());
        VideoPlayerModel &m = model();
        EXPECT_FLOAT_EQ(m.sound()->volume(), c.volume);
        EXPECT_FLOAT_EQ(m.sound()->audioGain(), c.gain);
        EXPECT_EQ(m.sound()->eqPreset(), c.preset);
        EXPECT_EQ(m.sound()->eqCustomGains(), c.gains);
        EXPECT_EQ(m.engineState().kind, Kind::idle) << "construction opens nothing";
    }
}

// On held time: the first message starts at 0 s and the second at 1 s. At 2.5 s the first one's
// two seconds are over but the second is 1.5 s old and must still show; at 3.1 s it is 2.1 s old
// and gone. So a new message has to cancel or outdate the older timer.
TEST_F(VideoPlayerModelTest, NewerToastGetsItsOwnTwoSeconds)
{
    VideoPlayerModel &m = model();
    m.showToast(UiText::key("first"));
    advance(1);
    m.showToast(UiText::key("second"));
    advance(1.5);
    EXPECT_EQ(m.toast(), QStringLiteral("second")) << "the first toast's timer must not clear the second";
    advance(0.6);
    EXPECT_FALSE(m.toast());
}

// The message is kept as something to translate and not as finished text, so the same toast reads
// differently once the interface language changes. The rotation is used because its message also
// carries a number that must survive the change.
TEST_F(VideoPlayerModelTest, AToastOnShowReadsTheNewLanguage)
{
    VideoPlayerModel &m = model();
    m.picture()->setRotation(90);
    ASSERT_EQ(m.toast(), QStringLiteral("旋转：90°"));
    QSignalSpy told(&m, &VideoPlayerModel::toastChanged);
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(m.toast(), QStringLiteral("Rotation: 90°"));
    EXPECT_EQ(m.toastText(), QStringLiteral("Rotation: 90°"));
    EXPECT_EQ(told.count(), 1) << "the window's toast is told to read it again";
    // The toast is still up here, so this change signals too; that is why the spy is cleared
    // before the next step counts.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    // Past the two seconds of a toast, which makes the following change happen with nothing on
    // show.
    advance(2.1);
    told.clear();
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(told.count(), 0) << "no toast, nothing to tell";
    // The language is shared by the whole process, so it is put back for the tests that come
    // after.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
}

// States are set directly, without an engine. The inhibition is taken when playing begins and
// given back 30 s after playing ends, unless playing resumes before that; then the same cookie
// goes on and the desktop is not asked again.
TEST_F(VideoPlayerModelTest, DisplayStaysAwakeAcrossShortPausesAndSleepsAfterLongOnes)
{
    VideoPlayerModel &m = model();
    m.setEngineState(czk::EngineState::loading());
    EXPECT_TRUE(m_inhibitor->reasons.empty()) << "only playing holds the display";
    m.setEngineState(czk::EngineState::playing());
    ASSERT_EQ(m_inhibitor->reasons, (std::vector<QString>{QStringLiteral("Zarn 视频播放中")}));

    // A 20 s pause: the one inhibition lasts throughout.
    m.setEngineState(czk::EngineState::paused());
    advance(20);
    m.setEngineState(czk::EngineState::playing());
    // Far longer than 30 s after the pause began: had the resume not cancelled the pending
    // release, it would have fired in this stretch.
    advance(60);
    EXPECT_EQ(m_inhibitor->reasons.size(), 1u);
    EXPECT_TRUE(m_inhibitor->released.empty());

    // A 40 s pause: released 30 s after it began; buffering counts as not playing too.
    m.setEngineState(czk::EngineState::buffering());
    m.setEngineState(czk::EngineState::paused());
    // One second short of the delay. The next two seconds bring it to 31 s, and cookie 1 is
    // released exactly once.
    advance(29);
    EXPECT_TRUE(m_inhibitor->released.empty());
    advance(2);
    EXPECT_EQ(m_inhibitor->released, (std::vector<quint32>{1}));
    advance(9);
    // The earlier inhibition was given back, so this one is new and gets cookie 2.
    m.setEngineState(czk::EngineState::playing());
    EXPECT_EQ(m_inhibitor->reasons.size(), 2u);

    // Stopping while playing lets go at once.
    m.stop();
    EXPECT_EQ(m_inhibitor->released, (std::vector<quint32>{1, 2}));
    EXPECT_EQ(m.engineState().kind, Kind::idle);
    // Long enough for a delayed release to fire if the stop had left one waiting next to its
    // immediate one.
    advance(60);
    EXPECT_EQ(m_inhibitor->released.size(), 2u) << "no second release after the delay";
}

// Each load has a number and a cancel token. Late work checks the number before it changes the
// model and stops early through the token, and both become void with the next load or the stop.
// The second model shows that these belong to one model and are not shared.
TEST_F(VideoPlayerModelTest, StopEndsTheGenerationAndLeavesTheNewerModelOpen)
{
    VideoPlayerModel &first = model();
    const qint64 load = first.beginLoad();
    // The token is a handle on this load's work. It is taken before the next beginLoad, so that it
    // still refers to the older load when that one is voided.
    const platform::CancelToken work = first.loadToken();
    EXPECT_TRUE(first.isCurrentLoad(load));

    // A newer load voids the older one's work.
    const qint64 newer = first.beginLoad();
    EXPECT_TRUE(work.isCancelled());
    EXPECT_FALSE(first.isCurrentLoad(load));
    EXPECT_TRUE(first.isCurrentLoad(newer));

    VideoPlayerModel &second = model();
    // Fetched again because the token from before belongs to the first load and is cancelled
    // already; it would prove nothing about the stop.
    const platform::CancelToken newerWork = first.loadToken();
    first.stop();
    EXPECT_FALSE(second.stopped());
    EXPECT_FALSE(first.isCurrentLoad(newer));
    EXPECT_TRUE(newerWork.isCancelled());
    // The number read here is the model's own latest one, so a comparison of numbers alone would
    // accept it. The stopped model has to refuse it all the same, or a late answer could bring a
    // closed player back to life.
    EXPECT_FALSE(first.isCurrentLoad(first.loadGeneration())) << "a stopped model takes no further results";
    second.stop();
}

// Covers an open from the request to the chosen stream: the listed name gives way to the name in
// the information, the stored rotation of -90 is shown as 270, and the saved position decides
// where the stream starts.
TEST_F(VideoPlayerModelTest, AnOpenResumesWhereTheServiceSaysWithTheInformationsNameAndRotation)
{
    describe(R"({"pick_code":"pcv1","play":{"state":true,"file_name":"Movie.mkv","play_long":3600,"user_rotate":-90,
        "video_url":"https://cdn.zarncdn.example/__media/hls/master.m3u8"},"cookies":[["cdn_auth","k1"]]})");
    // The position is written to the service and not to the model, so the resume at 120 s can come
    // only from the service's answer: the open itself asks for 0.
    czk::PlayHistoryService history(env().apiClient());
    run(history.update(QStringLiteral("pcv1"), 120, 1));

    VideoPlayerModel &m = model();
    m.openVideo(QStringLiteral("pcv1"), QStringLiteral("listed.mp4"), 0, false);
    // Already loading before any answer has come. The `settled` helper relies on this.
    EXPECT_EQ(m.engineState().kind, Kind::loading);
    EXPECT_EQ(m.fileName(), QStringLiteral("listed.mp4")) << "the listed name until the information comes";
    ASSERT_TRUE(settled(m));
    ASSERT_TRUE(m.streamLoad()) << m.errorMessageText().toStdString();
    EXPECT_EQ(m.fileName(), QStringLiteral("Movie.mkv"));
    EXPECT_EQ(m.picture()->rotationDegrees(), 270);
    EXPECT_EQ(m.streamLoad()->kind, czk::PlaybackSource::Kind::hls);
    EXPECT_EQ(m.streamLoad()->startAt, 120);
    // The intro skip is for a video that begins at its beginning. Resuming at 120 s must leave it
    // unarmed, or the position would jump once the duration is known.
    EXPECT_FALSE(m.skips()->pendingIntroSkip());
    EXPECT_EQ(m.resumeToast(), resumeMessage(120));
    // Only the end of the header is compared: this host is one of the service's, so the session's
    // cookies stand before the one that came with the information.
    EXPECT_TRUE(headerValue(m.streamLoad()->headers, QStringLiteral("Cookie")).endsWith(QStringLiteral("; cdn_auth=k1")));

    // Three seconds before the end starts over, with the intro skip armed and no message.
    run(history.update(QStringLiteral("pcv1"), 3597, 1));
    m.openVideo(QStringLiteral("pcv1"), QStringLiteral("listed.mp4"), 0, false);
    EXPECT_FALSE(m.streamLoad()) << "a new open forgets the old stream";
    ASSERT_TRUE(settled(m));
    ASSERT_TRUE(m.streamLoad());
    EXPECT_EQ(m.streamLoad()->startAt, 0);
    EXPECT_TRUE(m.skips()->pendingIntroSkip());
    EXPECT_FALSE(m.resumeToast());
}

// An open can end without a stream in two ways, by an answer that names nothing playable or by a
// refusal. Both leave the model idle with a message. The later steps check that answers of a
// replaced or stopped open are dropped.
TEST_F(VideoPlayerModelTest, FailuresAndWaitsEndIdleAndOnlyTheLatestOpenCounts)
{
    // No stream address, no download address and no queue address: the information itself is fine,
    // but there is nothing in it to play or to wait for.
    describe(R"({"pick_code":"pcwait","play":{"state":true,"file_name":"raw.avi","play_long":60}})");
    describe(R"({"pick_code":"pclate","play":{"state":true,"file_name":"Late.mp4","play_long":60,
        "video_url":"https://cdn.zarncdn.example/__media/hls/master.m3u8"}})");
    VideoPlayerModel &m = model();

    // Not transcoded, no download address and no queue to wait on: idle, nothing loaded.
    m.openVideo(QStringLiteral("pcwait"), QStringLiteral("raw.avi"), 0, false);
    ASSERT_TRUE(settled(m));
    EXPECT_EQ(m.engineState().kind, Kind::idle);
    EXPECT_FALSE(m.streamLoad());
    EXPECT_EQ(m.errorMessage(), QStringLiteral("视频尚未转码，请稍后重试"));
    // Shown, it reads in a language chosen meanwhile.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    // The message is read while English is set and compared after the language is back, so the
    // shared language does not stay changed for the steps below.
    const std::optional<QString> english = m.errorMessage();
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(english, QStringLiteral("The video has not been transcoded yet. Please try again later"));

    // A refused answer: idle with the service's text.
    m.openVideo(QStringLiteral("pcmissing"), QStringLiteral("gone.mp4"), 0, false);
    ASSERT_TRUE(settled(m));
    EXPECT_EQ(m.engineState().kind, Kind::idle);
    EXPECT_TRUE(m.errorMessage()) << "a failed open shows why";

    // Two opens in a row: the first one's answer, arriving later, changes nothing.
    m.openVideo(QStringLiteral("pclate"), QStringLiteral("Late.mp4"), 0, false);
    m.openVideo(QStringLiteral("pcwait"), QStringLiteral("raw.avi"), 0, false);
    EXPECT_FALSE(m.errorMessage()) << "a new open clears the old message";
    ASSERT_TRUE(settled(m));
    // The second open has settled, but the first one's answer may still be on its way. This gives
    // it the chance to do harm before the name and stream are checked.
    settle(20);
    EXPECT_EQ(m.fileName(), QStringLiteral("raw.avi"));
    EXPECT_FALSE(m.streamLoad());

    // Nor does an answer that arrives after the stop.
    m.openVideo(QStringLiteral("pclate"), QStringLiteral("Late.mp4"), 0, false);
    m.stop();
    settle(20);
    // A condition that is never true makes this a plain wait of 200 ms, which leaves the answer
    // time to reach the stopped model.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(m.streamLoad());
    EXPECT_EQ(m.engineState().kind, Kind::idle);
}

// Follows one engine through its whole life in a model: made by the first stream, steered by the
// play button, kept by a second open and closed by the stop. The information gives a length of 0,
// so a duration above 0 can come only from the engine having read the media.
TEST_F(VideoPlayerModelTest, TheChosenStreamPlaysInTheModelsOneEngineUntilTheStop)
{
    // The engine reaches the stand-in's media by its loopback address: a host outside the
    // service's domains, so the stream carries the CDN cookie alone.
    const QByteArray master = service().httpUrl(QStringLiteral("/__media/hls/master.m3u8")).toString().toUtf8();
    describe(R"({"pick_code":"pcplay","play":{"state":true,"file_name":"Clip.mp4","play_long":0,"video_url":")" + master
             + R"("},"cookies":[["cdn_auth","k2"]]})");
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();

    m.openVideo(QStringLiteral("pcplay"), QStringLiteral("Clip.mp4"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.currentEngine() && m.duration() > 0; }, std::chrono::seconds(10)))
        << m.engineState().description().toStdString() << " " << m.errorMessageText().toStdString();
    czk::FFmpegPlayerEngine *first = ffmpegEngineOf(m.currentEngine());
    EXPECT_TRUE(first->playRequested());
    // What the engine really sent matters here, not what the model holds, so the headers are read
    // from the service's log of requests.
    const auto streams = requestsTo(QStringLiteral("/__media/hls/master.m3u8"));
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams[0].header("User-Agent"), env().apiClient().clientInfo().userAgent().toUtf8());
    EXPECT_EQ(streams[0].header("Cookie"), "cdn_auth=k2");
    EXPECT_FALSE(streams[0].hasHeader("Referer"));

    // The play button plays while the stream loads or buffers, and pauses only while playing.
    for (const czk::EngineState &state : {czk::EngineState::loading(), czk::EngineState::buffering()}) {
        m.setEngineState(state);
        m.togglePlayPause();
        EXPECT_TRUE(first->playRequested()) << state.description().toStdString();
    }
    // The button looks at the model's state alone: playing turns the press into a pause, paused
    // turns the next one into a play.
    m.setEngineState(czk::EngineState::playing());
    m.togglePlayPause();
    EXPECT_FALSE(first->playRequested());
    m.setEngineState(czk::EngineState::paused());
    m.togglePlayPause();
    EXPECT_TRUE(first->playRequested());

    // Another open on the same model keeps its engine.
    m.openVideo(QStringLiteral("pcplay"), QStringLiteral("Clip.mp4"), 0, false);
    // The old length is dropped by the open itself. Without that, the wait that follows would pass
    // at once on the previous load's duration.
    EXPECT_EQ(m.duration(), 0);
    ASSERT_TRUE(waitUntil([&] { return m.duration() > 0; }, std::chrono::seconds(10)));
    EXPECT_EQ(m.currentEngine(), first);

    m.stop();
    // The stop gives the engine up before it returns, so the pointer `first` must not be used from
    // here on.
    EXPECT_EQ(m.currentEngine(), nullptr);
    EXPECT_EQ(m.engineState().kind, Kind::idle);
    settle(10);
    EXPECT_EQ(m.engineState().kind, Kind::idle) << "reports of the stopped engine change nothing";
}

// Two kinds of waiting are shown differently: loading shows the overlay at once and counts
// seconds, buffering shows it only once a stall has lasted 1.5 s. Nothing is opened at first, so
// the reports use the generation of the fresh model.
TEST_F(VideoPlayerModelTest, LoadingCountsSecondsAndBufferingShowsTheOverlayOnlyAfterADelay)
{
    VideoPlayerModel &m = model();
    const qint64 g = m.loadGeneration();

    // Loading: the overlay at once and the seconds counted, back to 0 when it ends.
    m.handleEngineState(czk::EngineState::loading(), g);
    EXPECT_TRUE(m.buffering()->bufferOverlayVisible());
    advance(1);
    advance(1);
    advance(1);
    EXPECT_EQ(m.buffering()->loadingElapsed(), 3);
    m.handleEngineState(czk::EngineState::playing(), g);
    EXPECT_EQ(m.buffering()->loadingElapsed(), 0);
    EXPECT_FALSE(m.buffering()->bufferOverlayVisible());
    advance(2);
    EXPECT_EQ(m.buffering()->loadingElapsed(), 0) << "the timer stopped";

    // A short stall never shows the overlay; a long one after 1.5 s.
    m.handleEngineTime(20, g);
    m.handleEngineState(czk::EngineState::buffering(), g);
    advance(1);
    // Moving time counts as playing even if the engine does not say so. From 20 to 20.04 is too
    // little to tell from jitter and the model keeps buffering; the next report, 20.10, is 0.06 s
    // further and ends the stall.
    m.handleEngineTime(20.04, g);
    EXPECT_EQ(m.engineState().kind, Kind::buffering) << "0.04 s ahead is not playing yet";
    m.handleEngineTime(20.10, g);
    EXPECT_EQ(m.engineState().kind, Kind::playing) << "0.06 s ahead plays";
    // Two seconds have gone by since the stall began, 0.5 s more than the overlay's delay. A delay
    // left running after the stall ended would show the overlay over a playing video.
    advance(1);
    EXPECT_FALSE(m.buffering()->bufferOverlayVisible()) << "the first stall's delay must not show the overlay later";
    // A new stall with a delay of its own: hidden after 1.4 s, shown after 1.6 s.
    m.handleEngineState(czk::EngineState::buffering(), g);
    advance(1.4);
    EXPECT_FALSE(m.buffering()->bufferOverlayVisible());
    advance(0.2);
    EXPECT_TRUE(m.buffering()->bufferOverlayVisible());
    EXPECT_FALSE(m.buffering()->bufferProgress()) << "no engine, no fill";

    // Reports of an older load change nothing.
    m.openVideo(QStringLiteral("pcnone"), QStringLiteral("x.mp4"), 0, false);
    m.handleEngineState(czk::EngineState::playing(), g);
    m.handleEngineTime(50, g);
    EXPECT_EQ(m.engineState().kind, Kind::loading);
    EXPECT_EQ(m.currentTime(), 0);
}

// After a seek the engine may still report the old place for a moment, which would make the
// position jump back. Such reports are ignored until one comes near the target or 3 s have passed,
// whichever is first.
TEST_F(VideoPlayerModelTest, ReportsFarFromAFreshSeekAreIgnoredForThreeSeconds)
{
    VideoPlayerModel &m = model();
    const qint64 g = m.loadGeneration();
    m.handleEngineTime(10, g);
    m.seek(100);
    // The position changes with the call itself, before any engine has confirmed it.
    EXPECT_EQ(m.currentTime(), 100);
    m.handleEngineTime(10.5, g);
    // Still inside the 3 s, so the report of 11, which is 89 s from the target, is ignored as 10.5
    // was.
    advance(2.9);
    m.handleEngineTime(11, g);
    EXPECT_EQ(m.currentTime(), 100) << "the old position's reports";
    m.handleEngineTime(100.4, g);
    EXPECT_DOUBLE_EQ(m.currentTime(), 100.4) << "a report near the target ends the wait";
    // Only 2.9 s have passed since the seek, so the time limit cannot be what lets this through:
    // the report of 100.4 ended the wait, and from then on any position is believed.
    m.handleEngineTime(12, g);
    EXPECT_EQ(m.currentTime(), 12) << "and later reports count";

    // This time no report comes near 300. After 3.1 s the model gives up waiting and takes 12.5,
    // so a seek that the engine could not carry out does not freeze the position.
    m.seek(300);
    advance(3.1);
    m.handleEngineTime(12.5, g);
    EXPECT_EQ(m.currentTime(), 12.5) << "after 3 s the engine's word counts";

    // Digit keys: tenths of a known duration only.
    m.jumpToPercent(5);
    EXPECT_EQ(m.currentTime(), 12.5) << "no duration yet";
    m.handleEngineDuration(200, g);
    // The argument counts tenths, 0 to 9, so 10 is out of range and is ignored instead of jumping
    // to the end. The 3 that follows gives 200 * 3 / 10 = 60 s.
    m.jumpToPercent(10);
    EXPECT_EQ(m.currentTime(), 12.5);
    m.jumpToPercent(3);
    EXPECT_EQ(m.currentTime(), 60);
    m.jumpToPercent(0);
    EXPECT_EQ(m.currentTime(), 0);
}

// A failure of a stream is first met by fetching the address again, since it may have expired, and
// shown only if that does not help. The count of information reads tells a refresh from a failure
// that was shown at once.
TEST_F(VideoPlayerModelTest, FailingStreamsAreRefreshedOncePerWindowThenShown)
{
    auto engine = manualEngine();
    // Neither of these addresses leads to media, so the fresh address fails like the first one and
    // the test can see where the refreshing stops.
    const QByteArray missing = service().httpUrl(QStringLiteral("/__media/missing.mp4")).toString().toUtf8();
    const QByteArray noHls = service().httpUrl(QStringLiteral("/__media/hls/none.m3u8")).toString().toUtf8();
    describe(R"({"pick_code":"pcorig","play":{"state":true,"file_name":"Raw.mkv","play_long":60,"download_url":")" + missing
             + R"("}})");
    describe(R"({"pick_code":"pchls","play":{"state":true,"file_name":"Hls.mp4","play_long":60,"video_url":")" + noHls
             + R"("}})");
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, engine));
    VideoPlayerModel &m = *m_models.back();
    const auto playInfoReads = [&] { return requestsTo(QStringLiteral("/files/video")).size(); };

    // The file as uploaded: its failure is not shown but the link fetched again (the normal and
    // the local information), and the second failure within the window is shown.
    m.openVideo(QStringLiteral("pcorig"), QStringLiteral("Raw.mkv"), 0, false);
    // The failure that was refreshed does not show as failed, so this waits for the second one.
    // The three reads are one for the open and two for the refresh.
    ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::failed; }, std::chrono::seconds(10)))
        << m.engineStateText().toStdString();
    settle(20);
    EXPECT_EQ(m.engineState().kind, Kind::failed);
    EXPECT_EQ(playInfoReads(), 3u) << "one refresh";
    ASSERT_TRUE(m.streamLoad());
    EXPECT_EQ(m.streamLoad()->kind, czk::PlaybackSource::Kind::originFFmpeg);

    // Once it played more than 5 s after the failure, a new failure is refreshed again.
    const qint64 g = m.loadGeneration();
    // Playing again is not enough to earn another refresh: no time has passed since the failure,
    // so this one is shown directly.
    m.handleEngineState(czk::EngineState::playing(), g);
    m.handleEngineState(czk::EngineState::failed(QStringLiteral("early")), g);
    EXPECT_EQ(m.engineState().kind, Kind::failed) << "still the same window";
    // Over the 5 s the rule asks for. Playing after that opens a new window, and the failure is
    // taken over as buffering while the address is fetched again: two more reads, five in all.
    advance(6);
    m.handleEngineState(czk::EngineState::playing(), g);
    m.handleEngineState(czk::EngineState::failed(QStringLiteral("later")), g);
    EXPECT_EQ(m.engineState().kind, Kind::buffering) << "a new window: taken over";
    ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::failed; }, std::chrono::seconds(10)));
    EXPECT_EQ(playInfoReads(), 5u);

    // The transcoded stream: refreshed once per open.
    m.openVideo(QStringLiteral("pchls"), QStringLiteral("Hls.mp4"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::failed; }, std::chrono::seconds(10)))
        << m.engineStateText().toStdString();
    settle(20);
    EXPECT_EQ(m.engineState().kind, Kind::failed);
    EXPECT_EQ(playInfoReads(), 7u) << "the open and one refresh";
    // The refresh of this open is used up, so the failure is shown at once, and in the player's
    // own words instead of the engine's "again".
    m.handleEngineState(czk::EngineState::failed(QStringLiteral("again")), m.loadGeneration());
    EXPECT_EQ(m.engineState(), czk::EngineState::failed(QStringLiteral("播放失败")));
}

// The engine reports a kind of failure, an optional status and its own words. What the user reads
// is chosen by kind and status alone; the words go to the log. First two broken files take the
// whole way through the engine, then made-up failures cover the other kinds in three languages.
TEST_F(VideoPlayerModelTest, AFailureOfTheCoreShowsThePlayersTextAndLogsTheCoresOwn)
{
    platform::LogCapture log;
    VideoPlayerModel &m = model();
    // A text posing as a video, and an MP4 cut inside its index.
    for (const char *file : {"tone_silences.txt", "cut_index.mp4"}) {
        SCOPED_TRACE(file);
        // The part of the file name before the dot makes the pick code, for example
        // pcjunk_cut_index, so each file has an information answer of its own.
        const QString pickCode = QStringLiteral("pcjunk_") + QString::fromLatin1(file).section(QLatin1Char('.'), 0, 0);
        const QByteArray address = service().httpUrl(QStringLiteral("/__media/") + QString::fromLatin1(file)).toString().toUtf8();
        describe(R"({"pick_code":")" + pickCode.toUtf8() + R"(","play":{"state":true,"file_name":"Junk.mp4","play_long":0,"download_url":")"
                 + address + R"("}})");
        // Cleared for each file, so that the words found in the log come from this file's failure
        // and not from the one before.
        log.clear();
        m.openVideo(pickCode, QStringLiteral("Junk.mp4"), 0, false);
        ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::failed; }, std::chrono::seconds(10)))
            << m.engineStateText().toStdString();
        EXPECT_EQ(m.engineState().message, QStringLiteral("无法播放：文件已损坏或格式不受支持"));
        EXPECT_TRUE(log.contains(QStringLiteral("Invalid data found when processing input")))
            << log.messages().join(QLatin1Char('\n')).toStdString();
    }

    // Whatever the engine's words (the log's), the window reads the program's text for the
    // failure's kind in the interface language: words that read as another kind count for nothing.
    using FK = czk::EngineFailure::Kind;
    // One failure as the engine would report it, with the key of the text the window must show.
    // The reported words often point to some other kind on purpose.
    struct Case {
        czk::EngineFailure failure;
        QString reported;
        QString key;
        qint64 status = -1; // the HTTP status the text names, if any
    };
    // The words must not decide: a failure of kind `other` whose text names 403 still reads as a
    // plain playback failure, while one of kind `httpStatus` reads as HTTP 404 though its text
    // speaks of invalid data. The last two even carry the shown text of a different kind.
    const Case cases[] = {
        {{FK::httpStatus, 403}, QStringLiteral("open: the server refused"), QStringLiteral("服务暂不可用（HTTP %lld）"), 403},
        {{FK::httpStatus, 404}, QStringLiteral("v read(reader): Invalid data found (-1094995529)"),
         QStringLiteral("服务暂不可用（HTTP %lld）"), 404},
        {{FK::other}, QStringLiteral("avformat_open_input: Server returned 403 Forbidden (access denied) (-858797304)"),
         QStringLiteral("播放失败")},
        {{FK::other}, QStringLiteral("find_stream_info: Connection reset by peer (-104)"), QStringLiteral("播放失败")},
        {{FK::unreadableMedia}, QStringLiteral("stream analysis gave up"),
         QStringLiteral("无法播放：文件已损坏或格式不受支持")},
        {{FK::cutShort}, QStringLiteral("the data stops at 20 s"), QStringLiteral("无法播放：文件已损坏或格式不受支持")},
        {{FK::audioDecoding}, QStringLiteral("播放失败"), QStringLiteral("音频解码失败")},
        {{FK::discImage}, QStringLiteral("音频解码失败"),
         QStringLiteral("光盘镜像打开失败（网络/直链问题），请重试")},
    };
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    const QRegularExpression latinWord(QStringLiteral("[A-Za-z]+"));
    // Puts the shared language back when the test ends, on whatever path it leaves.
    struct BackToSimplified {
        ~BackToSimplified() { UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans")); }
    } restore;
    for (const QString &language : {QStringLiteral("zh-Hans"), QStringLiteral("en"), QStringLiteral("zh-Hant")}) {
        UiLanguage::shared().setLanguage(language);
        for (const Case &c : cases) {
            SCOPED_TRACE((language + QStringLiteral(": ") + c.reported).toStdString());
            m.handleEngineState(czk::EngineState::failed(c.reported, c.failure), m.loadGeneration());
            // The text as the window would show it, from the state and the error message together,
            // because the rule for which of them wins is part of what is checked.
            const QString shown = VideoPlayerWindowRules::statusMessage(m.engineState(), m.errorMessage());
            // The expected text is looked up by key in the same language. The checks after it are
            // needed because this comparison alone would also pass if a language had no entry and
            // both sides fell back to the key.
            EXPECT_EQ(shown, c.status < 0 ? czk::AppLanguageBundle::localized(c.key)
                                          : czk::AppLanguageBundle::localizedFormat(c.key, c.status));
            // A Chinese character in the English text means that an untranslated key came through.
            if (language == QLatin1String("en")) {
                EXPECT_FALSE(shown.contains(han)) << shown.toStdString();
            } else if (language == QLatin1String("zh-Hant")) {
                // In Traditional Chinese the only Latin word allowed is HTTP. Any other would be
                // the engine's own words, or an English text, leaking into the window.
                QRegularExpressionMatchIterator words = latinWord.globalMatch(shown);
                while (words.hasNext()) {
                    const QString word = words.next().captured();
                    EXPECT_EQ(word, QStringLiteral("HTTP")) << shown.toStdString();
                }
                if (c.status < 0)
                    EXPECT_NE(shown, c.key) << "a Traditional Chinese entry";
            }
        }
    }
    // A failure shown before the language changes reads in the new one.
    m.handleEngineState(czk::EngineState::failed(czk::FFmpegPlayerEngine::cutShortMessage(), {FK::cutShort}), m.loadGeneration());
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(VideoPlayerWindowRules::statusMessage(m.engineState(), m.errorMessage()),
              QStringLiteral("Cannot play: the file is damaged or its format is not supported"));
}

// A file cut to a third of its 60 s, played as the file as uploaded: a seek to half or four
// fifths of it ends, after the engine's refreshes of the link, in the damaged file's text, with
// no reload of the link and the sound stream closed. A seek back into the data takes the text
// away and plays on.
TEST_F(VideoPlayerModelTest, ACutFileSoughtPastItsDataShowsTheDamagedFilesTextUntilASeekBack)
{
    // The file claims 60 s but its data ends at about 20 s, so these seeks go to about 30 s and 48
    // s, both past the data.
    for (const double fraction : {0.5, 0.8}) {
        SCOPED_TRACE(fraction);
        const QByteArray cut = service().httpUrl(QStringLiteral("/__media/cut_third.mkv")).toString().toUtf8();
        // A pick code of its own: the next open does not resume where this one stopped.
        const QString pickCode = QStringLiteral("pccut%1").arg(qint64(fraction * 100));
        describe(R"({"pick_code":")" + pickCode.toUtf8() + R"(","play":{"state":true,"file_name":"Cut.mkv","play_long":60,"download_url":")"
                 + cut + R"("}})");
        // A clock of the test's own, because the engine decides by its watch when to give up and
        // when to return. The default clock of manualEngine could not be moved from here.
        auto engineClock = std::make_shared<platform::ManualClock>();
        m_models.push_back(
            std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine(engineClock)));
        VideoPlayerModel &m = *m_models.back();
        m.openVideo(pickCode, QStringLiteral("Cut.mkv"), 0, false);
        // A duration above 59 shows that the length is the one the file states, not the one its
        // data has; the seeks below are fractions of it.
        ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::playing && m.duration() > 59; },
                              std::chrono::seconds(10)))
            << m.engineStateText().toStdString();
        // Set up after the open has chosen its stream, so a count of 0 means that neither the
        // failure nor the way back loaded anything again.
        QSignalSpy reloads(&m, &VideoPlayerModel::streamChosen);
        // The engine's watch decides the end and the way back: its clock moves a tick at a time.
        const auto watchUntil = [&](Kind kind) {
            return waitUntil(
                [&] {
                    engineClock->advance(czk::FFmpegPlayerEngine::kWatchSeconds);
                    return m.engineState().kind == kind;
                },
                std::chrono::seconds(20));
        };
        m.seek(m.duration() * fraction);
        ASSERT_TRUE(watchUntil(Kind::failed)) << m.engineStateText().toStdString();
        EXPECT_EQ(m.engineState().message, QStringLiteral("无法播放：文件已损坏或格式不受支持"));
        EXPECT_EQ(reloads.count(), 0) << "a fresh link cannot lengthen the file";
        ASSERT_TRUE(ffmpegEngineOf(m.currentEngine()));
        // Closed and not just silent: the graph is gone while the engine itself stays, which is
        // what makes the way back possible without a new load.
        EXPECT_FALSE(ffmpegEngineOf(m.currentEngine())->audioGraph()) << "the sound stream is closed";
        EXPECT_FALSE(m.buffering()->bufferOverlayVisible());

        // 5 s lies well inside the data. The same engine has to leave its failed state, open its
        // sound again and clear the text that was shown.
        m.seek(5);
        ASSERT_TRUE(watchUntil(Kind::playing)) << m.engineStateText().toStdString();
        EXPECT_TRUE(VideoPlayerWindowRules::statusMessage(m.engineState(), m.errorMessage()).isEmpty());
        EXPECT_TRUE(ffmpegEngineOf(m.currentEngine())->audioGraph()) << "the sound stream is open again";
        EXPECT_EQ(reloads.count(), 0);
        m.stop();
        // The model goes before the next round makes its own; `m` must not be used after this.
        m_models.pop_back();
    }
}

// The ranges come from looks the model takes every 2 s while it plays, on held time, whereas the
// stream's cache fills in real time. The test has to let both go on.
TEST_F(VideoPlayerModelTest, WhatTheStreamHasReadShowsAsCachedRangesUntilTheNextLoad)
{
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/long.mp4")).toString().toUtf8();
    describe(R"({"pick_code":"pccache","play":{"state":true,"file_name":"Long.mp4","play_long":0,"download_url":")" + clip
             + R"("}})");
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();
    m.openVideo(QStringLiteral("pccache"), QStringLiteral("Long.mp4"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::playing && m.duration() > 0; },
                          std::chrono::seconds(10)))
        << m.engineStateText().toStdString();
    EXPECT_TRUE(m.buffering()->cachedRanges().isEmpty()) << "the first look is 2 s after playing began";

    // A look every 2 s: what the first one finds depends on how much the stream's cache has
    // written by then (the first picture may come before its first block), so the clock moves
    // on a look at a time until a range shows.
    QElapsedTimer waited;
    waited.start();
    do {
        // Each round allows one look and then up to 250 ms of real time for its result. The limit
        // of 5 s is on real time, so a cache that never fills ends the loop and fails the check
        // after it.
        advance(2);
    } while (!waitUntil([&] { return !m.buffering()->cachedRanges().isEmpty(); }, std::chrono::milliseconds(250)) && waited.elapsed() < 5000);
    ASSERT_FALSE(m.buffering()->cachedRanges().isEmpty());
    const czk::CachedRange first = m.buffering()->cachedRanges().front();
    // Ranges are parts of the whole, from 0 to 1, and not seconds: a start below 0 or an end above
    // 1 could not be drawn on the seek bar.
    EXPECT_GE(first.start, 0);
    EXPECT_GT(first.end, first.start);
    EXPECT_LE(m.buffering()->cachedRanges().back().end, 1);

    // Another load empties them at once.
    m.openVideo(QStringLiteral("pccache"), QStringLiteral("Long.mp4"), 0, false);
    EXPECT_TRUE(m.buffering()->cachedRanges().isEmpty());
    m.stop();
}

// Plays the part of a reader whose link has run out: it asks the model for a new address from a
// thread of its own and waits for the answer, while the main thread fetches it.
TEST_F(VideoPlayerModelTest, AReaderOfTheFileAsUploadedGetsTheFreshLinkOfTheLocalInformation)
{
    // The played link stalls; the information fetched again (local, as the normal answer names
    // no original file) names a fresh one.
    const QString stalled = service().httpUrl(QStringLiteral("/__media/long.mp4")).toString() + QStringLiteral("?stall_at=20000");
    const QString fresh = service().httpUrl(QStringLiteral("/__media/long.mp4")).toString() + QStringLiteral("?fresh=1");
    describe(R"({"pick_code":"pcexp","play":{"state":true,"file_name":"Long.mp4","play_long":0,"download_url":")"
             + stalled.toUtf8() + R"("},"local_play":{"state":true,"file_name":"Long.mp4","play_long":0,"download_url":")"
             + fresh.toUtf8() + R"("}})");
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();
    m.openVideo(QStringLiteral("pcexp"), QStringLiteral("Long.mp4"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.currentEngine() != nullptr; }));
    const auto infoReads = [&] { return requestsTo(QStringLiteral("/files/video")).size(); };
    EXPECT_EQ(infoReads(), 1u);

    std::atomic<bool> done{false};
    std::optional<QString> answer;
    // requestFreshURL blocks until it has an answer and refuses the main thread, so it needs a
    // thread. The main thread has to stay free to do the fetching.
    std::thread reader([&] {
        answer = m.requestFreshURL();
        done = true;
    });
    // The main thread keeps working inside this wait. Joining straight away would hold it, and the
    // fetch the reader is waiting for could not finish.
    ASSERT_TRUE(waitUntil([&] { return done.load(); }, std::chrono::seconds(10)));
    // `answer` is a plain variable written by the thread; the join is what orders that write
    // before the checks below read it.
    reader.join();
    EXPECT_EQ(answer, fresh);
    EXPECT_EQ(infoReads(), 3u) << "the normal information, then the local one";
    ASSERT_TRUE(m.currentInfo());
    EXPECT_EQ(m.currentInfo()->downloadURL, QUrl(fresh)) << "the model keeps the information of the link it gave";
    m.stop();
}

// The blocking wait must have an end in each case: refused at once on the main thread, let go by a
// stop, and answered once a stream is loaded.
TEST_F(VideoPlayerModelTest, TheFreshAddressWaitRefusesTheMainThreadAndEndsWithTheStop)
{
    VideoPlayerModel &m = model();
    EXPECT_FALSE(m.requestFreshURL()) << "the main thread never waits on itself";

    // A reader waits on a fetch that cannot answer yet; the stop lets it go without an address.
    describe(R"({"pick_code":"pcslow","play":{"state":true,"file_name":"S.mp4","play_long":0,
        "video_url":"https://cdn.zarncdn.example/__media/hls/master.m3u8"}})");
    m.openVideo(QStringLiteral("pcslow"), QStringLiteral("S.mp4"), 0, false);
    ASSERT_TRUE(settled(m));
    std::atomic<bool> done{false};
    // Begins with a value, so that an empty answer at the end is known to have been written by the
    // thread and is not just the starting state.
    std::optional<QString> answer = QStringLiteral("unset");
    std::thread reader([&] {
        answer = m.requestFreshURL();
        done = true;
    });
    // No events are handled between the start of the thread and this call, so no fetch can have
    // been answered. Whether the thread is already waiting or only about to ask, the stopped model
    // must give it nothing.
    m.stop();
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    reader.join();
    EXPECT_FALSE(answer);

    // Once another stream is loaded a reader gets the transcoded stream's address again.
    m.openVideo(QStringLiteral("pcslow"), QStringLiteral("S.mp4"), 0, false);
    ASSERT_TRUE(settled(m));
    // Reset before the second thread starts; otherwise the wait below would pass on the first
    // thread's flag.
    done = false;
    std::thread again([&] {
        answer = m.requestFreshURL();
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    again.join();
    EXPECT_EQ(answer, QStringLiteral("https://cdn.zarncdn.example/__media/hls/master.m3u8"));
}

// Choosing a definition means a new load at the current position, plus a note to the service about
// the preference. A transcoded one can reuse the information at hand, while the file as uploaded
// needs an address from the local information.
TEST_F(VideoPlayerModelTest, AnotherDefinitionReloadsAtThePositionAndIsKeptAsThePreferredOne)
{
    const QByteArray master = service().httpUrl(QStringLiteral("/__media/hls/master.m3u8")).toString().toUtf8();
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    describe(R"({"pick_code":"pcdef","play":{"state":true,"file_name":"Def.mp4","play_long":0,"video_url":")" + master
             + R"(","definition_list":{"1":"标清","2":"高清"},"definition_index":{"1":100,"2":200},"user_def":"1"},
        "local_play":{"state":true,"file_name":"Def.mp4","play_long":0,"origin_file_url":")" + clip + R"("}})");
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();
    m.openVideo(QStringLiteral("pcdef"), QStringLiteral("Def.mp4"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.streamLoad() && m.currentEngine(); }));
    const auto infoReads = [&] { return requestsTo(QStringLiteral("/files/video")).size(); };
    // The preferences the service was told, in the order they arrived.
    const auto preferred = [&] {
        QStringList out;
        for (const LoggedRequest &r : requestsTo(QStringLiteral("/files/video_def")))
            out << r.formItems().value(QStringLiteral("definition"));
        return out;
    };
    // The start comes from the information's user_def, 1.
    ASSERT_EQ(m.streams()->currentDefinition(), DefinitionChoice::transcoded(1));
    const qint64 opened = m.loadGeneration();
    m.handleEngineTime(42.5, opened);

    // The same choice does nothing.
    m.streams()->selectDefinition(DefinitionChoice::transcoded(1));
    // The generation is the evidence: any reload would have raised it, even one that led back to
    // the same stream.
    EXPECT_EQ(m.loadGeneration(), opened);

    // Another transcoded one: the same stream again from the position, no information asked.
    m.streams()->selectDefinition(DefinitionChoice::transcoded(2));
    // Checked without waiting, since nothing has to be fetched: the load has begun and its stream
    // is chosen when the call returns. The position 42.5 becomes a start at the whole second 42.
    EXPECT_GT(m.loadGeneration(), opened);
    ASSERT_TRUE(m.streamLoad());
    EXPECT_EQ(m.streamLoad()->kind, czk::PlaybackSource::Kind::hls);
    EXPECT_EQ(m.streamLoad()->startAt, 42);
    EXPECT_EQ(infoReads(), 1u);
    ASSERT_TRUE(waitUntil([&] { return preferred().size() == 1; }));
    EXPECT_EQ(preferred(), QStringList{QStringLiteral("2")});

    // The file as uploaded: 0 to the service, its address through the local information.
    m.handleEngineTime(43, m.loadGeneration());
    m.streams()->selectDefinition(DefinitionChoice::original());
    // This choice has to wait for the service, so streamLoad is empty or still another kind for a
    // while and the wait looks for the kind. The normal and the local information bring the reads
    // from 1 to 3.
    ASSERT_TRUE(waitUntil([&] { return m.streamLoad() && m.streamLoad()->kind == czk::PlaybackSource::Kind::originFFmpeg; }));
    EXPECT_EQ(m.streamLoad()->url.toString().toUtf8(), clip);
    EXPECT_EQ(m.streamLoad()->startAt, 43);
    EXPECT_EQ(infoReads(), 3u);
    ASSERT_TRUE(waitUntil([&] { return preferred().size() == 2; }));
    EXPECT_EQ(preferred().back(), QStringLiteral("0"));
    m.stop();
}

// Polling runs on held time, so each `advance` decides exactly when a request may go out, and the
// waits after it only let the answer arrive.
TEST_F(VideoPlayerModelTest, AWaitForTranscodingPollsEveryTenSecondsUntilItEndsOrFails)
{
    // Transcoding three times, then done: four states 10 s apart, then the video opens afresh.
    describe(R"({"pick_code":"pcq","play":{"state":true,"file_name":"Q.avi","play_long":0,
        "queue_url":"https://transcode.zarn.example/queue/pcq"},"queue":[3,3,3]})");
    VideoPlayerModel &m = model();
    QSignalSpy states(m.streams(), &VideoStreams::transcodeStatusChanged);
    const auto queueReads = [&] { return requestsTo(QStringLiteral("/queue/pcq")).size(); };
    m.openVideo(QStringLiteral("pcq"), QStringLiteral("Q.avi"), 0, false);
    // Drops what the open itself may have signalled. From here the count means states read from
    // the queue.
    states.clear();
    ASSERT_TRUE(waitUntil([&] { return m.streams()->transcodeStatus().has_value(); }));
    EXPECT_TRUE(m.streams()->transcodeWaiting());
    EXPECT_EQ(m.engineState().kind, Kind::idle);
    EXPECT_EQ(m.streams()->transcodeStatus()->state, czk::TranscodeStatus::State::transcoding);
    // A tenth of a second early there must still be only the first read; the following 0.1 s
    // completes the interval and the second one goes out.
    advance(9.9);
    EXPECT_EQ(queueReads(), 1u);
    advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return states.size() == 2; }));
    advance(10);
    ASSERT_TRUE(waitUntil([&] { return states.size() == 3; }));
    EXPECT_EQ(queueReads(), 3u);
    const QByteArray master = service().httpUrl(QStringLiteral("/__media/hls/master.m3u8")).toString().toUtf8();
    // Replaces the answer for this pick code while the model waits between two polls: the queue
    // now says that it is done and the information names a stream, which is what the reopened
    // video will find.
    describe(R"({"pick_code":"pcq","play":{"state":true,"file_name":"Q.avi","play_long":0,"video_url":")" + master
             + R"("},"queue":[4]})");
    const auto infoReads = [&] { return requestsTo(QStringLiteral("/files/video")).size(); };
    advance(10);
    ASSERT_TRUE(waitUntil([&] { return m.streamLoad().has_value(); }));
    // Three states of waiting and the final one make four signals; the reopen makes a fifth
    // because it takes the status away.
    EXPECT_EQ(states.size(), 4 + 1) << "four states read, and the reopen clears the last one";
    EXPECT_EQ(infoReads(), 2u) << "one reopen";
    EXPECT_FALSE(m.streams()->transcodeWaiting());
    EXPECT_EQ(m.streamLoad()->startAt, 0);
    m.stop();

    // A failed transcode ends the wait; the file as uploaded failing then goes to the note.
    describe(R"({"pick_code":"pcf","play":{"state":true,"file_name":"F.avi","play_long":0,
        "queue_url":"https://transcode.zarn.example/queue/pcf"},"queue":[127]})");
    m.openVideo(QStringLiteral("pcf"), QStringLiteral("F.avi"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.streams()->transcodeFailed(); }));
    EXPECT_FALSE(m.streams()->transcodeWaiting());
    // Three polling intervals. A wait that had survived the failure would have sent more requests
    // by now.
    advance(30);
    EXPECT_EQ(requestsTo(QStringLiteral("/queue/pcf")).size(), 1u) << "no request after the failure";
    // From now on the information for this video is refused, so the attempt to play the file as
    // uploaded fails as well. This is reported in a note beside the failed transcode, which stays,
    // and not as an error message that would cover it.
    describe(R"({"pick_code":"pcf","play":{"state":false,"errno":50003,"error":"视频不存在"}})");
    m.streams()->selectDefinition(DefinitionChoice::original());
    ASSERT_TRUE(waitUntil([&] { return m.streams()->originFallbackNote().has_value(); }));
    EXPECT_TRUE(m.streams()->transcodeFailed());
    EXPECT_FALSE(m.errorMessage()) << "the note takes the message";
    EXPECT_EQ(m.engineState().kind, Kind::idle);

    // Without a queue address there is nothing to wait for.
    describe(R"({"pick_code":"pcn","play":{"state":true,"file_name":"N.avi","play_long":0}})");
    m.openVideo(QStringLiteral("pcn"), QStringLiteral("N.avi"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.errorMessage().has_value(); }));
    EXPECT_EQ(m.errorMessage(), QStringLiteral("视频尚未转码，请稍后重试"));
    EXPECT_FALSE(m.streams()->transcodeWaiting());
}

// Chapters are read from the media by the engine and arrive together with the duration. Until the
// new video reports its own, the list of the old one stays, so the check is on when it is replaced
// as well as on what it holds.
TEST_F(VideoPlayerModelTest, ChaptersComeWithTheDurationOfTheCurrentLoad)
{
    for (const auto &[pickCode, media] : {std::pair{"pcch", "h264_aac.mp4"}, std::pair{"pcnoch", "long.mp4"}}) {
        const QByteArray clip = service().httpUrl(QStringLiteral("/__media/") + QLatin1String(media)).toString().toUtf8();
        // The first piece is made a QByteArray because the pick code is a plain character pointer
        // here, and two such pointers cannot be joined with a plus.
        describe(QByteArray(R"({"pick_code":")") + pickCode + R"(","play":{"state":true,"file_name":"C.mp4","play_long":0,)"
                 + R"("download_url":")" + clip + R"("}})");
    }
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();
    m.openVideo(QStringLiteral("pcch"), QStringLiteral("C.mp4"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.duration() > 0; }, std::chrono::seconds(10)));
    ASSERT_EQ(m.playlist()->chapters().size(), 2);
    EXPECT_EQ(m.playlist()->chapters()[0].title, QStringLiteral("Opening"));
    EXPECT_EQ(m.playlist()->chapters()[1].title, QString()) << "an untitled chapter is kept";
    EXPECT_LT(m.playlist()->chapters()[0].start, m.playlist()->chapters()[1].start);

    // A report of an older load changes nothing; the next video's report replaces the list.
    const qint64 first = m.loadGeneration();
    m.openVideo(QStringLiteral("pcnoch"), QStringLiteral("C.mp4"), 0, false);
    EXPECT_EQ(m.playlist()->chapters().size(), 2) << "kept until the new video reports its duration";
    // A length from the replaced load. Taken as current it would set 999 s for the new video and
    // also end the wait below too early.
    m.handleEngineDuration(999, first);
    EXPECT_EQ(m.duration(), 0);
    ASSERT_TRUE(waitUntil([&] { return m.duration() > 0; }, std::chrono::seconds(10)));
    EXPECT_TRUE(m.playlist()->chapters().isEmpty());
    m.stop();
}

// The position is sent on request, on each seek and when a video is left, in whole seconds cut
// down and not rounded. Both videos have nothing to play, which keeps an engine from adding
// reports of its own.
TEST_F(VideoPlayerModelTest, PositionsAreReportedInWholeSecondsForTheVideoBeingLeft)
{
    describe(R"({"pick_code":"pcA","play":{"state":true,"file_name":"A.avi","play_long":0}})");
    describe(R"({"pick_code":"pcB","play":{"state":true,"file_name":"B.avi","play_long":0}})");
    VideoPlayerModel &m = model();
    // One text per report, pick code and second, so that a position sent for the wrong video shows
    // up as such.
    const auto reports = [&] {
        QStringList out;
        for (const LoggedRequest &r : requestsTo(QStringLiteral("/files/history")))
            if (r.method == "POST")
                out << r.formItems().value(QStringLiteral("pick_code")) + QLatin1Char('@')
                           + r.formItems().value(QStringLiteral("time"));
        return out;
    };
    m.openVideo(QStringLiteral("pcA"), QStringLiteral("A.avi"), 0, false);
    ASSERT_TRUE(settled(m));
    // No position has been reached yet. Sending 0 here would overwrite what the service remembers
    // of an earlier viewing.
    m.reportHistoryNow();
    m.handleEngineTime(12.9, m.loadGeneration());
    m.reportHistoryNow();
    m.seek(30);
    m.seek(40);
    // The video being left is A at 40 s, so its position goes out once more under A's pick code.
    // That is the second of the two entries for 40.
    m.openVideo(QStringLiteral("pcB"), QStringLiteral("B.avi"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return reports().size() == 4; }));
    settle(10);
    QStringList sent = reports();
    // The reports are separate requests and may arrive in any order, so they are compared sorted.
    sent.sort();
    EXPECT_EQ(sent, (QStringList{"pcA@12", "pcA@30", "pcA@40", "pcA@40"}))
        << "nothing before a position; 12.9 as 12; each seek; the open reports the video it leaves";
}

// At the end of an entry the playlist counts down five seconds and then opens the next one.
// Neither video has a stream; the end is reported by hand with the current generation.
TEST_F(VideoPlayerModelTest, TheEndCountsDownToTheNextEntryAndTheLastOneStaysEnded)
{
    describe(R"({"pick_code":"pcA","play":{"state":true,"file_name":"A.avi","play_long":0}})");
    describe(R"({"pick_code":"pcB","play":{"state":true,"file_name":"B.avi","play_long":0}})");
    VideoPlayerModel &m = model();
    const auto entry = [](const QString &id, const QString &name, const QString &pickCode, qint64 watched) {
        czk::MediaListItem item;
        item.fileId = id;
        item.name = name;
        item.pickCode = pickCode;
        item.currentPlayTime = watched;
        return item;
    };
    const czk::MediaListItem a = entry(QStringLiteral("1"), QStringLiteral("A.avi"), QStringLiteral("pcA"), 0);
    const czk::MediaListItem b = entry(QStringLiteral("2"), QStringLiteral("B.avi"), QStringLiteral("pcB"), 75);
    m.open(videoOpen({}, QStringLiteral("pcA"), QStringLiteral("A.avi"), QList<czk::MediaListItem>{a, b}));
    ASSERT_TRUE(settled(m));
    ASSERT_EQ(m.playlist()->playlist().size(), 2);
    EXPECT_EQ(m.playlist()->playlistIndex(), 0);
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/medialist")).empty()) << "a given list is not fetched";

    m.handleEngineState(czk::EngineState::ended(), m.loadGeneration());
    // The countdown is at 5 as soon as the end is reported, before any time has passed. A value of
    // 0 in the list would mean that it had stopped early.
    std::vector<int> shown{*m.playlist()->autoNextCountdown()};
    for (int i = 0; i < 4; ++i) {
        advance(1);
        shown.push_back(m.playlist()->autoNextCountdown().value_or(0));
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(m.openedVideo()->pickCode, QStringLiteral("pcA"));
    // The fifth second uses the countdown up: the number goes away and B is opened in the same
    // step, so the checks need no wait.
    advance(1);
    EXPECT_FALSE(m.playlist()->autoNextCountdown());
    ASSERT_EQ(m.openedVideo()->pickCode, QStringLiteral("pcB"));
    EXPECT_EQ(m.openedVideo()->startSeconds, 75) << "the entry resumes where it was watched to";
    EXPECT_EQ(m.playlist()->playlistIndex(), 1);
    ASSERT_TRUE(settled(m));

    // The last entry in list order stays ended.
    m.handleEngineState(czk::EngineState::ended(), m.loadGeneration());
    EXPECT_FALSE(m.playlist()->autoNextCountdown());
    EXPECT_EQ(m.engineState().kind, Kind::ended);

    // A cancelled countdown starts nothing.
    m.playlist()->playPlaylistItem(0);
    ASSERT_TRUE(settled(m));
    m.handleEngineState(czk::EngineState::ended(), m.loadGeneration());
    m.playlist()->cancelAutoNext();
    // One second more than the countdown takes. A still being open shows that the cancel stopped
    // the timer and did not just hide the number.
    advance(6);
    EXPECT_EQ(m.openedVideo()->pickCode, QStringLiteral("pcA"));
}

// What each play mode does when the last entry ends, and the next and previous commands at the
// ends of the list.
TEST_F(VideoPlayerModelTest, ThePlayModesAtTheEndOfTheList)
{
    describe(R"({"pick_code":"pcA","play":{"state":true,"file_name":"A.avi","play_long":0}})");
    describe(R"({"pick_code":"pcB","play":{"state":true,"file_name":"B.avi","play_long":0}})");
    const auto entry = [](const char *id, const char *pickCode) {
        czk::MediaListItem item;
        item.fileId = QString::fromLatin1(id);
        item.name = QString::fromLatin1(pickCode) + QStringLiteral(".avi");
        item.pickCode = QString::fromLatin1(pickCode);
        return item;
    };
    // What a play mode does at the end of the last entry. A countdown and a new load go together
    // here: a mode without a countdown may play again, but only within the load it has.
    struct Case {
        PlayMode mode;
        QList<czk::MediaListItem> list;
        bool countsDown;
        const char *openedAfter; // what plays 5 s after the end
        const char *nextOpens;   // what the next command at the last entry opens
    };
    const QList<czk::MediaListItem> two{entry("1", "pcA"), entry("2", "pcB")};
    const QList<czk::MediaListItem> one{entry("2", "pcB")};
    // B is playing in each case and is the last entry. In a loop over two entries the end leads to
    // A, and the next command from B does too. With no list there is nowhere to go, so B stays
    // open. The other modes neither count down nor wrap from the last entry.
    const Case cases[] = {
        {PlayMode::listLoop, two, true, "pcA", "pcA"},
        {PlayMode::listLoop, one, true, "pcB", "pcB"}, // the one entry opens again
        {PlayMode::listLoop, {}, false, "pcB", "pcB"},
        {PlayMode::listSequential, two, false, "pcB", "pcB"},
        {PlayMode::singleLoop, two, false, "pcB", "pcB"},
        {PlayMode::singleOnce, two, false, "pcB", "pcB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.mode).toStdString() + " of " + std::to_string(c.list.size()));
        VideoPlayerModel &m = model();
        // Set before the open, so that the mode already holds when the video ends.
        m.playlist()->setMode(c.mode);
        m.open(videoOpen({}, QStringLiteral("pcB"), QStringLiteral("B.avi"), c.list));
        ASSERT_TRUE(settled(m));
        // Kept to tell a new open from none. For the loop over one entry the pick code stays pcB
        // either way, and only the changed generation shows that it was opened again.
        const qint64 generation = m.loadGeneration();
        m.handleEngineState(czk::EngineState::ended(), generation);
        EXPECT_EQ(m.playlist()->autoNextCountdown().has_value(), c.countsDown);
        for (int i = 0; i < 5; ++i)
            advance(1);
        EXPECT_FALSE(m.playlist()->autoNextCountdown());
        EXPECT_EQ(m.openedVideo()->pickCode, QString::fromLatin1(c.openedAfter));
        EXPECT_EQ(m.loadGeneration() != generation, c.countsDown) << "a new open only after a countdown";
        ASSERT_TRUE(settled(m));

        // The next command at the last entry; the previous one at the first does nothing.
        if (!m.playlist()->playlist().isEmpty())
            m.playlist()->playPlaylistItem(int(m.playlist()->playlist().size()) - 1);
        m.playlist()->playNextByMode();
        EXPECT_EQ(m.openedVideo()->pickCode, QString::fromLatin1(c.nextOpens));
        ASSERT_TRUE(settled(m));
        if (!m.playlist()->playlist().isEmpty()) {
            // At the first entry the previous command has nothing before it. The unchanged
            // generation shows that it did not open the last one, although the mode may be a loop.
            m.playlist()->playPlaylistItem(0);
            const qint64 first = m.loadGeneration();
            m.playlist()->playPrevious();
            EXPECT_EQ(m.loadGeneration(), first) << "no wrap backwards";
        }
        m.stop();
    }
}

// playlistProgressUpdate works from its arguments alone: it says which second to remember as taken
// and, if an entry has to change, its index and new contents. So the rules can be checked without
// a model or a clock.
TEST(VideoPlaylistProgressTest, ThePlayingEntryTakesTheWholeSecondWithinItsLength)
{
    // Fills in more fields than the rule uses, so that the comparison at the end would catch an
    // update that built a fresh entry and lost, say, the cover or the definition.
    const auto entry = [](const char *pickCode, qint64 length, qint64 watched, bool ended) {
        czk::MediaListItem item;
        item.fileId = QStringLiteral("id-") + QLatin1String(pickCode);
        item.name = QLatin1String(pickCode) + QStringLiteral(".mkv");
        item.pickCode = QLatin1String(pickCode);
        item.size = 4096;
        item.playDuration = length;
        item.currentPlayTime = watched;
        item.isPlayedEnd = ended;
        item.coverURL = QUrl(QStringLiteral("https://img.example/") + QLatin1String(pickCode));
        item.definition = 3;
        item.lastPlayTime = 1700000000;
        return item;
    };
    // Entries 0 and 2 are the same file listed twice.
    const QList<czk::MediaListItem> list{entry("pcA", 100, 0, false), entry("pcB", 0, 10, false),
                                         entry("pcA", 50, 50, false), entry("pcC", 60, 60, true)};
    // `lastSecond` is the second taken before, -1 for none. `second` is what should be remembered
    // next: empty leaves it as it was, a number replaces it even if no entry changes.
    struct Case {
        const char *name;
        const char *pickCode;
        int index;
        double time;
        double duration;
        qint64 lastSecond;
        bool force;
        bool markEnded;
        std::optional<qint64> second;
        // -1: the entry stays as it is.
        int entryAt;
        qint64 watched = 0;
        qint64 length = 0;
        bool ended = false;
    };
    // The length is the entry's own, else the duration cut to whole seconds, else unknown. For pcB
    // at 130 s with a duration of 99.7 the second taken is 130, but the entry gets 99 of 99; with
    // no length it gets 130. A second already taken is skipped unless forced or at the end, so
    // 30.8 after 30 changes nothing while 31.2 does.
    const std::vector<Case> cases = {
        {"no pick code", "", 0, 30, 0, -1, true, true, std::nullopt, -1},
        {"unforced in the second last taken", "pcA", 0, 30.8, 0, 30, false, false, std::nullopt, -1},
        {"forced in that second", "pcA", 0, 30.8, 0, 30, true, false, 30, 0, 30, 100, false},
        {"unforced in a new second", "pcA", 0, 31.2, 0, 30, false, false, 31, 0, 31, 100, false},
        {"the entry at the index", "pcA", 2, 45, 0, -1, true, false, 45, 2, 45, 50, false},
        {"the index on another file: the first match", "pcA", 1, 20, 0, -1, true, false, 20, 0, 20, 100, false},
        {"the index outside: the first match", "pcA", 7, 20, 0, -1, true, false, 20, 0, 20, 100, false},
        {"no entry has the file: the last second stays", "pcZ", 0, 20, 0, 5, false, false, std::nullopt, -1},
        {"the length from the duration, past it capped", "pcB", 1, 130, 99.7, -1, true, false, 130, 1, 99, 99, false},
        {"no length at all", "pcB", 1, 130, 0, -1, true, false, 130, 1, 130, 0, false},
        {"the entry's own length before the duration", "pcA", 0, 130, 500, -1, true, false, 130, 0, 100, 100, false},
        {"before the start", "pcA", 0, -3, 0, -1, true, false, 0, -1},
        {"the end: the whole length", "pcA", 0, 97.6, 100, -1, true, true, 97, 0, 100, 100, true},
        {"the end from the duration", "pcB", 1, 80, 90.2, -1, true, true, 80, 1, 90, 90, true},
        {"the end without a length: the second", "pcB", 1, 42.5, 0, -1, true, true, 42, 1, 42, 0, true},
        {"the end unforced in the same second", "pcA", 0, 97.6, 100, 97, false, true, 97, 0, 100, 100, true},
        {"the same position", "pcB", 1, 10.4, 0, -1, true, false, 10, -1},
        {"the same position, the end newly marked", "pcA", 2, 50, 0, -1, true, true, 50, 2, 50, 50, true},
        {"already ended at its length", "pcC", 3, 60, 0, -1, true, true, 60, -1},
        {"an ended entry keeps its mark", "pcC", 3, 12, 0, -1, true, false, 12, 3, 12, 60, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VideoPlaylist::PlaylistProgressUpdate update = VideoPlaylist::playlistProgressUpdate(
            list, c.index, QLatin1String(c.pickCode), c.time, c.duration, c.lastSecond, c.force, c.markEnded);
        EXPECT_EQ(update.second, c.second);
        // Nothing is published when the entry would come out unchanged, such as pcB already at 10
        // and now at 10.4, although the second was taken.
        if (c.entryAt < 0) {
            EXPECT_FALSE(update.entry);
            continue;
        }
        ASSERT_TRUE(update.entry);
        EXPECT_EQ(update.entry->first, c.entryAt);
        // Starts from the entry as it was and changes just the three fields the rule may touch, so
        // a change to any other one fails the comparison.
        czk::MediaListItem expected = list[c.entryAt];
        expected.currentPlayTime = c.watched;
        expected.playDuration = c.length;
        expected.isPlayedEnd = c.ended;
        EXPECT_EQ(update.entry->second, expected) << "every other field as it was";
    }
}

// The playing entry's position is written into the list only at certain moments: a seek, the panel
// opening, each new second while it is open, the end, and leaving for another entry. With the
// panel closed, ordinary time reports leave the list alone.
TEST_F(VideoPlayerModelTest, SeeksThePanelAnEndAndAnotherEntryWriteThePlayingEntrysPosition)
{
    describe(R"({"pick_code":"pcA","play":{"state":true,"file_name":"A.avi","play_long":0}})");
    describe(R"({"pick_code":"pcB","play":{"state":true,"file_name":"B.avi","play_long":0}})");
    VideoPlayerModel &m = model();
    const auto entry = [](const QString &id, const QString &pickCode, qint64 length) {
        czk::MediaListItem item;
        item.fileId = id;
        item.name = pickCode.right(1) + QStringLiteral(".avi");
        item.pickCode = pickCode;
        item.playDuration = length;
        return item;
    };
    m.open(videoOpen({}, QStringLiteral("pcA"), QStringLiteral("A.avi"),
                     QList<czk::MediaListItem>{entry(QStringLiteral("1"), QStringLiteral("pcA"), 100),
                                               entry(QStringLiteral("2"), QStringLiteral("pcB"), 90)}));
    ASSERT_TRUE(settled(m));
    ASSERT_EQ(m.playlist()->playlist().size(), 2);
    // The real panel state on top of the model, so that the text of a row is checked as the user
    // sees it: 40 of 100 s is 40%.
    PlaylistPanelState panel;
    panel.setModel(&m);
    const auto watched = [&](int row) { return m.playlist()->playlist()[row].currentPlayTime; };
    const auto rowText = [&](int row) {
        return panel.data(panel.index(row), PlaylistPanelState::watchedTextRole).toString();
    };
    const qint64 g = m.loadGeneration();

    m.seek(40.7);
    EXPECT_EQ(watched(0), 40) << "a seek";
    EXPECT_EQ(rowText(0), QStringLiteral("已观看40%"));
    // Reported but not written, since nobody is looking at the list. The position is not lost:
    // opening the panel below takes it, as 41.
    m.handleEngineTime(41.5, g);
    EXPECT_EQ(watched(0), 40) << "time reports with the panel closed";
    m.panels()->setActivePanel(PlayerSidePanel::playlist);
    EXPECT_EQ(watched(0), 41) << "opening the panel";
    QSignalSpy published(m.playlist(), &VideoPlaylist::playlistChanged);
    // 41.9 falls in the second that opening the panel has just written, 43.2 in a new one, so two
    // reports give one published change. Without this rule the list would be sent out at each
    // report.
    m.handleEngineTime(41.9, g);
    m.handleEngineTime(43.2, g);
    EXPECT_EQ(watched(0), 43) << "time reports while the panel is open";
    EXPECT_EQ(published.size(), 1) << "a report in the same second publishes nothing";
    m.panels()->setActivePanel(std::nullopt);
    // Closed again, so 47.9 is held back once more until the entry is left; then it is written as
    // 47 for the entry that was playing and not for the one that starts.
    m.handleEngineTime(47.9, g);
    EXPECT_EQ(watched(0), 43);

    m.playlist()->playPlaylistItem(1);
    EXPECT_EQ(watched(0), 47) << "the entry left keeps where it was";
    EXPECT_EQ(rowText(0), QStringLiteral("已观看47%"));
    EXPECT_EQ(m.playlist()->playlistIndex(), 1);
    ASSERT_TRUE(settled(m));

    // 89 of 90 s would be 98%. The mark set by the end is what makes the row read 100%, even
    // though the watched second is 89.
    m.handleEngineTime(89.6, m.loadGeneration());
    m.handleEngineState(czk::EngineState::ended(), m.loadGeneration());
    m.playlist()->cancelAutoNext();
    EXPECT_TRUE(m.playlist()->playlist()[1].isPlayedEnd) << "the end marks the entry";
    EXPECT_EQ(watched(1), 89) << "and the report that follows writes the second it ended in";
    EXPECT_EQ(rowText(1), QStringLiteral("已观看100%"));
    m.stop();
}

// The intro skip of the folder's setting: only a start from the beginning, once the duration is
// known, and only on a video long enough for both skips.
TEST_F(VideoPlayerModelTest, AStartFromTheBeginningSkipsTheFoldersIntroOnceTheDurationIsKnown)
{
    struct Case {
        const char *name;
        qint64 start;     // the opener's resume position
        int intro;
        int outro;
        double timeFirst; // a time report before the duration, -1 for none
        double duration;
        bool skipped;
        bool stillPending;
    };
    // The video has to be longer than both skips and a minute: 30 + 20 + 60 = 110, so 110 s is too
    // short and 111 s is enough. A position of 30 is already past the intro and is left alone,
    // 29.5 is not. A duration of 0 counts as not known and leaves the skip waiting.
    const Case cases[] = {
        {"from the beginning", 0, 30, 0, -1, 300, true, false},
        {"resumed", 120, 30, 0, -1, 300, false, false},
        {"the duration not known yet", 0, 30, 0, -1, 0, false, true},
        {"no intro skip in the folder", 0, 0, 0, -1, 300, false, false},
        {"both skips and a minute are the whole video", 0, 30, 20, -1, 110, false, false},
        {"a second more than both skips and a minute", 0, 30, 20, -1, 111, true, false},
        {"already at the intro's end", 0, 30, 0, 30, 300, false, false},
        {"before the intro's end", 0, 30, 0, 29.5, 300, true, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A pick code of its own: the stop saves the position of each.
        const QString pickCode = QStringLiteral("pcI%1").arg(++n);
        describe(QByteArray(R"({"pick_code":")") + pickCode.toUtf8()
                 + R"(","play":{"state":true,"file_name":"A.avi","play_long":0}})");
        VideoPlayerModel &m = model();
        m.openVideo(pickCode, QStringLiteral("A.avi"), c.start, false);
        ASSERT_TRUE(settled(m));
        // Set after the open has settled and before the duration is reported, because the decision
        // is made when the duration comes.
        m.skips()->setSkipIntroSeconds(c.intro);
        m.skips()->setSkipOutroSeconds(c.outro);
        // The skip is armed by the start position alone, also when the folder's intro is 0;
        // whether there is anything to skip is decided later.
        EXPECT_EQ(m.skips()->pendingIntroSkip(), c.start == 0);
        const qint64 g = m.loadGeneration();
        if (c.timeFirst >= 0)
            m.handleEngineTime(c.timeFirst, g);
        // Some cases report a time first, so the position that must stay unchanged is not always
        // 0.
        const double before = m.currentTime();
        m.handleEngineDuration(c.duration, g);
        EXPECT_EQ(m.skips()->pendingIntroSkip(), c.stillPending);
        if (c.skipped) {
            EXPECT_EQ(m.currentTime(), c.intro);
            EXPECT_EQ(m.toast(), QStringLiteral("已跳过片头"));
        } else {
            EXPECT_EQ(m.currentTime(), before);
            EXPECT_FALSE(m.toast());
        }
        // The pending skip waits for the first known duration; after it, another report of
        // the duration leaves the position alone.
        advance(3.1);
        m.handleEngineTime(5, g);
        m.handleEngineDuration(300, g);
        // The case that never knew its duration learns it only now and skips to 30. In the others
        // the chance has been used, so the position stays at 5.
        EXPECT_EQ(m.currentTime(), c.stillPending ? c.intro : 5);
        m.stop();
    }
}

// The outro skip ends the video at the folder's outro while it plays, once until a time well
// before the outro or the next load arms it again.
TEST_F(VideoPlayerModelTest, TheFoldersOutroEndsAPlayingVideoOnceUntilRearmed)
{
    describe(R"({"pick_code":"pcA","play":{"state":true,"file_name":"A.avi","play_long":0}})");
    describe(R"({"pick_code":"pcB","play":{"state":true,"file_name":"B.avi","play_long":0}})");
    VideoPlayerModel &m = model();
    const auto entry = [](const QString &id, const QString &pickCode) {
        czk::MediaListItem item;
        item.fileId = id;
        item.name = pickCode.right(1) + QStringLiteral(".avi");
        item.pickCode = pickCode;
        return item;
    };
    // The id is needed for reading the file's properties, which the end of the test checks are
    // dropped with the entry.
    czk::FileItem video;
    video.id = QStringLiteral("9007199254741010");
    m.open(videoOpen(video, QStringLiteral("pcA"), QStringLiteral("A.avi"),
                     QList<czk::MediaListItem>{entry(QStringLiteral("1"), QStringLiteral("pcA")),
                                               entry(QStringLiteral("2"), QStringLiteral("pcB"))}));
    ASSERT_TRUE(settled(m));
    m.skips()->setSkipOutroSeconds(20);
    // Read now, so that there are properties to lose when another entry is opened below.
    m.fileActions()->refreshFileProps();
    ASSERT_TRUE(waitUntil([&] { return m.fileActions()->fileProps().has_value(); }));
    const qint64 g = m.loadGeneration();
    m.handleEngineState(czk::EngineState::playing(), g);
    const auto fired = [&] { return m.engineState().kind == Kind::ended; };

    // 295 is past the outro of a 300 s video, but the length is not known yet, so there is no
    // outro to compare with.
    m.handleEngineTime(295, g);
    EXPECT_FALSE(fired()) << "no duration known yet";
    m.handleEngineDuration(300, g);

    // Each step: the state reported before, the time, and whether the outro ends the video.
    struct Step {
        Kind state;
        double time;
        bool ends;
        bool armedAfter;
    };
    // With 300 s and an outro of 20 the skip begins at 280: 279.9 is before it, 285 inside. After
    // firing it stays used until a time of less than 270. So 270 and then 286 do nothing, while
    // 269.5 arms it again and 281 fires. Without that margin a small jump back around 280 would
    // end the video twice.
    const Step steps[] = {
        {Kind::playing, 250, false, false},
        {Kind::playing, 279.9, false, false},
        {Kind::paused, 285, false, false}, // not while paused
        {Kind::playing, 285, true, true},
        {Kind::playing, 290, false, true},  // once
        {Kind::playing, 270, false, true},  // 10 s before the outro still counts as the same pass
        {Kind::playing, 286, false, true},
        {Kind::playing, 269.5, false, false}, // more than 10 s before re-arms it
        {Kind::playing, 281, true, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.time));
        // Sets the state again before each time, because a step that fired has left the model
        // ended and the skip works only while playing.
        m.handleEngineState(s.state == Kind::playing ? czk::EngineState::playing() : czk::EngineState::paused(), g);
        m.handleEngineTime(s.time, g);
        EXPECT_EQ(fired(), s.ends);
        EXPECT_EQ(m.skips()->outroTriggered(), s.armedAfter);
        if (!s.ends)
            continue;
        EXPECT_EQ(m.toast(), QStringLiteral("已跳过片尾"));
        EXPECT_EQ(m.playlist()->autoNextCountdown(), 5) << "as at the end of the video";
        EXPECT_TRUE(m.playlist()->playlist()[0].isPlayedEnd);
        // Takes the countdown back so that the next entry does not open and A stays the video the
        // following steps report on.
        m.playlist()->cancelAutoNext();
    }

    // Too short for the skips, or no outro skip: nothing ends the video.
    for (const auto &[outro, duration] : {std::pair{20, 80.0}, std::pair{0, 300.0}}) {
        m.skips()->setSkipOutroSeconds(outro);
        m.handleEngineDuration(duration, g);
        m.handleEngineState(czk::EngineState::playing(), g);
        m.handleEngineTime(200, g);
        m.handleEngineTime(duration - 1, g);
        EXPECT_FALSE(fired()) << outro << " s of " << duration;
    }

    // Another entry has no properties read yet.
    m.handleEngineState(czk::EngineState::playing(), g);
    m.skips()->setSkipOutroSeconds(20);
    m.handleEngineDuration(300, g);
    m.handleEngineTime(290, g);
    ASSERT_TRUE(m.skips()->outroTriggered());
    QSignalSpy props(m.fileActions(), &VideoFileActions::filePropsChanged);
    m.playlist()->playPlaylistItem(1);
    // Gone with the open itself, without waiting for B to settle. Otherwise the window would show
    // A's properties under B's name.
    EXPECT_FALSE(m.fileActions()->fileProps());
    EXPECT_GE(props.count(), 1);
    ASSERT_TRUE(settled(m));
    m.stop();
}

TEST(VideoOpenRulesTest, StartPosition)
{
    // Where a video starts, from what the service saved, what the opener asked for and what the
    // playlist entry knows. The expected pair is the second and a flag that is true in just those
    // cases that begin at 0.
    struct Case {
        const char *name;
        std::optional<qint64> saved;
        std::optional<qint64> requested;
        qint64 entry;
        bool ended;
        double duration;
        StartPosition expected;
    };
    // The service's position comes first, even beside larger ones: 120 wins over 500 and 300.
    // Without it the larger of the other two counts: 300 beside 200, but 200 beside 100. Positions
    // up to 5 s and those close to the end begin again, so 5 becomes 0 and 6 stays, 3597 of 3600
    // becomes 0 and 3594 stays. With an unknown duration there is no end to be close to, and 3597
    // is kept.
    const std::vector<Case> cases = {
        {"saved position", 120, std::nullopt, 0, false, 3600, {120, false}},
        {"saved near the end", 3597, std::nullopt, 0, false, 3600, {0, true}},
        {"saved just outside the end", 3594, std::nullopt, 0, false, 3600, {3594, false}},
        {"saved near the start", 5, std::nullopt, 0, false, 3600, {0, true}},
        {"six seconds in", 6, std::nullopt, 0, false, 3600, {6, false}},
        {"entry beside a requested position", std::nullopt, 200, 300, false, 3600, {300, false}},
        {"requested beside a smaller entry", std::nullopt, 200, 100, false, 3600, {200, false}},
        {"entry alone", std::nullopt, std::nullopt, 300, false, 3600, {300, false}},
        {"the server wins over the entry", 120, 500, 300, false, 3600, {120, false}},
        {"played to the end", 120, 200, 300, true, 3600, {0, true}},
        {"unknown duration", 3597, std::nullopt, 0, false, 0, {3597, false}},
        {"nothing at all", std::nullopt, std::nullopt, 0, false, 3600, {0, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startPosition(c.saved, c.requested, c.entry, c.ended, c.duration), c.expected) << c.name;
}

// Seconds are cut, not rounded, so 3599.9 does not turn into an hour. Hours appear only from 3600
// on: 37230 is 10 * 3600 + 20 * 60 + 30. A negative number or one too large for an integer shows
// as zero instead of being converted.
TEST(VideoOpenRulesTest, TimeTextAndResumeMessage)
{
    EXPECT_EQ(videoTimeText(75), QStringLiteral("01:15"));
    EXPECT_EQ(videoTimeText(3599.9), QStringLiteral("59:59"));
    EXPECT_EQ(videoTimeText(3600), QStringLiteral("1:00:00"));
    EXPECT_EQ(videoTimeText(37230), QStringLiteral("10:20:30"));
    EXPECT_EQ(videoTimeText(-3), QStringLiteral("00:00"));
    EXPECT_EQ(videoTimeText(1e300), QStringLiteral("00:00"));
    EXPECT_TRUE(resumeMessage(120).contains(QStringLiteral("02:00")));
}

// The order of choice is built up step by step on one object: nothing known, the last definition
// listed, the user's own, and the file as uploaded. The last needs both the preference and an
// address, because a preference alone would lead to a stream that cannot be opened.
TEST(VideoOpenRulesTest, InitialDefinitionAndRotation)
{
    czk::VideoPlayInfo info;
    EXPECT_EQ(initialDefinition(info), DefinitionChoice::transcoded(0)) << "no definitions, no preference";
    info.definitions = {{400, QStringLiteral("标清"), 1}, {1200, QStringLiteral("高清"), 2}};
    EXPECT_EQ(initialDefinition(info), DefinitionChoice::transcoded(1200)) << "the last listed";
    info.userDef = 400;
    EXPECT_EQ(initialDefinition(info), DefinitionChoice::transcoded(400));
    info.prefersOriginFile = true;
    EXPECT_EQ(initialDefinition(info), DefinitionChoice::transcoded(400)) << "preferred, but no original address";
    info.originFileURL = QUrl(QStringLiteral("https://cdn.zarncdn.example/o.mkv"));
    EXPECT_EQ(initialDefinition(info), DefinitionChoice::original());

    // Whole turns are taken off and negatives brought round: 450 - 360 = 90, 719 - 360 = 359, -90
    // + 360 = 270. The negative ones need care, since the remainder of a negative number is
    // negative in C++.
    for (const auto &[stored, shown] : std::vector<std::pair<qint64, int>>{{-90, 270}, {450, 90}, {0, 0}, {-360, 0}, {719, 359}})
        EXPECT_EQ(normalizedRotation(stored), shown) << stored;
}

TEST_F(VideoPlayerModelTest, PlaybackHeadersKeepSessionCookiesOnTheServiceHosts)
{
    // Put in out of order on purpose. The map is sorted by key, so the header comes out with alpha
    // first whatever the order in which the cookies arrived.
    const QMap<QString, QString> cdn{{QStringLiteral("beta"), QStringLiteral("2")}, {QStringLiteral("alpha"), QStringLiteral("1")}};
    // Each of the two parts may be empty, and the separator stands only between parts that are
    // there; a leading "; " would make a malformed header.
    EXPECT_EQ(playbackCookieHeader(QStringLiteral("a=1"), cdn), QStringLiteral("a=1; alpha=1; beta=2"));
    EXPECT_EQ(playbackCookieHeader(QString(), cdn), QStringLiteral("alpha=1; beta=2"));
    EXPECT_EQ(playbackCookieHeader(QString(), {}), QString());

    const czk::APIClient &client = env().apiClient();
    const QString session = client.cookieHeader();
    // An empty session would make the comparisons below pass without proving that the cookies are
    // kept apart.
    ASSERT_FALSE(session.isEmpty());
    const QString agent = client.clientInfo().userAgent();

    // An address outside the service's domains gets the cookies that came with it only.
    const auto foreign = playbackHeaders(client, QUrl(QStringLiteral("https://media.example.net/v.mp4")), cdn);
    EXPECT_EQ(headerValue(foreign, QStringLiteral("Cookie")), QStringLiteral("alpha=1; beta=2"));
    EXPECT_EQ(headerValue(foreign, QStringLiteral("User-Agent")), agent);
    EXPECT_FALSE(foreign.contains(QStringLiteral("Referer")));

    // The service's own hosts (its CDN among them) get the session's cookies first.
    for (const char *address : {"https://webapi.zarn.example/v.m3u8", "https://cdn.zarncdn.example/v.m3u8"}) {
        const auto own = playbackHeaders(client, QUrl(QString::fromLatin1(address)), cdn);
        EXPECT_EQ(headerValue(own, QStringLiteral("Cookie")), session + QStringLiteral("; alpha=1; beta=2")) << address;
    }

    // Nothing to send: no Cookie header at all, the User-Agent still.
    const auto bare = playbackHeaders(client, QUrl(QStringLiteral("https://media.example.net/v.mp4")), {});
    EXPECT_FALSE(bare.contains(QStringLiteral("Cookie")));
    EXPECT_EQ(headerValue(bare, QStringLiteral("User-Agent")), agent);
}


// ---- Disc images

namespace {

// An image as the file list would give it. The extension is in lower case whatever the name has,
// and an empty parent id means that there is no folder from which to list a playlist.
czk::FileItem discItem(const QString &id, const QString &name, const QString &pickCode, const QString &parentId)
{
    czk::FileItem item;
    item.id = id;
    item.name = name;
    item.pickCode = pickCode;
    item.parentId = parentId;
    item.ext = QFileInfo(name).suffix().toLower();
    return item;
}

} // namespace

// For disc images. Opening one differs from a video: the address comes from the play information,
// a small read may look for an audio disc first, and the engine gets the whole image.
class VideoPlayerDiscTest : public VideoPlayerModelTest {
protected:
    // The disc's play information names `image` of the fixtures as its download address.
    void describeDisc(const QString &pickCode, const QString &image)
    {
        // The image is served from the test service's own address, which is not one of the
        // service's domains, so the engine's requests carry the disc's cookie and not the
        // session's.
        const QByteArray url = service().httpUrl(QStringLiteral("/__disc/") + image).toString().toUtf8();
        describe(R"({"pick_code":")" + pickCode.toUtf8() + R"(","play":{"state":true,"file_name":")" + image.toUtf8()
                 + R"(","file_size":"4096","download_url":")" + url + R"("},"cookies":[["cdn_disc","d1"]]})");
    }
    // A model that really plays, on held sound, but with the engine's own clock out of reach.
    VideoPlayerModel &engineModel()
    {
        m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
        return *m_models.back();
    }
    // Reads of the image's signature (the engine reads the image from its start).
    std::size_t probes(const QString &image)
    {
        // The probe asks for exactly these eight bytes in one range. Other reads of the image,
        // which the engine makes as well, have a different range or none and are not counted.
        std::size_t n = 0;
        for (const auto &request : requestsTo(QStringLiteral("/__disc/") + image))
            n += request.header("Range") == "bytes=1044480-1044487";
        return n;
    }
};

// A disc takes the file route from the start: it is marked as a disc, shown as the file as
// uploaded, probed once and then opened by the engine as an image, while the folder is listed for
// the playlist.
TEST_F(VideoPlayerDiscTest, AVideoDiscPlaysAsUploadedWithTheFoldersVideosAndImagesAsThePlaylist)
{
    describeDisc(QStringLiteral("pcdvd"), QStringLiteral("dvd.iso"));
    // Seven entries of which five belong in the playlist: the text file and the folder are left
    // out. One image has its extension in capitals, so the choice must not depend on case.
    script(QStringLiteral("/files"), R"({"state":true,"errNo":0,"count":7,"offset":0,"limit":500,"cid":777,
        "path":[{"cid":0,"name":"根目录"}],"data":[
        {"n":"A.mp4","fid":"801","cid":"777","pc":"pca","ico":"mp4","s":"10","play_long":60,"te":"1","tp":1,"tu":"1"},
        {"n":"Disc One.iso","fid":"802","cid":"777","pc":"pcdvd","ico":"iso","s":"4096","te":"1","tp":1,"tu":"1"},
        {"n":"notes.txt","fid":"803","cid":"777","pc":"pct","ico":"txt","s":"5","te":"1","tp":1,"tu":"1"},
        {"n":"B.mkv","fid":"804","cid":"777","pc":"pcb","ico":"mkv","s":"10","play_long":70,"te":"1","tp":1,"tu":"1"},
        {"n":"Disc Two.ISO","fid":"805","cid":"777","pc":"pcd2","ico":"iso","s":"4096","te":"1","tp":1,"tu":"1"},
        {"n":"Sub","cid":"778","pid":"777","te":"1","tp":1,"tu":"1"},
        {"n":"C.avi","fid":"806","cid":"777","pc":"pcc","ico":"avi","s":"10","play_long":80,"te":"1","tp":1,"tu":"1"}]})");
    VideoPlayerModel &m = engineModel();
    int audioDiscs = 0;
    // The callback has to be set before the open: it is what makes the model probe the image at
    // all. Here it must not be called.
    m.onAudioDiscDetected = [&](const czk::FileItem &, const std::optional<czk::VideoPlayInfo> &) { ++audioDiscs; };

    m.openDisc(discItem(QStringLiteral("802"), QStringLiteral("Disc One.iso"), QStringLiteral("pcdvd"), QStringLiteral("777")),
               std::nullopt);
    EXPECT_TRUE(m.disc()->isDiscMode());
    EXPECT_TRUE(m.disc()->isDiscLoading());
    EXPECT_EQ(m.streams()->currentDefinition(), DefinitionChoice::original());
    EXPECT_TRUE(m.streams()->supportsOriginFile());

    // The image is too small to hold an SACD's signature: the probe fails and the disc opens as
    // a video disc, from its beginning, with the image's CDN cookie.
    ASSERT_TRUE(waitUntil([&] { return m.streamLoad().has_value(); }, std::chrono::seconds(10)))
        << m.engineStateText().toStdString();
    EXPECT_EQ(probes(QStringLiteral("dvd.iso")), 1u);
    EXPECT_EQ(audioDiscs, 0);
    EXPECT_EQ(m.streamLoad()->startAt, 0);
    // Just the cookie that came with the disc's information, which shows that the session stayed
    // out of the request to this host.
    EXPECT_EQ(headerValue(m.streamLoad()->headers, QStringLiteral("Cookie")), QStringLiteral("cdn_disc=d1"));
    ASSERT_TRUE(m.currentEngine());
    EXPECT_TRUE(ffmpegEngineOf(m.currentEngine())->discISO());
    EXPECT_FALSE(m.currentInfo()) << "a disc has no play information of its own";
    ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::playing; }, std::chrono::seconds(10)))
        << m.engineStateText().toStdString();
    EXPECT_FALSE(m.disc()->isDiscLoading()) << "the progress ends with the first state after loading";

    // Videos and images of the folder in listing order (by update time, newest first), the
    // image itself current.
    ASSERT_TRUE(waitUntil([&] { return m.playlist()->playlist().size() == 5; }));
    QStringList names;
    for (const czk::MediaListItem &entry : m.playlist()->playlist())
        names << entry.name;
    EXPECT_EQ(names, (QStringList{"A.mp4", "Disc One.iso", "B.mkv", "Disc Two.ISO", "C.avi"}));
    // Found by the image itself, not by its place among the videos, so the next and previous
    // commands go on from the right entry.
    EXPECT_EQ(m.playlist()->playlistIndex(), 1);
    const auto listings = requestsTo(QStringLiteral("/files"));
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_TRUE(listings[0].query.contains(QStringLiteral("cid=777"))) << listings[0].query.toStdString();
    EXPECT_TRUE(listings[0].query.contains(QStringLiteral("o=user_utime"))) << listings[0].query.toStdString();

    // A video opened next leaves disc mode.
    m.openVideo(QStringLiteral("pca"), QStringLiteral("A.mp4"), 0, false);
    EXPECT_FALSE(m.disc()->isDiscMode());
    EXPECT_FALSE(ffmpegEngineOf(m.currentEngine())->discISO());
    m.stop();
}

// An image recognised as an audio disc is handed over through the callback together with the
// information already fetched, and this model opens nothing. Whoever takes it need not ask for the
// address again.
TEST_F(VideoPlayerDiscTest, AnAudioDiscGoesToTheCallbackWithoutAnEngineAndNoCallbackMeansNoProbe)
{
    describeDisc(QStringLiteral("pcsacd"), QStringLiteral("sacd_dsd.iso"));
    const czk::FileItem sacd = discItem(QStringLiteral("90"), QStringLiteral("Album.iso"), QStringLiteral("pcsacd"), QString());
    VideoPlayerModel &m = engineModel();
    std::optional<czk::FileItem> handedItem;
    std::optional<czk::VideoPlayInfo> handedInfo;
    m.onAudioDiscDetected = [&](const czk::FileItem &item, const std::optional<czk::VideoPlayInfo> &info) {
        handedItem = item;
        handedInfo = info;
    };
    m.openDisc(sacd, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return handedItem.has_value(); }, std::chrono::seconds(10)));
    EXPECT_EQ(handedItem->id, QStringLiteral("90"));
    ASSERT_TRUE(handedInfo);
    EXPECT_EQ(handedInfo->fileName, QStringLiteral("sacd_dsd.iso"));
    // The callback may come before the open has quite ended. Settling first gives a stream or an
    // engine opened in error the time to appear.
    settle(10);
    EXPECT_FALSE(m.streamLoad());
    EXPECT_EQ(m.currentEngine(), nullptr) << "no engine open";
    EXPECT_TRUE(requestsTo(QStringLiteral("/files")).empty()) << "no parent, no playlist listing";

    // Without the callback the image goes to the engine unprobed.
    VideoPlayerModel &other = engineModel();
    other.openDisc(sacd, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return other.streamLoad().has_value(); }, std::chrono::seconds(10)));
    // The service's log holds the requests of both models, so one probe in all means that the
    // second model sent none.
    EXPECT_EQ(probes(QStringLiteral("sacd_dsd.iso")), 1u) << "only the first model's";
    other.stop();
}

TEST_F(VideoPlayerDiscTest, TheProgressRisesWhileTheAddressIsFetchedAndFailuresEndIt)
{
    // Both play information reads (normal, then local) answer late and refused.
    for (int i = 0; i < 2; ++i) {
        test::ScriptedAnswer answer;
        answer.path = QStringLiteral("/files/video");
        answer.json = R"({"state":false,"errNo":50003,"error":"文件不存在"})";
        answer.delay = std::chrono::milliseconds(800);
        service().script(answer);
    }
    VideoPlayerModel &m = model();
    m.openDisc(discItem(QStringLiteral("91"), QStringLiteral("Movie.iso"), QStringLiteral("pcgone"), QString()), std::nullopt);
    EXPECT_EQ(m.engineState().kind, Kind::loading);
    EXPECT_EQ(m.buffering()->loadingElapsed(), 0) << "a disc shows its own progress";
    for (int i = 0; i < 5; ++i)
        advance(1);
    // Loading a video counts these seconds for the overlay. A disc has a progress of its own, and
    // counting both would show two of them.
    EXPECT_EQ(m.buffering()->loadingElapsed(), 0);
    EXPECT_EQ(m.disc()->discElapsed(), 5);
    EXPECT_DOUBLE_EQ(m.disc()->discProgress(), 0.1);
    ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::failed; }, std::chrono::seconds(10)));
    // Only the beginning is fixed; the service's reason follows it.
    EXPECT_TRUE(m.engineState().message.startsWith(QStringLiteral("无法获取光盘直链："))) << m.engineStateText().toStdString();
    EXPECT_FALSE(m.disc()->isDiscLoading());

    // An image without a pick code fails at once.
    VideoPlayerModel &bare = model();
    // Nothing can be asked for without a pick code, so the failure is there when the call returns
    // and no wait is needed.
    bare.openDisc(discItem(QStringLiteral("93"), QStringLiteral("X.iso"), QString(), QString()), std::nullopt);
    EXPECT_EQ(bare.engineState(), czk::EngineState::failed(QStringLiteral("缺少提取码")));
    EXPECT_FALSE(bare.disc()->isDiscLoading());
    // The failure shown reads in a language chosen meanwhile.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    const czk::EngineState english = bare.engineState();
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(english, czk::EngineState::failed(QStringLiteral("The access code is missing")));
}

// Destroys a model in the middle of loading a disc, without a stop first. A timer that outlived it
// would still be sleeping on the clock and would wake into a model that is gone.
TEST_F(VideoPlayerDiscTest, TheProgressTimerEndsWithTheModel)
{
    test::ScriptedAnswer late;
    late.path = QStringLiteral("/files/video");
    late.json = R"({"state":false,"errNo":50003,"error":"文件不存在"})";
    late.delay = std::chrono::milliseconds(800);
    service().script(late);
    // Taken as a base because other parts of the environment may have waits of their own on this
    // clock.
    const int before = m_clock->pendingSleepers();
    VideoPlayerModel &m = model();
    m.openDisc(discItem(QStringLiteral("91"), QStringLiteral("Movie.iso"), QStringLiteral("pcgone"), QString()), std::nullopt);
    ASSERT_TRUE(m.disc()->isDiscLoading());
    EXPECT_GT(m_clock->pendingSleepers(), before);
    m_models.pop_back();
    EXPECT_EQ(m_clock->pendingSleepers(), before) << "no wait of the closed player is left on the clock";
}

// A disc that fails is reopened after a pause that grows with the attempt. How often depends on
// the kind of failure: a refusal gets one try, since asking more would only lengthen the limit,
// and other failures get two.
TEST_F(VideoPlayerDiscTest, AFailedDiscIsReopenedOnAFreshAddressOnceWhenRefusedAndTwiceOtherwise)
{
    describeDisc(QStringLiteral("pcretry"), QStringLiteral("dvd.iso"));
    const auto playInfoReads = [&] { return requestsTo(QStringLiteral("/files/video")).size(); };
    using FK = czk::EngineFailure::Kind;
    // A refusal is told by the failure's status, not by the engine's words.
    struct Case {
        const char *message;
        czk::EngineFailure failure;
        int retries;
        bool throttled;
        const char *shown;
    };
    // The first case names no number in its words but has status 403; the last has 403 and
    // Forbidden in its words but is of kind `other`. Were the words read, these two would swap
    // their number of tries.
    for (const Case &c : {Case{"open: refused", {FK::httpStatus, 403}, 1, true, "服务暂不可用（HTTP 403）"},
                          Case{"Connection reset by peer", {FK::other}, 2, false, "播放失败"},
                          Case{"seek(403) rc=-5 err=Forbidden", {FK::other}, 2, false, "播放失败"}}) {
        SCOPED_TRACE(c.message);
        VideoPlayerModel &m = engineModel();
        m.openDisc(discItem(QStringLiteral("94"), QStringLiteral("Movie.iso"), QStringLiteral("pcretry"), QString()),
                   std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return m.streamLoad().has_value(); }, std::chrono::seconds(10)));
        // One number for all attempts: the retries belong to the same load, so reports made with
        // it stay valid after each reopening.
        const qint64 g = m.loadGeneration();
        for (int attempt = 1; attempt <= c.retries; ++attempt) {
            const std::size_t reads = playInfoReads();
            // A new spy for each attempt, so that a count of 1 means this attempt's stream and not
            // an earlier one's.
            QSignalSpy chosen(&m, &VideoPlayerModel::streamChosen);
            m.handleEngineState(czk::EngineState::failed(QString::fromUtf8(c.message), c.failure), g);
            EXPECT_EQ(m.engineState().kind, Kind::loading) << "attempt " << attempt;
            EXPECT_TRUE(m.disc()->isDiscLoading());
            // 0.75 s for the first attempt and 1.55 s for the second, just short of their pauses
            // of 0.8 s and 1.6 s. The 0.05 s after it completes them.
            advance(0.8 * attempt - 0.05);
            EXPECT_EQ(playInfoReads(), reads) << "not before 0.8 s times the attempt";
            advance(0.05);
            ASSERT_TRUE(waitUntil([&] { return chosen.count() == 1; }, std::chrono::seconds(10)));
            // Exactly one more read: the address is fetched anew each time, not taken from the
            // failed attempt, and without a second kind of information.
            EXPECT_EQ(playInfoReads(), reads + 1);
            EXPECT_EQ(m.streamLoad()->startAt, 0);
            EXPECT_TRUE(ffmpegEngineOf(m.currentEngine())->discISO());
        }
        m.handleEngineState(czk::EngineState::failed(QString::fromUtf8(c.message), c.failure), g);
        EXPECT_EQ(m.engineState(), czk::EngineState::failed(QString::fromUtf8(c.shown)));
        EXPECT_FALSE(m.disc()->isDiscLoading());
        // Only a refusal by the service explains the limit in a longer message; for the other
        // failures such a text would mislead, so it must be empty.
        if (c.throttled)
            EXPECT_EQ(m.errorMessageText(), QStringLiteral("下载被 Zarn 临时限流（403 Forbidden），请稍等几分钟再试。\n"
                                                           "（短时间内大量获取下载链接会触发限流，与文件本身无关）"));
        else
            EXPECT_TRUE(m.errorMessageText().isEmpty());
        m.stop();
    }
}

// ---- Sound and picture settings

TEST(VideoPlayerSettingsTest, ColourFiltersStoredColoursAndTrackTitles)
{
    EXPECT_FALSE(makeColorFilters(ColorEQ{})) << "neutral: no filter stage at all";
    czk::FFVideoFilters gammaOnly;
    // Gamma runs the other way from the setting: 50 gives 2 to the power of -0.5, about 0.71, and
    // -100 gives 2. The other fields must stay at the filter's defaults.
    gammaOnly.gamma = std::pow(2.0, -0.5);
    EXPECT_EQ(makeColorFilters(ColorEQ{0, 0, 0, 0, 50}), gammaOnly);
    // The ends of the ranges: brightness 100 adds 0.25, contrast -100 halves, saturation -100
    // removes all colour, and a hue of 50 turns by a quarter circle.
    const auto full = makeColorFilters(ColorEQ{100, -100, -100, 50, -100});
    ASSERT_TRUE(full);
    EXPECT_DOUBLE_EQ(full->brightness, 0.25);
    EXPECT_DOUBLE_EQ(full->contrast, 0.5);
    EXPECT_DOUBLE_EQ(full->saturation, 0);
    EXPECT_DOUBLE_EQ(full->hueRadians, M_PI / 2);
    EXPECT_DOUBLE_EQ(full->gamma, 2);

    // Five different values, so that two fields mixed up on the way to JSON and back would be
    // noticed.
    const ColorEQ eq{10, -20, 30, -40, 50};
    EXPECT_EQ(ColorEQ::fromJson(eq.toJson()), eq);
    EXPECT_FALSE(ColorEQ::fromJson(R"({"brightness":1,"contrast":2,"saturation":3,"hue":4})")) << "all five are needed";
    EXPECT_FALSE(ColorEQ::fromJson(R"({"brightness":1,"contrast":2,"saturation":3,"hue":4,"gamma":"5"})"));
    EXPECT_FALSE(ColorEQ::fromJson("not json"));

    struct Case {
        QStringList server, engine, shown;
    };
    const QStringList four{"Track 1", "Track 2", "Track 3", "Track 4"};
    // The service's names are used only if there are as many as the engine has tracks, with the
    // engine's title in place of an empty one. With three names for four tracks nobody can tell
    // which one is unnamed, so all the engine's titles stand.
    for (const Case &c : {Case{{"国语", "", "粤语", "英语"}, four, {"国语", "Track 2", "粤语", "英语"}},
                          Case{{"国语", "粤语", "英语"}, four, four},
                          Case{{"国语"}, {}, {}}})
        EXPECT_EQ(mergedTrackTitles(c.server, c.engine), c.shown) << c.server.join(',').toStdString();
}

// Walks through the settings in three stages: stored before the model exists, changed before any
// load, and changed while the engine runs. An engine made later has to receive what was set
// earlier, so the model keeps the values and not just passes them on.
TEST_F(VideoPlayerModelTest, SettingsGoToTheEngineAtOnceAndAgainWithEveryLoad)
{
    m_defaults->set(StoredVideoSettings::kColorEQKey, ColorEQ{0, 0, 0, 0, 50}.toJson());
    m_defaults->set(StoredVideoSettings::kAudioGain.key(), 5.0);
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/two_audio.mkv")).toString().toUtf8();
    describe(R"({"pick_code":"pcset","play":{"state":true,"file_name":"Two.mkv","play_long":0,"download_url":")" + clip
             + R"(","multitrack_list":[{"title":"国语"},{"title":""}]}})");
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();
    // A stored gain of 5 is over the limit of 2. The corrected value also replaces the stored one,
    // so the next start reads a good value.
    EXPECT_FLOAT_EQ(m.sound()->audioGain(), 2);
    EXPECT_EQ(m_defaults->object(StoredVideoSettings::kAudioGain.key()).toDouble(), 2.0) << "the clamped gain is stored back";
    EXPECT_EQ(m.picture()->colorEQ(), (ColorEQ{0, 0, 0, 0, 50}));

    // Before any load: kept by the model.
    QSignalSpy delays(m.sound(), &VideoSound::audioDelayChanged);
    m.sound()->setAudioDelay(7.3);
    m.sound()->setAudioDelay(7.3);
    EXPECT_DOUBLE_EQ(m.sound()->audioDelay(), 5.0);
    EXPECT_EQ(delays.count(), 1) << "applied once";
    m.sound()->setRate(1.5f);
    m.sound()->setVolume(0.4f);
    m.sound()->selectEQPreset(AudioEQPreset::rock);
    // The gain comes first and the band second. The custom list starts from the chosen preset, so
    // the other nine bands keep rock's values, and 20 is cut to 12.
    m.sound()->setCustomEQGain(20, 3);
    const auto &rock = bandGains(AudioEQPreset::rock);
    QList<float> expected(rock.cbegin(), rock.cend());
    expected[3] = 12;
    EXPECT_EQ(m.sound()->eqCustomGains(), expected);
    const auto stored = m_defaults->array(StoredVideoSettings::kEqCustomGainsKey);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 10);
    // Stored as plain doubles. A model reads them back as numbers and ignores a list that contains
    // anything else.
    EXPECT_EQ(stored->at(3).typeId(), QMetaType::Double);
    EXPECT_EQ(stored->at(3).toDouble(), 12.0);
    EXPECT_EQ(m_defaults->string(StoredVideoSettings::kEqPreset.key()), QStringLiteral("rock"));
    m.picture()->setAspectMode(AspectMode::r4_3);
    EXPECT_EQ(m.toastText(), QStringLiteral("宽高比：4:3"));

    // The load hands all of them to the engine.
    m.openVideo(QStringLiteral("pcset"), QStringLiteral("Two.mkv"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.sound()->audioTrackTitles().size() == 2; }, std::chrono::seconds(10)))
        << m.engineStateText().toStdString();
    czk::FFmpegPlayerEngine *engine = ffmpegEngineOf(m.currentEngine());
    ASSERT_TRUE(engine);
    EXPECT_FLOAT_EQ(engine->rate(), 1.5f);
    EXPECT_DOUBLE_EQ(engine->audioDelay(), 5.0);
    // The engine has one volume, so the two settings are multiplied: 0.4 * 2 = 0.8.
    EXPECT_FLOAT_EQ(engine->volume(), 0.8f) << "the volume times the gain";
    EXPECT_TRUE(engine->eqEnabled());
    EXPECT_EQ(engine->eqGains(), std::vector<float>(expected.cbegin(), expected.cend()));
    EXPECT_EQ(engine->displayLayer()->videoGravity(), czk::FFVideoGravity::resize);
    EXPECT_EQ(engine->displayLayer()->filters(), makeColorFilters(ColorEQ{0, 0, 0, 0, 50}));
    // The service names the first track; the engine's title stands for the unnamed second.
    EXPECT_EQ(m.sound()->audioTrackTitles().at(0), QStringLiteral("国语"));
    EXPECT_EQ(m.sound()->audioTrackTitles().at(1), engine->audioTrackTitles().at(1));

    // The same preset again drops the custom gains; custom gains keep the equaliser on with off.
    m.sound()->selectEQPreset(AudioEQPreset::rock);
    EXPECT_FALSE(m.sound()->eqCustomGains());
    EXPECT_FALSE(m_defaults->contains(StoredVideoSettings::kEqCustomGainsKey));
    EXPECT_EQ(engine->eqGains(), std::vector<float>(rock.cbegin(), rock.cend()));
    m.sound()->selectEQPreset(AudioEQPreset::off);
    EXPECT_FALSE(engine->eqEnabled());
    // A band set to 0 on top of `off` still makes a custom list, and having one is what keeps the
    // equaliser on, not the values in it.
    m.sound()->setCustomEQGain(3, 0);
    EXPECT_TRUE(engine->eqEnabled());
    m.sound()->setCustomEQGain(3, 10);
    EXPECT_EQ(m.sound()->eqCustomGains()->size(), 10) << "a band outside 0...9 is ignored";

    // Colours are stored and reach the picture; neutral colours take the filters away.
    m.picture()->setColorEQ(ColorEQ{20, 0, 0, 0, 0});
    EXPECT_EQ(ColorEQ::fromJson(*m_defaults->data(StoredVideoSettings::kColorEQKey)), (ColorEQ{20, 0, 0, 0, 0}));
    // 20 of 100 is a fifth of the largest brightness change, 0.25, so 0.05.
    EXPECT_DOUBLE_EQ(engine->displayLayer()->filters()->brightness, 0.05);
    m.picture()->setColorEQ(ColorEQ{});
    EXPECT_FALSE(engine->displayLayer()->filters());

    // Rotation: brought into 0...359, a repeat shows nothing.
    QSignalSpy toasts(&m, &VideoPlayerModel::toastChanged);
    m.picture()->setRotation(-90);
    EXPECT_EQ(m.picture()->rotationDegrees(), 270);
    EXPECT_EQ(m.toastText(), QStringLiteral("旋转：270°"));
    // Counted instead of read, because a repeated toast would have the same text and could not be
    // told from the old one.
    const int shown = toasts.count();
    // 270 is what -90 was turned into, so it is no change, and neither is the aspect mode set
    // before the load.
    m.picture()->setRotation(270);
    m.picture()->setAspectMode(AspectMode::r4_3);
    EXPECT_EQ(toasts.count(), shown);
    m.picture()->setRotation(450);
    EXPECT_EQ(m.picture()->rotationDegrees(), 90);

    // Switching the track names it.
    m.sound()->selectAudioTrack(0);
    EXPECT_EQ(m.toastText(), QStringLiteral("已切换音轨：国语"));
    // There are two tracks, so 5 selects nothing. The old text still standing shows that no
    // message with an empty name replaced it.
    m.sound()->selectAudioTrack(5);
    EXPECT_EQ(m.toastText(), QStringLiteral("已切换音轨：国语")) << "an index outside the list shows nothing";
    m.stop();
}

// Listens instead of trusting the state: each track of the file holds a different tone, and what
// the engine writes after the switch must have the second one's pitch.
TEST_F(VideoPlayerModelTest, SwitchingTheAudioTrackChangesWhatIsHeard)
{
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/two_audio.mkv")).toString().toUtf8();
    describe(R"({"pick_code":"pctone","play":{"state":true,"file_name":"Two.mkv","play_long":0,"download_url":")" + clip
             + R"("}})");
    // Sound into one WAV file per output the engine makes, pulled only here.
    auto clock = std::make_shared<platform::ManualClock>();
    // Counts the outputs the engine has made; the switch is expected to make a second one. The
    // lambda below refers to it, so the engine must not open sound after this test's body has
    // ended, which the stop at its end takes care of.
    int outputs = 0;
    czk::FFmpegPlayerEngine::Environment engineEnvironment;
    engineEnvironment.clock = clock;
    engineEnvironment.audioOutput = [&](qint64 rate, int channels, czk::AudioOutput::Render render) {
        return std::make_unique<czk::WavFileAudioOutput>(m_folder.filePath(QStringLiteral("tone%1.wav").arg(++outputs)), rate,
                                                         channels, std::move(render), czk::WavFileAudioOutput::Pace::manual);
    };
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor,
                                                          czk::FFmpegPlayerEngine::factory(engineEnvironment)));
    VideoPlayerModel &m = *m_models.back();
    m.openVideo(QStringLiteral("pctone"), QStringLiteral("Two.mkv"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.currentEngine() && ffmpegEngineOf(m.currentEngine())->firstFrameReady(); }, std::chrono::seconds(10)));
    // Looked up anew each time, since a switch replaces the graph and its output; a kept pointer
    // would be to the old one. It is null while there is none.
    const auto sink = [&]() -> czk::WavFileAudioOutput * {
        czk::EngineAudioGraph *graph = ffmpegEngineOf(m.currentEngine())->audioGraph();
        return graph ? dynamic_cast<czk::WavFileAudioOutput *>(graph->output()) : nullptr;
    };
    // Four tenths of a second (of the clip's one) from the running sink numbered `output`;
    // its pitch.
    const auto heard = [&](int output) -> double {
        // The new output comes only after work on the engine's side, some of it on its clock and
        // some in real time, so each round gives a little of both, up to twenty times.
        for (int i = 0; i < 20 && !(outputs == output && sink() && sink()->isRunning()); ++i) {
            settle();
            clock->advance(czk::FFmpegPlayerEngine::kWatchSeconds / 10);
            waitUntil([] { return false; }, std::chrono::milliseconds(30));
        }
        if (!(outputs == output && sink() && sink()->isRunning()))
            return 0;
        // A tenth of a second at a time, with the clock moved by as much as was pulled, so that
        // the engine sees sound and time advance together. The short real wait before each pull
        // lets the decoder keep up; otherwise silence would be recorded.
        for (int i = 0; i < 4; ++i) {
            waitUntil([] { return false; }, std::chrono::milliseconds(60));
            sink()->pull(sink()->sampleRate() / 10);
            clock->advance(0.1);
            settle();
        }
        // The file is read back right afterwards, so the output has to finish writing it first.
        sink()->finish();
        const auto wav = playbacktest::readWav(m_folder.filePath(QStringLiteral("tone%1.wav").arg(output)));
        return wav.frames() < wav.rate * 4 / 10 ? 0 : playbacktest::crossingsFrequency(wav, wav.rate / 10, wav.rate / 4);
    };
    // 15 Hz of tolerance is small beside the 300 Hz between the two tracks.
    EXPECT_NEAR(heard(1), 500, 15);
    m.sound()->selectAudioTrack(1);
    EXPECT_NEAR(heard(2), 800, 15);
    m.stop();
}

// ---- Seek thumbnails

TEST_F(VideoPlayerModelTest, ThumbnailSourcesFollowTheStreamAndAHoverMakesTheProviderAtOnce)
{
    const QByteArray master = service().httpUrl(QStringLiteral("/__media/hls/master.m3u8")).toString().toUtf8();
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    // Three videos for three sources: a transcoded stream, a stream in Dolby Vision, which must
    // not be used for thumbnails, and a file as uploaded whose separate download address cannot be
    // had.
    describe(R"({"pick_code":"pcthumb","play":{"state":true,"file_name":"T.mp4","play_long":0,"video_url":")" + master
             + R"("},"cookies":[["cdn_auth","k3"]]})");
    describe(R"({"pick_code":"pcdovi","play":{"state":true,"file_name":"D.mkv","play_long":0,"hdr_type":"dolby_vision",
        "video_url":")" + master + R"("}})");
    describe(R"({"pick_code":"pcnodl","play":{"state":true,"file_name":"N.mp4","play_long":0,"download_url":")" + clip
             + R"("}})");
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();

    // A transcoded stream serves the thumbnails, with its own request headers.
    m.openVideo(QStringLiteral("pcthumb"), QStringLiteral("T.mp4"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.duration() > 0; }, std::chrono::seconds(10))) << m.engineStateText().toStdString();
    ASSERT_TRUE(m.seekThumbnails()->seekThumbnailHLSSource());
    EXPECT_EQ(m.seekThumbnails()->seekThumbnailHLSSource()->master.toString().toUtf8(), master);
    EXPECT_EQ(headerValue(m.seekThumbnails()->seekThumbnailHLSSource()->headers, QStringLiteral("Cookie")), QStringLiteral("cdn_auth=k3"));
    EXPECT_EQ(m.seekThumbnails()->seekThumbnailPickCode(), QStringLiteral("pcthumb"));
    // The provider is normally made a few seconds into the load, so that it does not compete with
    // the opening of the video. A hover shows that it is wanted now.
    EXPECT_FALSE(m.seekThumbnails()->seekThumbnailProvider()) << "nothing before 3 s";
    // A hover in the first seconds makes it at once and gets its picture.
    m.seekThumbnails()->hoverSeekThumbnail(1.0);
    ASSERT_TRUE(m.seekThumbnails()->seekThumbnailProvider());
    ASSERT_TRUE(waitUntil([&] { return m.seekThumbnails()->seekThumbnail().has_value(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(m.seekThumbnails()->seekThumbnail()->image.isNull());
    // Kept to compare after the 3 s: the timer has to notice that the hover was quicker and leave
    // the provider with its pictures in place.
    const auto provider = m.seekThumbnails()->seekThumbnailProvider();
    advance(3);
    EXPECT_EQ(m.seekThumbnails()->seekThumbnailProvider(), provider) << "one provider per load";

    // Dolby Vision: only the file as uploaded.
    m.openVideo(QStringLiteral("pcdovi"), QStringLiteral("D.mkv"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.streamLoad().has_value(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(m.seekThumbnails()->seekThumbnailProvider()) << "the load dropped the old provider";
    EXPECT_FALSE(m.seekThumbnails()->seekThumbnail());
    EXPECT_FALSE(m.seekThumbnails()->seekThumbnailHLSSource());
    EXPECT_EQ(m.seekThumbnails()->seekThumbnailPickCode(), QStringLiteral("pcdovi"));

    // No download address: the fetch fails once and later hovers make no provider.
    m.openVideo(QStringLiteral("pcnodl"), QStringLiteral("N.mp4"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.duration() > 0; }, std::chrono::seconds(10))) << m.engineStateText().toStdString();
    const auto downloads = [&] { return requestsTo(QStringLiteral("/files/download")).size(); };
    // Measured here, since the steps above may have asked for download addresses as well.
    const std::size_t before = downloads();
    // Both hovers come before the first fetch can have answered, so the second one has to see that
    // one is under way.
    m.seekThumbnails()->hoverSeekThumbnail(2.0);
    m.seekThumbnails()->hoverSeekThumbnail(3.0);
    // The pick code is the permission to try; the failed fetch takes it away, and with it later
    // attempts. Otherwise each movement of the mouse over the bar would ask the service again.
    ASSERT_TRUE(waitUntil([&] { return !m.seekThumbnails()->seekThumbnailPickCode(); }, std::chrono::seconds(10)));
    EXPECT_EQ(downloads(), before + 1) << "a second hover while fetching starts no second fetch";
    m.seekThumbnails()->hoverSeekThumbnail(4.0);
    settle(10);
    EXPECT_FALSE(m.seekThumbnails()->seekThumbnailProvider());
    EXPECT_EQ(downloads(), before + 1);

    // The blocking callbacks refuse the main thread.
    EXPECT_FALSE(m.seekThumbnails()->originThumbnailSourceBlocking(QStringLiteral("pcnodl")));
    m.stop();
    EXPECT_FALSE(m.seekThumbnails()->seekThumbnailPickCode());
}

// A shared file belongs to someone else's drive, so there is neither a stream source nor a pick
// code to fetch thumbnails by. The hover and the timer are both tried, as either could make a
// provider.
TEST_F(VideoPlayerModelTest, SharedFilesGetNoThumbnailsEvenOnHover)
{
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/music/describe"),
                          R"({"pick_code":"pcshared","share_download":{"state":true,"data":{"url":")" + clip + R"("}}})");
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();
    czk::ShareDetailFile file;
    file.fid = QStringLiteral("501");
    file.name = QStringLiteral("Shared.mp4");
    file.pickCode = QStringLiteral("pcshared");
    m.openShared(file, QStringLiteral("800001"));
    ASSERT_TRUE(waitUntil([&] { return m.duration() > 0; }, std::chrono::seconds(10))) << m.engineStateText().toStdString();
    EXPECT_FALSE(m.seekThumbnails()->seekThumbnailHLSSource());
    EXPECT_FALSE(m.seekThumbnails()->seekThumbnailPickCode());
    m.seekThumbnails()->hoverSeekThumbnail(1.0);
    advance(3);
    EXPECT_FALSE(m.seekThumbnails()->seekThumbnailProvider());
    m.stop();
}

// ---- Subtitle tracks

TEST(VideoPlayerSubtitleTest, LanguageScoresAndTheBestTrack)
{
    struct Case {
        const char *title;
        int score;
    };
    // Both languages score 3, Chinese 2, English 1 and neither 0. "en" must stand as a word of its
    // own: it counts in "chi&en" and "[en] signs" but not inside "Golden".
    for (const Case &c : {Case{"中英双语", 3}, Case{"简体", 2}, Case{"English", 1}, Case{"chi&en", 3}, Case{"Forced", 0},
                          Case{"Golden", 0}, Case{"繁體", 2}, Case{"[en] signs", 1}})
        EXPECT_EQ(SubtitleTrackList::subtitleLanguageScore(QString::fromUtf8(c.title)), c.score) << c.title;
    const auto track = [](const char *title) {
        czk::SubtitleTrack t;
        t.sid = QString::fromUtf8(title);
        t.title = QString::fromUtf8(title);
        return t;
    };
    // Two tracks score 3 and the earlier one wins, so the order of the list decides between
    // equals.
    EXPECT_EQ(SubtitleTrackList::bestSubtitle({track("English"), track("中英"), track("中英 2")})->title, QStringLiteral("中英"));
    EXPECT_FALSE(SubtitleTrackList::bestSubtitle({track("Forced"), track("Signs")})) << "score 0 is never chosen";
}

TEST_F(VideoPlayerModelTest, BuiltInServerEntriesGiveWayToTheMediasOwnStreamsAndChoicesAreRemembered)
{
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/subs.mkv")).toString().toUtf8();
    describe(R"({"pick_code":"pcsubs","play":{"state":true,"file_name":"Subs.mkv","play_long":0,"download_url":")" + clip
             + R"("}})");
    // The same entry is used as the proposal and in the list, as the service would send it; the
    // model must not list it twice.
    const QByteArray builtin2 = R"({"sid":"b2","language":"eng","title":"[内置字幕] English","type":"ass","from":4})";
    script(QStringLiteral("/movies/subtitle"),
           R"({"state":true,"errno":0,"data":{"autoload":)" + builtin2 + R"(,"list":[
             {"sid":"b1","language":"chi","title":"[内置字幕] 简体","type":"ass","from":4},)" + builtin2 + R"(,
             {"sid":"301","language":"chi","title":"在线 简体","type":"srt","from":1,"sha1":"abc",
              "url":"https://cdn.zarncdn.example/subtitle/pcsubs/301.srt"}]}})");
    // A local file attached earlier (and one deleted since, which is dropped).
    const QString local = m_folder.filePath(QStringLiteral("mine.srt"));
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:01,000 --> 00:00:02,000\nmine\n");
    }
    // This file is not created, so opening the video finds its path dead and drops the entry. The
    // one added after it exists.
    czk::LocalSubtitleStore::add(m_folder.filePath(QStringLiteral("gone.srt")), QStringLiteral("srt"), kDemoUserId,
                                 QStringLiteral("pcsubs"), *m_defaults);
    czk::LocalSubtitleStore::add(local, QStringLiteral("srt"), kDemoUserId, QStringLiteral("pcsubs"), *m_defaults);
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();
    m.openVideo(QStringLiteral("pcsubs"), QStringLiteral("Subs.mkv"), 0, false);
    // Checked without a wait: local files need no answer from the service and are there when the
    // open returns.
    ASSERT_EQ(m.subtitles()->subtitles().size(), 1) << "the local file at once";
    ASSERT_TRUE(m.subtitles()->subtitles()[0].isLocal());

    // The service's entries next, its autoload track current; once the engine knows the
    // media's four streams they take the built-in entries' places, and the second built-in
    // entry becomes the second stream.
    ASSERT_TRUE(waitUntil([&] { return m.subtitles()->subtitles().size() == 6; }, std::chrono::seconds(10)))
        << m.subtitles()->subtitles().size() << " " << m.engineStateText().toStdString();
    QStringList sids;
    for (const czk::SubtitleTrack &track : m.subtitles()->subtitles())
        sids << track.sid;
    EXPECT_EQ(sids, (QStringList{czk::SubtitleTrack::localPrefix + local, "301", "embedded:0", "embedded:1", "embedded:2",
                                 "embedded:3"}));
    ASSERT_TRUE(m.subtitles()->currentSubtitle());
    // The proposal was the second built-in entry, so it becomes the second stream, counted from 0.
    // Falling back to no subtitle or to the first stream would lose what the service proposed.
    EXPECT_EQ(m.subtitles()->currentSubtitle()->sid, QStringLiteral("embedded:1"));
    // The change of track was the player's own doing and must not count as the user's choice,
    // which is what would be remembered.
    EXPECT_FALSE(m.subtitles()->userPickedSubtitle());
    const auto choices = [&] { return requestsTo(QStringLiteral("/movies/user_subtitle")); };
    settle(10);
    EXPECT_TRUE(choices().empty()) << "the media's own stream reaches no server";

    // A service track is kept on the service by its content; a local file and off delete the
    // choice there, and the local file is the video's selected one here.
    m.subtitles()->selectSubtitleAt(1);
    EXPECT_TRUE(m.subtitles()->userPickedSubtitle());
    ASSERT_TRUE(waitUntil([&] { return choices().size() == 1; }));
    EXPECT_EQ(choices()[0].formItems().value(QStringLiteral("action")), QStringLiteral("set"));
    // The service is given a key made from the content and not the listing's own id, so the choice
    // can be recognised for the same file elsewhere.
    EXPECT_EQ(choices()[0].formItems().value(QStringLiteral("sid")), m.subtitles()->subtitles()[1].contentKey());
    m.subtitles()->selectSubtitleAt(0);
    ASSERT_TRUE(waitUntil([&] { return choices().size() == 2; }));
    EXPECT_EQ(choices()[1].formItems().value(QStringLiteral("action")), QStringLiteral("delete"));
    // The test for existing files is answered with yes for each path here, so nothing is pruned by
    // this call; the single entry shows that the opening had already dropped the other.
    const czk::LocalSubtitleStore::Video stored = czk::LocalSubtitleStore::prunedVideo(
        kDemoUserId, QStringLiteral("pcsubs"), [](const QString &) { return true; }, *m_defaults);
    EXPECT_EQ(stored.selectedPath, local);
    EXPECT_EQ(stored.entries.size(), 1) << "the deleted file was dropped";
    // An index of -1 turns subtitles off.
    m.subtitles()->selectSubtitleAt(-1);
    ASSERT_TRUE(waitUntil([&] { return choices().size() == 3; }));
    EXPECT_EQ(choices()[2].formItems().value(QStringLiteral("action")), QStringLiteral("delete"));

    // The key: on again with the best-scored track, then off.
    m.subtitles()->selectNextSubtitle();
    ASSERT_TRUE(m.subtitles()->currentSubtitle());
    EXPECT_EQ(m.subtitles()->currentSubtitle()->sid, QStringLiteral("301"));
    EXPECT_TRUE(m.toastText().startsWith(QStringLiteral("字幕："))) << m.toastText().toStdString();
    m.subtitles()->selectNextSubtitle();
    EXPECT_FALSE(m.subtitles()->currentSubtitle());
    EXPECT_EQ(m.toastText(), QStringLiteral("字幕已关闭"));
    // The key remembers the track it turned off, so switching back does not depend on the scores
    // again.
    m.subtitles()->selectNextSubtitle();
    EXPECT_EQ(m.subtitles()->currentSubtitle()->sid, QStringLiteral("301")) << "the track shown before";
    m.stop();

    // Nothing to show.
    VideoPlayerModel &bare = model();
    bare.subtitles()->selectNextSubtitle();
    EXPECT_EQ(bare.toastText(), QStringLiteral("暂无可用字幕"));
}

TEST_F(VideoPlayerModelTest, TheServicesProposedTrackIsTheOneShownUnlessItsFileCannotBeFetched)
{
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/subs.mkv")).toString().toUtf8();
    // Opens a video whose service proposes one track at the given address; the two halves of the
    // test differ only in whether that address can be fetched.
    const auto open = [&](const char *pickCode, const char *address) -> VideoPlayerModel & {
        describe(R"({"pick_code":")" + QByteArray(pickCode) + R"(","play":{"state":true,"file_name":"Subs.mkv","play_long":0,"download_url":")"
                 + clip + R"("}})");
        const QByteArray proposed = R"({"sid":"101","language":"chi","title":"简体中文","type":"srt","from":1,"url":")"
                                    + QByteArray(address) + R"("})";
        script(QStringLiteral("/movies/subtitle"),
               R"({"state":true,"errno":0,"data":{"autoload":)" + proposed + R"(,"list":[)" + proposed + R"(]}})");
        m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
        VideoPlayerModel &m = *m_models.back();
        m.openVideo(QString::fromUtf8(pickCode), QStringLiteral("Subs.mkv"), 0, false);
        return m;
    };
    // The ids of the rows marked as current, read from what the list on screen is given. The rows
    // are in the same order as the tracks, so an index serves for both. A list, because a wrong
    // state could mark two or none.
    const auto marked = [](VideoPlayerModel &m) {
        QStringList sids;
        const QVariantList rows = m.subtitles()->subtitlesList();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].toMap().value(QStringLiteral("current")).toBool())
                sids << m.subtitles()->subtitles()[i].sid;
        return sids;
    };

    // The service's proposal wins over the media's own streams when the video opens: it is
    // the track marked and the one whose cues show.
    VideoPlayerModel &proposed = open("pcown", "https://cdn.zarncdn.example/subtitle/pcown/101.srt");
    // One proposed track and four streams make five. Waiting for the cues too is needed because a
    // track can be marked before its file has been read.
    ASSERT_TRUE(waitUntil([&] { return proposed.subtitles()->subtitles().size() == 5 && !proposed.subtitles()->currentCues().isEmpty(); },
                          std::chrono::seconds(10)))
        << proposed.subtitles()->subtitles().size() << " " << proposed.engineStateText().toStdString();
    EXPECT_EQ(marked(proposed), QStringList{QStringLiteral("101")});
    EXPECT_EQ(proposed.subtitles()->currentCues()[0].text, QStringLiteral("pcown 101"));
    proposed.stop();

    // A proposal whose file cannot be fetched shows nothing: it is not left marked, and the
    // media's best stream by language shows in its place, as with no proposal at all.
    VideoPlayerModel &gone = open("pcgone", "https://cdn.zarncdn.example/gone/101.srt");
    // The proposal may be marked for a moment while its file is fetched, so the wait is for the
    // state after the failure: the media's first stream marked and nothing else.
    ASSERT_TRUE(waitUntil([&] { return gone.subtitles()->subtitles().size() == 5 && marked(gone) == QStringList{QStringLiteral("embedded:0")}; },
                          std::chrono::seconds(10)))
        << marked(gone).join(u' ').toStdString() << " " << gone.engineStateText().toStdString();
    EXPECT_FALSE(gone.subtitles()->userPickedSubtitle());
    EXPECT_TRUE(requestsTo(QStringLiteral("/movies/user_subtitle")).empty()) << "a choice of the player's own reaches no server";
    gone.stop();
}

// The service's own subtitle list is refused here, and yet the folder's files have to be offered
// and the remembered one chosen: the two sources must not depend on each other.
TEST_F(VideoPlayerModelTest, ARememberedPictureSubtitleOfTheFolderIsChosenAgain)
{
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    describe(R"({"pick_code":"pcfolder","play":{"state":true,"file_name":"F.mp4","play_long":0,"download_url":")" + clip
             + R"("}})");
    script(QStringLiteral("/movies/subtitle"), R"({"state":false,"errno":50003,"error":"视频不存在"})");
    // The chosen subtitle's file exists, so the choice stays once its download has come: a file
    // that cannot be had would be chosen and dropped again at once, quicker than a look can tell.
    const QByteArray sup = QJsonDocument::fromJson(
                               service().testControl("POST", QStringLiteral("webapi.zarn.example"),
                                                     QStringLiteral("/__test/video/file"),
                                                     R"({"pid":"880","name":"F.sup","fixture":"subtitles/external.sup"})"))
                               .object()
                               .value(QStringLiteral("pick_code"))
                               .toString()
                               .toUtf8();
    ASSERT_FALSE(sup.isEmpty());
    // F.sup and its copy have the same hash, once in small and once in capital letters, so
    // comparing contents has to ignore case for them to count as one.
    script(QStringLiteral("/files"), R"({"state":true,"errNo":0,"count":4,"offset":0,"limit":1000,"cid":880,
        "path":[{"cid":0,"name":"根目录"}],"data":[
        {"n":"F.mp4","fid":"881","cid":"880","pc":"pcfolder","ico":"mp4","s":"10","te":"1","tp":1,"tu":"1"},
        {"n":"F.sup","fid":"882","cid":"880","pc":")" + sup + R"(","ico":"sup","s":"10","sha":"ab12","te":"1","tp":1,"tu":"1"},
        {"n":"F copy.sup","fid":"883","cid":"880","pc":"pcsup2","ico":"sup","s":"10","sha":"AB12","te":"1","tp":1,"tu":"1"},
        {"n":"F.srt","fid":"884","cid":"880","pc":"pcsrt","ico":"srt","s":"10","sha":"cd34","te":"1","tp":1,"tu":"1"}]})");
    // The memory goes by content, hash and type, and not by name or pick code. It is written with
    // the capital hash, while the file expected to be chosen is listed with the small one.
    czk::SubtitleLocalMemory::remember(QStringLiteral("AB12___sup"), QStringLiteral("pcfolder"), kDemoUserId, *m_defaults);
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();
    czk::FileItem item;
    item.id = QStringLiteral("881");
    item.parentId = QStringLiteral("880");
    item.name = QStringLiteral("F.mp4");
    // Opened with the item and its parent id, since without a folder there would be nothing to
    // list.
    m.open(videoOpen(item, QStringLiteral("pcfolder"), item.name));
    ASSERT_TRUE(waitUntil([&] { return m.subtitles()->currentSubtitle().has_value(); }, std::chrono::seconds(10)));
    EXPECT_EQ(m.subtitles()->currentSubtitle()->pickCode, QString::fromUtf8(sup));
    QStringList names;
    for (const czk::SubtitleTrack &track : m.subtitles()->subtitles())
        names << track.title;
    EXPECT_EQ(names, (QStringList{"F.sup", "F.srt"})) << "two files of one content are listed once";
    const auto listing = requestsTo(QStringLiteral("/files"));
    ASSERT_FALSE(listing.empty());
    EXPECT_TRUE(listing.back().query.contains(QStringLiteral("limit=1000"))) << listing.back().query.toStdString();
    m.stop();
}

// A folder of several videos holds each one's subtitles: the playing video is offered its own
// and those named after no video, never another video's (G.srt beside G.mkv, F's episode 1 for
// episode 10).
TEST_F(VideoPlayerModelTest, TheFoldersSubtitlesOfAnotherVideoAreNotOffered)
{
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    describe(R"({"pick_code":"pcown","play":{"state":true,"file_name":"F E10.mp4","play_long":0,"download_url":")" + clip
             + R"("}})");
    script(QStringLiteral("/movies/subtitle"), R"({"state":false,"errno":50003,"error":"视频不存在"})");
    // "F E1" is also the beginning of "F E10", so a simple comparison of beginnings would give
    // episode 1's subtitle to episode 10 or the other way round. "f e1.srt" differs in case as
    // well and still belongs to the first episode. "chs.ass" is named after no video in the
    // folder.
    script(QStringLiteral("/files"), R"({"state":true,"errNo":0,"count":7,"offset":0,"limit":1000,"cid":890,
        "path":[{"cid":0,"name":"根目录"}],"data":[
        {"n":"F E10.mp4","fid":"891","cid":"890","pc":"pcown","ico":"mp4","s":"10","te":"1","tp":1,"tu":"1"},
        {"n":"F E1.mp4","fid":"892","cid":"890","pc":"pcep1","ico":"mp4","s":"10","te":"1","tp":1,"tu":"1"},
        {"n":"G.mkv","fid":"893","cid":"890","pc":"pcg","ico":"mkv","s":"10","te":"1","tp":1,"tu":"1"},
        {"n":"F E10.chs.srt","fid":"894","cid":"890","pc":"pcs1","ico":"srt","s":"10","sha":"a1","te":"1","tp":1,"tu":"1"},
        {"n":"f e1.srt","fid":"895","cid":"890","pc":"pcs2","ico":"srt","s":"10","sha":"a2","te":"1","tp":1,"tu":"1"},
        {"n":"G.srt","fid":"896","cid":"890","pc":"pcs3","ico":"srt","s":"10","sha":"a3","te":"1","tp":1,"tu":"1"},
        {"n":"chs.ass","fid":"897","cid":"890","pc":"pcs4","ico":"ass","s":"10","sha":"a4","te":"1","tp":1,"tu":"1"}]})");
    m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
    VideoPlayerModel &m = *m_models.back();
    czk::FileItem item;
    item.id = QStringLiteral("891");
    item.parentId = QStringLiteral("890");
    item.name = QStringLiteral("F E10.mp4");
    m.open(videoOpen(item, QStringLiteral("pcown"), item.name));
    const auto names = [&] {
        QStringList out;
        for (const czk::SubtitleTrack &track : m.subtitles()->subtitles())
            out << track.title;
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return !names().isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(names(), (QStringList{"F E10.chs.srt", "chs.ass"}));
    m.stop();
}

// ---- Subtitle content

class VideoPlayerSubtitleContentTest : public VideoPlayerModelTest {
protected:
    // The fixtures are found through QUORVEL_SOURCE_ROOT, which must be set for these tests to
    // run.
    static QString fixture(const QString &name)
    {
        return qEnvironmentVariable("QUORVEL_SOURCE_ROOT") + QStringLiteral("/tests/fixtures/subtitles/") + name;
    }
    // A copy of a subtitle fixture (or these bytes) in the test's folder under `name`.
    QString localFile(const QString &name, const QByteArray &bytes)
    {
        // The file is written out and closed when `file` goes at the end of the method, before the
        // caller gets the path.
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Copied into the test's folder under another name, because the name matters to the player: it
    // gives the type, the title and the partner file of a VobSub.
    QString localFixture(const QString &fixtureName, const QString &name)
    {
        QFile source(fixture(fixtureName));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        return localFile(name, source.readAll());
    }
    // A drive file of folder `pid` serving a subtitle fixture.
    czk::FileItem driveFile(const QString &pid, const QString &name, const QString &fixtureName)
    {
        // The service makes the file and answers with its id, pick code and hash, which are copied
        // into the item; made-up values would not lead to any content.
        const QJsonObject answer = QJsonDocument::fromJson(service().testControl(
            "POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/video/file"),
            QJsonDocument(QJsonObject{{"pid", pid}, {"name", name}, {"fixture", "subtitles/" + fixtureName}}).toJson())).object();
        czk::FileItem file;
        file.id = answer.value("id").toString();
        file.parentId = pid;
        file.name = name;
        file.ext = QFileInfo(name).suffix();
        file.pickCode = answer.value("pick_code").toString();
        file.sha1 = answer.value("sha1").toString();
        return file;
    }
    // Adds a folder at the top of the test drive and returns the id the service gave it.
    QString newFolder(const QString &name)
    {
        return QJsonDocument::fromJson(service().testControl("POST", QStringLiteral("webapi.zarn.example"),
                                                             QStringLiteral("/__test/pane/drive"),
                                                             QJsonDocument(QJsonObject{{"action", "add"}, {"pid", 0},
                                                                                       {"name", name}, {"folder", true}})
                                                                 .toJson()))
            .object()
            .value("id")
            .toString();
    }
    // The title serves as the id too, so tracks of one test need different titles. Either an
    // address or a pick code says where the content comes from; with neither there is nothing to
    // fetch.
    static czk::SubtitleTrack track(const QString &title, const QString &type, std::optional<QUrl> url, QString pickCode = {})
    {
        czk::SubtitleTrack t;
        t.sid = title;
        t.title = title;
        t.type = type;
        t.url = std::move(url);
        t.pickCode = std::move(pickCode);
        t.source = czk::SubtitleTrack::Source::external;
        return t;
    }
    // The texts of the whole track: currentCues holds all cues that were read, not only those at
    // the current position, so no time has to be set first.
    static QStringList cueTexts(const VideoPlayerModel &m)
    {
        QStringList texts;
        for (const czk::SubtitleCue &cue : m.subtitles()->currentCues())
            texts << cue.text;
        return texts;
    }
    // Opens a described video of the drive whose folder is `folder`; the service lists no
    // subtitles for it.
    VideoPlayerModel &openedVideo(const QString &folder)
    {
        // The pick code is fixed, and the tests that look into the store of local subtitles rely
        // on it being pcvideo. Only one such video should be opened in a test.
        const QByteArray clip = service().httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
        describe(R"({"pick_code":"pcvideo","play":{"state":true,"file_name":"V.mp4","play_long":0,"download_url":")" + clip
                 + R"("}})");
        m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, m_inhibitor, manualEngine()));
        VideoPlayerModel &m = *m_models.back();
        czk::FileItem item;
        item.id = QStringLiteral("1");
        item.parentId = folder;
        item.name = QStringLiteral("V.mp4");
        m.open(videoOpen(item, QStringLiteral("pcvideo"), item.name));
        // Not until the subtitles are in: a test that needs those has to wait for them itself.
        EXPECT_TRUE(waitUntil([&] { return m.streamLoad().has_value(); }, std::chrono::seconds(10)));
        return m;
    }
};

// One track of each form, chosen in a fresh model, and what should come of it: cues, a picture
// source, the ASS renderer, or a toast. The type in the listing is only a hint; the content
// decides.
TEST_F(VideoPlayerSubtitleContentTest, EachFormTakesItsRoadAndFailuresEndInToasts)
{
    const QString cdn = QStringLiteral("https://cdn.zarncdn.example/subtitle/pcx/");
    const QString folder = newFolder(QStringLiteral("字幕"));
    // At most one of the four outcomes is expected, and the others are checked to be empty, so a
    // track that took two roads at once would fail.
    struct Case {
        const char *name;
        czk::SubtitleTrack track;
        QStringList cues;
        std::optional<czk::ExternalPGSRenderer::Source> picture;
        bool ass = false;
        QString toast;
    };
    // Type "sub" covers two formats: text with frame numbers becomes cues, anything else is tried
    // as a picture subtitle and refused if it cannot be read. ASS that the renderer refuses gets a
    // second chance as plain cues, but SRT text under the type "ass" does not. The last bytes are
    // given with their length of 12 because they begin with a zero, which would end an ordinary
    // string.
    const std::vector<Case> cases = {
        {"an SRT of the service", track("online", "srt", QUrl(cdn + "101.srt")), {"pcx 101"}, {}, false, {}},
        {"MicroDVD text in a .sub", track("m", "sub", QUrl::fromLocalFile(localFixture("microdvd.sub", "m.sub"))),
         {"Hello\nWorld"}, {}, false, {}},
        {"ASS the renderer draws", track("s", "ass", QUrl::fromLocalFile(localFixture("styled.ass", "s.ass"))), {}, {}, true, {}},
        {"ASS events without their section: refused, read as cues",
         track("bare", "ass", QUrl::fromLocalFile(localFile("bare.ass", "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,裸行\n"))),
         {"裸行"}, {}, false, {}},
        {"an ASS track of the service that is SRT text", track("srt as ass", "ass", QUrl(cdn + "102.ass")), {}, {}, false,
         "字幕加载失败：不支持的字幕格式"},
        {"PGS from the drive", track("F.sup", "sup", std::nullopt, driveFile(folder, "F.sup", "external.sup").pickCode.value()),
         {}, czk::ExternalPGSRenderer::Source::pgs, false, {}},
        {"not PGS", track("x.sup", "sup", QUrl::fromLocalFile(localFile("x.sup", QByteArray(4000, 'P')))), {}, {}, false,
         "字幕加载失败：图形字幕文件无法解析"},
        {"not VobSub", track("x.sub", "sub", QUrl::fromLocalFile(localFile("x.sub", QByteArray("\x00\x00\x01\xBA garbage", 12)))),
         {}, {}, false, "字幕加载失败：图形字幕文件无法解析"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VideoPlayerModel &m = model();
        m.subtitles()->selectSubtitle(c.track, true);
        // The content's arrival alone is not enough: toast and cues may follow it. So the wait
        // also asks for whichever of the two the case expects; the picture source and the renderer
        // are checked right after it.
        ASSERT_TRUE(waitUntil([&] {
            return m.subtitles()->currentSubtitleRaw().has_value() && (!c.cues.isEmpty() || !c.toast.isEmpty() || c.picture || c.ass)
                   && (c.toast.isEmpty() || m.toast()) && (c.cues.isEmpty() || !m.subtitles()->currentCues().isEmpty());
        }, std::chrono::seconds(10)));
        EXPECT_EQ(cueTexts(m), c.cues);
        EXPECT_EQ(m.subtitles()->externalPictureSource(), c.picture);
        EXPECT_EQ(m.subtitles()->externalASSRunning(), c.ass);
        EXPECT_EQ(m.toastText(), c.toast);
    }
    // These models have no video open, so there is nothing under which the service could keep a
    // choice.
    EXPECT_TRUE(requestsTo(QStringLiteral("/movies/user_subtitle")).empty()) << "no video, nothing to remember";
}

// The subtitle reader stops at its limit of cues: what it leaves out is said, not dropped silently.
TEST_F(VideoPlayerSubtitleContentTest, CuesPastTheReadersLimitAreLeftOutWithAWord)
{
    // The time as SRT writes it. The last cue begins at second 100000, that is 27:46:40, so hours
    // beyond a day must come out right as well.
    const auto stamp = [](qint64 second) {
        return QStringLiteral("%1:%2:%3,000")
            .arg(second / 3600, 2, 10, QLatin1Char('0'))
            .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(second % 60, 2, 10, QLatin1Char('0'))
            .toUtf8();
    };
    QByteArray srt;
    // The `<=` makes one cue more than the limit, the smallest file for which something is left
    // out.
    for (qint64 i = 0; i <= czk::SubtitleParser::kMaxCues; ++i)
        srt += QByteArray::number(i + 1) + '\n' + stamp(i) + " --> " + stamp(i + 1) + "\nc\n\n";
    VideoPlayerModel &m = model();
    m.subtitles()->selectSubtitle(track("long", "srt", QUrl::fromLocalFile(localFile("long.srt", srt))), true);
    ASSERT_TRUE(waitUntil([&] { return !m.subtitles()->currentCues().isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(m.subtitles()->currentCues().size(), czk::SubtitleParser::kMaxCues);
    EXPECT_EQ(m.toastText(), QStringLiteral("字幕条目过多，只显示前 100000 条"));
}

TEST_F(VideoPlayerSubtitleContentTest, SubtitleAddressesGetTheSessionsCookiesOnlyOnTheServicesHosts)
{
    const QByteArray agent = env().apiClient().clientInfo().userAgent().toUtf8();
    VideoPlayerModel &m = model();
    m.subtitles()->selectSubtitle(track("own", "srt", QUrl("https://cdn.zarncdn.example/subtitle/pcx/101.srt")), true);
    ASSERT_TRUE(waitUntil([&] { return !m.subtitles()->currentCues().isEmpty(); }));
    // Any other address: the user agent alone (its JSON answer is no subtitle).
    m.subtitles()->selectSubtitle(track("elsewhere", "srt", service().httpUrl(QStringLiteral("/__test/echo"))), true);
    ASSERT_TRUE(waitUntil([&] { return m.toast().has_value(); }));
    const auto own = requestsTo(QStringLiteral("/subtitle/pcx/101.srt"));
    const auto elsewhere = requestsTo(QStringLiteral("/__test/echo"));
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(elsewhere.size(), 1u);
    // The whole session header, compared as it is, while the other request has no such header at
    // all and not just an empty one.
    EXPECT_EQ(own[0].header("Cookie"), env().apiClient().cookieHeader().toUtf8());
    EXPECT_EQ(own[0].header("User-Agent"), agent);
    EXPECT_FALSE(elsewhere[0].hasHeader("Cookie"));
    EXPECT_EQ(elsewhere[0].header("User-Agent"), agent);
}

TEST_F(VideoPlayerSubtitleContentTest, PicturesArePublishedAtTheCurrentTimeAndEndWithTheTrack)
{
    VideoPlayerModel &m = model();
    m.subtitles()->selectSubtitle(track("s", "ass", QUrl::fromLocalFile(localFixture("styled.ass", "s.ass"))), true);
    ASSERT_TRUE(waitUntil([&] { return m.subtitles()->externalASSRunning(); }));
    // An image is drawn for a time, and only when one is reported. At 1.5 s the fixture has
    // something to show.
    m.handleEngineTime(1.5, m.loadGeneration());
    ASSERT_TRUE(waitUntil([&] { return bool(m.subtitles()->externalSubtitleImage()); }));
    EXPECT_EQ(m.subtitles()->externalSubtitleImage()->format, FF_PIXFMT_BGRA);
    // Turning the track off has to take all of it away before the call returns: the renderer, the
    // last image and the kept content. An image left behind would stay on the video.
    m.subtitles()->selectSubtitle(std::nullopt, true);
    EXPECT_FALSE(m.subtitles()->externalASSRunning());
    EXPECT_FALSE(m.subtitles()->externalSubtitleImage());
    EXPECT_FALSE(m.subtitles()->currentSubtitleRaw());
}

TEST_F(VideoPlayerSubtitleContentTest, ALocalVobSubFindsItsUpperCaseIndex)
{
    const QString sub = localFixture("external.sub", "dvd.sub");
    // The same base name with the extension in capitals. On a file system that tells case apart,
    // looking for "dvd.idx" alone would not find it.
    localFixture("external.idx", "dvd.IDX");
    VideoPlayerModel &m = model();
    m.subtitles()->selectSubtitle(track("dvd.sub", "sub", QUrl::fromLocalFile(sub)), true);
    ASSERT_TRUE(waitUntil([&] { return m.subtitles()->externalPictureSource().has_value(); }));
    EXPECT_EQ(m.subtitles()->externalPictureSource(), czk::ExternalPGSRenderer::Source::vobSub);
    EXPECT_TRUE(m.subtitles()->currentCues().isEmpty());
    EXPECT_FALSE(m.toast());
    // The picture takes its colours from the index's palette: red, not the grey of a
    // picture without one.
    m.handleEngineTime(1.2, m.loadGeneration());
    ASSERT_TRUE(waitUntil([&] { return bool(m.subtitles()->externalSubtitleImage()); }));
    const czk::PixelBufferRef &picture = m.subtitles()->externalSubtitleImage();
    ASSERT_EQ(picture.width(), 720);
    // The pixel in row 410, column 150: rows are `strides[0]` bytes apart, which may be more than
    // the width needs, and each pixel has 4 bytes.
    const uint8_t *bgra = picture->planes[0] + 410 * picture->strides[0] + 150 * 4;
    // In the order blue, green, red, alpha this is full red and opaque. A grey would have three
    // equal colour values.
    EXPECT_EQ((std::vector<int>{bgra[0], bgra[1], bgra[2], bgra[3]}), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(VideoPlayerSubtitleContentTest, AnotherEncodingDecodesTheKeptBytesAgain)
{
    // Stored before the model is made and valid for any track it loads. This encoding accepts each
    // byte, so the wrong choice gives wrong letters and no error.
    m_defaults->set(VideoSubtitles::kSubtitleEncoding.key(), QStringLiteral("ISO-8859-1"));
    VideoPlayerModel &m = model();
    m.subtitles()->selectSubtitle(track("gb", "srt", QUrl::fromLocalFile(localFixture("gb18030.srt", "gb.srt"))), true);
    ASSERT_TRUE(waitUntil([&] { return !m.subtitles()->currentCues().isEmpty(); }));
    EXPECT_NE(cueTexts(m), QStringList{QStringLiteral("你好，世界")}) << "Latin-1 reads every byte, wrongly";
    SubtitleDisplaySettings settings(*m_defaults);
    // The model is passed along so that the track on show is decoded again from the bytes it kept.
    // The check follows without a wait, which would fail if the file were fetched a second time.
    settings.chooseEncoding(QStringLiteral("GB18030"), &m);
    EXPECT_EQ(cueTexts(m), QStringList{QStringLiteral("你好，世界")});
    EXPECT_EQ(settings.encodingName(), QStringLiteral("GB18030"));
}

TEST_F(VideoPlayerSubtitleContentTest, LateBytesOfAVideoLeftAreDroppedWithoutAWord)
{
    VideoPlayerModel &m = model();
    // 4 KiB of no subtitle at all, whose address comes late: shown, it would say so.
    m.subtitles()->selectSubtitle(track("late", "srt", std::nullopt, QStringLiteral("slow800-late")), true);
    // Stands for leaving the video: the generation changes while the subtitle's address is still
    // being fetched.
    m.beginLoad();
    // Waits until the service has sent the file. Only then does the check mean something: the
    // bytes did come and were dropped, instead of still being on their way.
    ASSERT_TRUE(waitUntil([&] {
        for (const LoggedRequest &request : service().requests())
            if (request.path.startsWith(QStringLiteral("/file/")) && request.completed)
                return true;
        return false;
    }, std::chrono::seconds(10)));
    settle(20);
    EXPECT_FALSE(m.subtitles()->currentSubtitleRaw());
    EXPECT_FALSE(m.toast());
}

// The file exists but is empty, so it passes the check for existing files at the opening and fails
// only when it is read. It then has to go from the list and the store, or the same message would
// come at each opening.
TEST_F(VideoPlayerSubtitleContentTest, AnUnreadableLocalFileLeavesTheStoreAndTheList)
{
    const QString empty = localFile(QStringLiteral("empty.srt"), QByteArray());
    czk::LocalSubtitleStore::add(empty, QStringLiteral("srt"), kDemoUserId, QStringLiteral("pcvideo"), *m_defaults);
    VideoPlayerModel &m = openedVideo(QStringLiteral("0"));
    // The local file is the only track stored for this video and is chosen by the opening itself;
    // the test does not select anything.
    ASSERT_TRUE(waitUntil([&] { return m.toastText() == QStringLiteral("字幕读取失败"); }, std::chrono::seconds(10)));
    EXPECT_FALSE(m.subtitles()->currentSubtitle());
    for (const czk::SubtitleTrack &t : m.subtitles()->subtitles())
        EXPECT_FALSE(t.isLocal());
    EXPECT_TRUE(czk::LocalSubtitleStore::prunedVideo(kDemoUserId, QStringLiteral("pcvideo"),
                                                     [](const QString &) { return true; }, *m_defaults)
                    .entries.isEmpty());
    m.stop();
}

// ---- Adding and saving subtitle files

TEST_F(VideoPlayerSubtitleContentTest, AddedLocalFilesAreKeptForTheVideoAndEmptyOnesRefused)
{
    VideoPlayerModel &m = openedVideo(QStringLiteral("0"));
    const QString mine = localFixture("crlf.srt", "mine.srt");
    m.subtitles()->addLocalSubtitle(QUrl::fromLocalFile(mine));
    ASSERT_TRUE(waitUntil([&] { return m.toastText() == QStringLiteral("已添加本地字幕：mine.srt"); }));
    ASSERT_TRUE(m.subtitles()->currentSubtitle());
    EXPECT_TRUE(m.subtitles()->currentSubtitle()->isLocal());
    // A file just added goes to the top of the list and is the current track at once.
    EXPECT_EQ(m.subtitles()->subtitles().front(), *m.subtitles()->currentSubtitle());
    ASSERT_TRUE(waitUntil([&] { return !m.subtitles()->currentCues().isEmpty(); }));
    const czk::LocalSubtitleStore::Video stored = czk::LocalSubtitleStore::prunedVideo(
        kDemoUserId, QStringLiteral("pcvideo"), [](const QString &) { return true; }, *m_defaults);
    EXPECT_EQ(stored.selectedPath, mine);

    // Refused before it is stored: one entry is left, the good one.
    m.subtitles()->addLocalSubtitle(QUrl::fromLocalFile(localFile(QStringLiteral("empty.srt"), QByteArray())));
    ASSERT_TRUE(waitUntil([&] { return m.toastText() == QStringLiteral("字幕读取失败"); }));
    EXPECT_EQ(czk::LocalSubtitleStore::prunedVideo(kDemoUserId, QStringLiteral("pcvideo"),
                                                   [](const QString &) { return true; }, *m_defaults)
                  .entries.size(),
              1);
    m.stop();
}

TEST_F(VideoPlayerSubtitleContentTest, DriveFilesAreAppliedAndCopiedNextToTheVideo)
{
    const QString videoFolder = newFolder(QStringLiteral("影片"));
    const QString other = newFolder(QStringLiteral("别处"));
    // The same file in the video's folder and files elsewhere, because only those from elsewhere
    // have to be copied for the subtitle to be found again beside the video.
    const czk::FileItem here = driveFile(videoFolder, QStringLiteral("here.srt"), QStringLiteral("crlf.srt"));
    const czk::FileItem sub = driveFile(other, QStringLiteral("dvd.sub"), QStringLiteral("external.sub"));
    // The index differs from its picture file in the case of the name; the pair must still be
    // recognised as one.
    const czk::FileItem idx = driveFile(other, QStringLiteral("DVD.idx"), QStringLiteral("external.idx"));
    VideoPlayerModel &m = openedVideo(videoFolder);
    const auto copies = [&] { return requestsTo(QStringLiteral("/files/copy")); };
    const auto choices = [&] { return requestsTo(QStringLiteral("/movies/user_subtitle")); };

    czk::FileItem noCode = here;
    noCode.pickCode.reset();
    // The picker is open, as it would be for the user, and has to close even if the chosen file
    // cannot be used.
    m.subtitles()->setShowAddSubtitlePicker(true);
    m.subtitles()->addCloudSubtitle(noCode);
    EXPECT_FALSE(m.subtitles()->showAddSubtitlePicker());
    EXPECT_EQ(m.toastText(), QStringLiteral("该文件缺少提取码"));

    // A file of the video's own folder: shown and noted on the service, not copied.
    m.subtitles()->addCloudSubtitle(here);
    // Noting the choice on the service is the last step of adding, so once this request is there
    // the toast, the cues and the track can be checked without further waits.
    ASSERT_TRUE(waitUntil([&] { return choices().size() == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(m.toastText(), QStringLiteral("已添加字幕：here.srt"));
    EXPECT_FALSE(m.subtitles()->currentCues().isEmpty());
    EXPECT_EQ(choices()[0].formItems().value(QStringLiteral("sid")), m.subtitles()->currentSubtitle()->contentKey());
    EXPECT_TRUE(copies().empty());

    // A VobSub of another folder: drawn with its index, both copied next to the video.
    m.subtitles()->addCloudSubtitle(sub);
    ASSERT_TRUE(waitUntil([&] { return choices().size() == 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(m.subtitles()->externalPictureSource(), czk::ExternalPGSRenderer::Source::vobSub);
    EXPECT_TRUE(m.subtitles()->currentCues().isEmpty());
    // One request for both files: an index copied separately could be left out, and the picture
    // file without it loses its colours.
    ASSERT_EQ(copies().size(), 1u);
    const QMap<QString, QString> form = copies()[0].formItems();
    EXPECT_EQ(form.value(QStringLiteral("pid")), videoFolder);
    QStringList ids;
    // The ids are in numbered fields, so they are collected by the beginning of the key, and
    // sorted because their order does not matter.
    for (auto it = form.cbegin(); it != form.cend(); ++it)
        if (it.key().startsWith(QStringLiteral("fid")))
            ids << it.value();
    ids.sort();
    QStringList wanted{sub.id, idx.id};
    wanted.sort();
    EXPECT_EQ(ids, wanted);

    // Both listed first, newest first; a second add of the same content lists it once.
    QStringList titles;
    for (const czk::SubtitleTrack &t : m.subtitles()->subtitles())
        titles << t.title;
    EXPECT_EQ(titles.mid(0, 2), (QStringList{"dvd.sub", "here.srt"}));
    // The content is already listed, so the choice is noted again but the list does not grow.
    m.subtitles()->addCloudSubtitle(here);
    ASSERT_TRUE(waitUntil([&] { return choices().size() == 3; }, std::chrono::seconds(10)));
    EXPECT_EQ(m.subtitles()->subtitles().size(), titles.size());
    m.stop();
}

// Holds each choice until the test answers it.
class HeldChooser final : public FileChooser {
public:
    // Written as a coroutine that looks every 10 ms whether the test has given an answer, so the
    // caller stays suspended as it would with a dialog open. The request is taken by value, as a
    // reference might not last across the waits.
    QCoro::Task<std::optional<QList<QUrl>>> choose(FileChooserRequest request, platform::CancelToken) override
    {
        asked.push_back(request);
        while (!answer)
            co_await platform::sleepFor(std::chrono::milliseconds(10));
        co_return *answer;
    }
    std::vector<FileChooserRequest> asked;
    // The outer optional says whether the test has answered yet, the inner one is the answer
    // itself, which may be without files. The chooser has to live until a pending choice has
    // returned.
    std::optional<std::optional<QList<QUrl>>> answer;
};

// With the setting for asking on, a folder is chosen first and the track counts as pending
// meanwhile; with it off, the download starts at once in the usual folder.
TEST_F(VideoPlayerSubtitleContentTest, SavingATrackAsksForOneFolderOrGoesStraightToTheDownloads)
{
    VideoPlayerModel &m = model();
    const czk::SubtitleTrack online = track("中文", "srt", QUrl("https://cdn.zarncdn.example/subtitle/pcx/101.srt"));
    const auto tasks = [&] { return env().downloadEngine().tasks(); };
    HeldChooser chooser;
    m.subtitles()->downloadSubtitle(track("local", "srt", QUrl::fromLocalFile(m_folder.filePath("a.srt"))), chooser);
    EXPECT_TRUE(chooser.asked.empty()) << "a local file is not downloadable";

    m_defaults->set(AppEnvironment::kAskDownloadPath.key(), true);
    m.subtitles()->downloadSubtitle(online, chooser);
    // The second call comes while the first is still waiting for its folder. The pending mark has
    // to be set before the chooser is opened, or two dialogs would appear for one track.
    m.subtitles()->downloadSubtitle(online, chooser);
    settle();
    ASSERT_EQ(chooser.asked.size(), 1u) << "one folder chooser per track";
    EXPECT_EQ(chooser.asked[0].mode, FileChooserRequest::Mode::openFolder);
    EXPECT_TRUE(m.subtitles()->pendingSubtitleDownloadIDs().contains(online.identity()));
    const QString chosen = m_folder.filePath(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    chooser.answer = QList<QUrl>{QUrl::fromLocalFile(chosen)};
    // The mark is taken away when the download has been handed over, which also means that the
    // chooser is no longer in use.
    ASSERT_TRUE(waitUntil([&] { return m.subtitles()->pendingSubtitleDownloadIDs().isEmpty(); }));
    ASSERT_EQ(tasks().size(), 1);
    EXPECT_EQ(QFileInfo(tasks()[0].destinationPath).path(), chosen);
    EXPECT_EQ(m.toastText(), QStringLiteral("已加入传输管理"));

    m_defaults->set(AppEnvironment::kAskDownloadPath.key(), false);
    // Another track, since the first one is already among the transfers. The second task is there
    // without a wait, and the chooser was not asked again.
    m.subtitles()->downloadSubtitle(track("英文", "ass", QUrl("https://cdn.zarncdn.example/subtitle/pcx/102.ass")), chooser);
    EXPECT_EQ(chooser.asked.size(), 1u);
    ASSERT_EQ(tasks().size(), 2);
    QStringList folders;
    for (const czk::DownloadTaskState &task : tasks())
        folders << QFileInfo(task.destinationPath).path();
    EXPECT_TRUE(folders.contains(QDir::cleanPath(env().downloadDirectory()))) << folders.join(',').toStdString();
}

// A saved track of the drive that the disk cannot take (its size comes with its address): the
// toast says why in place of "已加入传输管理", and the transfers list the failed task.
TEST_F(VideoPlayerSubtitleContentTest, ASavedTrackTheDiskCannotTakeSaysWhy)
{
    VideoPlayerModel &m = model();
    m_defaults->set(AppEnvironment::kAskDownloadPath.key(), false);
    // No space at all. The track has no known size until its address is fetched, so the download
    // begins and can fail only after that answer, which is why the toast has to be waited for.
    env().downloadEngine().setAvailableDiskCapacity([](const QString &) { return std::optional<qint64>(0); });
    HeldChooser chooser;
    m.subtitles()->downloadSubtitle(track("中文", "srt", std::nullopt, QStringLiteral("pc54741002")), chooser);
    // The task is found by the track's pick code.
    const auto task = [&] { return env().downloadEngine().task(QStringLiteral("pc54741002")); };
    ASSERT_TRUE(task());
    EXPECT_TRUE(waitUntil([&] { return m.toastText() == QStringLiteral("磁盘空间不足"); })) << m.toastText().toStdString();
    EXPECT_EQ(task()->status, czk::DownloadTaskState::Status::failed);
    EXPECT_EQ(task()->receivedBytes, 0);
}

// ---- File actions

TEST_F(VideoPlayerModelTest, FileActionsKeepTheModelsCopyAndReportInToasts)
{
    VideoPlayerModel &m = model();
    czk::FileItem video;
    video.id = QStringLiteral("9007199254741010");
    video.parentId = QStringLiteral("9007199254740995");
    video.name = QStringLiteral("旅行 Travel.mp4");
    // The library's own item is opened, without a pick code: the file actions need just its ids
    // and name.
    m.open(VideoOpen::of(video, true));

    // A failed star is taken back.
    script(QStringLiteral("/files/star"), R"({"state":false,"errno":20004,"error":"操作失败"})", 3);
    m.fileActions()->toggleStar();
    // The star changes before the service has answered, so that the button reacts at once; the
    // failure then has to undo it and not just report it.
    EXPECT_TRUE(m.isStarred()) << "shown at once";
    ASSERT_TRUE(waitUntil([&] { return m.toastText() == QStringLiteral("星标操作失败"); })) << m.toastText().toStdString();
    EXPECT_FALSE(m.isStarred());

    // Properties of a file the player has left are dropped.
    m.fileActions()->refreshFileProps();
    czk::FileItem other = video;
    other.id = QStringLiteral("9007199254741011");
    // Opened while the read is still on its way, so its answer belongs to a file that is no longer
    // current. Shown, it would put one file's properties under another's name.
    m.open(VideoOpen::of(other, true));
    // The answer must have been sent before the check; an empty result earlier would only mean
    // that it had not come yet.
    ASSERT_TRUE(waitUntil([&] {
        const auto reads = requestsTo(QStringLiteral("/category/get"));
        return reads.size() == 1 && reads[0].completed;
    }));
    settle(10);
    EXPECT_FALSE(m.fileActions()->fileProps());

    // An empty remark is saved, then the properties are read again.
    m.fileActions()->saveRemark(QString());
    ASSERT_TRUE(waitUntil([&] { return m.fileActions()->fileProps().has_value(); }));
    EXPECT_EQ(m.toastText(), QStringLiteral("已保存备注"));
    EXPECT_FALSE(m.currentItem()->hasRemark);
    EXPECT_EQ(requestsTo(QStringLiteral("/category/get")).size(), 2u);
    m.open(VideoOpen::of(video, true));

    // Deleting a shared file asks for confirmation with the service's text and no toast; a
    // confirmed failure shows the service's message.
    QSignalSpy toasts(&m, &VideoPlayerModel::toastChanged);
    // Without the confirmation the service refuses a shared file and asks. That question is the
    // dialog's to show, so it comes back as the outcome, and a toast beside it would be one
    // message too many.
    const VideoFileActions::DeleteOutcome ask = run(m.fileActions()->deleteCurrentFile(false));
    EXPECT_EQ(ask.kind, VideoFileActions::DeleteOutcome::Kind::needsConfirmation);
    EXPECT_EQ(ask.message, QStringLiteral("删除的内容包含共享文件，是否确认删除？"));
    EXPECT_EQ(toasts.count(), 0);
    czk::FileItem gone = video;
    // An id the service does not know, for a failure that is no question: it is reported in a
    // toast and the outcome is `none`, so the window does nothing more.
    gone.id = QStringLiteral("999");
    m.open(VideoOpen::of(gone, true));
    const VideoFileActions::DeleteOutcome failed = run(m.fileActions()->deleteCurrentFile(true));
    EXPECT_EQ(failed.kind, VideoFileActions::DeleteOutcome::Kind::none);
    EXPECT_EQ(m.toastText(), QStringLiteral("删除失败：文件不存在或已删除"));
}

TEST_F(VideoPlayerModelTest, ALibraryEntryGoesToContactsUntilTheFirstFailure)
{
    VideoPlayerModel &m = model();
    VideoOpen entry = VideoOpen::of({}, true);
    entry.detailShare = DetailShareContext{77, 5, QStringLiteral("纪录片"), std::nullopt, 1024};
    m.open(std::move(entry));
    // The address depends on the client's settings, so the path to script is taken from the same
    // source the code under test would use.
    const QString send = QUrl(env().apiClient().clientInfo().messageURL(QStringLiteral("message/send"),
                                                                          env().apiClient().hosts()))
                             .path();
    // One success and then one refusal, for three contacts: the sending must stop at the second,
    // with one toast for the whole action and no request for the third.
    service().scriptJson(send, R"({"state":true,"errno":0,"data":[]})");
    service().scriptJson(send, R"({"state":false,"errno":990002,"error":"会话无效"})");
    QList<czk::Contact> contacts;
    for (const char *id : {"501", "502", "503"}) {
        czk::Contact contact;
        contact.id = QString::fromUtf8(id);
        contacts.append(contact);
    }
    QSignalSpy toasts(&m, &VideoPlayerModel::toastChanged);
    run(m.fileActions()->shareDetailToContacts(contacts, false));
    EXPECT_EQ(m.toastText(), QStringLiteral("分享失败"));
    EXPECT_EQ(toasts.count(), 1) << "once";
    EXPECT_EQ(requestsTo(QStringLiteral("message/send")).size(), 2u) << "the third is not tried";
}

} // namespace
} // namespace quorvel::test
