// The audio player's model against the stand-in service, playing the fixture tracks through
// its own engine into WAV files: loading by source kind, resume, engine reports, transport,
// play modes, sound settings, silence skipping, the sleep timer, history reports, failures.
#include "tests/app/player/AudioPlayerFixture.h"
#include "tests/kit/playback/PrivatePulse.h"
#include "tests/kit/playback/WavReader.h"

#include "CoreZarnKit/playback/EngineAudioGraph.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/PlayHistoryService.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include <cmath>
#include <functional>

namespace quorvel::test {
namespace {

using Kind = czk::EngineState::Kind;

// TEST_F takes the fixture's class name as the suite name, so this empty subclass gives these
// tests a suite of their own while SetUp, the model list and the WAV engine factory come from the
// base.
class AudioPlayerModelTest : public AudioPlayerTest {};

// Follows one track from the stored settings through metadata and stream request to the sound in
// the WAV file. The engine runs on a manual clock and the sink is pulled by hand, so nothing timed
// by that clock happens until the test advances it.
TEST_F(AudioPlayerModelTest, PlaysATrackWithItsMetadataIntoTheSink)
{
    // The service gives silences in milliseconds and the model holds seconds: 1500 to 1900 becomes
    // 1.5 to 1.9. The lyric's [ti:A] line is a tag, not a timed line, so only "la" and "li" are
    // expected from three lines.
    const czk::FileItem tone = track(QStringLiteral("pctone440"), QStringLiteral("tone_440.mp3"),
                                     R"({"title":"Concert A","artist":"Quorvel","album":"Tones",
                                         "album_pic":"https://cdn.zarncdn.example/__media/picture_0.52s.png",
                                         "lyric":{"lyric":"[ti:A]\n[00:00.50]la\n[00:01.00]li"},
                                         "silence_segment":[{"start":1500,"end":1900}]})");
    // The settings are stored before the model is built, and the engine must then carry them
    // without any equaliser call in the test. Ten different gains also show that the bands keep
    // their order.
    m_defaults->set(QStringLiteral("audioPlayer.eqEnabled"), true);
    m_defaults->set(QStringLiteral("audioPlayer.eqGains"), QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    AudioPlayerModel &m = model({tone});
    m.loadCurrent();
    EXPECT_EQ(m.title(), QStringLiteral("Track pctone440")) << "the name without its extension until metadata arrives";
    // The checks between loadCurrent and engineOpened see what the call sets by itself, before the
    // test waits for any answer. The format already comes from the file item, not from the stream.
    EXPECT_EQ(m.engineState().kind, Kind::loading);
    EXPECT_EQ(m.fileFormat(), QStringLiteral("MP3"));
    ASSERT_TRUE(engineOpened(m));
    EXPECT_EQ(m.title(), QStringLiteral("Concert A"));
    EXPECT_EQ(m.artist(), QStringLiteral("Quorvel"));
    EXPECT_EQ(m.album(), QStringLiteral("Tones"));
    EXPECT_EQ(m.lyricTexts(), (QStringList{"la", "li"}));
    EXPECT_EQ(m.silenceSegments(), (QList<czk::SilenceSegment>{{1.5, 1.9}}));
    EXPECT_NEAR(m.duration(), 2.0, 0.1);
    EXPECT_TRUE(ffmpegEngineOf(m.currentEngine())->eqEnabled());
    EXPECT_EQ(m.currentEngine()->eqGains(), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(ffmpegEngineOf(m.currentEngine())->playRequested());

    // The stream request: the player's user agent; no login cookie for a host outside the
    // service's domains.
    const auto streams = requestsTo(QStringLiteral("/__media/tone_440.mp3"));
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams[0].header("User-Agent"), env().apiClient().clientInfo().userAgent().toUtf8());
    EXPECT_FALSE(streams[0].hasHeader("Cookie"));

    // One second of sound reaches the sink at the tone's pitch.
    ASSERT_TRUE(waitUntil([&] { return ffmpegEngineOf(m.currentEngine())->firstFrameReady(); }));
    // Looks the sink up afresh on each call, because the engine has no audio graph until it builds
    // one. The result is null for a missing graph and for an output that is not the WAV one, so
    // callers test it first.
    const auto sink = [&] {
        czk::EngineAudioGraph *graph = ffmpegEngineOf(m.currentEngine())->audioGraph();
        return graph ? dynamic_cast<czk::WavFileAudioOutput *>(graph->output()) : nullptr;
    };
    // Gives the engine up to six watch periods to start its output. Each turn settles before the
    // clock moves, so that pending work is done first, and again afterwards, so that what the tick
    // set off is done before the sink is looked at.
    for (int i = 0; i < 6 && (!sink() || !sink()->isRunning()); ++i) {
        settle();
        m_engineClock->advance(czk::FFmpegPlayerEngine::kWatchSeconds);
        settle();
    }
    ASSERT_TRUE(sink() && sink()->isRunning());
    // Four quarter seconds make the one second of sound. The predicate never holds, so waitUntil
    // spends its full 60 ms of real time before each pull; then the sink takes a quarter second of
    // frames and the engine's clock moves by the same amount, which keeps the two in step.
    for (int i = 0; i < 4; ++i) {
        waitUntil([] { return false; }, std::chrono::milliseconds(60));
        sink()->pull(sink()->sampleRate() / 4);
        m_engineClock->advance(0.25);
        settle();
    }
    // The file is finished before it is read back. The factory raises m_outputs before naming a
    // file, so its present value names the newest output.
    sink()->finish();
    const auto wav = playbacktest::readWav(m_folder.filePath(QStringLiteral("out%1.wav").arg(m_outputs)));
    // One second was asked for, but half a second of frames is enough to go on; without this check
    // the pitch could be measured on a file that is too short or empty.
    ASSERT_GE(wav.frames(), wav.rate / 2);
    EXPECT_NEAR(playbacktest::crossingsFrequency(wav, wav.rate / 4, wav.rate / 2), 440, 15);
    EXPECT_EQ(m.engineState().kind, Kind::playing);
    EXPECT_GT(m.clock()->currentTime(), 0.2);

    // The sink lambda must not be called from here on: it reaches the sink through currentEngine,
    // which stop leaves null.
    m.stop();
    EXPECT_EQ(m.currentEngine(), nullptr);
    EXPECT_EQ(m.engineState().kind, Kind::idle);
}

// Measures the loudness that really leaves the sound server, with real time and the real output in
// place of the fixture's manual clock and WAV files. That is why the model is built here directly
// and not through model(), which would pass engines().
TEST_F(AudioPlayerModelTest, PlaysThroughPulseAudioAtItsVolume)
{
    // Declared before the model, so it is destroyed after it and the daemon outlives the stream
    // that plays into it.
    playbacktest::PrivatePulse pulse;
    if (!pulse.ready())
        GTEST_SKIP() << "no pulseaudio daemon";
    const auto tone = track(QStringLiteral("pcpulse"), QStringLiteral("tone_880_30s.opus"));
    m_defaults->set(QStringLiteral("audioPlayer.volume"), 0.5);
    // The program's engine: the system clock and PulseAudio.
    AudioPlayerModel m(env().screenServices(), {tone}, 0, czk::FFmpegPlayerEngine::factory());
    m.loadCurrent();
    ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::playing; }, std::chrono::seconds(10)));

    // What the null sink plays, as parec records it: half a second of the tone at half volume.
    QProcess parec;
    // Raw mono float32 at 48000 Hz is 4 bytes a sample, so the 48000 * 4 bytes waited for below
    // are exactly one second of sound.
    parec.start(QStringLiteral("parec"), {QStringLiteral("--server=") + QString::fromUtf8(pulse.server()), QStringLiteral("-d"),
                                          QStringLiteral("null.monitor"), QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                                          QStringLiteral("--rate=48000"), QStringLiteral("--channels=1")});
    ASSERT_TRUE(parec.waitForStarted(3000));
    // Collects across many turns of the wait, since parec delivers its output in pieces. The
    // wait's own result is not used; the size check after it tells whether a full second came
    // within the five seconds.
    QByteArray recorded;
    waitUntil([&] {
        recorded += parec.readAllStandardOutput();
        return recorded.size() >= 48000 * 4;
    }, std::chrono::seconds(5));
    // parec records until it is stopped, so it is killed first and then waited for; a wait alone
    // would run into its time limit.
    parec.kill();
    parec.waitForFinished(3000);
    // Guards the pointer arithmetic that follows: samples 24000 to 47999 are read, which needs at
    // least 48000 of them.
    ASSERT_GE(recorded.size(), 48000 * 4);
    // The last half second (the first moments may predate the stream).
    const auto *samples = reinterpret_cast<const float *>(recorded.constData()) + 24000;
    // Root mean square over the 24000 samples. The tolerance accepts 0.032 to 0.056, so neither
    // silence nor the tone at full volume (0.088) passes.
    double sum = 0;
    for (int i = 0; i < 24000; ++i)
        sum += double(samples[i]) * samples[i];
    // The fixture's sine has amplitude 1/8 (RMS 0.088); at volume 0.5, 0.044.
    EXPECT_NEAR(std::sqrt(sum / 24000), 0.044, 0.012);
    m.stop();
}

