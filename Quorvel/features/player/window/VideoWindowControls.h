#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointF>

#include <optional>

namespace quorvel {

class VideoPlayerWindowState;

// Whether the video window's controls show: they hide a few seconds after the last activity
// while playing, unless a popup of the control bar is open or the pointer is over the slider,
// and the pointer over the picture hides with them (a blank override cursor) until it moves.
// Holds the popups' and the slider's flags. Main thread; its wait runs on the window state's
// clock.
class VideoWindowControls : public QObject {
    Q_OBJECT
public:
    explicit VideoWindowControls(VideoPlayerWindowState &state);
    ~VideoWindowControls() override;

    bool visible() const { return m_visible; }
    bool definitionMenu() const { return m_definitionMenu; }
    void setDefinitionMenu(bool on) { setFlag(m_definitionMenu, on); }
    bool ratePopup() const { return m_ratePopup; }
    void setRatePopup(bool on) { setFlag(m_ratePopup, on); }
    bool chapterPopup() const { return m_chapterPopup; }
    void setChapterPopup(bool on) { setFlag(m_chapterPopup, on); }
    bool audioPopup() const { return m_audioPopup; }
    void setAudioPopup(bool on) { setFlag(m_audioPopup, on); }
    bool subtitlePopup() const { return m_subtitlePopup; }
    void setSubtitlePopup(bool on) { setFlag(m_subtitlePopup, on); }
    bool progressHover() const { return m_progressHover; }
    void setProgressHover(bool on) { setFlag(m_progressHover, on); }
    bool anyPopupOpen() const;
    bool pointerHidden() const { return m_pointerHidden; }

    // The controls show and the pointer with them.
    void reveal();
    // The controls show; while playing with no popup open and the slider not hovered, they
    // hide after the window state's kHideDelay.
    void scheduleHide();
    void cancelHide() { m_hideToken.cancel(); }
    void restorePointer();
    // A new pointer position over the window (the scene reports the same one each frame).
    bool pointerMovedTo(QPointF position);
    // The mini player came or went: every popup closes and the slider is left.
    void closePopups();

signals:
    void visibleChanged();
    void flagsChanged();

private:
    void setFlag(bool &flag, bool on);
    void setVisible(bool visible);
    void hidePointer();

    VideoPlayerWindowState &m_state;
    bool m_visible = true;
    bool m_definitionMenu = false;
    bool m_ratePopup = false;
    bool m_chapterPopup = false;
    bool m_audioPopup = false;
    bool m_subtitlePopup = false;
    bool m_progressHover = false;
    bool m_pointerHidden = false;
    platform::CancelToken m_hideToken;
    std::optional<QPointF> m_pointer;
};

} // namespace quorvel
