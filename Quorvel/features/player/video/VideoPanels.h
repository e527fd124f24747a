#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

class VideoPlayerModel;

// The side panel shown beside the picture; the raw values are the case names.
enum class PlayerSidePanel { subtitle, playlist, more };

// What the player window shows beside the picture: one side panel at most, the controls, the
// mini player, the keyboard help. The views set them; the window follows. Main thread.
class VideoPanels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(QString activePanel READ activePanelText WRITE setActivePanelText NOTIFY activePanelChanged FINAL)
    Q_PROPERTY(bool controlsVisible READ controlsVisible WRITE setControlsVisible NOTIFY controlsVisibleChanged FINAL)
    Q_PROPERTY(bool isMiniPlayer READ isMiniPlayer WRITE setMiniPlayer NOTIFY isMiniPlayerChanged FINAL)
    Q_PROPERTY(bool showShortcutHelp READ showShortcutHelp WRITE setShowShortcutHelp NOTIFY showShortcutHelpChanged FINAL)
public:
    explicit VideoPanels(VideoPlayerModel &player);

    const std::optional<PlayerSidePanel> &activePanel() const { return m_activePanel; }
    // The playlist opens on the playing entry's position of this moment.
    void setActivePanel(std::optional<PlayerSidePanel> panel);
    QString activePanelText() const;
    // Empty for none; a text that names no panel is none too.
    void setActivePanelText(const QString &raw);
    bool controlsVisible() const { return m_controlsVisible; }
    void setControlsVisible(bool visible);
    bool isMiniPlayer() const { return m_isMiniPlayer; }
    void setMiniPlayer(bool mini);
    bool showShortcutHelp() const { return m_showShortcutHelp; }
    void setShowShortcutHelp(bool shown);

signals:
    void activePanelChanged();
    void controlsVisibleChanged();
    void isMiniPlayerChanged();
    void showShortcutHelpChanged();

private:
    VideoPlayerModel &m_player;
    std::optional<PlayerSidePanel> m_activePanel;
    bool m_controlsVisible = true;
    bool m_isMiniPlayer = false;
    bool m_showShortcutHelp = false;
};

} // namespace quorvel