// Starts a second load while the first still waits for its address, then checks that the late
// answer changes neither title nor address and sets off no stream request.
TEST_F(AudioPlayerModelTest, ASupersededLoadsAnswerIsDropped)
{
    const auto first = track(QStringLiteral("pcfirst"), QStringLiteral("tone_440.mp3"), R"({"title":"First"})");
    const auto second = track(QStringLiteral("pcsecond"), QStringLiteral("tone_660.m4a"), R"({"title":"Second"})");
    // With answers held for 500 ms, the first load cannot have its address yet when playItem
    // follows on the next line.
    service().holdAnswers(QStringLiteral("/files/download"), std::chrono::milliseconds(500));
    AudioPlayerModel &m = model({first, second});
    m.loadCurrent();
    m.playItem(1);
    ASSERT_TRUE(engineOpened(m));
    // Waits out 800 ms of real time, longer than the 500 ms hold, so the first load's answer has
    // had time to arrive before the checks. Checking at once could pass merely because it was
    // still on its way.
    waitUntil([] { return false; }, std::chrono::milliseconds(800));
    EXPECT_EQ(m.currentIndex(), 1);
    EXPECT_EQ(m.title(), QStringLiteral("Second"));
    ASSERT_TRUE(m.currentURL());
    EXPECT_TRUE(m.currentURL()->path().endsWith(QStringLiteral("tone_660.m4a")));
    EXPECT_TRUE(requestsTo(QStringLiteral("/__media/tone_440.mp3")).empty()) << "the first item was never played";
}

// Each case stores a position on the service, loads the 30 s track and compares the toast and the
// resume point. The pairs 5 and 6 mark the lower limit: 5 starts from 0 without a toast, 6
// resumes.
TEST_F(AudioPlayerModelTest, ResumesRememberedPositionsAboveFiveSeconds)
{
    // In the last case the toast and the resume point disagree on purpose. The toast is set from
    // the remembered 28 s, and only the length reveals that 28 lies beyond 30 - 5 = 25, which
    // moves the start to 0.
    const struct {
        qint64 remembered;
        bool rememberOn;
        double resumedAt;
        std::optional<QString> toast;
    } cases[] = {
        {5, true, 0, std::nullopt},
        {6, true, 6, QStringLiteral("已从 00:06 继续播放")},
        {6, false, 0, std::nullopt},
        {28, true, 0, QStringLiteral("已从 00:28 继续播放")}, // within the last 5 s of 30: from 0 once the length is known
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remembered);
        const auto item = track(QStringLiteral("pclong"), QStringLiteral("tone_880_30s.opus"));
        // Written again for each case because all of them share one pick code; otherwise the
        // position left by the case before would be the one resumed.
        remember(QStringLiteral("pclong"), c.remembered);
        m_defaults->set(QStringLiteral("audioPlayer.rememberPosition"), c.rememberOn);
        AudioPlayerModel &m = model({item});
        m.loadCurrent();
        ASSERT_TRUE(engineOpened(m));
        EXPECT_EQ(m.toast(), c.toast);
        EXPECT_EQ(m.resumedAt(), c.resumedAt);
        m.stop();
    }
}

