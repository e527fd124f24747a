// The player engine's audio graph: built for the media's rate and channels, a stereo downmix
// where the device refuses more, restarted after a change of the audio hardware.
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/playback/EngineAudioGraph.h"

namespace czk {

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
