#include "CoreZarnKit/playback/EngineAudioGraph.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "platform/async/Clock.h"

#include "PlaybackFixtures.h"
#include "WavReader.h"
#include "tests/support/StandInService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace czk;
using playbacktest::mediaPath;
using playbacktest::spin;
using playbacktest::waitUntil;
using Kind = EngineState::Kind;

namespace {

// An engine on virtual time whose sound goes to WAV files that are pulled only when the test
// says: the timebase, the watch timer and the audio clock move exactly as far as the test
// moves them.
struct EngineHarness {
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    QTemporaryDir dir;
    int refuseChannelsAbove = 8;
    int outputs = 0;
    std::unique_ptr<FFmpegPlayerEngine> engine;
    std::vector<EngineState> states;
    std::vector<double> times;
    std::vector<double> durations;
    std::vector<std::pair<bool, qint64>> opened;
    std::vector<std::vector<SubtitleCue>> cueLists;

    EngineHarness()
    {
        FFmpegPlayerEngine::Environment environment;
        environment.clock = clock;
        environment.audioOutput = [this](qint64 rate, int channels, AudioOutput::Render render) {
            auto out = std::make_unique<WavFileAudioOutput>(dir.filePath(QStringLiteral("out%1.wav").arg(++outputs)), rate,
                                                            channels, std::move(render), WavFileAudioOutput::Pace::manual);
            out->setRefusesToStart(channels > refuseChannelsAbove);
            return out;
        };
        engine = std::make_unique<FFmpegPlayerEngine>(environment);
        engine->onStateChanged = [this](const EngineState &s) { states.push_back(s); };
        engine->onTimeChanged = [this](double t) { times.push_back(t); };
        engine->onDurationChanged = [this](double d) { durations.push_back(d); };
        engine->onMediaOpened = [this](bool v, qint64 r) { opened.emplace_back(v, r); };
        engine->onEmbeddedTextCues = [this](const std::vector<SubtitleCue> &c) { cueLists.push_back(c); };
    }
    WavFileAudioOutput *sink() const
    {
        return engine->audioGraph() ? dynamic_cast<WavFileAudioOutput *>(engine->audioGraph()->output()) : nullptr;
    }
    void open(const QString &name, double startAt = 0)
    {
        engine->open(mediaPath(name), {}, startAt);
    }
    bool waitFor(Kind kind, int ms = 5000)
    {
        return waitUntil([&] { return engine->state().kind == kind; }, ms);
    }
    // Lets `seconds` of audio be heard, then one watch tick. Virtual time runs far faster than
    // the session's real 40 ms pump, so the session first gets the real time to catch up.
    void tick(double audioSeconds = FFmpegPlayerEngine::kWatchSeconds, bool settle = true)
    {
        if (settle)
            spin(60);
        if (auto *out = sink(); out && audioSeconds > 0)
            out->pull(qint64(audioSeconds * double(out->sampleRate())));
        clock->advance(FFmpegPlayerEngine::kWatchSeconds);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

    }
    // Ticks until `reached` holds: what the reader does meanwhile (a cut file's refreshes) takes
    // real time, more on a busy machine, so the count only guards against a hang.
    bool tickUntil(const std::function<bool()> &reached)
    {
        for (int i = 0; i < 2000 && !reached(); ++i)
            tick();
        return reached();
    }
    // Waits until the session has filled its ring with at least this much audio.
    bool audioBuffered(double seconds)
    {
        return waitUntil([&] {
            const auto ring = engine->session() ? engine->session()->audioRing() : nullptr;
            return ring && ring->availableFrames() >= qint64(seconds * double(engine->session()->audioSampleRate()));
        });
    }
};

// The interleaved float audio of a medium, as the playback core decodes it.
std::vector<float> decodedAudio(const QString &name, qint64 frames, int *channels)
{
    std::vector<float> all;
    FFSession *s = ffcore_create();
    FFOpenOptions options{};
    options.threaded = 1;
    const QByteArray path = mediaPath(name).toUtf8();
    if (ffcore_open(s, path.constData(), &options) == 0) {
        *channels = ffcore_audio_channels(s);
        std::vector<float> block(size_t(4096 * *channels));
        while (qint64(all.size()) < frames * *channels) {
            double t = 0;
            int status = -1;
            const int n = ffcore_read_audio(s, block.data(), 4096, &t, &status);
            if (n > 0)
                all.insert(all.end(), block.begin(), block.begin() + n * *channels);
            else if (status == 2 || status == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else
                break;
        }
    }
    ffcore_destroy(s);
    return all;
}

} // namespace

TEST(FFmpegPlayerEngine, StatesFromOpenToStop)
{
    EngineHarness h;
    h.open(QStringLiteral("h264_aac.mp4"));
    EXPECT_EQ(h.engine->state().kind, Kind::loading);
    // No play request: the first frame ends in paused.
    ASSERT_TRUE(h.waitFor(Kind::paused));
    EXPECT_TRUE(h.engine->firstFrameReady());
    ASSERT_EQ(h.opened.size(), 1u);
    EXPECT_EQ(h.opened[0], std::make_pair(true, qint64(48000)));
    ASSERT_EQ(h.durations.size(), 1u);
    EXPECT_EQ(h.engine->chapters().size(), 2u);
    ASSERT_TRUE(h.sink());
    EXPECT_FALSE(h.sink()->isRunning()); // built while paused: paused at once
    EXPECT_EQ(h.sink()->channels(), 2);

    h.engine->play();
    EXPECT_EQ(h.engine->state().kind, Kind::playing);
    EXPECT_TRUE(h.sink()->isRunning());
    EXPECT_EQ(h.engine->timebase()->rate(), 1.0);
    h.engine->pause();
    EXPECT_EQ(h.engine->state().kind, Kind::paused);
    EXPECT_EQ(h.engine->timebase()->rate(), 0.0);
    h.engine->pause(); // not playing: unchanged, nothing reported
    h.engine->stop();
    EXPECT_EQ(h.engine->state().kind, Kind::idle);
    EXPECT_FALSE(h.engine->audioGraph());
    EXPECT_FALSE(h.engine->displayLayer()->currentSample());
    const auto reported = h.states.size();
    h.engine->stop(); // from idle: no callback
    EXPECT_EQ(h.states.size(), reported);
    EXPECT_EQ(h.states, (std::vector<EngineState>{EngineState::loading(), EngineState::paused(), EngineState::playing(),
                                                  EngineState::paused(), EngineState::idle()}));

    // A play request before the first frame: playing as it arrives.
    h.engine->play();
    h.open(QStringLiteral("h264_aac.mp4"));
    ASSERT_TRUE(h.waitFor(Kind::playing));

    // A failing media, then a good one at once: the first one's failure changes nothing.
    h.open(QStringLiteral("missing.mp4"));
    h.open(QStringLiteral("video_only.mp4"));
    ASSERT_TRUE(h.waitFor(Kind::playing));
    spin(100);
    EXPECT_EQ(h.engine->state().kind, Kind::playing);
    EXPECT_FALSE(h.engine->hasAudio());
    EXPECT_FALSE(h.engine->audioGraph());

    h.open(QStringLiteral("missing.mp4"));
    ASSERT_TRUE(h.waitFor(Kind::failed));
    EXPECT_FALSE(h.engine->state().message.isEmpty());
}

TEST(FFmpegPlayerEngine, TheSoundIsTheDecodedSourceAfterTheFirstFade)
{
    EngineHarness h;
    h.engine->play();
    h.open(QStringLiteral("h264_aac.mp4"));
    ASSERT_TRUE(h.waitFor(Kind::playing));
    ASSERT_TRUE(h.audioBuffered(2));
    auto *out = h.sink();
    ASSERT_TRUE(out);
    out->pull(48000);
    out->pull(24000);
    out->finish();
    const auto wav = playbacktest::readWav(h.dir.filePath(QStringLiteral("out%1.wav").arg(h.outputs)));
    int channels = 0;
    const auto source = decodedAudio(QStringLiteral("h264_aac.mp4"), 72000, &channels);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(wav.frames(), 72000);
    ASSERT_GE(source.size(), size_t(72000 * 2));
    for (size_t i = 192 * 2; i < size_t(72000 * 2); ++i)
        ASSERT_EQ(wav.samples[i], source[i]) << "sample " << i;
}

TEST(FFmpegPlayerEngine, TheWatchTimerKeepsThePictureOnTheAudioClock)
{
    EngineHarness h;
    h.engine->play();
    h.open(QStringLiteral("long.mp4"));
    ASSERT_TRUE(h.waitFor(Kind::playing));
    ASSERT_TRUE(h.audioBuffered(4));
    for (int i = 0; i < 3; ++i)
        h.tick();
    const auto clock = h.engine->session()->audioClock();
    ASSERT_TRUE(clock);
    EXPECT_NEAR(*clock, 1.5, 0.01);
    EXPECT_NEAR(h.engine->timebase()->time(), 1.5, 0.01);
    ASSERT_FALSE(h.times.empty());
    EXPECT_NEAR(h.times.back(), 1.5, 0.01);

    // One tick over 0.15 s, then a good one: left alone.
    h.engine->timebase()->setTime(h.engine->timebase()->time() + 0.3);
    h.tick();
    EXPECT_NEAR(h.engine->timebase()->time(), 2.3, 0.01);
    h.engine->timebase()->setTime(2.0);
    h.tick();
    EXPECT_NEAR(h.engine->timebase()->time(), 2.5, 0.01);
    // Two ticks over 0.15 s: re-anchored to the audio clock at the second.
    h.engine->timebase()->setTime(2.8);
    h.tick();
    EXPECT_NEAR(h.engine->timebase()->time(), 3.3, 0.01);
    h.tick();
    EXPECT_NEAR(h.engine->timebase()->time(), *h.engine->session()->audioClock(), 0.01);
    EXPECT_NEAR(*h.engine->session()->audioClock(), 3.5, 0.01);

    // An audio delay moves the picture with it at once; the same value again changes nothing.
    h.engine->setAudioDelay(7);
    EXPECT_EQ(h.engine->audioDelay(), 5);
    EXPECT_NEAR(h.engine->timebase()->time(), 8.5, 0.01);
    h.engine->setAudioDelay(0);

    // Rates are kept within 0.5 ... 4; while paused the timebase stands.
    h.engine->setRate(6);
    h.engine->applyRate();
    EXPECT_EQ(h.engine->rate(), 4.0f);
    EXPECT_EQ(h.engine->timebase()->rate(), 4.0);
    h.engine->pause();
    h.engine->setRate(0.2f);
    h.engine->applyRate();
    EXPECT_EQ(h.engine->rate(), 0.5f);
    EXPECT_EQ(h.engine->timebase()->rate(), 0.0);
    EXPECT_EQ(h.engine->audioGraph()->timePitch().rate(), 0.5f);
}

TEST(FFmpegPlayerEngine, AFrozenAudioClockIsHealedBySeeking)
{
    // The 3 s HLS video has all its audio decoded into the ring at once: the end of its audio
    // stream has been reached, yet its sound is still to be played.
    for (const char *name : {"long.mp4", "hls/master.m3u8"}) {
        SCOPED_TRACE(name);
        EngineHarness h;
        h.engine->play();
        h.open(QString::fromUtf8(name));
        ASSERT_TRUE(h.waitFor(Kind::playing));
        ASSERT_TRUE(h.audioBuffered(2.5));
        h.tick();
        // The device stops pulling while the graph believes it runs: the clock stands still.
        for (int i = 0; i < 12; ++i) {
            EXPECT_FALSE(h.engine->pendingSeek()) << i;
            h.tick(0);
        }
        EXPECT_TRUE(h.engine->pendingSeek());
        ASSERT_TRUE(waitUntil([&] { return !h.engine->pendingSeek(); }));
        EXPECT_EQ(h.engine->state().kind, Kind::playing);
    }
}

TEST(FFmpegPlayerEngine, WithoutASoundDeviceThePictureKeepsItsOwnClockToTheEnd)
{
    // No output can be opened (no sound server): the media plays silently, its position
    // moving with the picture rather than waiting on sound that never comes.
    auto &service = quorvel::test::StandInService::shared();
    service.reset();
    const QString cases[] = {service.httpUrl(QStringLiteral("/__media/hls/master.m3u8")).toString(),
                             mediaPath(QStringLiteral("hls/v0.m3u8")), mediaPath(QStringLiteral("h264_aac.mp4"))};
    for (const QString &url : cases) {
        SCOPED_TRACE(url.toStdString());
        EngineHarness h;
        h.refuseChannelsAbove = 0;
        h.engine->play();
        h.engine->open(url, {}, 0);
        ASSERT_TRUE(h.waitFor(Kind::playing));
        EXPECT_TRUE(h.engine->hasAudio());
        EXPECT_FALSE(h.engine->audioGraph());
        // Each tick moves the clock half a second. Decoding is let keep ahead of it first: on a
        // loaded machine it falls behind in the 60 ms a tick spins, and the picture clock then
        // waits for the picture, as it should.
        const auto decodedAhead = [&] {
            const std::shared_ptr<FFPlaybackSession> &session = h.engine->session();
            const double duration = h.durations.empty() ? 0 : h.durations.back();
            const double wanted = std::min(h.engine->timebase()->time() + FFmpegPlayerEngine::kWatchSeconds, duration - 0.1);
            return !session || session->bufferedVideoPts() >= wanted;
        };
        std::vector<double> seen;
        for (int i = 0; i < 14 && h.engine->state().kind != Kind::ended; ++i) {
            EXPECT_TRUE(waitUntil(decodedAhead)) << "the pictures are decoded half a second ahead, tick " << i;
            h.tick(0);
            seen.push_back(h.engine->timebase()->time());
        }
        ASSERT_GE(seen.size(), 3u);
        EXPECT_GT(seen[2], 1.0);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(h.engine->state().kind, Kind::ended);
    }
}

TEST(FFmpegPlayerEngine, WithoutASoundDeviceAudioAloneEndsWhenItsTimeHasPassed)
{
    // Nothing reads the decoded sound: the clock must still reach the end and stop there
    // rather than run on past the duration with the ring full.
    for (const QString &name : {QStringLiteral("tone_660.m4a"), QStringLiteral("tone_440.mp3")}) {
        SCOPED_TRACE(name.toStdString());
        EngineHarness h;
        h.refuseChannelsAbove = 0;
        h.engine->play();
        h.open(name);
        ASSERT_TRUE(h.waitFor(Kind::playing));
        ASSERT_FALSE(h.engine->audioGraph());
        ASSERT_FALSE(h.durations.empty());
        const double duration = h.durations.back();
        for (int i = 0; i < 20 && h.engine->state().kind != Kind::ended; ++i)
            h.tick(0);
        EXPECT_EQ(h.engine->state().kind, Kind::ended);
        ASSERT_FALSE(h.times.empty());
        EXPECT_GT(h.times.back(), duration - 1.0);
        EXPECT_LE(*std::max_element(h.times.begin(), h.times.end()), duration + FFmpegPlayerEngine::kWatchSeconds + 0.05);
    }
}

// A device that holds sound ahead (music's long buffer) takes it from the ring before it is
// heard: the time shown is what is heard, not what the device took, and a seek's time is not
// gone back past by what the device held before it dropped that.
TEST(FFmpegPlayerEngine, TheTimeIsWhatIsHeardNotWhatTheDeviceTook)
{
    EngineHarness h;
    h.engine->play();
    h.open(QStringLiteral("tone_880_30s.opus"));
    ASSERT_TRUE(h.waitFor(Kind::playing));
    ASSERT_TRUE(h.audioBuffered(1.0));
    auto *out = h.sink();
    const double held = 0.2;
    out->setLatency(held);
    // The device fills its buffer at once, then takes as much as it plays.
    out->pull(qint64(held * double(out->sampleRate())));
    for (int i = 0; i < 5; ++i)
        h.tick(FFmpegPlayerEngine::kWatchSeconds);
    const double heard = double(out->framesWritten()) / double(out->sampleRate()) - held;
    ASSERT_FALSE(h.times.empty());
    EXPECT_NEAR(h.times.back(), heard, 0.06) << "taken " << heard + held;
    EXPECT_NEAR(h.engine->timebase()->time(), heard, 0.06);

    // A seek: what the device reports holding until it tells its timing anew is not taken off
    // before the target.
    h.engine->seek(1.0);
    ASSERT_TRUE(waitUntil([&] { return !h.engine->pendingSeek(); }));
    EXPECT_EQ(h.engine->state().kind, Kind::playing);
    // Nothing heard yet: the clock is brought back to the target, not before it.
    h.times.clear();
    h.tick(0);
    h.tick(0);
    ASSERT_FALSE(h.times.empty());
    // (The sound after a seek starts with the frame that holds the target: 20 ms here.)
    EXPECT_GE(*std::min_element(h.times.begin(), h.times.end()), 1.0 - 0.021);
}

TEST(FFmpegPlayerEngine, EndsAtTheLastFrameOrWhenTheAudioDrained)
{
    {
        EngineHarness h;
        h.engine->play();
        h.open(QStringLiteral("h264_aac.mp4"));
        ASSERT_TRUE(h.waitFor(Kind::playing));
        ASSERT_TRUE(h.audioBuffered(3.9));
        EXPECT_FALSE(h.sink()->longBuffer()) << "the sound keeps with the picture";
        // Playing on: the end comes at the first tick after the end of the stream was reported
        // with the timebase at the last frame's time (3.96 s) less 0.05 s or later. The report
        // comes from the session's thread at any moment, so what counts is whether it had come
        // before the tick (it may come between the tick and the look after it).
        double endedAt = -1;
        for (int i = 0; i < 12 && endedAt < 0; ++i) {
            spin(60);
            const bool reportedBefore = h.engine->reachedEOF();
            h.tick(FFmpegPlayerEngine::kWatchSeconds, false);
            const double t = h.engine->timebase()->time();
            if (h.engine->state().kind == Kind::ended)
                endedAt = t;
            else
                EXPECT_FALSE(reportedBefore && t >= 3.91) << t;
        }
        EXPECT_TRUE(h.engine->reachedEOF());
        EXPECT_GE(endedAt, 3.91);
        EXPECT_LE(endedAt, 4.5);
        EXPECT_EQ(h.engine->timebase()->rate(), 0.0);
        EXPECT_FALSE(h.sink()->isRunning());
        // play() while ended only records the wish; a seek to 0 then plays.
        h.engine->play();
        EXPECT_EQ(h.engine->state().kind, Kind::ended);
        h.engine->seek(0);
        EXPECT_EQ(h.engine->state().kind, Kind::playing);
        ASSERT_TRUE(waitUntil([&] { return !h.engine->pendingSeek(); }));
        EXPECT_EQ(h.engine->timebase()->rate(), 1.0);
    }
    {
        EngineHarness h;
        h.engine->play();
        h.open(QStringLiteral("audio_mono.m4a"));
        ASSERT_TRUE(h.waitFor(Kind::playing));
        // Sound alone may be held long ahead by the device; when the ring has run dry, the end
        // waits one tick more for the last of it to be heard.
        EXPECT_TRUE(h.sink()->longBuffer());
        ASSERT_TRUE(waitUntil([&] { return h.engine->session()->audioReachedEOF(); }));
        h.tick(0.3);
        EXPECT_EQ(h.engine->state().kind, Kind::playing);
        h.tick(0.5);
        ASSERT_TRUE(h.engine->session()->isAudioDrained());
        EXPECT_EQ(h.engine->state().kind, Kind::playing) << "the device still plays the last of it";
        h.tick(0.5);
        EXPECT_EQ(h.engine->state().kind, Kind::ended);
    }
}

// Where the data stops short of what the file promises (a cut copy: 60 s announced, about 20 s
// of data), the end reached by playing into the gap, by seeking or opening past the data, is a
// failure with the sound stream let go, after the reader's three refreshes, for a video and for
// a song alike; the same moves past the end of a whole file end it, as its last picture or the
// last of its sound does.
TEST(FFmpegPlayerEngine, TheEndOfACutFilesDataIsAFailureWhereverItIsReached)
{
    enum class Move { playInto, seekPast, openPast };
    struct Case {
        const char *file;
        Move move;
        double at;
        Kind outcome;
        double playedTo = 0; // playing into the gap: the time reached before it (picture or sound)
    } cases[] = {
        {"cut_third.mkv", Move::playInto, 14, Kind::failed, 15.5}, {"cut_third.mp4", Move::playInto, 14, Kind::failed, 15.5},
        {"cut_third.mkv", Move::seekPast, 30, Kind::failed},       {"cut_third.mp4", Move::seekPast, 48, Kind::failed},
        {"cut_third.mkv", Move::openPast, 48, Kind::failed},       {"cut_third.mp4", Move::openPast, 30, Kind::failed},
        {"h264_aac.mp4", Move::seekPast, 10, Kind::ended},         {"h264_aac.mp4", Move::openPast, 10, Kind::ended},
        // Songs: the MP3's data ends at 19.8 s, the FLAC's at 15.1 s, the M4A's at 18.3 s.
        {"cut_song.mp3", Move::playInto, 16, Kind::failed, 19.3},  {"cut_song.flac", Move::playInto, 12, Kind::failed, 14.6},
        {"cut_song.m4a", Move::playInto, 15, Kind::failed, 17.8},  {"cut_song.mp3", Move::seekPast, 30, Kind::failed},
        {"cut_song.flac", Move::seekPast, 48, Kind::failed},       {"cut_song.m4a", Move::seekPast, 30, Kind::failed},
        {"cut_song.mp3", Move::openPast, 48, Kind::failed},        {"cut_song.flac", Move::openPast, 30, Kind::failed},
        {"cut_song.m4a", Move::openPast, 48, Kind::failed},        {"tone_440.mp3", Move::seekPast, 10, Kind::ended},
        {"tone_550.flac", Move::openPast, 10, Kind::ended},        {"tone_660.m4a", Move::seekPast, 10, Kind::ended},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " move " + std::to_string(int(c.move)) + " at " + std::to_string(c.at));
        EngineHarness h;
        const QString path = mediaPath(QString::fromLatin1(c.file));
        auto refreshes = std::make_shared<std::atomic<int>>(0);
        h.engine->onRequestFreshURL = [path, refreshes](const QString &) -> std::optional<QString> {
            ++*refreshes;
            return path;
        };
        h.engine->play();
        h.engine->open(path, {}, c.move == Move::openPast ? c.at : 0);
        if (c.move != Move::openPast) {
            ASSERT_TRUE(h.waitFor(Kind::playing));
            h.engine->seek(c.at);
        }
        // Until the play ends one way or the other.
        h.tickUntil([&] { return h.engine->state().kind == Kind::failed || h.engine->state().kind == Kind::ended; });
        ASSERT_EQ(h.engine->state().kind, c.outcome)
            << h.engine->state().description().toStdString() << " after " << refreshes->load() << " refreshes";
        EXPECT_EQ(h.engine->timebase()->rate(), 0.0);
        if (c.outcome == Kind::failed) {
            EXPECT_EQ(h.engine->state().message, FFmpegPlayerEngine::cutShortMessage());
            EXPECT_EQ(h.engine->state().failure.kind, EngineFailure::Kind::cutShort);
            EXPECT_FALSE(h.engine->audioGraph()) << "the sound stream is closed";
            EXPECT_EQ(refreshes->load(), 3);
        } else {
            EXPECT_EQ(refreshes->load(), 0) << "the end of a whole file asks for no address";
        }
        if (c.move == Move::playInto) {
            if (h.engine->hasVideo()) {
                const auto shown = h.engine->displayLayer()->currentSample();
                ASSERT_TRUE(shown);
                EXPECT_GT(FFTimebase::seconds(shown->pts), c.playedTo) << "played up to the last picture of the data";
            } else {
                ASSERT_FALSE(h.times.empty());
                EXPECT_GT(*std::max_element(h.times.begin(), h.times.end()), c.playedTo)
                    << "played up to the last of the data's sound";
            }
        }
        const std::size_t reports = h.states.size();
        for (int i = 0; i < 4; ++i)
            h.tick();
        EXPECT_EQ(h.states.size(), reports) << "and stays there";
    }
}