// After a seek the engine may still report the old position, which would make the display jump
// back. The test feeds reports in by hand, so a model without items or an engine is enough.
TEST_F(AudioPlayerModelTest, TheSeekFilterHoldsFarReportsForTwoSeconds)
{
    AudioPlayerModel &m = model({});
    const qint64 g = m.loadGeneration();
    m.seek(100);
    m.engineTimeChanged(40, g);
    EXPECT_EQ(m.clock()->currentTime(), 100) << "far from the target within 2 s";
    m.engineTimeChanged(99.5, g);
    EXPECT_EQ(m.clock()->currentTime(), 99.5) << "near the target: accepted, the filter ends";
    // The same report that was held back above now passes, because the report of 99.5 ended the
    // filter although no time has gone by.
    m.engineTimeChanged(40, g);
    EXPECT_EQ(m.clock()->currentTime(), 40);

    // A new seek arms the filter again. This time no near report ends it, only the two seconds on
    // the virtual clock.
    m.seek(100);
    advance(2);
    m.engineTimeChanged(40, g);
    EXPECT_EQ(m.clock()->currentTime(), 40) << "after 2 s anything is accepted";
    // Generations number the loads, and a report carries the one it belongs to. The filter is
    // already over here, so only the wrong generation can keep 50 out.
    m.engineTimeChanged(50, g + 1);
    EXPECT_EQ(m.clock()->currentTime(), 40) << "another load's report";
}

// Feeds the same pause at 29 of 30 seconds twice: first as the engine's own, which counts as the
// end of the track, then after the user asked for it, which must leave the track alone.
TEST_F(AudioPlayerModelTest, APauseNearTheEndAdvancesUnlessTheUserPaused)
{
    const auto a = track(QStringLiteral("pca"), QStringLiteral("tone_440.mp3"));
    const auto b = track(QStringLiteral("pcb"), QStringLiteral("tone_660.m4a"));
    AudioPlayerModel &m = model({a, b});
    m.loadCurrent();
    ASSERT_TRUE(engineOpened(m));
    // Not const, because the advance starts another load and raises the generation. With the old
    // value the later reports would be dropped as another load's.
    qint64 g = m.loadGeneration();
    // The tone itself lasts only about 2 s; these reports make it a track of 30 s standing at 29
    // s.
    m.engineDurationChanged(30, g);
    m.engineTimeChanged(29, g);
    m.engineStateChanged(czk::EngineState::paused(), g);
    EXPECT_EQ(m.currentIndex(), 1) << "a pause 1 s before the end is the end of the track";
    EXPECT_EQ(m.loadGeneration(), g + 1);
    ASSERT_TRUE(waitUntil([&] { return !reported().empty(); }));
    EXPECT_EQ(reported().back(), 0) << "the finished track's position goes back to 0";

    // Waits for the second track to open before its reports are made up, so that the engine's own
    // opening reports do not arrive in between and overwrite them.
    ASSERT_TRUE(engineOpened(m));
    g = m.loadGeneration();
    m.engineStateChanged(czk::EngineState::playing(), g);
    m.engineDurationChanged(30, g);
    m.engineTimeChanged(29, g);
    // The user's pause is noted before the engine reports it. That order is what tells the two
    // cases apart, since the state report that follows is the same as before.
    m.togglePlayPause();
    EXPECT_TRUE(m.isUserPaused());
    m.engineStateChanged(czk::EngineState::paused(), g);
    EXPECT_EQ(m.currentIndex(), 1);
    EXPECT_EQ(m.loadGeneration(), g) << "the user's pause is not the end";
    m.togglePlayPause();
    EXPECT_FALSE(m.isUserPaused());
}

// Compares two ways of playing one track again. A single loop keeps the load and goes back to 0,
// while a list loop loads the item anew even though the next item is the same one.
TEST_F(AudioPlayerModelTest, SingleLoopRewindsAndListLoopOfOneReloads)
{
    const auto a = track(QStringLiteral("pcloop"), QStringLiteral("tone_440.mp3"));
    m_defaults->set(QStringLiteral("audioPlayer.playMode"), QStringLiteral("singleLoop"));
    AudioPlayerModel &single = model({a});
    single.loadCurrent();
    ASSERT_TRUE(engineOpened(single));
    const qint64 g = single.loadGeneration();
    single.engineTimeChanged(1.5, g);
    single.engineStateChanged(czk::EngineState::ended(), g);
    EXPECT_EQ(single.loadGeneration(), g) << "no reload";
    EXPECT_EQ(single.clock()->currentTime(), 0);
    EXPECT_EQ(requestsTo(QStringLiteral("/files/download")).size(), 1u);
    single.stop();

    m_defaults->set(QStringLiteral("audioPlayer.playMode"), QStringLiteral("listLoop"));
    // A new model, because the play mode is stored from outside and read when a model is built.
    // Its generation count starts at 0 again.
    AudioPlayerModel &list = model({a});
    list.loadCurrent();
    ASSERT_TRUE(engineOpened(list));
    list.engineStateChanged(czk::EngineState::ended(), list.loadGeneration());
    // loadCurrent was the first load and the end of the track the second.
    EXPECT_EQ(list.loadGeneration(), 2);
    // The log covers the whole test: one address for the single loop, one for the list's first
    // load and one for its reload make 3.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/files/download")).size() == 3; }))
        << "a full reload asks for a fresh address";
}

