// The video player model's share of the window around the picture: the side panel shown, the
// controls, the mini player and the keyboard help; the play mode; the previous entry; the intro
// and outro skip lengths remembered per folder, and the skips themselves.
#include "Quorvel/player/VideoPlayerModel.h"

#include "Quorvel/app/AppEnvironment.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>

namespace quorvel {

namespace {

const QString kSubtitlePanel = QStringLiteral("subtitle");
const QString kPlaylistPanel = QStringLiteral("playlist");
const QString kMorePanel = QStringLiteral("more");
// The skips leave a video at least this long between the intro and the outro.
constexpr double kSkipMinimumRest = 60;
// How far before the outro a time must lie to arm the outro skip again.
constexpr double kOutroRearmSeconds = 10;

} // namespace

QString rawValue(PlayMode mode)
{
    switch (mode) {
    case PlayMode::listSequential:
        return QStringLiteral("listSequential");
    case PlayMode::singleLoop:
        return QStringLiteral("singleLoop");
    case PlayMode::listLoop:
        return QStringLiteral("listLoop");
    case PlayMode::singleOnce:
        return QStringLiteral("singleOnce");
    }
    return {};
}

void VideoPlayerModel::setMode(PlayMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit playModeChanged();
}

void VideoPlayerModel::setPlayModeText(const QString &raw)
{
    for (PlayMode mode : {PlayMode::listSequential, PlayMode::singleLoop, PlayMode::listLoop, PlayMode::singleOnce}) {
        if (rawValue(mode) == raw) {
            setMode(mode);
            return;
        }
    }
}

void VideoPlayerModel::setActivePanel(std::optional<PlayerSidePanel> panel)
{
    if (panel != m_activePanel) {
        m_activePanel = panel;
        emit activePanelChanged();
    }
    // The list opens on the playing entry's position of this moment.
    if (panel == PlayerSidePanel::playlist)
        refreshPlaylistProgress(true, false);
}

QString VideoPlayerModel::activePanelText() const
{
    if (!m_activePanel)
        return {};
    switch (*m_activePanel) {
    case PlayerSidePanel::subtitle:
        return kSubtitlePanel;
    case PlayerSidePanel::playlist:
        return kPlaylistPanel;
    case PlayerSidePanel::more:
        return kMorePanel;
    }
    return {};
}

void VideoPlayerModel::setActivePanelText(const QString &raw)
{
    if (raw == kSubtitlePanel)
        setActivePanel(PlayerSidePanel::subtitle);
    else if (raw == kPlaylistPanel)
        setActivePanel(PlayerSidePanel::playlist);
    else if (raw == kMorePanel)
        setActivePanel(PlayerSidePanel::more);
    else
        setActivePanel(std::nullopt);
}

void VideoPlayerModel::setControlsVisible(bool visible)
{
    if (visible == m_controlsVisible)
        return;
    m_controlsVisible = visible;
    emit controlsVisibleChanged();
}

void VideoPlayerModel::setMiniPlayer(bool mini)
{
    if (mini == m_isMiniPlayer)
        return;
    m_isMiniPlayer = mini;
    emit isMiniPlayerChanged();
}

void VideoPlayerModel::setShowShortcutHelp(bool shown)
{
    if (shown == m_showShortcutHelp)
        return;
    m_showShortcutHelp = shown;
    emit showShortcutHelpChanged();
}

void VideoPlayerModel::playPrevious()
{
    if (m_playlist.isEmpty() || m_playlistIndex < 1)
        return;
    playPlaylistItem(m_playlistIndex - 1);
}

void VideoPlayerModel::setSkipIntroSeconds(int seconds)
{
    if (seconds == m_skipIntroSeconds)
        return;
    m_skipIntroSeconds = seconds;
    emit skipSecondsChanged();
}

void VideoPlayerModel::setSkipOutroSeconds(int seconds)
{
    if (seconds == m_skipOutroSeconds)
        return;
    m_skipOutroSeconds = seconds;
    emit skipSecondsChanged();
}

void VideoPlayerModel::storeFolderSkipSeconds(const QString &key, int seconds)
{
    if (!m_env || !currentItem || currentItem->parentId.isEmpty())
        return;
    platform::UserDefaults &defaults = m_env->defaults();
    QVariantMap byFolder = defaults.dictionary(key).value_or(QVariantMap());
    if (seconds < 1)
        byFolder.remove(currentItem->parentId);
    else
        byFolder.insert(currentItem->parentId, seconds);
    defaults.set(key, byFolder);
}

void VideoPlayerModel::reapplyColorFilters()
{
    engine()->setVideoFilters(makeColorFilters(m_colorEQ));
}

void VideoPlayerModel::loadFolderSkipSeconds()
{
    const auto stored = [&](const QString &key) {
        if (!m_env || !currentItem || currentItem->parentId.isEmpty())
            return 0;
        const QVariant value = m_env->defaults().dictionary(key).value_or(QVariantMap()).value(currentItem->parentId);
        bool ok = false;
        const qint64 seconds = value.toLongLong(&ok);
        return ok ? int(std::clamp<qint64>(seconds, 0, 24 * 3600)) : 0;
    };
    setSkipIntroSeconds(stored(kSkipIntroKey));
    setSkipOutroSeconds(stored(kSkipOutroKey));
}

bool VideoPlayerModel::skipSettingsApply() const
{
    return m_duration > double(m_skipIntroSeconds) + double(m_skipOutroSeconds) + kSkipMinimumRest;
}

void VideoPlayerModel::applyIntroSkip()
{
    if (!m_pendingIntroSkip || m_duration <= 0)
        return;
    m_pendingIntroSkip = false;
    if (m_skipIntroSeconds <= 0 || !skipSettingsApply() || m_currentTime >= m_skipIntroSeconds)
        return;
    seek(m_skipIntroSeconds);
    showToast(UiText::key(QStringLiteral("已跳过片头")));
}

void VideoPlayerModel::checkOutroSkip(double seconds)
{
    if (m_skipOutroSeconds < 1 || m_duration <= 0 || !skipSettingsApply())
        return;
    const double outroAt = m_duration - m_skipOutroSeconds;
    // Going back well before the outro lets it skip again.
    if (seconds < outroAt - kOutroRearmSeconds) {
        m_outroTriggered = false;
        return;
    }
    if (m_outroTriggered || seconds < outroAt || m_engineState.kind != czk::EngineState::Kind::playing)
        return;
    m_outroTriggered = true;
    if (m_currentEngine)
        m_currentEngine->pause();
    showToast(UiText::key(QStringLiteral("已跳过片尾")));
    setEngineState(czk::EngineState::ended());
    advanceAfterEnd();
}

} // namespace quorvel
