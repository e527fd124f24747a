#include "CoreZarnKit/audio/AudioPlayMode.h"

#include <algorithm>

namespace czk {

namespace {
struct ModeNames {
    AudioPlayMode mode;
    const char16_t *raw;
    const char16_t *display;
};
constexpr ModeNames kNames[] = {
    {AudioPlayMode::listLoop, u"listLoop", u"列表循环"},   {AudioPlayMode::shuffleLoop, u"shuffleLoop", u"随机循环"},
    {AudioPlayMode::singleLoop, u"singleLoop", u"单曲循环"}, {AudioPlayMode::sequential, u"sequential", u"顺序播放"},
    {AudioPlayMode::shuffle, u"shuffle", u"随机播放"},       {AudioPlayMode::single, u"single", u"单曲播放"},
};

const ModeNames &names(AudioPlayMode mode)
{
    return *std::find_if(std::begin(kNames), std::end(kNames), [&](const ModeNames &n) { return n.mode == mode; });
}
} // namespace

QString toRaw(AudioPlayMode mode)
{
    return QString::fromUtf16(names(mode).raw);
}

std::optional<AudioPlayMode> audioPlayModeFromRaw(const QString &raw)
{
    for (const ModeNames &n : kNames) {
        if (raw == QStringView(n.raw))
            return n.mode;
    }
    return std::nullopt;
}

QString displayName(AudioPlayMode mode)
{
    return QString::fromUtf16(names(mode).display);
}

bool isShuffle(AudioPlayMode mode)
{
    return mode == AudioPlayMode::shuffle || mode == AudioPlayMode::shuffleLoop;
}

AudioPlayMode nextPlayMode(AudioPlayMode mode)
{
    const auto at = std::find(kAudioPlayModes.begin(), kAudioPlayModes.end(), mode) - kAudioPlayModes.begin();
    return kAudioPlayModes[size_t(at + 1) % kAudioPlayModes.size()];
}

} // namespace czk