// Checks how an index is chosen at the edges of a list: wrapping in both directions, an index
// outside it, the last item in sequential mode, and lists of two, one and no items.
TEST_F(AudioPlayerModelTest, NextPreviousAndRandomPicks)
{
    QList<czk::FileItem> items;
    for (const char *pick : {"pcn0", "pcn1", "pcn2"})
        items << track(QString::fromLatin1(pick), QStringLiteral("tone_440.mp3"));
    AudioPlayerModel &m = model(items, 2);
    EXPECT_EQ(m.currentIndex(), 2);
    m.next();
    EXPECT_EQ(m.currentIndex(), 0) << "next wraps";
    m.previous();
    EXPECT_EQ(m.currentIndex(), 2) << "previous wraps";
    m.playItem(7);
    EXPECT_EQ(m.currentIndex(), 2) << "an invalid index is ignored";

    // Sequential stops after the last item; next still wraps.
    while (m.playMode() != czk::AudioPlayMode::sequential)
        m.cyclePlayMode();
    // The index alone could not show that nothing happened, because a reload of the same item
    // keeps it. An unchanged generation proves that no load began.
    const qint64 g = m.loadGeneration();
    m.trackFinished();
    EXPECT_EQ(m.loadGeneration(), g);
    m.next();
    EXPECT_EQ(m.currentIndex(), 0);

    AudioPlayerModel &two = model(items.mid(0, 2), 0);
    // cyclePlayMode also stores each mode, so this model starts in the sequential mode left above,
    // and the two models after it start in shuffle.
    while (two.playMode() != czk::AudioPlayMode::shuffle)
        two.cyclePlayMode();
    // A pick that could return the current item would pass one round half the time. Ten rounds cut
    // that chance to 1 in 1024.
    for (int i = 0; i < 10; ++i) {
        const qsizetype before = two.currentIndex();
        two.next();
        EXPECT_NE(two.currentIndex(), before) << "a shuffle of two picks the other";
    }
    AudioPlayerModel &one = model(items.mid(0, 1));
    EXPECT_EQ(one.randomIndex(), 0);
    // With no items there is nothing to wrap around. The index must stay 0 in both directions,
    // without a division by the empty list's size.
    AudioPlayerModel &empty = model({});
    empty.next();
    empty.previous();
    EXPECT_EQ(empty.currentIndex(), 0);
}

// The names and raws arrays run in parallel: entry i of each belongs to the same step, so a change
// of order must touch both. The cycle starts from the default listLoop, so six steps lead back to
// it. The raw words are what the settings keep and must stay readable later.
TEST_F(AudioPlayerModelTest, CyclingPlayModesNamesAndStoresEach)
{
    AudioPlayerModel &m = model({});
    const char *names[] = {"随机循环", "单曲循环", "顺序播放", "随机播放", "单曲播放", "列表循环"};
    const char *raws[] = {"shuffleLoop", "singleLoop", "sequential", "shuffle", "single", "listLoop"};
    for (int i = 0; i < 6; ++i) {
        m.cyclePlayMode();
        EXPECT_EQ(m.toast(), QString::fromUtf8(names[i]));
        EXPECT_EQ(m_defaults->string(QStringLiteral("audioPlayer.playMode")), QString::fromLatin1(raws[i]));
    }
    EXPECT_EQ(m.playMode(), czk::AudioPlayMode::listLoop);
    advance(2);
    EXPECT_EQ(m.toast(), std::nullopt) << "a toast goes after 2 s";
}

// Feeds single time reports into known silences and reads from the clock whether the model jumped.
// The segments are given in milliseconds, so 3221 is expected as 3.221.
TEST_F(AudioPlayerModelTest, SilencesAreSkippedAsMeasured)
{
    // The fixture's silences as silencedetect measured them, and a short one late in the track.
    const auto item = track(QStringLiteral("pcsilent"), QStringLiteral("tone_silences.opus"),
                            R"({"title":"Silences","silence_segment":[{"start":0,"end":3221},{"start":5021,"end":7017},
                                {"start":60000,"end":60500}]})");
    m_defaults->set(QStringLiteral("audioPlayer.skipIntroSilence"), true);
    AudioPlayerModel &m = model({item});
    m.loadCurrent();
    ASSERT_TRUE(engineOpened(m));
    const qint64 g = m.loadGeneration();
    m.engineTimeChanged(0.1, g);
    EXPECT_DOUBLE_EQ(m.clock()->currentTime(), 3.221) << "the intro silence is jumped";
    // 5.5 lies inside the second silence, 5.021 to 7.017, so it is left alone only because the
    // setting covers nothing but the silence at the start.
    m.engineTimeChanged(5.5, g);
    EXPECT_EQ(m.clock()->currentTime(), 5.5) << "only the intro";
    m.toggleSkipSilence();
    EXPECT_EQ(m.toast(), QStringLiteral("已开启跳过所有静音"));
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("audioPlayer.skipSilence")));
    // The same report as before, now with every silence to be skipped, jumps to the end of the
    // segment. Only the setting has changed in between.
    m.engineTimeChanged(5.5, g);
    EXPECT_DOUBLE_EQ(m.clock()->currentTime(), 7.017);
    // 7.017 - 6.8 leaves 0.217 s, too little to be worth a jump.
    m.engineTimeChanged(6.8, g);
    EXPECT_EQ(m.clock()->currentTime(), 6.8) << "less than 0.25 s before the end";
    // 0.4 s are left here, more than the 0.25 s a jump needs, so it is the short length of the
    // silence itself and not the remainder that keeps the position.
    m.engineTimeChanged(60.1, g);
    EXPECT_EQ(m.clock()->currentTime(), 60.1) << "a 0.5 s silence is never skipped";
}

// Runs the countdown on the virtual clock, a second at a time, and covers its three ends: running
// out, being replaced and being cancelled. No track is needed, because the pause is read from
// isUserPaused.
TEST_F(AudioPlayerModelTest, SleepTimerCountsDownPausesAndCancels)
{
    AudioPlayerModel &m = model({});
    EXPECT_TRUE(m.setSleepTimer(1));
    EXPECT_EQ(m.sleepRemaining(), 60);
    EXPECT_EQ(m.sleepMinutes(), 1);
    EXPECT_EQ(m.toast(), QStringLiteral("定时关闭：1 分钟后"));
    advance(1);
    EXPECT_EQ(m.sleepRemaining(), 59);
    for (int i = 0; i < 58; ++i)
        advance(1);
    EXPECT_EQ(m.sleepRemaining(), 1);
    // The last second takes the timer from 1 to no value, not to 0, so an empty remainder means
    // that no timer is running.
    advance(1);
    EXPECT_EQ(m.sleepRemaining(), std::nullopt);
    EXPECT_EQ(m.sleepMinutes(), 0);
    EXPECT_TRUE(m.isUserPaused());
    EXPECT_EQ(m.toast(), QStringLiteral("定时关闭，播放已停止"));

    m.setSleepTimer(10);
    advance(5);
    m.setSleepTimer(30);
    EXPECT_EQ(m.sleepRemaining(), 1800) << "a new timer starts over";
    advance(1);
    EXPECT_EQ(m.sleepRemaining(), 1799);
    m.setSleepTimer(0);
    EXPECT_EQ(m.sleepRemaining(), std::nullopt);
    EXPECT_EQ(m.sleepMinutes(), 0);
    EXPECT_EQ(m.toast(), QStringLiteral("已取消定时关闭"));
    // Moves the clock on after the cancel to show that no tick of the old countdown is left to
    // bring the remainder back.
    advance(3);
    EXPECT_EQ(m.sleepRemaining(), std::nullopt);

    // The largest qint64 is 9223372036854775807, and divided by 60 it gives 153722867280912930
    // whole minutes. One more minute would overflow when turned into seconds, so the call returns
    // false and leaves the timer off.
    EXPECT_FALSE(m.setSleepTimer(std::numeric_limits<qint64>::max() / 60 + 1)) << "seconds beyond 64 bits are refused";
    EXPECT_EQ(m.sleepRemaining(), std::nullopt);
    EXPECT_TRUE(m.setSleepTimer(std::numeric_limits<qint64>::max() / 60));
    // The largest accepted timer is 9223372036854775800 s, 7 below the type's limit, because the
    // division drops the remainder.
    EXPECT_EQ(m.sleepRemaining(), std::numeric_limits<qint64>::max() / 60 * 60);
}

