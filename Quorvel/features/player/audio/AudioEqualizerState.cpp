/*
 * Serves the equaliser card with the bands' gains and texts from the audio player's model, and
 * converts between slider positions and decibels. The model may be absent or already destroyed: a
 * gain then reads 0, the subtitle is the general one and a reset does nothing. The slider
 * functions share one scale, +12 at the top and -12 at the bottom.
 */
#include "Quorvel/features/player/audio/AudioEqualizerState.h"

#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include "CoreZarnKit/audio/AudioSoundTables.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr double kGainLimit = 12;
constexpr double kGainKnobInset = 8;

} // namespace

AudioEqualizerState::AudioEqualizerState(QObject *parent) : QObject(parent) {}

void AudioEqualizerState::setModel(AudioPlayerModel *model)
{
    m_model = model;
}

void AudioEqualizerState::setShown(bool shown)
{
    if (setIfChanged(m_shown, shown))
        emit changed();
}

QStringList AudioEqualizerState::bandLabels()
{
    return czk::equalizerBandLabels();
}

QStringList AudioEqualizerState::presetNames()
{
    return czk::equalizerPresetNames();
}

void AudioEqualizerState::reset()
{
    // "无" is the flat preset.
    if (m_model)
        m_model->selectEqualizerPreset(QStringLiteral("无"));
}

QString AudioEqualizerState::subtitle() const
{
    if (m_model && m_model->sound()->eqEnabled())
        // The preset's name is a key of the tables as well ("自定义", "流行").
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已开启 · %@"),
                                                       czk::AppLanguageBundle::localized(m_model->sound()->eqPresetName()));
    return czk::AppLanguageBundle::localized(QStringLiteral("音效与频段调节"));
}

double AudioEqualizerState::gain(int band) const
{
    // Negative bands are refused before the cast, which would turn them into huge indexes.
    if (!m_model || band < 0 || size_t(band) >= m_model->sound()->eqGains().size())
        return 0;
    return m_model->sound()->eqGains()[size_t(band)];
}

double AudioEqualizerState::gainAtPointer(double y, double height)
{
    // In a slider 200 high, y = 50 gives t = 0.25 and a gain of 6. A zero height with y = 0 gives
    // NaN, which std::clamp would pass on, so it counts as the top.
    double t = y / height;
    t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    return kGainLimit - t * 2 * kGainLimit;
}

double AudioEqualizerState::gainKnobY(double gain, double height)
{
    // Gain 6 at height 200 gives 50 again; gain 12 gives 0, which the inset moves to 8.
    const double y = (kGainLimit - gain) / (2 * kGainLimit) * height;
    return std::max(std::min(y, height - kGainKnobInset), kGainKnobInset);
}

QString AudioEqualizerState::gainText(double gain)
{
    // Rounding comes before the sign is chosen, so 0.4 and -0.4 both read "0" and 0.5 reads "+1".
    const auto n = qint64(std::round(gain));
    return n >= 1 ? QStringLiteral("+%1").arg(n) : QString::number(n);
}

} // namespace quorvel