// After a cut file's data has failed playback, a seek back into the data clears the failure and
// goes on as before the failure: playing (the sound stream built again) or, when a pause was
// asked meanwhile, paused; a seek into the gap again fails again. A failure of the network is no
// such failure: a seek leaves it standing.
TEST(FFmpegPlayerEngine, ASeekBackIntoACutFilesDataEndsItsFailure)
{
    struct Case {
        const char *file;
        double gap;
        bool pauseFirst;
    } cases[] = {
        {"cut_third.mkv", 30, false},
        {"cut_third.mp4", 48, true},
        {"cut_song.mp3", 30, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.pauseFirst ? " paused" : ""));
        EngineHarness h;
        const QString path = mediaPath(QString::fromLatin1(c.file));
        h.engine->onRequestFreshURL = [path](const QString &) -> std::optional<QString> { return path; };
        h.engine->play();
        h.engine->open(path, {}, 0);
        ASSERT_TRUE(h.waitFor(Kind::playing));
        h.engine->seek(c.gap);
        ASSERT_TRUE(h.tickUntil([&] { return h.engine->state().kind == Kind::failed; })) << h.engine->state().description().toStdString();
        ASSERT_EQ(h.engine->state().failure.kind, EngineFailure::Kind::cutShort);
        ASSERT_FALSE(h.engine->audioGraph());

        if (c.pauseFirst)
            h.engine->pause();
        EXPECT_EQ(h.engine->state().kind, Kind::failed) << "a pause alone changes nothing";
        h.engine->seek(5);
        EXPECT_EQ(h.engine->state().kind, Kind::failed) << "until the seek has reached the data";
        const Kind resumed = c.pauseFirst ? Kind::paused : Kind::playing;
        ASSERT_TRUE(h.tickUntil([&] { return h.engine->state().kind == resumed; })) << h.engine->state().description().toStdString();
        if (c.pauseFirst) {
            EXPECT_EQ(h.engine->timebase()->rate(), 0.0);
            h.engine->play();
            EXPECT_EQ(h.engine->state().kind, Kind::playing);
        }
        EXPECT_EQ(h.engine->timebase()->rate(), 1.0);
        ASSERT_TRUE(h.sink()) << "the sound stream is open again";
        EXPECT_TRUE(h.sink()->isRunning());
        ASSERT_TRUE(h.tickUntil([&] { return !h.times.empty() && h.times.back() > 6; })) << "and playback moves on";
        EXPECT_EQ(h.engine->state().kind, Kind::playing);

        h.engine->seek(c.gap);
        ASSERT_TRUE(h.tickUntil([&] { return h.engine->state().kind == Kind::failed; })) << h.engine->state().description().toStdString();
        EXPECT_EQ(h.engine->state().failure.kind, EngineFailure::Kind::cutShort);
    }

    // A stream whose server went away fails for good: nothing a seek reads can mend it.
    EngineHarness h;
    h.engine->play();
    h.open(QStringLiteral("long.mp4"));
    ASSERT_TRUE(h.waitFor(Kind::playing));
    h.engine->session()->onError(EngineFailure{EngineFailure::Kind::other}, QStringLiteral("v read(reader): Connection reset"));
    ASSERT_EQ(h.engine->state().kind, Kind::failed);
    h.engine->seek(1);
    for (int i = 0; i < 20; ++i)
        h.tick();
    EXPECT_EQ(h.engine->state().kind, Kind::failed);
}

