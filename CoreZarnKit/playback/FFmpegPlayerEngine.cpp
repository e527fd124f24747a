#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/playback/EngineAudioGraph.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/PulseAudioOutput.h"
#include "CoreZarnKit/video/SubtitleParser.h"
#include "platform/async/Clock.h"
#include "platform/async/ThreadContext.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <limits>

namespace czk {

namespace {

// The value of the first header whose name equals `name` without regard to case.
std::optional<QString> header(const std::map<QString, QString> &headers, const QString &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

} // namespace

FFmpegPlayerEngine::FFmpegPlayerEngine(Environment environment)
    : m_clock(environment.clock ? environment.clock : platform::SystemClock::shared()),
      m_audioOutputFactory(environment.audioOutput ? environment.audioOutput : PulseAudioOutput::factory()),
      m_context(std::make_unique<QObject>()), m_displayLayer(std::make_shared<FFDisplayLayer>(true)),
      m_subtitleLayer(std::make_shared<FFDisplayLayer>(false)), m_timebase(std::make_shared<FFTimebase>(m_clock))
{
    m_timebase->setRate(0);
    m_displayLayer->setControlTimebase(m_timebase);
    m_subtitleLayer->setControlTimebase(m_timebase);
}

FFmpegPlayerEngine::~FFmpegPlayerEngine()
{
    stopWatchTimer();
    if (m_session)
        m_session->close();
    tearDownAudioGraph();
}

PlayerEngineFactory FFmpegPlayerEngine::factory(Environment environment)
{
    std::shared_ptr<platform::Clock> clock = environment.clock;
    return {[environment = std::move(environment)]() -> std::unique_ptr<PlayerEngine> {
                return std::make_unique<FFmpegPlayerEngine>(environment);
            },
            std::move(clock)};
}

void FFmpegPlayerEngine::later(std::function<void()> fn)
{
    platform::postTo(m_context.get(), std::move(fn));
}

void FFmpegPlayerEngine::setState(const EngineState &state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (onStateChanged)
        onStateChanged(m_state);
}

std::optional<double> FFmpegPlayerEngine::sessionAudioClock() const
{
    // Without a graph (no device could be opened) the media plays silently on the picture's
    // own clock.
    if (!m_session || !m_audioGraph)
        return std::nullopt;
    // The time of what is heard: the device plays what it holds at the engine's rate.
    const double held = m_audioGraph->latency() * std::max(double(m_rate), 0.0);
    const auto clock = m_session->audioClock(held);
    return clock && std::isfinite(*clock) ? clock : std::nullopt;
}

void FFmpegPlayerEngine::setDiscISO(bool discISO)
{
    m_discISO = discISO;
    if (m_session)
        m_session->discISO = discISO;
}

void FFmpegPlayerEngine::setPreferSACD(bool prefer)
{
    m_preferSACD = prefer;
    if (m_session)
        m_session->preferSACD = prefer;
}

void FFmpegPlayerEngine::setAudioDelay(double seconds)
{
    const double clamped = std::isnan(seconds) ? 0 : std::clamp(seconds, -kMaxAudioDelay, kMaxAudioDelay);
    if (clamped == m_audioDelay)
        return;
    m_audioDelay = clamped;
    m_driftTicks = 0;
    if (m_state.kind == EngineState::Kind::playing && m_hasAudio) {
        if (const auto clock = sessionAudioClock())
            m_timebase->setTime(*clock + m_audioDelay);
    }
}

void FFmpegPlayerEngine::setVolume(float volume)
{
    m_volume = volume;
    if (m_audioGraph)
        m_audioGraph->setVolume(std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
}

void FFmpegPlayerEngine::setEqualizer(bool enabled, float preamp, const std::vector<float> &gains)
{
    m_eqEnabled = enabled;
    m_eqPreamp = preamp;
    m_eqGains = gains;
    applyEqualizer();
}

// ---- Opening and the session's events ------------------------------------------------

void FFmpegPlayerEngine::open(const QString &url, const std::map<QString, QString> &headers, double startAt)
{
    if (m_session) {
        m_session->close();
        m_session.reset();
    }
    tearDownAudioGraph();
    m_displayLayer->flushAndRemoveImage();
    m_firstFrameReady = m_reachedEOF = m_eofCutShort = m_pendingSeek = m_drainedLastTick = m_resumeAfterSeek = false;
    m_bufferingForSeek = false;
    setState(EngineState::loading());
    m_timebase->setRate(0);
    m_timebase->setTime(startAt);

    auto session = FFPlaybackSession::create(m_displayLayer, m_timebase, m_subtitleLayer);
    session->onRequestFreshURL = onRequestFreshURL;
    installHandlers(session);
    m_embeddedTextCues.clear();
    session->discISO = m_discISO;
    session->preferSACD = m_preferSACD;
    m_session = session;
    session->open(url, header(headers, QStringLiteral("User-Agent")), header(headers, QStringLiteral("Cookie")),
                  header(headers, QStringLiteral("Referer")), startAt);
    startWatchTimer();
}

void FFmpegPlayerEngine::installHandlers(const std::shared_ptr<FFPlaybackSession> &session)
{
    // Each handler acts only while the engine lives and the session is still its current one.
    const std::weak_ptr<int> life = m_life;
    const std::weak_ptr<FFPlaybackSession> made = session;
    auto current = [this, life, made] { return !life.expired() && made.lock() == m_session && m_session; };
    session->onUnmappedHDRFrame = [current] {
        if (current())
            playerDiagLog(QStringLiteral("HDR 帧未经色调映射 → 原样显示"));
    };
    session->onOpened = [this, current](double duration, bool hasVideo, qint64 rate, const QStringList &titles) {
        if (current())
            mediaOpened(duration, hasVideo, rate, titles);
    };
    session->onSeeked = [this, current](qint64 id) {
        if (current())
            seekCompleted(id);
    };
    session->onSeekFailed = [this, current](qint64 id, const EngineFailure &failure, const QString &message) {
        if (current())
            seekFailed(id, failure, message);
    };
    session->onAudioReconfigured = [this, current](qint64 rate, qint64 channels) {
        if (current())
            audioReconfigured(rate, channels);
    };
    session->onFirstFrame = [this, current] {
        if (current())
            firstFrame();
    };
    session->onEOF = [this, current](double pts, bool cutShort) {
        if (!current())
            return;
        m_reachedEOF = true;
        m_eofPts = pts;
        m_eofCutShort = cutShort;
        if (m_firstFrameReady)
            return;
        // Opened at a time past the last picture, no picture comes: past a cut file's data that
        // is its failure at once; past a whole file's end, the end is decided as if the first
        // picture had come (playing reaches it at once; paused waits for play).
        if (cutShort)
            failCutShort();
        else
            firstFrame();
    };
    session->onError = [this, current](const EngineFailure &failure, const QString &message) {
        if (current())
            fail(failure, message);
    };
    session->onSubtitleTextCue = [this, current](double start, double end, const QString &text) {
        if (current())
            textCue(start, end, text);
    };
}

void FFmpegPlayerEngine::mediaOpened(double duration, bool hasVideo, qint64 sampleRate, const QStringList &titles)
{
    m_hasVideo = hasVideo;
    m_hasAudio = sampleRate > 0;
    m_audioTrackTitles = titles;
    if (onMediaOpened)
        onMediaOpened(hasVideo, sampleRate);
    if (!m_session)
        return; // the callback stopped the engine
    m_chapters = m_session->chapters();
    if (duration > 0 && onDurationChanged)
        onDurationChanged(duration);
    if (sampleRate > 0 && m_session) {
        if (const auto ring = m_session->audioRing())
            configureAudioGraph(sampleRate, m_session->audioChannels(), ring);
    }
}

void FFmpegPlayerEngine::firstFrame()
{
    m_firstFrameReady = true;
    if (m_playRequested)
        startStep();
    else
        setState(EngineState::paused());
}

void FFmpegPlayerEngine::startStep()
{
    if (m_hasAudio && !m_audioGraph && m_session) {
        if (const auto ring = m_session->audioRing())
            configureAudioGraph(m_session->audioSampleRate(), m_session->audioChannels(), ring);
    }
    if (m_hasAudio) {
        if (const auto clock = sessionAudioClock())
            m_timebase->setTime(*clock + m_audioDelay);
    }
    m_timebase->setRate(m_rate);
    if (m_audioGraph && !m_audioGraph->isRunning())
        startAudioGraph(nullptr);
    setState(EngineState::playing());
}

void FFmpegPlayerEngine::seekCompleted(qint64 requestID)
{
    if (!m_session->seekRequests().isLatest(requestID))
        return;
    m_pendingSeek = false;
    const bool waitToldAsBuffering = std::exchange(m_bufferingForSeek, false);
    if (std::exchange(m_resumeAfterSeek, false)) {
        // Back in data that can be read: the failure is over.
        if (m_playRequested)
            startStep();
        else
            setState(EngineState::paused());
        return;
    }
    const bool running = m_state.kind == EngineState::Kind::buffering || m_state.kind == EngineState::Kind::playing;
    // Paused while the seek's wait was told as buffering: the picture has come, and stands.
    if (waitToldAsBuffering && !m_playRequested && m_state.kind == EngineState::Kind::buffering) {
        setState(EngineState::paused());
        return;
    }
    if (m_playRequested && running) {
        if (m_audioGraph)
            startAudioGraph(nullptr);
        m_timebase->setRate(m_rate);
        if (m_state.kind == EngineState::Kind::buffering)
            setState(EngineState::playing());
    }
}

void FFmpegPlayerEngine::seekFailed(qint64 requestID, const EngineFailure &failure, const QString &message)
{
    if (!m_session->seekRequests().isLatest(requestID))
        return;
    fail(failure, message);
}

void FFmpegPlayerEngine::fail(const EngineFailure &failure, const QString &message)
{
    m_pendingSeek = m_resumeAfterSeek = m_bufferingForSeek = false;
    m_timebase->setRate(0);
    // Nothing more is heard: the device's stream is closed, not left open and silent. A play
    // after the failure builds it again (startStep).
    tearDownAudioGraph();
    setState(EngineState::failed(message, failure));
}

void FFmpegPlayerEngine::audioReconfigured(qint64 sampleRate, qint64 channels)
{
    if (sampleRate > 0) {
        if (const auto ring = m_session->audioRing())
            configureAudioGraph(sampleRate, channels, ring);
    }
    if (m_state.kind == EngineState::Kind::playing && m_audioGraph)
        startAudioGraph(nullptr);
}

void FFmpegPlayerEngine::textCue(double start, double end, const QString &text)
{
    const QString plain = SubtitleParser::plainText(text);
    if (plain.isEmpty())
        return;
    auto at = std::find_if(m_embeddedTextCues.rbegin(), m_embeddedTextCues.rend(),
                           [start](const SubtitleCue &cue) { return cue.start <= start; });
    m_embeddedTextCues.insert(at.base(), SubtitleCue{start, end, plain});
    if (onEmbeddedTextCues)
        onEmbeddedTextCues(m_embeddedTextCues);
}

// ---- Controls -------------------------------------------------------------------------

void FFmpegPlayerEngine::play()
{
    m_playRequested = true;
    if (m_firstFrameReady && m_state.kind != EngineState::Kind::ended)
        startStep();
}

void FFmpegPlayerEngine::pause()
{
    m_playRequested = false;
    m_drainedLastTick = false;
    m_timebase->setRate(0);
    pauseAudioGraph();
    if (m_state.kind == EngineState::Kind::playing)
        setState(EngineState::paused());
}

void FFmpegPlayerEngine::seek(double to)
{
    if (!m_session)
        return;
    // A seek out of the place where the medium's data failed may find data that can be read:
    // the failure stands until it does (seekCompleted). A failure of anything else (the
    // network, the service) is the player's to recover from.
    if (m_state.kind == EngineState::Kind::failed && m_state.failure.isDamagedMedia())
        m_resumeAfterSeek = true;
    m_reachedEOF = m_eofCutShort = m_drainedLastTick = false;
    m_pendingSeek = true;
    m_seekWaitTicks = 0;
    m_timebase->setRate(0);
    pauseAudioGraph();
    // What the device still holds is sound of the old position.
    if (m_audioGraph)
        m_audioGraph->discard();
    m_timebase->setTime(to);
    m_session->seek(to);
    if (onTimeChanged)
        onTimeChanged(to);
    if (m_state.kind == EngineState::Kind::ended)
        setState(m_playRequested ? EngineState::playing() : EngineState::paused());
}

void FFmpegPlayerEngine::stepFrame(bool forward)
{
    if (m_state.kind != EngineState::Kind::paused || !m_session)
        return;
    const double fps = m_session->videoFPS();
    const double step = fps > 1 ? 1 / fps : kDefaultFrameStep;
    const double now = m_timebase->time();
    seek(std::max(now + (forward ? step : -step), 0.0));
}

void FFmpegPlayerEngine::stop()
{
    if (m_session) {
        m_session->close();
        m_session.reset();
    }
    stopWatchTimer();
    tearDownAudioGraph();
    m_timebase->setRate(0);
    m_displayLayer->flushAndRemoveImage();
    m_playRequested = m_firstFrameReady = m_reachedEOF = m_drainedLastTick = m_resumeAfterSeek = m_bufferingForSeek = false;
    setState(EngineState::idle());
}

void FFmpegPlayerEngine::applyRate()
{
    float rate = std::isnan(m_rate) ? 1.0f : m_rate;
    rate = std::min(std::max(rate, kMinRate), kMaxRate);
    m_rate = rate;
    if (m_audioGraph)
        m_audioGraph->timePitch().setRate(rate);
    if (m_state.kind == EngineState::Kind::playing)
        m_timebase->setRate(rate);
}

void FFmpegPlayerEngine::applyEqualizer()
{
    if (!m_audioGraph)
        return;
    AudioEqualizer &eq = m_audioGraph->equalizer();
    eq.setBypass(!m_eqEnabled);
    eq.setGlobalGain(m_eqEnabled ? m_eqPreamp : 0.0f);
    for (size_t i = 0; i < m_eqGains.size() && i < size_t(AudioEqualizer::kBands); ++i)
        eq.setBandGain(int(i), m_eqEnabled ? m_eqGains[i] : 0.0f);
}

void FFmpegPlayerEngine::setVideoFilters(std::optional<FFVideoFilters> filters)
{
    m_displayLayer->setFilters(filters);
}

void FFmpegPlayerEngine::selectSubtitleTrack(int index, bool userInitiated)
{
    m_embeddedTextCues.clear();
    if (onEmbeddedTextCues)
        onEmbeddedTextCues(m_embeddedTextCues);
    if (m_session)
        m_session->selectSubtitleTrack(index, userInitiated);
}

// The medium being read: what its session says, or what an engine without one has.

std::vector<FFSubtitleTrack> FFmpegPlayerEngine::subtitleTracks() const
{
    return m_session ? m_session->subtitleTracks() : std::vector<FFSubtitleTrack>();
}

void FFmpegPlayerEngine::selectAudioTrack(int index)
{
    if (m_session)
        m_session->selectAudioTrack(index);
}

std::pair<int, int> FFmpegPlayerEngine::videoPixelSize() const
{
    return m_session ? m_session->videoPixelSize() : std::pair<int, int>{0, 0};
}

void FFmpegPlayerEngine::updateCookie(const QString &cookie)
{
    if (m_session)
        m_session->updateCookie(cookie);
}

std::optional<QString> FFmpegPlayerEngine::cacheMapPath() const
{
    return m_session ? m_session->cacheMapPath() : std::nullopt;
}

double FFmpegPlayerEngine::demuxReadPosition() const
{
    return m_session ? m_session->demuxReadPositionSec() : std::numeric_limits<double>::quiet_NaN();
}

qint64 FFmpegPlayerEngine::netBytesTotal() const
{
    return m_session ? m_session->netBytesTotal() : 0;
}

double FFmpegPlayerEngine::bufferFill() const
{
    // Measured against the target the engine waits for, which grows after repeated stalls.
    return m_session ? m_session->bufferLevel(bufferingAudioTarget(recentBufferingCount())) : 1.0;
}

// The player engine's audio graph: built for the media's rate and channels, a stereo downmix
// where the device refuses more, restarted after a change of the audio hardware.
void FFmpegPlayerEngine::configureAudioGraph(qint64 sampleRate, qint64 channels, const std::shared_ptr<FFAudioRing> &ring)
{
    if (channels > 2) {
        if (buildAudioGraph(sampleRate, channels, ring, false))
            return;
        playerDiagLog(QStringLiteral("多声道(%1ch)音频图启动失败 → 回退立体声降混").arg(channels));
    }
    if (!buildAudioGraph(sampleRate, channels, ring, true))
        playerDiagLog(QStringLiteral("立体声音频图启动也失败（无声播放，视频时钟仍可走）"));
}

bool FFmpegPlayerEngine::buildAudioGraph(qint64 sampleRate, qint64 channels, const std::shared_ptr<FFAudioRing> &ring,
                                         bool downmix)
{
    tearDownAudioGraph();
    const int outputChannels = downmix ? 2 : int(std::clamp<qint64>(channels, 1, 8));
    if (sampleRate <= 0 || !ring)
        return false;
    auto graph = std::make_unique<EngineAudioGraph>(m_audioOutputFactory, sampleRate, outputChannels, ring, downmix);
    graph->timePitch().setRate(m_rate);
    graph->setVolume(std::isnan(m_volume) ? 0.0f : std::clamp(m_volume, 0.0f, 1.0f));
    const std::weak_ptr<int> life = m_life;
    graph->onConfigurationChange = [this, life] {
        // Any thread: handled on the main thread, if the engine still lives then.
        later([this, life] {
            if (!life.expired())
                audioConfigurationChanged();
        });
    };
    // Sound without a picture may be held long ahead by the device (far fewer wake-ups); the
    // end of such media waits until it has been heard (watchTick).
    if (graph->output())
        graph->output()->setLongBuffer(!m_hasVideo);
    QString error;
    if (!graph->start(&error)) {
        playerDiagLog(QStringLiteral("音频图 start 失败(ch=%1): %2").arg(outputChannels).arg(error));
        return false;
    }
    if (m_state.kind != EngineState::Kind::playing)
        graph->pause();
    m_audioGraph = std::move(graph);
    applyEqualizer();
    return true;
}

void FFmpegPlayerEngine::tearDownAudioGraph()
{
    // The output's render thread ends with it, before anything it used goes.
    m_audioGraph.reset();
}

void FFmpegPlayerEngine::audioConfigurationChanged()
{
    if (!m_audioGraph)
        return;
    playerDiagLog(QStringLiteral("AVAudioEngineConfigurationChange: running=%1 state=%2")
                      .arg(m_audioGraph->isRunning() ? 1 : 0)
                      .arg(m_state.description()));
    if (m_state.kind == EngineState::Kind::playing && !m_audioGraph->isRunning()) {
        QString error;
        if (startAudioGraph(&error))
            playerDiagLog(QStringLiteral("配置变更后重启 audioEngine 成功"));
        else
            playerDiagLog(QStringLiteral("配置变更后重启 audioEngine 失败: ") + error);
    }
}

bool FFmpegPlayerEngine::startAudioGraph(QString *error)
{
    return m_audioGraph && m_audioGraph->start(error);
}

void FFmpegPlayerEngine::pauseAudioGraph()
{
    if (m_audioGraph)
        m_audioGraph->pause();
}

} // namespace czk
