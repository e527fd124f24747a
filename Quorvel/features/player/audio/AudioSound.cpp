#include "Quorvel/features/player/audio/AudioSound.h"

#include "Quorvel/features/player/StoredNumber.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include "CoreZarnKit/audio/AudioSoundTables.h"
#include "platform/defaults/Preference.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr float kMaxEqualizerGain = 12;

const platform::Preference<double> kVolume{QStringLiteral("audioPlayer.volume")};
const platform::Preference<bool> kEqEnabled{QStringLiteral("audioPlayer.eqEnabled")};
const platform::Preference<QString> kEqPreset{QStringLiteral("audioPlayer.eqPreset")};
// A list of numbers, which a Preference does not hold.
const QString kEqGainsKey = QStringLiteral("audioPlayer.eqGains");

UiText localKey(const char16_t *key)
{
    return UiText::key(QString::fromUtf16(key));
}

// 0...1; not a number counts as full volume.
float clampedVolume(double value)
{
    if (std::isnan(value))
        return 1;
    return float(std::clamp(value, 0.0, 1.0));
}

} // namespace

AudioSound::AudioSound(AudioPlayerModel &player)
    : m_player(player), m_eqGains(czk::equalizerFlatGains()), m_eqPresetName(QStringLiteral("无"))
{
}

void AudioSound::restore(platform::UserDefaults &d)
{
    if (const auto stored = storedNumber(kVolume.object(d)))
        setVolume(float(*stored));
    m_eqEnabled = kEqEnabled.read(d);
    if (const auto preset = kEqPreset.object(d); preset.typeId() == QMetaType::QString)
        m_eqPresetName = preset.toString();
    if (const auto gains = d.array(kEqGainsKey); gains && gains->size() == czk::kEqualizerBandCount
        && std::all_of(gains->begin(), gains->end(), [](const QVariant &g) { return storedNumber(g).has_value(); })) {
        std::vector<float> values;
        for (const QVariant &g : *gains)
            values.push_back(float(g.toDouble()));
        if (std::all_of(values.begin(), values.end(), [](float g) { return std::isfinite(g); }))
            m_eqGains = std::move(values);
    }
}

QString AudioSound::speedText() const
{
    return czk::audioSpeedText(czk::kAudioSpeedRates[size_t(m_speedIndex)]);
}

void AudioSound::setSpeedIndex(int index)
{
    if (index < 0 || index >= int(czk::kAudioSpeedRates.size()))
        return;
    if (setIfChanged(m_speedIndex, index))
        emit speedIndexChanged();
    applyRate();
    m_player.showToast(UiText::format(QStringLiteral("播放速度：%@x"), speedText()));
}

void AudioSound::applyRate()
{
    czk::PlayerEngine *engine = m_player.currentEngine();
    if (!engine)
        return;
    engine->setRate(float(czk::kAudioSpeedRates[size_t(m_speedIndex)]));
    engine->applyRate();
}

void AudioSound::setVolume(float volume)
{
    const float value = clampedVolume(double(volume));
    if (!setIfChanged(m_volume, value))
        return;
    emit m_player.volumeChanged();
    if (m_volume > 0 && m_muted)
        setMuted(false);
    applyOutputVolume();
    if (platform::UserDefaults *d = m_player.defaults())
        kVolume.write(*d, double(m_volume));
}

void AudioSound::setMuted(bool muted)
{
    if (!setIfChanged(m_muted, muted))
        return;
    emit m_player.mutedChanged();
    applyOutputVolume();
}

void AudioSound::toggleMute()
{
    setMuted(!m_muted);
    m_player.showToast(localKey(m_muted ? u"已静音" : u"取消静音"));
}

void AudioSound::applyOutputVolume()
{
    if (czk::PlayerEngine *engine = m_player.currentEngine())
        engine->setVolume(m_muted ? 0.0f : std::clamp(m_volume, 0.0f, 1.0f));
}

void AudioSound::applyEqualizer()
{
    czk::PlayerEngine *engine = m_player.currentEngine();
    if (!engine)
        return;
    const std::vector<float> gains = m_eqGains.size() == size_t(czk::kEqualizerBandCount) ? m_eqGains : engine->eqGains();
    engine->setEqualizer(m_eqEnabled, 0, gains);
    engine->applyEqualizer();
}

void AudioSound::saveEqualizer()
{
    platform::UserDefaults *d = m_player.defaults();
    if (!d)
        return;
    kEqEnabled.write(*d, m_eqEnabled);
    kEqPreset.write(*d, m_eqPresetName);
    d->set(kEqGainsKey, eqGainsList());
}

void AudioSound::toggleEqualizer()
{
    m_eqEnabled = !m_eqEnabled;
    emit eqEnabledChanged();
    saveEqualizer();
    applyEqualizer();
    m_player.showToast(localKey(m_eqEnabled ? u"已开启均衡器" : u"已关闭均衡器"));
}

void AudioSound::selectEqualizerPreset(const QString &name)
{
    if (setIfChanged(m_eqPresetName, name))
        emit eqPresetNameChanged();
    if (name != QStringLiteral("自定义")) {
        if (auto gains = czk::equalizerGains(name)) {
            m_eqGains = std::move(*gains);
            emit eqGainsChanged();
        }
    }
    applyEqualizer();
    saveEqualizer();
}

void AudioSound::setEqualizerGain(int index, float value)
{
    if (index < 0 || size_t(index) >= m_eqGains.size() || std::isnan(value))
        return;
    const float gain = std::clamp(value, -kMaxEqualizerGain, kMaxEqualizerGain);
    if (!setIfChanged(m_eqGains[size_t(index)], gain))
        return;
    emit eqGainsChanged();
    if (m_eqPresetName != QStringLiteral("自定义")) {
        m_eqPresetName = QStringLiteral("自定义");
        emit eqPresetNameChanged();
    }
    applyEqualizer();
    saveEqualizer();
}

QVariantList AudioSound::eqGainsList() const
{
    QVariantList list;
    for (float g : m_eqGains)
        list << double(g);
    return list;
}

} // namespace quorvel