// Counts the position reports the service receives for a track of the user's own, then repeats the
// same actions on a shared one and expects none. Positions go out as whole seconds, cut and not
// rounded: 12.7 is reported as 12 and 21.9 as 21.
TEST_F(AudioPlayerModelTest, ReportsEveryTenSecondsAndAtPauseButNeverInShareMode)
{
    const auto item = track(QStringLiteral("pcreport"), QStringLiteral("tone_880_30s.opus"));
    AudioPlayerModel &m = model({item});
    m.loadCurrent();
    ASSERT_TRUE(engineOpened(m));
    const qint64 g = m.loadGeneration();
    EXPECT_TRUE(reported().empty()) << "nothing played yet";
    m.engineStateChanged(czk::EngineState::playing(), g);
    m.engineTimeChanged(12.7, g);
    advance(10);
    ASSERT_TRUE(waitUntil([&] { return reported().size() == 1; }));
    EXPECT_EQ(reported().back(), 12);
    m.engineTimeChanged(19.2, g);
    // The next period starts once the report has ended.
    ASSERT_TRUE(waitUntil([&] {
        // The first sleep of kReportSeconds was ended by the advance above; the second is the one
        // the next advance must end. If the clock moved before that sleep had begun, the ten
        // seconds would pass unused and the second report would not come.
        const auto log = m_clock->sleepLog();
        return std::count(log.begin(), log.end(), AudioPlayerModel::kReportSeconds) == 2;
    }));
    advance(10);
    ASSERT_TRUE(waitUntil([&] { return reported().size() == 2; }));
    EXPECT_EQ(reported().back(), 19);
    m.togglePlayPause();
    ASSERT_TRUE(waitUntil([&] { return reported().size() == 3; }));
    EXPECT_EQ(reported().back(), 19);
    m.engineTimeChanged(21.9, g);
    m.stop();
    ASSERT_TRUE(waitUntil([&] { return reported().size() == 4; }));
    EXPECT_EQ(reported().back(), 21) << "stopping reports the last position";
    // Covers the reads as well as the writes: a POST carries the category in its form, a GET in
    // its query.
    for (const auto &r : requestsTo(QStringLiteral("/files/history")))
        EXPECT_EQ(r.method == "POST" ? r.formItems().value("category") : r.queryItems().value("category"), "3");

    // Counts reads and writes together, so share mode must neither fetch a remembered position nor
    // store one.
    const size_t historyBefore = requestsTo(QStringLiteral("/files/history")).size();
    describe(R"({"pick_code":"pcshared","share_download":{"state":true,"data":{"url":")"
             + service().httpUrl(QStringLiteral("/__media/tone_440.mp3")).toString().toUtf8() + "\"}}}");
    czk::FileItem shared = item;
    shared.pickCode = QStringLiteral("pcshared");
    AudioPlayerModel &s = model({shared}, 0, QStringLiteral("4711"));
    s.loadCurrent();
    ASSERT_TRUE(engineOpened(s));
    const qint64 sg = s.loadGeneration();
    s.engineStateChanged(czk::EngineState::playing(), sg);
    s.engineTimeChanged(12, sg);
    // From here come the period, the pause, the end of the track and the stop, which are the
    // occasions that send a position for a track of the user's own.
    advance(10);
    s.togglePlayPause();
    s.trackFinished();
    s.stop();
    // Lets a request that was wrongly sent reach the log before it is counted; an immediate count
    // could miss it.
    settle(20);
    EXPECT_EQ(requestsTo(QStringLiteral("/files/history")).size(), historyBefore) << "share mode reports nothing";
    const auto info = requestsTo(QStringLiteral("/files/audio_info"));
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back().queryItems().value(QStringLiteral("share_id")), QStringLiteral("4711"));
    const auto stream = requestsTo(QStringLiteral("/__media/tone_440.mp3"));
    ASSERT_FALSE(stream.empty());
    // The first entry is the shared track's, because the first half of the test streams a
    // different fixture file.
    EXPECT_EQ(stream[0].header("Cookie"), "cdn_auth=pcshared; cdn_region=cn") << "a foreign host gets its CDN cookies only";
}

