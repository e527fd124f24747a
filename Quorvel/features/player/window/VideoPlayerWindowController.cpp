/*
 * Builds the player's window, loads its QML view into it and moves it between regular, full-screen
 * and mini modes until it closes. Full-screen changes finish later than they are asked for:
 * toggleFullScreen() records a transition and starts a timer, and either the window's state change
 * or the timeout ends it. A mini player request that meets full screen or a transition waits in
 * m_pendingMiniPlayer until the window is out of it. carriedState() reports a maximized or
 * full-screen window's state and frame, and carryOver() takes such a record in, which has to
 * happen before present(). Once windowWillClose() has run, both mode toggles do nothing.
 */
#include "Quorvel/features/player/window/VideoPlayerWindowController.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/VideoPlayerWindowRules.h"
#include "Quorvel/features/player/window/VideoPlayerWindowState.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/WindowKind.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

namespace quorvel {

namespace {

using Rules = VideoPlayerWindowRules;

constexpr Qt::WindowFlags kRegularFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                          | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags kMiniFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

} // namespace

VideoPlayerWindowController::VideoPlayerWindowController(VideoPlayerModel *model, const QString &title, QWindow *anchor,
                                                         CloseCallback onWindowClose, QObject *parent, const QUrl &view)
    : QObject(parent), m_model(model), m_onWindowClose(std::move(onWindowClose))
{
    QScreen *screen = QGuiApplication::primaryScreen();
    m_shouldCenter = !anchor;
    m_initialFrame = Rules::initialFrame(anchor ? std::optional<QRect>(anchor->geometry()) : std::nullopt,
                                         screen ? screen->availableGeometry() : QRect());

    // If the desktop never reports the state change, the transition would stay open and
    // toggleFullScreen() would keep refusing. The timeout ends it as a failure in whichever
    // direction was under way.
    m_transitionTimer.setSingleShot(true);
    m_transitionTimer.setInterval(kFullScreenTimeoutMs);
    connect(&m_transitionTimer, &QTimer::timeout, this, [this] {
        if (m_transition == Transition::entering)
            windowDidFailToEnterFullScreen();
        else if (m_transition == Transition::exiting)
            windowDidFailToExitFullScreen();
    });

    m_window = new QQuickWindow;
    setWindowKind(m_window, WindowKind::videoPlayer);
    m_window->setFlags(kRegularFlags);
    m_window->setColor(Qt::black);
    Colors::setScheme(m_window, ColorScheme::dark);
    // The player is dark; the sheets it opens (pickers, labels, remarks, sharing) are light.
    SheetHost::of(m_window)->setSheetScheme(ColorScheme::light);
    m_window->setTitle(title);
    m_window->setMinimumSize(Rules::kMinimumSize);
    m_window->setGeometry(m_initialFrame);
    // The window's own close button reaches windowWillClose() through this filter.
    m_window->installEventFilter(this);
    connect(m_window, &QWindow::windowStateChanged, this, [this] { onWindowStateChanged(m_window->windowStates()); });
    connect(m_window, &QWindow::widthChanged, this, &VideoPlayerWindowController::keepMiniAspect);
    connect(m_window, &QWindow::heightChanged, this, &VideoPlayerWindowController::keepMiniAspect);
    for (auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(m_window, changed, this, &VideoPlayerWindowController::noteRegularFrame);

    // Made before the view, which receives it as its viewState property.
    m_state = new VideoPlayerWindowState(this);
    m_state->setModel(model);
    connect(m_state, &VideoPlayerWindowState::toggleMiniPlayerRequested, this, &VideoPlayerWindowController::toggleMiniPlayer);
    connect(m_state, &VideoPlayerWindowState::fullScreenToggleRequested, this, &VideoPlayerWindowController::toggleFullScreen);
    connect(m_state, &VideoPlayerWindowState::closeRequested, this, &VideoPlayerWindowController::close);

    m_root = makeView<QQuickItem>(QuickUi::viewerWindowEngine(), view, AppLog::window(), QStringLiteral("视频播放器窗口"),
                                  {.properties = {{QStringLiteral("model"), QVariant::fromValue(model)},
                                                  {QStringLiteral("viewState"), QVariant::fromValue(m_state.data())}},
                                   .beforeCompletion =
                                       [this](QQuickItem &root) {
                                           // The root joins the window before its completion, so
                                           // completion handlers already find it in place.
                                           // setParentItem() decides where it is drawn,
                                           // setParent() who deletes it; that is why the result is
                                           // released from its smart pointer below.
                                           root.setParentItem(m_window->contentItem());
                                           root.setParent(m_window->contentItem());
                                       }})
                 .release();
    if (m_root) {
        // A child item does not follow its parent's size by itself. The connections below use
        // m_root as their context and so end with it.
        m_root->setSize(m_window->contentItem()->size());
        connect(m_window->contentItem(), &QQuickItem::widthChanged, m_root,
                [this] { m_root->setWidth(m_window->contentItem()->width()); });
        connect(m_window->contentItem(), &QQuickItem::heightChanged, m_root,
                [this] { m_root->setHeight(m_window->contentItem()->height()); });
    }

    // The title follows the playing file's name; an empty or unchanged one leaves it.
    if (model) {
        // Both pointers are weak because the window or the model may be gone when a name change
        // arrives. The call after the connection covers a name that was set before it.
        auto follow = [window = QPointer<QQuickWindow>(m_window), model = QPointer<VideoPlayerModel>(model)] {
            if (window && model && !model->fileName().isEmpty() && model->fileName() != window->title())
                window->setTitle(model->fileName());
        };
        m_titleConnection = connect(model, &VideoPlayerModel::fileNameChanged, this, follow);
        follow();
    }
}

VideoPlayerWindowController::~VideoPlayerWindowController()
{
    m_transitionTimer.stop();
    if (m_state)
        m_state->setActive(false);
    if (m_window) {
        // Removed first, so that events the window sends while it is being deleted no longer come
        // to this object. The window has no parent and is deleted here.
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

std::optional<VideoPlayerWindowController::Carried> VideoPlayerWindowController::carriedState() const
{
    if (!m_window || m_didNotifyClose || (m_model && m_model->panels()->isMiniPlayer()))
        return std::nullopt;
    const Qt::WindowStates states = m_window->windowStates();
    // The last regular frame comes first, then the one from before full screen, then the opening
    // one. A window maximized from a 1200x700 frame thus carries that frame and not the maximized
    // size.
    const QRect frame = m_normalFrame.value_or(m_frameBeforeFullScreen.value_or(m_initialFrame));
    if (m_fullScreen || states.testFlag(Qt::WindowFullScreen))
        return Carried{Qt::WindowFullScreen, frame, m_maximizedBeforeFullScreen};
    if (states.testFlag(Qt::WindowMaximized))
        return Carried{Qt::WindowMaximized, frame, false};
    return std::nullopt;
}

void VideoPlayerWindowController::carryOver(const Carried &carried)
{
    // Only stored here for the most part: present() reads the frame and the state, so a call after
    // it would not change the mode of the window shown.
    m_initialFrame = carried.frame;
    m_shouldCenter = false;
    m_openState = carried.state;
    m_carriedMaximizedBehind = carried.maximizedBehindFullScreen;
    if (m_window)
        m_window->setGeometry(m_initialFrame);
}

void VideoPlayerWindowController::present()
{
    if (!m_window)
        return;
    m_window->setGeometry(m_initialFrame);
    // Set by hand because giving the window the geometry it already has emits no change, and
    // noteRegularFrame() would not run.
    m_normalFrame = m_initialFrame;
    if (m_openState == Qt::WindowFullScreen) {
        toggleFullScreen(); // from the frame just set, which it comes back to
        // toggleFullScreen() has just noted whether this new window was maximized, which it was
        // not; the carried value replaces that note so that leaving full screen can return to
        // maximized.
        m_maximizedBeforeFullScreen = m_carriedMaximizedBehind;
    } else if (m_openState == Qt::WindowMaximized) {
        m_window->showMaximized();
    } else {
        m_window->show();
    }
    m_window->raise();
    m_window->requestActivate();
}

void VideoPlayerWindowController::noteRegularFrame()
{
    // Only a plain regular window's frame is kept. Maximized, full-screen, mini and in-between
    // geometries would overwrite the frame to come back to.
    if (!m_window || m_window->windowStates() != Qt::WindowNoState || m_fullScreen || fullScreenTransitionInProgress()
        || (m_model && m_model->panels()->isMiniPlayer()))
        return;
    m_normalFrame = m_window->geometry();
}

QRect VideoPlayerWindowController::visibleArea() const
{
    if (m_window && m_window->screen())
        return m_window->screen()->availableGeometry();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return m_window ? m_window->geometry() : QRect();
}

void VideoPlayerWindowController::toggleMiniPlayer()
{
    if (!m_window || m_didNotifyClose || !m_model)
        return;
    if (m_model->panels()->isMiniPlayer()) {
        exitMiniPlayer();
        return;
    }
    // Asking again while a request waits leaves it waiting; it does not take it back.
    if (fullScreenTransitionInProgress()) {
        m_pendingMiniPlayer = true;
        return;
    }
    if (m_fullScreen) {
        // Set before the toggle, since the window may report leaving full screen during that very
        // call, and windowDidExitFullScreen() reads the flag.
        m_pendingMiniPlayer = true;
        toggleFullScreen();
        return;
    }
    enterMiniPlayer();
}

void VideoPlayerWindowController::beginTransition(Transition transition)
{
    m_transition = transition;
    m_transitionTimer.start();
}

void VideoPlayerWindowController::toggleFullScreen()
{
    if (!m_window || m_didNotifyClose || fullScreenTransitionInProgress())
        return;
    const bool leaving = m_fullScreen;
    if (!leaving) {
        // Noted only on the way in: on the way out the geometry is that of the full screen.
        m_frameBeforeFullScreen = m_window->geometry();
        m_maximizedBeforeFullScreen = m_window->windowStates().testFlag(Qt::WindowMaximized);
    }
    // The transition starts before the window is asked, because the state change can arrive inside
    // the call. Started afterwards, it would reopen a transition that had already ended and run
    // into the timeout.
    beginTransition(leaving ? Transition::exiting : Transition::entering);
    // With fullScreenRequest set, onWindowStateChanged() ignores the window's reports, so the
    // outcome has to come through the windowDid... methods or the timeout.
    if (fullScreenRequest)
        fullScreenRequest(*m_window, !leaving);
    else if (leaving && m_maximizedBeforeFullScreen)
        m_window->showMaximized();
    else if (leaving)
        m_window->showNormal();
    else
        m_window->showFullScreen();
}

void VideoPlayerWindowController::onWindowStateChanged(Qt::WindowStates states)
{
    // A stand-in desktop reports its own transitions.
    if (fullScreenRequest)
        return;
    const bool full = states.testFlag(Qt::WindowFullScreen);
    // Maximizing or restoring also changes the window state; only a crossing of the full-screen
    // border goes further.
    if (full == m_fullScreen)
        return;
    if (full)
        windowDidEnterFullScreen();
    else
        windowDidExitFullScreen();
}

void VideoPlayerWindowController::windowDidEnterFullScreen()
{
    m_fullScreen = true;
    m_transitionTimer.stop();
    // Has to be cleared before the queued toggle runs, as toggleFullScreen() refuses during a
    // transition.
    m_transition = Transition::none;
    // A mini request made meanwhile sends the window straight back; the request stays.
    if (m_pendingMiniPlayer)
        QMetaObject::invokeMethod(this, &VideoPlayerWindowController::toggleFullScreen, Qt::QueuedConnection);
}

void VideoPlayerWindowController::windowDidExitFullScreen()
{
    m_fullScreen = false;
    m_transitionTimer.stop();
    m_transition = Transition::none;
    // Without a waiting request the saved frame has served its purpose. With one it is kept,
    // because enterMiniPlayer() takes it as the frame to return to.
    if (!m_pendingMiniPlayer) {
        m_frameBeforeFullScreen.reset();
        return;
    }
    m_pendingMiniPlayer = false;
    // After the desktop has finished leaving full screen.
    QPointer<VideoPlayerWindowController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->enterMiniPlayer();
        },
        Qt::QueuedConnection);
}

void VideoPlayerWindowController::windowDidFailToEnterFullScreen()
{
    m_transitionTimer.stop();
    m_transition = Transition::none;
    // The window never became full screen, so a waiting mini request can go ahead at once.
    if (!m_pendingMiniPlayer)
        return;
    m_pendingMiniPlayer = false;
    enterMiniPlayer();
}

void VideoPlayerWindowController::windowDidFailToExitFullScreen()
{
    m_transitionTimer.stop();
    m_transition = Transition::none;
    // The window still counts as full screen, as m_fullScreen is untouched, so the mini request is
    // dropped and not tried from there.
    m_pendingMiniPlayer = false;
}

void VideoPlayerWindowController::enterMiniPlayer()
{
    // This can run queued, so the window may have closed or switched since the request was made.
    if (!m_window || m_didNotifyClose || !m_model || m_model->panels()->isMiniPlayer())
        return;
    // Leaving full screen for the mini player, the desktop may not have restored the frame yet:
    // the one from before full screen is the one to come back to.
    m_regularFrame = m_frameBeforeFullScreen.value_or(m_window->geometry());
    m_frameBeforeFullScreen.reset();
    const QRect visible = visibleArea();
    m_model->panels()->setActivePanel(std::nullopt);
    m_model->panels()->setShowShortcutHelp(false);
    // Switched on before the geometry changes: noteRegularFrame() then ignores the mini frame, and
    // keepMiniAspect() already applies to it.
    m_model->panels()->setMiniPlayer(true);
    // Lowered before the mini frame is set, which the regular minimum could otherwise keep from
    // shrinking.
    m_window->setMinimumSize(Rules::kMiniMinimumSize);
    m_window->setFlags(kMiniFlags);
    m_window->setGeometry(Rules::miniFrame(visible));
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    emit modeChanged();
}

void VideoPlayerWindowController::exitMiniPlayer()
{
    if (!m_window || !m_model)
        return;
    // Switched off before the frame is restored, or keepMiniAspect() would force the mini
    // proportions on the regular window.
    m_model->panels()->setMiniPlayer(false);
    m_window->setFlags(kRegularFlags);
    m_window->setMinimumSize(Rules::kMinimumSize);
    // The frame enterMiniPlayer() put aside: the one from before full screen if the window came
    // from there, else its geometry at that moment.
    if (m_regularFrame)
        m_window->setGeometry(*m_regularFrame);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    emit modeChanged();
}

void VideoPlayerWindowController::keepMiniAspect()
{
    if (!m_window || !m_model || !m_model->panels()->isMiniPlayer())
        return;
    // The width leads and the height follows. The resize emits heightChanged and calls this again,
    // but the height then matches and it stops. With a wanted height of 180, heights from 179 to
    // 181 are left alone and 182 is corrected.
    const int height = Rules::miniHeight(m_window->width());
    if (std::abs(m_window->height() - height) > 1)
        m_window->resize(m_window->width(), height);
}

void VideoPlayerWindowController::close()
{
    if (m_window)
        m_window->close();
    // A window that never took the close event (never shown) still reports.
    windowWillClose();
}

void VideoPlayerWindowController::windowWillClose()
{
    if (m_didNotifyClose)
        return;
    // Set before the callback, so a second report, such as the direct call in close() after the
    // close event, returns above and the callback runs once.
    m_didNotifyClose = true;
    m_pendingMiniPlayer = false;
    m_transitionTimer.stop();
    m_transition = Transition::none;
    if (m_state)
        m_state->setActive(false);
    if (m_onWindowClose)
        m_onWindowClose(this);
}

bool VideoPlayerWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        windowWillClose();
    // The event is only observed; returning false lets the window handle its own closing.
    return false;
}

VideoPlayerModel *VideoPlayerWindowController::model() const
{
    return m_model;
}

} // namespace quorvel
