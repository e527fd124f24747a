#pragma once

#include "Quorvel/features/player/window/VideoPlayerWindowState.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class VideoPlayerModel;

// The one video player window: a window of the desktop titled by the playing file, black and
// dark, hosting the root view (VideoPlayerWindow.qml) over the model and the window's state.
// The same window becomes the mini player (frameless, above the others, 16:9, in the corner
// of the screen) and back; a switch asked for in full screen waits until the window has left
// it. Full screen is asked of the desktop; a transition lasts from the request until the
// window's state changes, and one not carried out within kFullScreenTimeout counts as failed.
// The closing of the window, however it comes, is reported once. Main thread.
class VideoPlayerWindowController : public QObject {
    Q_OBJECT
public:
    using CloseCallback = std::function<void(VideoPlayerWindowController *)>;
    static constexpr int kFullScreenTimeoutMs = 2000;
    // The view the window shows.
    static inline const QUrl kRootView{QStringLiteral("qrc:/Quorvel/features/player/window/VideoPlayerWindow.qml")};

    // `anchor`: the window whose frame the player covers; none: 1000 × 640, centred. Without a
    // root view (rootView()) when `view` cannot be made.
    VideoPlayerWindowController(VideoPlayerModel *model, const QString &title, QWindow *anchor, CloseCallback onWindowClose,
                                QObject *parent = nullptr, const QUrl &view = kRootView);
    ~VideoPlayerWindowController() override;

    // What a player window opened for the next video takes over from this one: the state it is
    // in, maximised or full screen, and the frame it comes back to from that state (maximised
    // again from a full screen entered from a maximised window). None for a regular or mini
    // window (the next one covers its anchor, as the first did).
    struct Carried {
        Qt::WindowState state = Qt::WindowNoState;
        QRect frame;
        bool maximizedBehindFullScreen = false;
    };
    std::optional<Carried> carriedState() const;
    // Before present(): the window opens in that state, returning to that frame.
    void carryOver(const Carried &carried);

    // Shows the window at its first frame (in the state carried over) and gives it the keyboard.
    void present();
    void toggleMiniPlayer();
    void toggleFullScreen();
    // Closes the window (the report follows as for any close).
    void close();

    QQuickWindow *window() const { return m_window; }
    QQuickItem *rootView() const { return m_root; }
    VideoPlayerWindowState *state() const { return m_state; }
    VideoPlayerModel *model() const;
    const QRect &initialFrame() const { return m_initialFrame; }
    bool shouldCenter() const { return m_shouldCenter; }
    const std::optional<QRect> &regularFrame() const { return m_regularFrame; }
    bool isFullScreen() const { return m_fullScreen; }
    bool fullScreenTransitionInProgress() const { return m_transition != Transition::none; }
    bool pendingMiniPlayer() const { return m_pendingMiniPlayer; }
    bool didNotifyClose() const { return m_didNotifyClose; }

    // The full-screen transitions as the window reports them; public so that a desktop that
    // refuses can be stood in for.
    void windowDidEnterFullScreen();
    void windowDidExitFullScreen();
    void windowDidFailToEnterFullScreen();
    void windowDidFailToExitFullScreen();

    // How full screen is asked of the desktop (showFullScreen and showNormal unless set; one that
    // is set reports the transitions itself), and how long a transition may take before it
    // counts as failed.
    std::function<void(QWindow &, bool fullScreen)> fullScreenRequest;
    void setFullScreenTimeout(int milliseconds) { m_transitionTimer.setInterval(milliseconds); }

    // The area the mini window is placed in: the window's screen's available area, else the
    // primary screen's, else the window's own frame.
    QRect visibleArea() const;

signals:
    // The window is now the mini player, or the regular one again.
    void modeChanged();

private:
    enum class Transition { none, entering, exiting };

    void enterMiniPlayer();
    void exitMiniPlayer();
    void windowWillClose();
    void beginTransition(Transition transition);
    void onWindowStateChanged(Qt::WindowStates states);
    void keepMiniAspect();
    void noteRegularFrame();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<VideoPlayerModel> m_model;
    CloseCallback m_onWindowClose;
    QRect m_initialFrame;
    bool m_shouldCenter = false;
    bool m_didNotifyClose = false;
    std::optional<QRect> m_regularFrame;
    std::optional<QRect> m_frameBeforeFullScreen;
    // The last frame of the regular window while neither maximised nor in full screen.
    std::optional<QRect> m_normalFrame;
    // Full screen was entered from a maximised window: leaving it, the window is maximised again.
    bool m_maximizedBeforeFullScreen = false;
    Qt::WindowState m_openState = Qt::WindowNoState;
    bool m_carriedMaximizedBehind = false;
    Transition m_transition = Transition::none;
    bool m_pendingMiniPlayer = false;
    // The window is in full screen, as its transitions have reported.
    bool m_fullScreen = false;
    QTimer m_transitionTimer;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
    QPointer<VideoPlayerWindowState> m_state;
    QMetaObject::Connection m_titleConnection;
};

} // namespace quorvel