TEST(FFmpegPlayerEngine, BuffersWhileThePictureIsBehindAndResumes)
{
    EngineHarness h;
    h.engine->play();
    h.open(QStringLiteral("long.mp4"));
    ASSERT_TRUE(h.waitFor(Kind::playing));
    ASSERT_TRUE(h.audioBuffered(4));
    // The timebase jumps far past what has been decoded.
    h.engine->timebase()->setTime(10);
    h.tick(0);
    EXPECT_EQ(h.engine->state().kind, Kind::buffering);
    EXPECT_EQ(h.engine->timebase()->rate(), 0.0);
    EXPECT_FALSE(h.sink()->isRunning());
    // While the user has paused, buffering never resumes by itself.
    h.engine->pause();
    EXPECT_EQ(h.engine->state().kind, Kind::buffering);
    for (int i = 0; i < 45; ++i)
        h.tick(0, false);
    EXPECT_EQ(h.engine->state().kind, Kind::buffering);
    EXPECT_FALSE(h.engine->pendingSeek());
    h.engine->play();
    EXPECT_EQ(h.engine->state().kind, Kind::playing);
}

TEST(FFmpegPlayerEngine, MultichannelFallsBackToStereoAndSurvivesDeviceChanges)
{
    EngineHarness h;
    h.refuseChannelsAbove = 2;
    h.engine->play();
    h.open(QStringLiteral("audio_51.m4a"));
    ASSERT_TRUE(h.waitFor(Kind::playing));
    ASSERT_TRUE(h.sink());
    EXPECT_EQ(h.sink()->channels(), 2);
    EXPECT_EQ(h.outputs, 2); // the 6-channel try, then the downmix
    EXPECT_TRUE(h.sink()->isRunning());

    // The device goes away: the configuration change starts the graph again.
    // The restart is posted to the main thread: wait for it, not for a fixed time (a busy
    // machine took longer than the 20 ms once waited here).
    h.sink()->simulateDeviceLoss();
    EXPECT_FALSE(h.sink()->isRunning());
    EXPECT_TRUE(waitUntil([&] { return h.sink()->isRunning(); }));
    // A stop the change handler missed is repaired by the watch timer.
    h.sink()->pause();
    h.tick(0);
    EXPECT_TRUE(h.sink()->isRunning());

    // Six channels where the device takes them.
    EngineHarness wide;
    wide.engine->play();
    wide.open(QStringLiteral("audio_51.m4a"));
    ASSERT_TRUE(wide.waitFor(Kind::playing));
    EXPECT_EQ(wide.sink()->channels(), 6);
}

