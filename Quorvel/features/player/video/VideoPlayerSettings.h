#pragma once

#include "CoreZarnKit/playback/FFDisplayLayer.h"
#include "platform/defaults/Preference.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quorvel {

// The progress line along the bottom of the video while its controls are hidden: on unless
// switched off (the "more" panel's switch; the window draws it).
inline const platform::Preference<bool> kVideoBottomProgress{QStringLiteral("player.bottomProgress"), true};

// The video player's equaliser presets; the raw values are the case names, stored as the user
// default "player.eqPreset".
enum class AudioEQPreset {
    off, bass, treble, vocal, cinema, acoustic, classical, dance, deep, electronic, hipHop, bassBooster,
    trebleBooster, vocalBooster, jazz, latin, loudness, lounge, piano, pop, rnb, bassReducer, trebleReducer,
    rock, smallSpeakers, spokenWord
};

QString rawValue(AudioEQPreset preset);
// None for a text that names no preset.
std::optional<AudioEQPreset> audioEQPresetFromRaw(const QString &raw);
// The title the preset picker shows (a key of the string tables).
QString displayName(AudioEQPreset preset);
// The preset's gains in dB for the engine's ten bands (31 Hz to 16 kHz), lowest first.
const std::array<float, 10> &bandGains(AudioEQPreset preset);

// The picture's colour adjustments, each -100...100 from the panel's sliders, 0 when neutral.
struct ColorEQ {
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    int hue = 0;
    int gamma = 0;
    bool operator==(const ColorEQ &) const = default;

    // A JSON object under the five names; reading needs all five as integers.
    QByteArray toJson() const;
    static std::optional<ColorEQ> fromJson(const QByteArray &json);
};

// The video item's filters for the adjustments: brightness b/100 x 0.25, contrast
// c/100 x 0.5 + 1, saturation s/100 + 1, hue h/100 x pi, gamma 2^(g/-100) (positive values
// brighten the mid-tones). None when all five are neutral.
std::optional<czk::FFVideoFilters> makeColorFilters(const ColorEQ &eq);

// How the picture fills the player: the video's own aspect, or stretched to a ratio.
enum class AspectMode { fit, r16_9, r16_10, r4_3, r21_9, r5_4, r2_1, r1_1 };
QString rawValue(AspectMode mode);
std::optional<AspectMode> aspectModeFromRaw(const QString &raw);
// "默认" for fit, else the ratio ("16:9").
QString aspectLabel(AspectMode mode);
// Width over height; none for fit.
std::optional<double> aspectRatio(AspectMode mode);
czk::FFVideoGravity videoGravity(AspectMode mode);

// The audio tracks' names: with as many service names as the engine has tracks, the service's
// name unless empty, else the engine's title; otherwise the engine's titles as they are.
QStringList mergedTrackTitles(const QStringList &server, const QStringList &engine);

// The sound settings a new video player starts with, read from the user defaults. Values of the
// wrong type are ignored and numbers out of range are clamped, so nothing stored can fail the
// player or push the output past its limits.
struct StoredVideoSettings {
    static inline const platform::Preference<double> kVolume{QStringLiteral("player.volume")};
    static inline const platform::Preference<double> kAudioGain{QStringLiteral("player.audioGain")};
    static inline const platform::Preference<QString> kEqPreset{QStringLiteral("player.eqPreset")};
    // A list of numbers and a JSON document: kinds a Preference does not hold.
    static inline const QString kEqCustomGainsKey = QStringLiteral("player.eqCustomGains");
    static inline const QString kColorEQKey = QStringLiteral("player.colorEQ");
    static constexpr int kEqBandCount = 10;
    static constexpr float kMaxAudioGain = 2;
    static constexpr float kEqGainLimit = 12; // dB, either way

    // Each is set only when a usable value is stored.
    std::optional<float> volume;            // 0...1
    std::optional<float> audioGain;         // 0...2
    std::optional<AudioEQPreset> eqPreset;
    std::optional<QList<float>> eqCustomGains; // exactly ten bands, each -12...12 dB
    ColorEQ colorEQ;                            // neutral when absent or unreadable

    static StoredVideoSettings read(const platform::UserDefaults &defaults);
};

} // namespace quorvel
