#include "Quorvel/features/player/video/VideoSkips.h"

#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>

namespace quorvel {

namespace {
// The skips leave a video at least this long between the intro and the outro.
constexpr double kSkipMinimumRest = 60;
// How far before the outro a time must lie to arm the outro skip again.
constexpr double kOutroRearmSeconds = 10;
} // namespace

VideoSkips::VideoSkips(VideoPlayerModel &player) : QObject(&player), m_player(player) {}

void VideoSkips::setSkipIntroSeconds(int seconds)
{
    if (setIfChanged(m_skipIntroSeconds, seconds))
        emit skipSecondsChanged();
}

void VideoSkips::setSkipOutroSeconds(int seconds)
{
    if (setIfChanged(m_skipOutroSeconds, seconds))
        emit skipSecondsChanged();
}

void VideoSkips::storeFolderSkipSeconds(const QString &key, int seconds)
{
    if (!m_player.services() || !m_player.currentItem() || m_player.currentItem()->parentId.isEmpty())
        return;
    platform::UserDefaults &defaults = m_player.services()->screen.defaults;
    QVariantMap byFolder = defaults.dictionary(key).value_or(QVariantMap());
    if (seconds < 1)
        byFolder.remove(m_player.currentItem()->parentId);
    else
        byFolder.insert(m_player.currentItem()->parentId, seconds);
    defaults.set(key, byFolder);
}

void VideoSkips::loadFolderSkipSeconds()
{
    const auto stored = [&](const QString &key) {
        if (!m_player.services() || !m_player.currentItem() || m_player.currentItem()->parentId.isEmpty())
            return 0;
        const QVariant value = m_player.services()->screen.defaults.dictionary(key).value_or(QVariantMap()).value(m_player.currentItem()->parentId);
        bool ok = false;
        const qint64 seconds = value.toLongLong(&ok);
        return ok ? int(std::clamp<qint64>(seconds, 0, 24 * 3600)) : 0;
    };
    setSkipIntroSeconds(stored(kSkipIntroKey));
    setSkipOutroSeconds(stored(kSkipOutroKey));
}

bool VideoSkips::skipSettingsApply() const
{
    return m_player.duration() > double(m_skipIntroSeconds) + double(m_skipOutroSeconds) + kSkipMinimumRest;
}

void VideoSkips::applyIntroSkip()
{
    if (!m_pendingIntroSkip || m_player.duration() <= 0)
        return;
    m_pendingIntroSkip = false;
    if (m_skipIntroSeconds <= 0 || !skipSettingsApply() || m_player.currentTime() >= m_skipIntroSeconds)
        return;
    m_player.seek(m_skipIntroSeconds);
    m_player.showToast(UiText::key(QStringLiteral("已跳过片头")));
}

void VideoSkips::checkOutroSkip(double seconds)
{
    if (m_skipOutroSeconds < 1 || m_player.duration() <= 0 || !skipSettingsApply())
        return;
    const double outroAt = m_player.duration() - m_skipOutroSeconds;
    // Going back well before the outro lets it skip again.
    if (seconds < outroAt - kOutroRearmSeconds) {
        m_outroTriggered = false;
        return;
    }
    if (m_outroTriggered || seconds < outroAt || m_player.engineState().kind != czk::EngineState::Kind::playing)
        return;
    m_outroTriggered = true;
    if (m_player.currentEngine())
        m_player.currentEngine()->pause();
    m_player.showToast(UiText::key(QStringLiteral("已跳过片尾")));
    m_player.setEngineState(czk::EngineState::ended());
    m_player.playlist()->advanceAfterEnd();
}

} // namespace quorvel
