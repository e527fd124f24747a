/*
 * Holds which side panel and overlays the player window shows, and signals a property only when
 * its value changes. QML reads and writes the panel as text; setActivePanelText translates it and
 * always ends in setActivePanel, so a panel chosen by text or by enum gets the same treatment.
 */
#include "Quorvel/features/player/video/VideoPanels.h"

#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

namespace {
// Used for reading and for writing the property, so a text QML reads can be written back
// unchanged.
const QString kSubtitlePanel = QStringLiteral("subtitle");
const QString kPlaylistPanel = QStringLiteral("playlist");
const QString kMorePanel = QStringLiteral("more");
} // namespace

VideoPanels::VideoPanels(VideoPlayerModel &player) : QObject(&player), m_player(player) {}

void VideoPanels::setActivePanel(std::optional<PlayerSidePanel> panel)
{
    // Choosing the playlist while it is already open signals nothing but still refreshes its
    // progress below.
    if (panel != m_activePanel) {
        m_activePanel = panel;
        emit activePanelChanged();
    }
    // The list opens on the playing entry's position of this moment.
    if (panel == PlayerSidePanel::playlist)
        m_player.playlist()->refreshPlaylistProgress(true, false);
}

QString VideoPanels::activePanelText() const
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
    // Reached only with a value outside the enum. The switch has no default, so compilers can warn
    // when a new panel has no case.
    return {};
}

void VideoPanels::setActivePanelText(const QString &raw)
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

void VideoPanels::setControlsVisible(bool visible)
{
    if (setIfChanged(m_controlsVisible, visible))
        emit controlsVisibleChanged();
}

void VideoPanels::setMiniPlayer(bool mini)
{
    if (setIfChanged(m_isMiniPlayer, mini))
        emit isMiniPlayerChanged();
}

void VideoPanels::setShowShortcutHelp(bool shown)
{
    if (setIfChanged(m_showShortcutHelp, shown))
        emit showShortcutHelpChanged();
}

} // namespace quorvel
