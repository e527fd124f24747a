#pragma once

#include "CoreZarnKit/playback/AudioOutput.h"
#include "CoreZarnKit/playback/FFPlaybackSession.h"
#include "CoreZarnKit/playback/PlayerEngine.h"
#include "CoreZarnKit/video/SubtitleCue.h"
#include "platform/async/CancelToken.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

namespace platform {
class Clock;
}

namespace czk {

class EngineAudioGraph;
class FFTimebase;

// The playback samples the watch timer compares while buffering.
struct BufferStallSample {
    double now = 0;
    double bufferedVideoPts = 0;
    qint64 audioAvailable = -1;
    bool operator==(const BufferStallSample &) const = default;
};

// Plays one media at a time for one player: one playback session per opened media, the
// picture and subtitle layers with the timebase that drives them, and the audio graph (tempo,
// equaliser, volume, output device). Turns the session's events into one EngineState. A 0.5 s
// watch timer keeps the picture on the audio clock, restarts a stopped audio graph, seeks when
// the audio clock freezes for 6 s or buffering shows no movement for 20 s, decides the end
// and enters and leaves buffering.
//
// Everything runs on the main thread. Time (the timebase's host clock and the watch timer)
// comes from the environment's clock, the sound goes to its audio output.
class FFmpegPlayerEngine final : public PlayerEngine {
public:
    static constexpr double kWatchSeconds = 0.5;
    static constexpr double kDefaultFrameStep = 0.04;
    static constexpr float kMinRate = 0.5f;
    static constexpr float kMaxRate = 4.0f;
    static constexpr double kMaxAudioDelay = 5;

    struct Environment {
        std::shared_ptr<platform::Clock> clock;  // default: the system clock
        AudioOutputFactory audioOutput;          // default: PulseAudio
    };

    explicit FFmpegPlayerEngine(Environment environment = {});
    ~FFmpegPlayerEngine() override;
    FFmpegPlayerEngine(const FFmpegPlayerEngine &) = delete;
    FFmpegPlayerEngine &operator=(const FFmpegPlayerEngine &) = delete;

    // What the players are given to make their engines: this engine on `environment`.
    static PlayerEngineFactory factory(Environment environment = {});

    // PlayerEngine. onRequestFreshURL is handed to each new session (see FFPlaybackSession).
    float rate() const override { return m_rate; }
    void setRate(float rate) override { m_rate = rate; }
    double audioDelay() const override { return m_audioDelay; }
    void setAudioDelay(double seconds) override;
    float volume() const override { return m_volume; }
    void setVolume(float volume) override;
    void open(const QString &url, const std::map<QString, QString> &headers, double startAt) override;
    void play() override;
    void pause() override;
    void seek(double to) override;
    void stop() override;
    void setEqualizer(bool enabled, float preamp, const std::vector<float> &gains) override;
    void setDiscISO(bool discISO) override;
    const EngineState &state() const override { return m_state; }
    void stepFrame(bool forward) override;
    void applyRate() override;
    void setVideoFilters(std::optional<FFVideoFilters> filters) override;
    void selectSubtitleTrack(int index, bool userInitiated) override;
    void setPreferSACD(bool prefer) override;
    const std::vector<float> &eqGains() const override { return m_eqGains; }
    void applyEqualizer() override;
    const std::vector<FFChapter> &chapters() const override { return m_chapters; }
    const QStringList &audioTrackTitles() const override { return m_audioTrackTitles; }
    const std::shared_ptr<FFDisplayLayer> &displayLayer() const override { return m_displayLayer; }
    const std::shared_ptr<FFDisplayLayer> &subtitleLayer() const override { return m_subtitleLayer; }
    std::vector<FFSubtitleTrack> subtitleTracks() const override;
    void selectAudioTrack(int index) override;
    std::pair<int, int> videoPixelSize() const override;
    void updateCookie(const QString &cookie) override;
    std::optional<QString> cacheMapPath() const override;
    double demuxReadPosition() const override;
    qint64 netBytesTotal() const override;
    double bufferFill() const override;

    bool discISO() const { return m_discISO; }
    bool preferSACD() const { return m_preferSACD; }
    bool eqEnabled() const { return m_eqEnabled; }
    float eqPreamp() const { return m_eqPreamp; }

    bool firstFrameReady() const { return m_firstFrameReady; }
    bool playRequested() const { return m_playRequested; }
    bool hasAudio() const { return m_hasAudio; }
    bool hasVideo() const { return m_hasVideo; }
    bool reachedEOF() const { return m_reachedEOF; }
    bool pendingSeek() const { return m_pendingSeek; }
    // Buffering periods of the last 60 s, this one included.
    qint64 recentBufferingCount() const { return qint64(m_recentBufferingAt.size()); }
    const std::vector<SubtitleCue> &embeddedTextCues() const { return m_embeddedTextCues; }
    const std::shared_ptr<FFPlaybackSession> &session() const { return m_session; }
    EngineAudioGraph *audioGraph() const { return m_audioGraph.get(); }

    // The clock of the video view's layers.
    const std::shared_ptr<FFTimebase> &timebase() const { return m_timebase; }