TEST(FFmpegPlayerEngine, EqualiserSettingsReachTheGraph)
{
    EngineHarness h;
    h.open(QStringLiteral("h264_aac.mp4"));
    ASSERT_TRUE(h.waitFor(Kind::paused));
    h.engine->setEqualizer(true, -3, {6, 5, 4});
    AudioEqualizer &eq = h.engine->audioGraph()->equalizer();
    EXPECT_FALSE(eq.bypass());
    EXPECT_EQ(eq.globalGain(), -3);
    EXPECT_EQ(eq.bandGain(2), 4);
    EXPECT_EQ(eq.bandGain(3), 0);
    h.engine->setEqualizer(false, -3, {6, 5, 4});
    EXPECT_TRUE(eq.bypass());
    EXPECT_EQ(eq.globalGain(), 0);
    EXPECT_EQ(eq.bandGain(0), 0);
}

TEST(FFmpegPlayerEngine, EmbeddedTextCuesAreCollectedInOrder)
{
    EngineHarness h;
    h.open(QStringLiteral("subs.mkv"));
    ASSERT_TRUE(h.waitFor(Kind::paused));
    h.engine->selectSubtitleTrack(1, true);
    ASSERT_FALSE(h.cueLists.empty());
    EXPECT_TRUE(h.cueLists[0].empty());
    ASSERT_TRUE(waitUntil([&] { return h.engine->embeddedTextCues().size() >= 2; }));
    const auto &cues = h.engine->embeddedTextCues();
    EXPECT_EQ(cues[0], (SubtitleCue{0.5, 1.5, QStringLiteral("Line one\nLine two")}));
    EXPECT_EQ(cues[1].start, 2.0);
    // Without a session the list is still emptied.
    h.engine->stop();
    h.engine->selectSubtitleTrack(-1, true);
    EXPECT_TRUE(h.engine->embeddedTextCues().empty());
}

