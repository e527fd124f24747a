// The video player model's sound and picture settings: rate, volume and gain, audio delay, the
// equaliser, the colour adjustments, the aspect mode, the rotation and the audio tracks. Each
// change goes to the engine at once; the load and attach steps give a new stream all of them.
#include "Quorvel/player/VideoPlayerModel.h"

#include "CoreZarnKit/playback/FFPlaybackSession.h"
#include "CoreZarnKit/player/VideoLanguageCatalog.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {
constexpr double kMaxAudioDelay = 5;
} // namespace

// Creates the engine at the first call and keeps it. The colour and aspect setters use this, so
// they can build it before anything plays; the setters that go through m_currentEngine only store
// their value when there is none.
czk::FFmpegPlayerEngine *VideoPlayerModel::engine()
{
    if (!m_ffmpegEngine)
        m_ffmpegEngine = std::make_unique<czk::FFmpegPlayerEngine>(m_engineEnvironment);
    return m_ffmpegEngine.get();
}

void VideoPlayerModel::setRate(float rate)
{
    if (rate == m_rate)
        return;
    m_rate = rate;
    applyRate();
    // Subtitles from outside the stream run on a clock of their own, which has to follow the new
    // rate.
    syncExternalSubtitleClock();
    emit rateChanged();
}

void VideoPlayerModel::applyRate()
{
    if (!m_currentEngine)
        return;
    m_currentEngine->setRate(m_rate);
    m_currentEngine->applyRate();
}

// The value is kept and stored as given. applyVolume() keeps negatives from the engine, and
// StoredVideoSettings::read() brings the number into 0...1 the next time it is read.
void VideoPlayerModel::setVolume(float volume)
{
    if (volume == m_volume)
        return;
    m_volume = volume;
    applyVolume();
    if (m_env)
        m_env->defaults().set(StoredVideoSettings::kVolumeKey, double(volume));
    emit volumeChanged();
}

void VideoPlayerModel::setAudioGain(float gain)
{
    if (gain == m_audioGain)
        return;
    m_audioGain = gain;
    applyVolume();
    if (m_env)
        m_env->defaults().set(StoredVideoSettings::kAudioGainKey, double(gain));
    emit audioGainChanged();
}

// Volume and gain reach the engine as one product, so both setters end here: volume 0.5 with gain
// 1.5 gives 0.75.
void VideoPlayerModel::applyVolume()
{
    // The engine never gets a negative volume; its mixer keeps what it takes within 0...1.
    if (m_currentEngine)
        m_currentEngine->setVolume(std::max(0.0f, m_volume * m_audioGain));
}

void VideoPlayerModel::setAudioDelay(double seconds)
{
    // NaN becomes 0 first, because std::clamp would return it unchanged and it would compare
    // unequal to any stored delay. Other values end within five seconds either way: 7.5 gives 5
    // and -9 gives -5.
    const double clamped = std::isnan(seconds) ? 0 : std::clamp(seconds, -kMaxAudioDelay, kMaxAudioDelay);
    if (clamped == m_audioDelay)
        return;
    m_audioDelay = clamped;
    if (m_currentEngine)
        m_currentEngine->setAudioDelay(m_audioDelay);
    emit audioDelayChanged();
}

// Custom gains replace the preset's as a whole; the two are not added together.
QList<float> VideoPlayerModel::effectiveEQGains() const
{
    if (m_eqCustomGains)
        return *m_eqCustomGains;
    const auto &gains = bandGains(m_eqPreset);
    return QList<float>(gains.cbegin(), gains.cend());
}

QVariantList VideoPlayerModel::eqGainsList() const
{
    QVariantList out;
    for (const float gain : effectiveEQGains())
        out.append(gain);
    return out;
}

void VideoPlayerModel::applyEqualizer()
{
    if (!m_currentEngine)
        return;
    // Custom gains switch the equaliser on whatever the preset is, even with the preset off or
    // with every band at 0.
    const bool enabled = m_eqCustomGains || m_eqPreset != AudioEQPreset::off;
    const QList<float> gains = effectiveEQGains();
    // Only a list of exactly kEqBandCount gains is handed over. With any other length the engine
    // gets its own gains back and just the on/off state can change.
    if (gains.size() == StoredVideoSettings::kEqBandCount)
        m_currentEngine->setEqualizer(enabled, 0, std::vector<float>(gains.cbegin(), gains.cend()));
    else
        m_currentEngine->setEqualizer(enabled, 0, m_currentEngine->eqGains());
}

// Changes the preset alone. Custom gains, if set, stay and still win in effectiveEQGains();
// selectEQPreset() is the way to a preset that is really heard.
void VideoPlayerModel::setEqPreset(AudioEQPreset preset)
{
    if (preset == m_eqPreset)
        return;
    m_eqPreset = preset;
    applyEqualizer();
    if (m_env)
        m_env->defaults().set(StoredVideoSettings::kEqPresetKey, rawValue(preset));
    emit eqPresetChanged();
}

