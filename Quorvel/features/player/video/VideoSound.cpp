#include "Quorvel/features/player/video/VideoSound.h"

#include "CoreZarnKit/player/VideoLanguageCatalog.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {
constexpr double kMaxAudioDelay = 5;
} // namespace

VideoSound::VideoSound(VideoPlayerModel &player) : QObject(&player), m_player(player) {}

void VideoSound::restore(const StoredVideoSettings &stored)
{
    if (stored.volume)
        setVolume(*stored.volume);
    if (stored.audioGain)
        setAudioGain(*stored.audioGain);
    if (stored.eqPreset)
        setEqPreset(*stored.eqPreset);
    m_eqCustomGains = stored.eqCustomGains;
}

void VideoSound::applyToEngine()
{
    applyRate();
    applyVolume();
    applyEqualizer();
}

void VideoSound::applyDelay(czk::PlayerEngine &engine) const
{
    engine.setAudioDelay(m_audioDelay);
}


void VideoSound::setRate(float rate)
{
    if (!setIfChanged(m_rate, rate))
        return;
    applyRate();
    m_player.subtitles()->syncExternalSubtitleClock();
    emit rateChanged();
}

void VideoSound::applyRate()
{
    if (!m_player.currentEngine())
        return;
    m_player.currentEngine()->setRate(m_rate);
    m_player.currentEngine()->applyRate();
}

void VideoSound::setVolume(float volume)
{
    if (!setIfChanged(m_volume, volume))
        return;
    applyVolume();
    if (m_player.services())
        StoredVideoSettings::kVolume.write(m_player.services()->screen.defaults, double(volume));
    emit volumeChanged();
}

void VideoSound::setAudioGain(float gain)
{
    if (!setIfChanged(m_audioGain, gain))
        return;
    applyVolume();
    if (m_player.services())
        StoredVideoSettings::kAudioGain.write(m_player.services()->screen.defaults, double(gain));
    emit audioGainChanged();
}

void VideoSound::applyVolume()
{
    // The engine never gets a negative volume; its mixer keeps what it takes within 0...1.
    if (m_player.currentEngine())
        m_player.currentEngine()->setVolume(std::max(0.0f, m_volume * m_audioGain));
}

void VideoSound::setAudioDelay(double seconds)
{
    const double clamped = std::isnan(seconds) ? 0 : std::clamp(seconds, -kMaxAudioDelay, kMaxAudioDelay);
    if (!setIfChanged(m_audioDelay, clamped))
        return;
    if (m_player.currentEngine())
        m_player.currentEngine()->setAudioDelay(m_audioDelay);
    emit audioDelayChanged();
}

QList<float> VideoSound::effectiveEQGains() const
{
    if (m_eqCustomGains)
        return *m_eqCustomGains;
    const auto &gains = bandGains(m_eqPreset);
    return QList<float>(gains.cbegin(), gains.cend());
}

QVariantList VideoSound::eqGainsList() const
{
    QVariantList out;
    for (const float gain : effectiveEQGains())
        out.append(gain);
    return out;
}

void VideoSound::applyEqualizer()
{
    if (!m_player.currentEngine())
        return;
    const bool enabled = m_eqCustomGains || m_eqPreset != AudioEQPreset::off;
    const QList<float> gains = effectiveEQGains();
    if (gains.size() == StoredVideoSettings::kEqBandCount)
        m_player.currentEngine()->setEqualizer(enabled, 0, std::vector<float>(gains.cbegin(), gains.cend()));
    else
        m_player.currentEngine()->setEqualizer(enabled, 0, m_player.currentEngine()->eqGains());
}

void VideoSound::setEqPreset(AudioEQPreset preset)
{
    if (!setIfChanged(m_eqPreset, preset))
        return;
    applyEqualizer();
    if (m_player.services())
        StoredVideoSettings::kEqPreset.write(m_player.services()->screen.defaults, rawValue(preset));
    emit eqPresetChanged();
}

void VideoSound::selectEQPreset(AudioEQPreset preset)
{
    const bool hadCustom = m_eqCustomGains.has_value();
    m_eqCustomGains.reset();
    if (m_player.services())
        m_player.services()->screen.defaults.remove(StoredVideoSettings::kEqCustomGainsKey);
    if (preset != m_eqPreset) {
        setEqPreset(preset);
        return;
    }
    if (hadCustom) {
        applyEqualizer();
        emit eqPresetChanged();
    }
}

void VideoSound::selectEQPreset(const QString &raw)
{
    if (const auto preset = audioEQPresetFromRaw(raw))
        selectEQPreset(*preset);
}

void VideoSound::setCustomEQGain(float gain, int band)
{
    if (band < 0 || band >= StoredVideoSettings::kEqBandCount)
        return;
    QList<float> gains = effectiveEQGains();
    gains[band] = std::clamp(gain, -StoredVideoSettings::kEqGainLimit, StoredVideoSettings::kEqGainLimit);
    m_eqCustomGains = gains;
    applyEqualizer();
    if (m_player.services()) {
        QVariantList stored;
        for (const float value : gains)
            stored.append(double(value));
        m_player.services()->screen.defaults.set(StoredVideoSettings::kEqCustomGainsKey, stored);
    }
    emit eqPresetChanged();
}

void VideoSound::rebuildAudioTrackTitles()
{
    const QStringList titles =
        m_player.currentEngine() ? mergedTrackTitles(m_serverAudioTracks, m_player.currentEngine()->audioTrackTitles()) : QStringList();
    if (setIfChanged(m_audioTrackTitles, titles))
        emit audioTrackTitlesChanged();
}

void VideoSound::selectAudioTrack(int index)
{
    if (m_player.currentEngine() && index >= 0 && index < m_player.currentEngine()->audioTrackTitles().size())
        m_player.currentEngine()->selectAudioTrack(index);
    if (index >= 0 && index < m_audioTrackTitles.size())
        m_player.showToast(UiText::composed([title = m_audioTrackTitles[index]] {
            return czk::AppLanguageBundle::localized(QStringLiteral("已切换音轨：")) + czk::VideoLanguageCatalog::trackLabel(title);
        }));
}

} // namespace quorvel