// Goes through the failures in the order a load can meet them: no pick code, an address refused by
// the service, and the engine giving up. Each must leave the model on its item with a state the
// user can act on.
TEST_F(AudioPlayerModelTest, FailuresWaitForTheUser)
{
    czk::FileItem noPick;
    noPick.name = QStringLiteral("x.mp3");
    AudioPlayerModel &m = model({noPick});
    m.loadCurrent();
    EXPECT_EQ(m.errorMessage(), QStringLiteral("文件缺少提取码，无法播放"));
    // The player's own failure reads in a language chosen while it shows.
    struct BackToSimplified {
        // Runs when the test is left, also when an ASSERT returns early. The language is shared by
        // the whole process, so later tests would otherwise compare their Chinese texts with
        // English ones.
        ~BackToSimplified() { UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans")); }
    } restore;
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    // The text is looked up when it is read, so the failure already on show follows the language
    // without another load.
    EXPECT_EQ(m.errorMessage(), QStringLiteral("The file has no pick code and cannot be played"));
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(m.engineState().kind, Kind::idle);
    // The missing pick code is noticed before a load is counted, so no request and no engine
    // belong to this failure.
    EXPECT_EQ(m.loadGeneration(), 0);

    // Both answers refuse the address, but the model treats them differently: this one sets
    // needsVIP and leaves the message empty, the other shows the service's own words.
    describe(R"({"pick_code":"pcvip","download":{"state":false,"msg":"需要VIP","msg_code":300106}})");
    describe(R"({"pick_code":"pcgone","download":{"state":false,"msg":"文件不存在","msg_code":70005}})");
    czk::FileItem vip = noPick, gone = noPick;
    vip.pickCode = QStringLiteral("pcvip");
    gone.pickCode = QStringLiteral("pcgone");
    AudioPlayerModel &f = model({vip, gone});
    f.loadCurrent();
    ASSERT_TRUE(waitUntil([&] { return f.needsVIP(); }));
    EXPECT_EQ(f.errorMessage(), std::nullopt);
    EXPECT_EQ(f.engineState().kind, Kind::idle);
    // The flag of the first item is cleared as soon as another is chosen, not when its answer
    // arrives.
    f.playItem(1);
    EXPECT_FALSE(f.needsVIP());
    ASSERT_TRUE(waitUntil([&] { return f.errorMessage().has_value(); }));
    EXPECT_EQ(f.errorMessage(), QStringLiteral("文件不存在"));
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(f.errorMessage(), QStringLiteral("文件不存在")) << "the service's words stay as it sent them";
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    settle(10);
    EXPECT_EQ(f.currentIndex(), 1) << "a failed load does not advance by itself";
    EXPECT_EQ(f.currentEngine(), nullptr);

    // The engine's failure shows the program's text for its kind, whatever the engine's words
    // (the log's).
    using FailureKind = czk::EngineFailure::Kind;
    // There is no engine at this point, but reports that carry the current generation are still
    // taken, so the engine's failures can be given by hand.
    const qint64 g = f.loadGeneration();
    f.engineStateChanged(czk::EngineState::failed(QStringLiteral("avformat_open_input: Invalid data found (-1094995529)"),
                                                  {FailureKind::other}),
                         g);
    EXPECT_EQ(f.errorMessage(), QStringLiteral("播放失败"));
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(f.errorMessage(), QStringLiteral("Playback failed"));
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    // A second failure replaces the first one's text. The kind decides the wording, and the
    // engine's own string does not appear in it.
    f.engineStateChanged(czk::EngineState::failed(QStringLiteral("data could not be read"), {FailureKind::unreadableMedia}), g);
    EXPECT_EQ(f.errorMessage(), QStringLiteral("无法播放：文件已损坏或格式不受支持"));
    // For this kind the text also carries the number that came with the failure, here 404.
    f.engineStateChanged(czk::EngineState::failed(QStringLiteral("refused"), {FailureKind::httpStatus, 404}), g);
    EXPECT_EQ(f.errorMessage(), QStringLiteral("服务暂不可用（HTTP 404）"));
}

// A song whose file is cut (60 s announced, a third of its bytes there), played into the
// missing part, sought or resumed past the data: the player shows the damaged file's text in the
// interface language, lets the sound stream go and stays on the song for the user to choose; a
// seek back into the data takes the text away and plays on. A whole song sought past its end
// ends it as its end does: the next song, or again from the start.
TEST_F(AudioPlayerModelTest, ACutSongFailsWithTheDamagedFilesTextWhereAWholeOneEnds)
{
    // How the position gets past the data: by playing across the edge, by a seek, or by a
    // remembered position at loading.
    enum class Move { playInto, seekPast, resumePast };
    struct Case {
        const char *file;
        Move move;
        double at;
        const char *language;
        const char *playMode = "listLoop";
        double playedTo = 0; // playing into the gap: the time reached before it
    };
    // A third of 60 s is about 20 s of data. Starting at 18 plays over that edge, while 30 and 48
    // lie beyond it but within the announced length; 48 also stays below 55, where a resume would
    // start from 0. The whole tone lasts about 2 s, so 10 is past its end. The single loop appears
    // with a cut and a whole song, since only the whole one may start again.
    const Case cases[] = {
        {"cut_song.mp3", Move::playInto, 18, "zh-Hans", "listLoop", 19.3},
        {"cut_song.flac", Move::seekPast, 30, "en"},
        {"cut_song.m4a", Move::resumePast, 48, "zh-Hant", "singleLoop"},
        {"tone_440.mp3", Move::seekPast, 10, "en"},
        {"tone_440.mp3", Move::seekPast, 10, "zh-Hans", "singleLoop"},
    };
    struct BackToSimplified {
        ~BackToSimplified() { UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans")); }
    } restore;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " move " + std::to_string(int(c.move)) + " " + c.language + " " + c.playMode);
        UiLanguage::shared().setLanguage(QString::fromLatin1(c.language));
        m_defaults->set(QStringLiteral("audioPlayer.playMode"), QString::fromLatin1(c.playMode));
        // A pick code for each case keeps positions reported in one case from being resumed in the
        // next.
        const QString pickCode = QStringLiteral("pccut%1").arg(++n);
        const auto song = track(pickCode, QString::fromLatin1(c.file));
        const auto next = track(pickCode + QStringLiteral("next"), QStringLiteral("tone_660.m4a"));
        // Stored before the load, because the remembered position is asked for while loading.
        if (c.move == Move::resumePast)
            remember(pickCode, qint64(c.at));
        AudioPlayerModel &m = model({song, next});
        m.loadCurrent();
        ASSERT_TRUE(engineOpened(m));
        // The announced length must reach beyond the resume point. If the player knew only the
        // bytes that are there, 48 s would be past the end and not in the gap.
        ASSERT_GT(m.duration(), c.move == Move::resumePast ? c.at : 0);
        // Belongs to this load only. The wait below compares the generation before it asks this
        // engine anything, and the later checks use it just in the cut case, where no reload takes
        // place.
        czk::FFmpegPlayerEngine *engine = ffmpegEngineOf(m.currentEngine());
        ASSERT_TRUE(engine);
        ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::playing; })) << m.engineState().description().toStdString();
        // A resumed song is already past its data after loading, so a seek would spoil that case.
        if (c.move != Move::resumePast)
            m.seek(c.at);
        const qint64 generation = m.loadGeneration();
        // Gives null while no sound stream is open, also after a failure has closed it, and the
        // tick below then skips the pull.
        const auto sink = [&] {
            czk::EngineAudioGraph *graph = engine->audioGraph();
            return graph ? dynamic_cast<czk::WavFileAudioOutput *>(graph->output()) : nullptr;
        };
        // The device takes what the ring holds and the engine's watch looks, a tick at a time,
        // until `done`.
        const auto playUntil = [&](const std::function<bool()> &done) {
            return waitUntil(
                [&] {
                    // Half a second of sound is taken each turn. Without these pulls nothing would
                    // empty the buffer and the song could not reach its end or its gap.
                    if (auto *out = sink())
                        out->pull(out->sampleRate() / 2);
                    m_engineClock->advance(czk::FFmpegPlayerEngine::kWatchSeconds);
                    settle();
                    return done();
                },
                std::chrono::seconds(20));
        };
        // Until the song fails or has ended (the next song loads, or it plays again from 0).
        double reached = 0;
        ASSERT_TRUE(playUntil([&] {
            // Only the first song's time counts; after an advance the clock belongs to the next
            // one.
            if (m.currentIndex() == 0)
                reached = std::max(reached, m.clock()->currentTime());
            // Three results end the wait: a failure, another load, or playing near 0 again in a
            // single loop. The last needs the check for a pending seek, so that a position shown
            // before the seek is carried out is not taken for a new start.
            return m.engineState().kind == Kind::failed || m.loadGeneration() != generation
                   || (m.engineState().kind == Kind::playing && m.clock()->currentTime() < 1 && !engine->pendingSeek());
        })) << m.engineState().description().toStdString() << " at " << m.clock()->currentTime();

        // The expected result hangs on the file's name, so a new damaged fixture must begin with
        // "cut_" and a whole one must not.
        const bool cut = QString::fromLatin1(c.file).startsWith(u"cut_");
        if (cut) {
            EXPECT_EQ(m.engineState().kind, Kind::failed);
            // The Simplified text is the key of the translation, so the expected words follow the
            // case's language. The two checks after this one make sure that a real entry was
            // found: if the lookup gave the key back, both sides here would be equal all the same.
            EXPECT_EQ(m.errorMessage(), czk::AppLanguageBundle::localized(QStringLiteral("无法播放：文件已损坏或格式不受支持")));
            if (QLatin1String(c.language) == QLatin1String("en"))
                EXPECT_FALSE(m.errorMessage().value_or(QString()).contains(QRegularExpression(QStringLiteral("\\p{Han}"))));
            else if (QLatin1String(c.language) == QLatin1String("zh-Hant"))
                EXPECT_NE(m.errorMessage(), QStringLiteral("无法播放：文件已损坏或格式不受支持")) << "a Traditional Chinese entry";
            EXPECT_FALSE(engine->audioGraph()) << "the sound stream is closed";
            // Playing into the gap must get past 19.3 s, so the data that is there is heard before
            // the failure. The other cases leave the limit at 0.
            EXPECT_GT(reached, c.playedTo);
            // Whatever the play mode, the failure waits for the user.
            for (int i = 0; i < 4; ++i) {
                m_engineClock->advance(czk::FFmpegPlayerEngine::kWatchSeconds);
                settle();
            }
            EXPECT_EQ(m.currentIndex(), 0);
            EXPECT_EQ(m.loadGeneration(), generation);
            EXPECT_EQ(m.engineState().kind, Kind::failed);

            // 5 s lies well inside the data. Waiting for more than 6 shows that the song really
            // plays on and does not just stand at the target.
            m.seek(5);
            ASSERT_TRUE(playUntil([&] { return m.engineState().kind == Kind::playing && m.clock()->currentTime() > 6; }))
                << m.engineState().description().toStdString() << " at " << m.clock()->currentTime();
            EXPECT_EQ(m.errorMessage(), std::nullopt);
            EXPECT_EQ(m.loadGeneration(), generation) << "without a reload";
        } else if (QLatin1String(c.playMode) == QLatin1String("singleLoop")) {
            // Falling back below 1 s ended the wait here, and the unchanged generation shows that
            // it was a rewind.
            EXPECT_EQ(m.loadGeneration(), generation) << "again from the start, without a reload";
            EXPECT_EQ(m.errorMessage(), std::nullopt);
        } else {
            EXPECT_EQ(m.currentIndex(), 1) << "the next song";
            EXPECT_EQ(m.errorMessage(), std::nullopt);
        }
        m.stop();
    }
}