    // Seconds of audio that buffering waits for when `periods` buffering periods (this one and
    // those that began within the last 60 s) are counted: 2.5, 5, 7.5, 10, then 12.
    static double bufferingAudioTarget(qint64 periods);

    // The failure's message when playback reaches the end of data that stops well before the
    // medium's duration (a cut or damaged file, EngineFailure::Kind::cutShort): a diagnostic for
    // the log; the players show their own words for the kind.
    static QString cutShortMessage() { return QStringLiteral("media data ends before its duration"); }

private:
    void setState(const EngineState &state);
    void startStep();
    // The time of the sound the audio graph has taken from the session's ring; none without a
    // graph, since then nothing takes it.
    std::optional<double> sessionAudioClock() const;
    void installHandlers(const std::shared_ptr<FFPlaybackSession> &session);
    // Runs fn on the main thread later, unless the engine is gone by then.
    void later(std::function<void()> fn);

    void mediaOpened(double duration, bool hasVideo, qint64 sampleRate, const QStringList &titles);
    void firstFrame();
    void seekCompleted(qint64 requestID);
    void seekFailed(qint64 requestID, const EngineFailure &failure, const QString &message);
    // Playback cannot go on: the clock stops and the sound stream is let go.
    void fail(const EngineFailure &failure, const QString &message);
    void failCutShort() { fail({EngineFailure::Kind::cutShort}, cutShortMessage()); }
    void audioReconfigured(qint64 sampleRate, qint64 channels);
    void textCue(double start, double end, const QString &text);

    // The audio graph.
    void configureAudioGraph(qint64 sampleRate, qint64 channels, const std::shared_ptr<FFAudioRing> &ring);
    bool buildAudioGraph(qint64 sampleRate, qint64 channels, const std::shared_ptr<FFAudioRing> &ring, bool downmix);
    void tearDownAudioGraph();
    void audioConfigurationChanged();
    bool startAudioGraph(QString *error);
    void pauseAudioGraph();

    // The watch timer (FFmpegPlayerEngineWatch.cpp).
    void startWatchTimer();
    void stopWatchTimer();
    void watchTick();
    // Without a graph: drops the decoded audio the clock at `t` has passed.
    void dropPassedAudio(double t);
    void bufferingCheck(double t);
    void enterBuffering();
    // A pending seek the watch timer finds still waiting (watchTick).
    void watchSeekWait();

    const std::shared_ptr<platform::Clock> m_clock;
    const AudioOutputFactory m_audioOutputFactory;
    // Handlers and hops hold this weakly; it goes with the engine.
    const std::shared_ptr<int> m_life = std::make_shared<int>(0);
    std::unique_ptr<QObject> m_context;

    bool m_discISO = false;
    bool m_preferSACD = false;
    std::vector<FFChapter> m_chapters;
    std::shared_ptr<FFDisplayLayer> m_displayLayer;
    std::shared_ptr<FFDisplayLayer> m_subtitleLayer;
    std::shared_ptr<FFTimebase> m_timebase;
    std::shared_ptr<FFPlaybackSession> m_session;
    platform::CancelToken m_watchToken;
    bool m_watchRunning = false;
    std::unique_ptr<EngineAudioGraph> m_audioGraph;
    qint64 m_bufferDiagCount = 0;
    std::vector<QDateTime> m_recentBufferingAt;
    std::optional<BufferStallSample> m_lastBufferStallSample;
    qint64 m_bufferStallTicks = 0;
    bool m_hasAudio = false;
    bool m_hasVideo = true;
    bool m_eqEnabled = false;
    float m_eqPreamp = 0;
    std::vector<float> m_eqGains = std::vector<float>(10, 0.0f);
    EngineState m_state;
    bool m_playRequested = false;
    bool m_firstFrameReady = false;
    bool m_reachedEOF = false;
    double m_eofPts = 0;
    // The end reported with m_reachedEOF is that of data cut short: reaching it is a failure.
    bool m_eofCutShort = false;
    qint64 m_driftTicks = 0;
    double m_lastAudioClockSample = std::numeric_limits<double>::quiet_NaN();
    qint64 m_audioClockFrozenTicks = 0;
    bool m_lastEngineRunning = false;
    // Audio alone: the ring was found run dry on the last tick while playing (cleared by pause and seek).
    bool m_drainedLastTick = false;
    bool m_pendingSeek = false;
    // Watch ticks the pending seek has been waited on, and whether the buffering state shows
    // that wait (not a playback that ran dry): the seek's data did not come.
    qint64 m_seekWaitTicks = 0;
    bool m_bufferingForSeek = false;
    // A seek was asked while the medium's damaged data had failed playback: once it completes
    // (its picture or sound has come from data that can be read), playback goes on as it stood
    // before the failure, playing or paused.
    bool m_resumeAfterSeek = false;
    float m_rate = 1;
    double m_audioDelay = 0;
    float m_volume = 1;
    QStringList m_audioTrackTitles;
    std::vector<SubtitleCue> m_embeddedTextCues;
};

} // namespace czk
