#include "CoreZarnKit/playback/FFPlaybackSession.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/StreamCacheMaintenance.h"
#include "platform/async/Clock.h"

#include "PlaybackFixtures.h"
#include "tests/support/StandInService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using czk::FFPlaybackSession;
using playbacktest::mediaPath;
using playbacktest::spin;
using playbacktest::waitUntil;

namespace {

// A session over two layers and a timebase, recording every event.
struct Harness {
    std::shared_ptr<czk::FFTimebase> timebase = std::make_shared<czk::FFTimebase>(platform::SystemClock::shared());
    std::shared_ptr<czk::FFDisplayLayer> layer = std::make_shared<czk::FFDisplayLayer>(true);
    std::shared_ptr<czk::FFDisplayLayer> subtitles = std::make_shared<czk::FFDisplayLayer>(false);
    std::shared_ptr<FFPlaybackSession> session;

    struct Opened {
        double duration = 0;
        bool hasVideo = false;
        qint64 rate = 0;
        QStringList titles;
    };
    std::optional<Opened> opened;
    int firstFrames = 0;
    std::vector<double> eofs;
    QStringList errors;
    std::vector<czk::EngineFailure> failures; // beside each of the errors
    std::vector<qint64> seeked;
    std::vector<std::pair<qint64, QString>> seekFailures;
    std::vector<std::pair<qint64, qint64>> reconfigured;
    std::vector<std::tuple<double, double, QString>> textCues;
    int unmappedHDR = 0;

    Harness()
    {
        layer->setControlTimebase(timebase);
        subtitles->setControlTimebase(timebase);
        session = FFPlaybackSession::create(layer, timebase, subtitles);
        session->onOpened = [this](double d, bool v, qint64 r, const QStringList &t) { opened = Opened{d, v, r, t}; };
        session->onFirstFrame = [this] { ++firstFrames; };
        session->onEOF = [this](double pts, bool) { eofs.push_back(pts); };
        session->onError = [this](const czk::EngineFailure &f, const QString &m) {
            failures.push_back(f);
            errors.append(m);
        };
        session->onSeeked = [this](qint64 id) { seeked.push_back(id); };
        session->onSeekFailed = [this](qint64 id, const czk::EngineFailure &, const QString &m) { seekFailures.emplace_back(id, m); };
        session->onAudioReconfigured = [this](qint64 r, qint64 c) { reconfigured.emplace_back(r, c); };
        session->onSubtitleTextCue = [this](double s, double e, const QString &t) { textCues.emplace_back(s, e, t); };
        session->onUnmappedHDRFrame = [this] { ++unmappedHDR; };
    }
    ~Harness()
    {
        session->close();
        std::weak_ptr<FFPlaybackSession> weak = session;
        session.reset();
        // Close keeps the session until it has run; then it goes.
        waitUntil([&] { return weak.expired(); });
    }
    bool open(const QString &name, double startAt = 0)
    {
        session->open(mediaPath(name), std::nullopt, std::nullopt, std::nullopt, startAt);
        return waitUntil([&] { return opened.has_value() || !errors.isEmpty(); });
    }
    // Plays the picture layer by moving the timebase over what has been enqueued.
    void showUpTo(double t) { timebase->setTime(t); }
};

std::vector<float> drainRing(czk::FFAudioRing &ring, qint64 frames)
{
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    const qint64 n = ring.readStereo(left.data(), right.data(), frames);
    left.resize(size_t(n));
    return left;
}

} // namespace