// The star is shown before the service has answered, so each half checks the flag twice in effect:
// straight after the call and once the answer is in.
TEST_F(AudioPlayerModelTest, StarringShowsAtOnceAndTakesBackAFailure)
{
    auto item = track(QStringLiteral("pcstar"), QStringLiteral("tone_440.mp3"));
    // Replaces the fixture's made-up id with a long numeric one, which the request must carry
    // digit for digit.
    item.id = QStringLiteral("9007199254741012");
    AudioPlayerModel &m = model({item});
    m.toggleStar();
    EXPECT_TRUE(m.isStarred());
    ASSERT_TRUE(waitUntil([&] { return m.toast().has_value(); }));
    EXPECT_EQ(m.toast(), QStringLiteral("已星标"));
    EXPECT_EQ(requestsTo(QStringLiteral("/files/star")).back().formItems().value("file_id"), item.id);

    // Makes the service refuse the next star request, so the change shown at once has to be
    // undone.
    script(QStringLiteral("/files/star"), R"({"state":false,"error":"失败","errno":1})");
    m.toggleStar();
    // Read before the test waits for anything, so the refusal cannot have been handled yet.
    EXPECT_FALSE(m.isStarred());
    ASSERT_TRUE(waitUntil([&] { return m.toast() == QStringLiteral("星标操作失败"); }));
    EXPECT_TRUE(m.isStarred()) << "the flag goes back";
}