TEST(FFmpegPlayerEngine, BufferingTargetsGrowWithRecentPeriods)
{
    const std::vector<std::pair<qint64, double>> cases = {{0, 2.5}, {1, 2.5}, {2, 5}, {3, 7.5}, {4, 10}, {5, 12}, {9, 12}};
    for (const auto &[periods, seconds] : cases)
        EXPECT_DOUBLE_EQ(FFmpegPlayerEngine::bufferingAudioTarget(periods), seconds) << periods;
}

// Plays a film of the stand-in whose network brings the first 30000 bytes and then holds the
// connection; the next request is answered whole.
namespace {
void playUntilTheNetworkHolds(EngineHarness &h)
{
    auto &service = quorvel::test::StandInService::shared();
    service.reset();
    h.engine->play();
    h.engine->open(service.httpUrl(QStringLiteral("/__media/long.mp4?stall_at=30000")).toString(), {}, 0);
}
} // namespace

TEST(FFmpegPlayerEngine, AStalledStreamIsSoughtAfterTwentySecondsOfNoMovement)
{
    // A network that brings the first 30000 bytes, then nothing more; the next request is
    // answered whole. The reader reaches the stall at once and waits there on the network: the
    // open still ends, its tracks read before the reader ran (read behind it, they waited the
    // whole read timeout).
    EngineHarness h;
    playUntilTheNetworkHolds(h);
    ASSERT_TRUE(h.waitFor(Kind::playing));
    for (int i = 0; i < 40 && h.engine->state().kind != Kind::buffering; ++i)
        h.tick();
    ASSERT_EQ(h.engine->state().kind, Kind::buffering);
    // Nothing moves: after 40 ticks (20 s) the engine seeks to where it stands.
    const double t = h.engine->timebase()->time();
    for (int i = 0; i < 39; ++i)
        h.tick(0, false);
    EXPECT_FALSE(h.engine->pendingSeek());
    h.tick(0, false);
    EXPECT_TRUE(h.engine->pendingSeek());
    EXPECT_EQ(h.times.back(), t);
    // The seek lands where the connection stalled, so it waits on it; stopping still ends the
    // session at once (the core's blocked read is aborted).
    std::weak_ptr<FFPlaybackSession> session = h.engine->session();
    h.engine->stop();
    EXPECT_EQ(h.engine->state().kind, Kind::idle);
    EXPECT_TRUE(waitUntil([&] { return session.expired(); }, 3000));
}