TEST(FFPlaybackSession, OpensPlaysAndReportsItsMedium)
{
    Harness h;
    ASSERT_TRUE(h.open(QStringLiteral("h264_aac.mp4")));
    ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(u';').toStdString();
    EXPECT_NEAR(h.opened->duration, 4.0, 0.1);
    EXPECT_TRUE(h.opened->hasVideo);
    EXPECT_EQ(h.opened->rate, 48000);
    EXPECT_EQ(h.opened->titles, QStringList{QStringLiteral("立体声：其他")});
    EXPECT_EQ(h.session->chapters().size(), 2u);
    EXPECT_EQ(h.session->chapters()[0].title, QStringLiteral("Opening"));
    EXPECT_NEAR(h.session->videoFPS(), 25, 0.01);
    ASSERT_TRUE(waitUntil([&] { return h.firstFrames == 1; }));
    const auto shown = h.layer->currentSample();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->picture.width(), 160);
    EXPECT_EQ(h.session->videoPixelSize(), std::make_pair(160, 90));

    // Audio goes into a ring of 16 s; the clock is anchored at the first block.
    const auto ring = h.session->audioRing();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->capacityFrames(), 48000 * 16);
    EXPECT_EQ(ring->channels(), 2);
    ASSERT_TRUE(waitUntil([&] { return ring->availableFrames() > 48000 * 3; }));
    ASSERT_TRUE(h.session->audioClock());
    EXPECT_NEAR(*h.session->audioClock(), 0, 0.05);
    drainRing(*ring, 24000);
    EXPECT_NEAR(*h.session->audioClock(), 0.5, 0.05);
    EXPECT_EQ(h.session->videoQueueLimit(), 24);
    EXPECT_DOUBLE_EQ(h.session->bufferLevel(0), std::min(h.session->videoQueueCount() / 24.0, 1.0));

    // Playing to the end: every picture reaches the layer, then the end with its time.
    h.timebase->setRate(8);
    ASSERT_TRUE(waitUntil([&] { return !h.eofs.empty(); }));
    EXPECT_NEAR(h.eofs[0], 3.96, 0.01);
    ASSERT_TRUE(waitUntil([&] { return h.session->audioReachedEOF(); }));
    EXPECT_FALSE(h.session->isAudioDrained());
    drainRing(*ring, 48000 * 16);
    EXPECT_TRUE(h.session->isAudioDrained());
    EXPECT_EQ(h.firstFrames, 1);

    // A seek back clears the end: the pictures flow again and the seek is reported.
    h.timebase->setRate(0);
    h.session->seek(1.0);
    ASSERT_TRUE(waitUntil([&] { return h.seeked.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return ring->availableFrames() > 0; }));
    EXPECT_EQ(h.timebase->time(), 1.0);
    ASSERT_TRUE(waitUntil([&] {
        const auto s = h.layer->currentSample();
        return s && std::abs(czk::FFTimebase::seconds(s->pts) - 1.0) < 0.05;
    }));
    EXPECT_EQ(h.firstFrames, 1); // once per session
}

TEST(FFPlaybackSession, TheVideoQueueHoldsLargePicturesToItsByteBound)
{
    // NV12 bytes of a picture: 24 small ones, a byte bound for large ones, never fewer than 4.
    const struct {
        qint64 bytes;
        int limit;
    } cases[] = {{160 * 90 * 3 / 2, 24}, {1280 * 720 * 3 / 2, 18}, {1920 * 1080 * 3 / 2, 8},
                 {1920 * 1080 * 3, 4} /* 10-bit */, {3840 * 2160 * 3 / 2, 4}, {0, 24}};
    for (const auto &c : cases)
        EXPECT_EQ(czk::FFVideoPump::queueLimitFor(c.bytes), c.limit) << c.bytes;
}

TEST(FFPlaybackSession, VideoOnlyAndAudioOnlyMedia)
{
    {
        Harness h;
        ASSERT_TRUE(h.open(QStringLiteral("video_only.mp4")));
        EXPECT_EQ(h.opened->rate, 0);
        EXPECT_FALSE(h.session->audioRing());
        ASSERT_TRUE(waitUntil([&] { return h.firstFrames == 1; }));
        EXPECT_FALSE(h.session->audioClock());
        EXPECT_DOUBLE_EQ(h.session->bufferLevel(5), h.session->videoQueueCount() / 24.0);
    }
    {
        Harness h;
        ASSERT_TRUE(h.open(QStringLiteral("audio_mono.m4a")));
        EXPECT_FALSE(h.opened->hasVideo);
        // At once after the opening.
        ASSERT_TRUE(waitUntil([&] { return h.firstFrames == 1; }));
        const auto ring = h.session->audioRing();
        ASSERT_TRUE(ring);
        ASSERT_TRUE(waitUntil([&] { return h.session->audioReachedEOF(); }));
        // The buffer level is the audio part alone; with the audio ended, only the video part.
        EXPECT_DOUBLE_EQ(h.session->bufferLevel(1), 1.0);
        h.session->seek(0.2);
        ASSERT_TRUE(waitUntil([&] { return h.seeked.size() == 1; }));
        ASSERT_TRUE(waitUntil([&] { return ring->availableFrames() > 0; }));
        EXPECT_NEAR(*h.session->audioClock(), 0.2, 0.03);
    }
}