// Each case stores one setting and lets a new model read it. Numbers out of range are brought to
// the nearest limit (1.7 gives 1, -0.5 gives 0), while a wrong type, an unknown word or NaN gives
// the default. A list of gains counts as a whole: one bad entry or a missing one gives ten zeros,
// not a partial curve.
TEST_F(AudioPlayerModelTest, StoredSettingsOfTheWrongKindFallBack)
{
    const struct {
        const char *key;
        QVariant stored;
        std::function<void(AudioPlayerModel &)> check;
    } cases[] = {
        {"audioPlayer.playMode", 5, [](AudioPlayerModel &m) { EXPECT_EQ(m.playMode(), czk::AudioPlayMode::listLoop); }},
        {"audioPlayer.playMode", "bogus", [](AudioPlayerModel &m) { EXPECT_EQ(m.playMode(), czk::AudioPlayMode::listLoop); }},
        {"audioPlayer.playMode", "shuffle", [](AudioPlayerModel &m) { EXPECT_EQ(m.playMode(), czk::AudioPlayMode::shuffle); }},
        {"audioPlayer.volume", 1.7, [](AudioPlayerModel &m) { EXPECT_EQ(m.volume(), 1.0f); }},
        {"audioPlayer.volume", -0.5, [](AudioPlayerModel &m) { EXPECT_EQ(m.volume(), 0.0f); }},
        {"audioPlayer.volume", 0.25, [](AudioPlayerModel &m) { EXPECT_EQ(m.volume(), 0.25f); }},
        {"audioPlayer.volume", std::nan(""), [](AudioPlayerModel &m) { EXPECT_EQ(m.volume(), 1.0f); }},
        {"audioPlayer.volume", "loud", [](AudioPlayerModel &m) { EXPECT_EQ(m.volume(), 1.0f); }},
        {"audioPlayer.rememberPosition", false, [](AudioPlayerModel &m) { EXPECT_FALSE(m.rememberPosition()); }},
        {"audioPlayer.eqPreset", 3, [](AudioPlayerModel &m) { EXPECT_EQ(m.sound()->eqPresetName(), QStringLiteral("无")); }},
        {"audioPlayer.eqGains", QVariantList{1, 2, 3}, [](AudioPlayerModel &m) { EXPECT_EQ(m.sound()->eqGains(), std::vector<float>(10, 0)); }},
        {"audioPlayer.eqGains", QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, "x"},
         [](AudioPlayerModel &m) { EXPECT_EQ(m.sound()->eqGains(), std::vector<float>(10, 0)); }},
        {"audioPlayer.eqGains", QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 1.5},
         [](AudioPlayerModel &m) { EXPECT_EQ(m.sound()->eqGains(), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1.5})); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.toString().toStdString());
        // Empties the store, so that the setting of the case before does not reach this model.
        for (const QString &key : m_defaults->storedKeys())
            m_defaults->remove(key);
        m_defaults->set(QString::fromLatin1(c.key), c.stored);
        c.check(model({}));
    }
    for (const QString &key : m_defaults->storedKeys())
        m_defaults->remove(key);
    // Built on an empty store, this model shows the defaults themselves.
    AudioPlayerModel &fresh = model({});
    EXPECT_TRUE(fresh.rememberPosition()) << "missing: on";
    EXPECT_EQ(fresh.sound()->speedIndex(), 2);
    EXPECT_EQ(fresh.playMode(), czk::AudioPlayMode::listLoop);
    EXPECT_FALSE(fresh.skipSilence() || fresh.skipIntroSilence() || fresh.sound()->eqEnabled());
}

// Works on a model without items, so every effect is read from the model, its sound settings and
// the store, not from an engine.
TEST_F(AudioPlayerModelTest, SpeedVolumeMuteAndEqualiser)
{
    AudioPlayerModel &m = model({});
    m.setSpeedIndex(9);
    m.setSpeedIndex(-1);
    EXPECT_EQ(m.sound()->speedIndex(), 2);
    EXPECT_EQ(m.toast(), std::nullopt) << "out-of-range indexes are ignored";
    m.setSpeedIndex(1);
    EXPECT_EQ(m.sound()->speedText(), QStringLiteral("0.75"));
    EXPECT_EQ(m.toast(), QStringLiteral("播放速度：0.75x"));
    m.setSpeedIndex(6);
    EXPECT_EQ(m.sound()->speedText(), QStringLiteral("2.0"));

    m.toggleMute();
    EXPECT_TRUE(m.muted());
    EXPECT_EQ(m.toast(), QStringLiteral("已静音"));
    m.setVolume(0);
    EXPECT_TRUE(m.muted()) << "moved to 0: stays muted";
    m.setVolume(0.4f);
    EXPECT_FALSE(m.muted()) << "a volume above 0 ends muting";
    // The volume is a float and is stored as a double. 0.4f widened is not the double 0.4, so the
    // expected value takes the same conversion.
    EXPECT_DOUBLE_EQ(m_defaults->doubleValue(QStringLiteral("audioPlayer.volume")), double(0.4f));

    QSignalSpy writes(m_defaults.get(), &platform::UserDefaults::valueChanged);
    m.setEqualizerGain(3, 15);
    EXPECT_EQ(m.sound()->eqGains()[3], 12) << "clamped to 12 dB";
    EXPECT_EQ(m.sound()->eqPresetName(), QStringLiteral("自定义"));
    EXPECT_EQ(m_defaults->array(QStringLiteral("audioPlayer.eqGains"))->at(3).toDouble(), 12);
    // Taken as the starting point for the next check, because one change of gain may write more
    // than one setting.
    const qsizetype afterFirst = writes.size();
    m.setEqualizerGain(3, 12);
    EXPECT_EQ(writes.size(), afterFirst) << "the same gain writes nothing";
    m.setEqualizerGain(10, 3);
    m.selectEqualizerPreset(QStringLiteral("摇滚"));
    EXPECT_EQ(m.sound()->eqGains(), (std::vector<float>{5, 3, -1, -2, 1, 2, 3, 4, 4, 4}));
    EXPECT_EQ(m_defaults->string(QStringLiteral("audioPlayer.eqPreset")), QStringLiteral("摇滚"));
    // Picking the custom preset only changes the name; band 0 still has the 5 of the preset chosen
    // before.
    m.selectEqualizerPreset(QStringLiteral("自定义"));
    EXPECT_EQ(m.sound()->eqGains()[0], 5) << "custom keeps the gains";
    m.toggleEqualizer();
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("audioPlayer.eqEnabled")));
    EXPECT_EQ(m.toast(), QStringLiteral("已开启均衡器"));
    // A toast on show reads a language chosen meanwhile.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(m.toast(), QStringLiteral("Equaliser on"));
    // The language outlives this test, so it is set back for those that follow.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
}

} // namespace
} // namespace quorvel::test
