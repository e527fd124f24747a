/*
 * Turns the stored sound settings into values the player can use, and equaliser presets into their
 * stored names and back. StoredVideoSettings::read() passes each number through a type check and
 * then a clamp, and leaves a setting empty when its value is unusable. One name table serves both
 * directions of the preset conversion.
 */
#include "Quorvel/player/VideoPlayerSettings.h"

#include "platform/defaults/UserDefaults.h"

#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

// Indexed by the enum's value, so the order must be that of AudioEQPreset: index 1 is bass in
// both. A preset added to one has to be added to the other at the same place.
constexpr std::array<const char16_t *, 26> kPresetNames = {
    u"off", u"bass", u"treble", u"vocal", u"cinema", u"acoustic", u"classical", u"dance", u"deep",
    u"electronic", u"hipHop", u"bassBooster", u"trebleBooster", u"vocalBooster", u"jazz", u"latin",
    u"loudness", u"lounge", u"piano", u"pop", u"rnb", u"bassReducer", u"trebleReducer", u"rock",
    u"smallSpeakers", u"spokenWord"};

// A stored finite number; booleans, texts and the like are no numbers here.
std::optional<double> storedNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        break;
    default:
        return std::nullopt;
    }
    const double number = value.toDouble();
    // std::clamp would let NaN through, so it is refused here; infinities pass and end at a limit.
    if (std::isnan(number))
        return std::nullopt;
    return number;
}

// 0 or less gives 0, above `upper` gives `upper` (infinities included).
float clampedFrom0(double value, double upper)
{
    return float(std::clamp(value, 0.0, upper));
}

} // namespace

QString rawValue(AudioEQPreset preset)
{
    return QString::fromUtf16(kPresetNames[size_t(preset)]);
}

std::optional<AudioEQPreset> audioEQPresetFromRaw(const QString &raw)
{
    for (size_t i = 0; i < kPresetNames.size(); ++i) {
        if (raw == QStringView(kPresetNames[i]))
            return AudioEQPreset(i);
    }
    return std::nullopt;
}

StoredVideoSettings StoredVideoSettings::read(const platform::UserDefaults &defaults)
{
    StoredVideoSettings settings;
    if (const auto volume = storedNumber(defaults.object(kVolumeKey)))
        settings.volume = clampedFrom0(*volume, 1);
    if (const auto gain = storedNumber(defaults.object(kAudioGainKey)))
        settings.audioGain = clampedFrom0(*gain, kMaxAudioGain);
    if (const QVariant preset = defaults.object(kEqPresetKey); preset.typeId() == QMetaType::QString)
        settings.eqPreset = audioEQPresetFromRaw(preset.toString());
    if (const auto gains = defaults.array(kEqCustomGainsKey); gains && gains->size() == kEqBandCount) {
        QList<float> bands;
        for (const QVariant &value : *gains) {
            const auto number = storedNumber(value);
            // One bad band drops the whole list, while the settings read before it are kept. Nine
            // good numbers and a text leave eqCustomGains empty.
            if (!number)
                return settings;
            bands.append(float(std::clamp(*number, double(-kEqGainLimit), double(kEqGainLimit))));
        }
        settings.eqCustomGains = std::move(bands);
    }
    return settings;
}

} // namespace quorvel