TEST(FFmpegPlayerEngine, ASeekWaitingForItsDataIsToldAsBuffering)
{
    // A network that brings the opening and then holds the connection: a seek past what came
    // waits on it for as long as it holds, on a picture that stands still.
    {
        EngineHarness h;
        playUntilTheNetworkHolds(h);
        ASSERT_TRUE(h.waitFor(Kind::playing));
        h.engine->seek(16);
        h.tick(0, false);
        EXPECT_EQ(h.engine->state().kind, Kind::playing) << "a seek whose data may come at once";
        h.tick(0, false);
        ASSERT_EQ(h.engine->state().kind, Kind::buffering);
        EXPECT_TRUE(h.engine->pendingSeek());
        EXPECT_EQ(h.engine->timebase()->rate(), 0.0);
        EXPECT_EQ(h.engine->recentBufferingCount(), 0) << "no playback ran dry";
        h.engine->stop();
    }

    // The seek's data comes (a seek held on the playback queue until the test lets it go): it
    // lands and plays on, or stands paused when the user paused meanwhile.
    EngineHarness h;
    h.engine->play();
    h.open(QStringLiteral("long.mp4"));
    ASSERT_TRUE(h.waitFor(Kind::playing));
    std::atomic<bool> held{true};
    h.engine->session()->setSeekFunctionForTesting([&held](FFSession *core, double to) {
        while (held.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ffcore_seek(core, to);
    });
    for (const bool pausedMeanwhile : {false, true}) {
        SCOPED_TRACE(pausedMeanwhile ? "paused meanwhile" : "playing");
        held = true;
        h.engine->seek(pausedMeanwhile ? 3 : 12);
        h.tick(0, false);
        h.tick(0, false);
        ASSERT_EQ(h.engine->state().kind, Kind::buffering);
        if (pausedMeanwhile)
            h.engine->pause();
        held = false;
        ASSERT_TRUE(waitUntil([&] { return !h.engine->pendingSeek(); }));
        EXPECT_EQ(h.engine->state().kind, pausedMeanwhile ? Kind::paused : Kind::playing);
        EXPECT_EQ(h.engine->timebase()->rate(), pausedMeanwhile ? 0.0 : 1.0);
    }
}
