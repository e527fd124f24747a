#include "Quorvel/features/player/audio/AudioSilenceSkipping.h"

#include "Quorvel/features/player/audio/AudioPlayerModel.h"

#include "platform/defaults/UserDefaults.h"

namespace quorvel {

namespace {

// A silence shorter than this is left alone; the jump is made only while the position is more
// than the margin before its end; an intro silence starts within the first moments.
constexpr double kMinSilenceSeconds = 0.6;
constexpr double kSilenceEndMargin = 0.25;
constexpr double kIntroSilenceStart = 0.05;

const QString kSkipSilenceKey = QStringLiteral("audioPlayer.skipSilence");
const QString kSkipIntroSilenceKey = QStringLiteral("audioPlayer.skipIntroSilence");

UiText localKey(const char16_t *key)
{
    return UiText::key(QString::fromUtf16(key));
}

} // namespace

AudioSilenceSkipping::AudioSilenceSkipping(AudioPlayerModel &player) : m_player(player) {}

void AudioSilenceSkipping::restore(platform::UserDefaults &d)
{
    m_skipSilence = d.boolValue(kSkipSilenceKey);
    m_skipIntroSilence = d.boolValue(kSkipIntroSilenceKey);
}

void AudioSilenceSkipping::toggleSkipSilence()
{
    m_player.flipStoredSwitch(m_skipSilence, kSkipSilenceKey, &AudioPlayerModel::skipSilenceChanged,
                              localKey(u"已开启跳过所有静音"), localKey(u"已关闭跳过所有静音"));
}

void AudioSilenceSkipping::toggleSkipIntroSilence()
{
    m_player.flipStoredSwitch(m_skipIntroSilence, kSkipIntroSilenceKey, &AudioPlayerModel::skipIntroSilenceChanged,
                              localKey(u"已开启跳过片头静音"), localKey(u"已关闭跳过片头静音"));
}

void AudioSilenceSkipping::skipIfNeeded(double t)
{
    const QList<czk::SilenceSegment> &segments = m_player.silenceSegments();
    if ((!m_skipSilence && !m_skipIntroSilence) || segments.isEmpty())
        return;
    for (const czk::SilenceSegment &segment : segments) {
        if (segment.end - segment.start < kMinSilenceSeconds)
            continue;
        const bool started = m_skipSilence ? t >= segment.start : segment.start <= kIntroSilenceStart && t >= segment.start;
        if (started && segment.end - kSilenceEndMargin > t) {
            if (czk::PlayerEngine *engine = m_player.currentEngine())
                engine->seek(segment.end);
            m_player.clock()->setCurrentTime(segment.end);
            return;
        }
    }
}

} // namespace quorvel