TEST(FFPlaybackSession, AGapInTheAudioIsFilledWithSilence)
{
    Harness h;
    ASSERT_TRUE(h.open(QStringLiteral("tone_gap.mkv")));
    const auto ring = h.session->audioRing();
    ASSERT_TRUE(ring);
    ASSERT_TRUE(waitUntil([&] { return h.session->audioReachedEOF(); }));
    EXPECT_EQ(h.errors, QStringList());
    // 2 s of tone with 0.2 s of silence after the first second.
    ASSERT_NEAR(double(ring->availableFrames()), 2.2 * 48000, 2000);
    const auto samples = drainRing(*ring, ring->availableFrames());
    auto loudness = [&](double from, double to) {
        double sum = 0;
        for (auto i = size_t(from * 48000); i < size_t(to * 48000); ++i)
            sum += samples[i] * samples[i];
        return std::sqrt(sum / ((to - from) * 48000));
    };
    EXPECT_GT(loudness(0.1, 0.9), 0.05);
    EXPECT_GT(loudness(1.4, 2.1), 0.05);
    // The silence: 0.2 s, where the core's blocks show the jump (its resampling buffer hands
    // the new times out some blocks after the jump itself).
    size_t longest = 0, run = 0, runEnd = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        run = samples[i] == 0.0f ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            runEnd = i + 1;
        }
    }
    EXPECT_NEAR(double(longest), 0.2 * 48000, 200);
    EXPECT_GE(double(runEnd - longest), 1.0 * 48000);
    EXPECT_LE(double(runEnd - longest), 1.6 * 48000);
    // The clock counts the silence as played time.
    EXPECT_NEAR(*h.session->audioClock(), 2.2, 0.05);
}

TEST(FFPlaybackSession, OnlyTheLatestSeekIsReportedAndTryAgainIsRetried)
{
    Harness h;
    ASSERT_TRUE(h.open(QStringLiteral("long.mp4")));
    ASSERT_TRUE(waitUntil([&] { return h.firstFrames == 1; }));
    h.session->seek(5);
    h.session->seek(12);
    ASSERT_TRUE(waitUntil([&] { return !h.seeked.empty(); }));
    spin(200);
    ASSERT_EQ(h.seeked.size(), 1u);
    EXPECT_TRUE(h.session->seekRequests().isLatest(h.seeked[0]));
    EXPECT_EQ(h.timebase->time(), 12);

    // Three try-again answers: retried after 0.25 s and 0.5 s, then reported without the
    // retry suffix.
    std::vector<qint64> calls;
    QElapsedTimer clock;
    clock.start();
    h.session->setSeekFunctionForTesting([&](FFSession *, double) {
        calls.push_back(clock.elapsed());
        return ffcore_is_eagain(-11) ? -11 : -35;
    });
    h.session->seek(3);
    ASSERT_TRUE(waitUntil([&] { return !h.seekFailures.empty(); }));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_GE(calls[1] - calls[0], 240);
    EXPECT_GE(calls[2] - calls[1], 490);
    EXPECT_TRUE(h.seekFailures[0].second.startsWith(QStringLiteral("seek(3.0) rc=-11 err=")))
        << h.seekFailures[0].second.toStdString();
    EXPECT_FALSE(h.seekFailures[0].second.contains(QStringLiteral("retry")));

    // A later seek overtakes a retrying one: only the later is reported.
    int failing = 1;
    h.session->setSeekFunctionForTesting([&](FFSession *s, double t) { return failing-- > 0 ? -11 : ffcore_seek(s, t); });
    h.seekFailures.clear();
    h.seeked.clear();
    h.session->seek(4);
    h.session->seek(6);
    ASSERT_TRUE(waitUntil([&] { return !h.seeked.empty(); }));
    spin(400);
    EXPECT_TRUE(h.seekFailures.empty());
    EXPECT_EQ(h.seeked.size(), 1u);
    EXPECT_EQ(h.timebase->time(), 6);
}

