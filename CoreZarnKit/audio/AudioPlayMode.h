#pragma once

#include <QString>

#include <array>
#include <optional>

namespace czk {

// What follows a track's end. The order of the cases is the order the play-mode button
// steps through.
enum class AudioPlayMode { listLoop, shuffleLoop, singleLoop, sequential, shuffle, single };

inline constexpr std::array<AudioPlayMode, 6> kAudioPlayModes = {
    AudioPlayMode::listLoop,   AudioPlayMode::shuffleLoop, AudioPlayMode::singleLoop,
    AudioPlayMode::sequential, AudioPlayMode::shuffle, AudioPlayMode::single};

QString toRaw(AudioPlayMode mode);
std::optional<AudioPlayMode> audioPlayModeFromRaw(const QString &raw);
// The name the toast shows ("列表循环", ...): a key of the string tables.
QString displayName(AudioPlayMode mode);
bool isShuffle(AudioPlayMode mode);
// The mode after this one, the last one stepping back to the first.
AudioPlayMode nextPlayMode(AudioPlayMode mode);

} // namespace czk
