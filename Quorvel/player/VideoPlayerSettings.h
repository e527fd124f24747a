#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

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

// The sound settings a new video player starts with, read from the user defaults. Values of the
// wrong type are ignored and numbers out of range are clamped, so nothing stored can fail the
// player or push the output past its limits.
struct StoredVideoSettings {
    static inline const QString kVolumeKey = QStringLiteral("player.volume");
    static inline const QString kAudioGainKey = QStringLiteral("player.audioGain");
    static inline const QString kEqPresetKey = QStringLiteral("player.eqPreset");
    static inline const QString kEqCustomGainsKey = QStringLiteral("player.eqCustomGains");
    static constexpr int kEqBandCount = 10;
    static constexpr float kMaxAudioGain = 2;
    static constexpr float kEqGainLimit = 12; // dB, either way

    // Each is set only when a usable value is stored.
    std::optional<float> volume;            // 0...1
    std::optional<float> audioGain;         // 0...2
    std::optional<AudioEQPreset> eqPreset;
    std::optional<QList<float>> eqCustomGains; // exactly ten bands, each -12...12 dB

    static StoredVideoSettings read(const platform::UserDefaults &defaults);
};

} // namespace quorvel