TEST(FFPlaybackSession, ASeekAskedWhileThePumpFillsItsQueueDoesNotWaitForTheFill)
{
    Harness h;
    ASSERT_TRUE(h.open(QStringLiteral("long.mp4")));
    ASSERT_TRUE(waitUntil([&] { return h.firstFrames == 1; }));
    // The second seek is asked from the pump itself, as the first picture after the first seek
    // reaches the empty layer: the pump would go on decoding its whole queue before the seek ran.
    std::atomic<bool> armed{false};
    h.layer->setChangeHandler([&] {
        if (h.layer->queuedCount() > 0 && armed.exchange(false))
            h.session->seek(6);
    });
    std::vector<int> queuedAtSeek;
    h.session->setSeekFunctionForTesting([&](FFSession *s, double t) {
        queuedAtSeek.push_back(h.session->videoQueueCount());
        const int r = ffcore_seek(s, t);
        armed = t == 3;
        return r;
    });
    h.session->seek(3);
    ASSERT_TRUE(waitUntil([&] { return !h.seeked.empty(); }));
    h.layer->setChangeHandler(nullptr);
    ASSERT_EQ(queuedAtSeek.size(), 2u);
    EXPECT_EQ(queuedAtSeek[1], 0);
    EXPECT_EQ(h.timebase->time(), 6);
}

TEST(FFPlaybackSession, AudioTrackSwitchReplacesTheRing)
{
    Harness h;
    ASSERT_TRUE(h.open(QStringLiteral("two_audio.mkv")));
    EXPECT_EQ(h.opened->titles, (QStringList{QStringLiteral("单声道：英语"), QStringLiteral("立体声：日文")}));
    EXPECT_EQ(h.session->audioSampleRate(), 44100);
    const auto first = h.session->audioRing();
    ASSERT_TRUE(waitUntil([&] { return first->availableFrames() > 0; }));
    h.timebase->setTime(0.5);
    h.session->selectAudioTrack(1);
    ASSERT_TRUE(waitUntil([&] { return !h.reconfigured.empty(); }));
    EXPECT_EQ(h.reconfigured[0], std::make_pair(qint64(32000), qint64(2)));
    const auto second = h.session->audioRing();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->channels(), 2);
    EXPECT_EQ(second->capacityFrames(), 32000 * 16);
    // The clock is set to the switch's time at once.
    EXPECT_NEAR(*h.session->audioClock(), 0.5, 0.001);
    ASSERT_TRUE(waitUntil([&] { return second->availableFrames() > 8000; }));

    // A failing switch is retried once and changes nothing.
    h.reconfigured.clear();
    h.session->selectAudioTrack(7);
    spin(1000);
    EXPECT_TRUE(h.reconfigured.empty());
    EXPECT_EQ(h.session->audioRing(), second);
}

TEST(FFPlaybackSession, EmbeddedSubtitlesGoToTheLayerOrAsText)
{
    Harness h;
    ASSERT_TRUE(h.open(QStringLiteral("subs.mkv")));
    const auto tracks = h.session->subtitleTracks();
    ASSERT_EQ(tracks.size(), 4u);
    EXPECT_FALSE(tracks[0].isBitmap);
    EXPECT_TRUE(tracks[2].isBitmap);

    // SRT: text cues for the owner.
    h.session->selectSubtitleTrack(1, true);
    ASSERT_TRUE(waitUntil([&] { return h.textCues.size() >= 2; }));
    EXPECT_DOUBLE_EQ(std::get<0>(h.textCues[0]), 0.5);
    EXPECT_DOUBLE_EQ(std::get<1>(h.textCues[0]), 1.5);
    EXPECT_EQ(std::get<2>(h.textCues[0]), QStringLiteral("Line one\nLine two"));

    // PGS: pictures on the subtitle layer, shown when due.
    h.session->selectSubtitleTrack(2, true);
    ASSERT_TRUE(waitUntil([&] { return h.subtitles->queuedCount() > 0 || h.subtitles->currentSample(); }));
    h.showUpTo(3.9);
    const auto cue = h.subtitles->currentSample();
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->picture->format, FF_PIXFMT_BGRA);
}

TEST(FFPlaybackSession, HdrPicturesCarryTheirToneMap)
{
    Harness h;
    ASSERT_TRUE(h.open(QStringLiteral("hdr10_patches.mkv")));
    ASSERT_TRUE(waitUntil([&] { return h.firstFrames == 1; }));
    const auto sample = h.layer->currentSample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->picture->format, FF_PIXFMT_P010);
    EXPECT_EQ(sample->picture->transfer, FF_TRANSFER_SMPTE_ST_2084_PQ);
    ASSERT_TRUE(sample->toneMap);
    EXPECT_EQ(h.unmappedHDR, 0);
}

namespace {

// Give-up bounds only, far beyond any loaded machine: a read time-out that a test's open
// never reaches, and how long a test waits for what must follow at once.
constexpr std::chrono::minutes kReadTimeoutNeverReached{10};
constexpr int kGiveUpMs = 60'000;

} // namespace