void VideoPlayerModel::selectEQPreset(AudioEQPreset preset)
{
    const bool hadCustom = m_eqCustomGains.has_value();
    // Dropped before the preset is applied, since applyEqualizer() would otherwise still send the
    // custom gains.
    m_eqCustomGains.reset();
    if (m_env)
        m_env->defaults().remove(StoredVideoSettings::kEqCustomGainsKey);
    if (preset != m_eqPreset) {
        setEqPreset(preset);
        return;
    }
    // setEqPreset() does nothing for the preset already set, so this case needs its own step. With
    // rock chosen and one band moved by hand, choosing rock again brings back rock's gains.
    if (hadCustom) {
        applyEqualizer();
        emit eqPresetChanged();
    }
}

void VideoPlayerModel::selectEQPreset(const QString &raw)
{
    if (const auto preset = audioEQPresetFromRaw(raw))
        selectEQPreset(*preset);
}

void VideoPlayerModel::setCustomEQGain(float gain, int band)
{
    if (band < 0 || band >= StoredVideoSettings::kEqBandCount)
        return;
    // Starts from the gains in force, so the first band moved on a preset keeps the preset's other
    // bands. From then on the list is custom: asking for 15 dB at band 3 stores 12 there and
    // leaves the rest.
    QList<float> gains = effectiveEQGains();
    gains[band] = std::clamp(gain, -StoredVideoSettings::kEqGainLimit, StoredVideoSettings::kEqGainLimit);
    m_eqCustomGains = gains;
    applyEqualizer();
    if (m_env) {
        QVariantList stored;
        for (const float value : gains)
            stored.append(double(value));
        m_env->defaults().set(StoredVideoSettings::kEqCustomGainsKey, stored);
    }
    // The preset itself is unchanged; this signal also stands for a change of the gains.
    emit eqPresetChanged();
}

void VideoPlayerModel::setColorEQ(const ColorEQ &eq)
{
    if (eq == m_colorEQ)
        return;
    m_colorEQ = eq;
    if (m_env)
        m_env->defaults().set(StoredVideoSettings::kColorEQKey, eq.toJson());
    engine()->setVideoFilters(makeColorFilters(eq));
    emit colorEQChanged();
}

void VideoPlayerModel::setColorEQ(int brightness, int contrast, int saturation, int hue, int gamma)
{
    setColorEQ(ColorEQ{brightness, contrast, saturation, hue, gamma});
}

QVariantMap VideoPlayerModel::colorEQMap() const
{
    return {{QStringLiteral("brightness"), m_colorEQ.brightness},
            {QStringLiteral("contrast"), m_colorEQ.contrast},
            {QStringLiteral("saturation"), m_colorEQ.saturation},
            {QStringLiteral("hue"), m_colorEQ.hue},
            {QStringLiteral("gamma"), m_colorEQ.gamma}};
}

void VideoPlayerModel::setAspectMode(AspectMode mode)
{
    if (mode == m_aspectMode)
        return;
    m_aspectMode = mode;
    engine()->displayLayer()->setVideoGravity(videoGravity(mode));
    emit aspectModeChanged();
    showToast(UiText::composed([label = aspectLabel(mode)] {
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("宽高比：%@"), czk::AppLanguageBundle::localized(label));
    }));
}

void VideoPlayerModel::setAspectMode(const QString &raw)
{
    if (const auto mode = aspectModeFromRaw(raw))
        setAspectMode(*mode);
}

// Compared after normalising, so an angle that comes to the current rotation gives neither signal
// nor toast. The engine is not told here: the new value is passed on by the signal alone.
void VideoPlayerModel::setRotation(int degrees)
{
    const int rotation = normalizedRotation(degrees);
    if (rotation == m_rotationDegrees)
        return;
    m_rotationDegrees = rotation;
    emit rotationDegreesChanged();
    showToast(UiText::format(QStringLiteral("旋转：%lld°"), qint64(rotation)));
}

// Gives an engine the settings that the setters above sent to an earlier one or only stored. It
// takes the engine as an argument, so it need not be the current one yet; it must not be null.
void VideoPlayerModel::applyPictureSettings(czk::FFmpegPlayerEngine *target)
{
    target->displayLayer()->setVideoGravity(videoGravity(m_aspectMode));
    target->setVideoFilters(makeColorFilters(m_colorEQ));
    target->setAudioDelay(m_audioDelay);
}

void VideoPlayerModel::rebuildAudioTrackTitles()
{
    // Without an engine the list is empty, even if the server has named tracks.
    const QStringList titles =
        m_currentEngine ? mergedTrackTitles(m_serverAudioTracks, m_currentEngine->audioTrackTitles()) : QStringList();
    if (titles == m_audioTrackTitles)
        return;
    m_audioTrackTitles = titles;
    emit audioTrackTitlesChanged();
}

void VideoPlayerModel::selectAudioTrack(int index)
{
    // The index is checked against the engine's own tracks for the switch and, further down,
    // against the merged titles for the toast, since the two lists come from different sources and
    // need not be equally long.
    if (m_currentEngine && index >= 0 && index < m_currentEngine->audioTrackTitles().size()
        && m_currentEngine->session())
        m_currentEngine->session()->selectAudioTrack(index);
    if (index >= 0 && index < m_audioTrackTitles.size())
        showToast(UiText::composed([title = m_audioTrackTitles[index]] {
            return czk::AppLanguageBundle::localized(QStringLiteral("已切换音轨：")) + czk::VideoLanguageCatalog::trackLabel(title);
        }));
}

} // namespace quorvel