TEST(FFPlaybackSession, CloseDuringAnOpenRaisesNothing)
{
    // A server that accepts and never answers; the open's read time-out is never reached, so
    // only the close can end the open.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Harness h;
    h.session->readTimeout = kReadTimeoutNeverReached;
    h.session->open(QStringLiteral("http://127.0.0.1:%1/abcdefghijklmnop/v.mp4").arg(server.serverPort()), std::nullopt,
                    std::nullopt, std::nullopt, 0);
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }, kGiveUpMs)) << "the open never connected";
    h.session->close();
    std::weak_ptr<FFPlaybackSession> weak = h.session;
    h.session.reset();
    ASSERT_TRUE(waitUntil([&] { return weak.expired(); }, kGiveUpMs)) << "the close did not end the open";
    spin(100);
    EXPECT_FALSE(h.opened);
    EXPECT_TRUE(h.errors.isEmpty());
    h.session = FFPlaybackSession::create(h.layer, h.timebase, h.subtitles);
}

TEST(FFPlaybackSession, AServerThatStopsSendingFailsTheReadWithinTheTimeOut)
{
    // Accepts and never answers: every read waits on it. A playlist address, so the one
    // connection of the plain reader is the one that waits (the multi-connection reader has
    // time-outs of its own).
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/abcdefghijklmnop/master.m3u8").arg(server.serverPort());
    // A session that never reaches its read time-out, opened first on the same server: the
    // short time-out must end the other's open while this one still waits.
    Harness patient;
    patient.session->readTimeout = kReadTimeoutNeverReached;
    patient.session->open(address, std::nullopt, std::nullopt, std::nullopt, 0);
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }, kGiveUpMs));
    Harness h;
    h.session->readTimeout = std::chrono::milliseconds(500);
    h.session->open(address, std::nullopt, std::nullopt, std::nullopt, 0);
    // The read times out, the reconnects (at most 2 s apart) time out as well, and the open fails.
    ASSERT_TRUE(waitUntil([&] { return !h.errors.isEmpty(); }, kGiveUpMs)) << "the read still waits";
    EXPECT_FALSE(h.opened);
    EXPECT_TRUE(patient.errors.isEmpty()) << "the open ended on something other than its read time-out";
    EXPECT_FALSE(patient.opened);
}

TEST(FFPlaybackSession, AFailedOpenReportsTheCoreError)
{
    Harness h;
    h.session->open(mediaPath(QStringLiteral("missing.mp4")), std::nullopt, std::nullopt, std::nullopt, 0);
    ASSERT_TRUE(waitUntil([&] { return !h.errors.isEmpty(); }));
    EXPECT_FALSE(h.errors[0].isEmpty());
    EXPECT_FALSE(h.opened);
}

TEST(FFPlaybackSession, AStreamPlaysThroughTheStreamCache)
{
    QTemporaryDir caches;
    czk::StreamCacheMaintenance::configure({caches.path(), {}, [] { return std::optional<qint64>(qint64(500) << 30); }, {}});
    auto &service = quorvel::test::StandInService::shared();
    service.reset();
    const QString key = QStringLiteral("abcdefghijklmnop0123");
    const QString cacheFile = czk::StreamCacheMaintenance::cacheFolder() + u'/' + key + QStringLiteral(".cache");
    {
        Harness h;
        h.session->open(service.httpUrl(QStringLiteral("/%1/media/h264_aac.mp4").arg(key)).toString(), std::nullopt,
                        std::nullopt, std::nullopt, 0);
        ASSERT_TRUE(waitUntil([&] { return h.firstFrames == 1 || !h.errors.isEmpty(); }));
        ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(u';').toStdString();
        EXPECT_EQ(h.session->cacheMapPath(), cacheFile + QStringLiteral(".map"));
        EXPECT_EQ(czk::StreamCacheMaintenance::inUsePaths().count(cacheFile), 1u);
        EXPECT_TRUE(QFile::exists(cacheFile));
        EXPECT_GT(h.session->netBytesTotal(), 0);
    }
    // Closed: the file is no longer in use, and stays for the next play.
    czk::StreamCacheMaintenance::waitForQueuedRuns();
    EXPECT_TRUE(czk::StreamCacheMaintenance::inUsePaths().empty());
    EXPECT_TRUE(QFile::exists(cacheFile));
    czk::StreamCacheMaintenance::configure({});
}
