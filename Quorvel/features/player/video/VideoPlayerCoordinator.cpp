/*
 * Runs one video player at a time, as a pair of model and window controller. open and openShared
 * go the same way: begin drops a repeated request and closes the current player, setModel takes
 * the new model over, presentWindow shows it, and only then does the model start its video. A
 * player ends through close or, when its window reports closing, through windowDidClose. Both
 * clear the current pair before stopping the model, then pass it to release, which keeps the model
 * until the controller is destroyed.
 */
#include "Quorvel/features/player/video/VideoPlayerCoordinator.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/video/FreedMemory.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/VideoPlayerWindowController.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/ViewerAnchor.h"
#include "Quorvel/foundation/ui/ViewFailureNotice.h"

#include <QGuiApplication>

#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"

namespace quorvel {

VideoPlayerCoordinator::VideoPlayerCoordinator(AudioPlayerCoordinator &audioPlayer, czk::PlayerEngineFactory engines,
                                               QObject *parent)
    : QObject(parent), m_audioPlayerRef(&audioPlayer), m_audioPlayer(audioPlayer), m_engines(std::move(engines))
{
}

VideoPlayerCoordinator::~VideoPlayerCoordinator()
{
    // Windows first: their views read the models.
    if (m_windowController)
        delete m_windowController.data();
    // These wait for their deferred deletion. Entries already destroyed have become null, and
    // deleting null does nothing.
    for (const QPointer<VideoPlayerWindowController> &closed : std::as_const(m_closedControllers))
        delete closed.data();
    if (m_model)
        delete m_model.data();
}

void VideoPlayerCoordinator::setOpen(bool open)
{
    if (setIfChanged(m_isOpen, open))
        emit isOpenChanged();
}

VideoPlayerModel *VideoPlayerCoordinator::model() const
{
    return m_model;
}

void VideoPlayerCoordinator::setModel(VideoPlayerModel *model)
{
    // The former model is not deleted here: close and windowDidClose keep a pointer to it and give
    // it to release.
    if (!setIfChanged(m_model, model))
        return;
    // As a child, a released model is still freed with the coordinator if its deferred deletion
    // has not run by then.
    if (model)
        model->setParent(this);
    emit modelChanged();
}

VideoPlayerWindowController *VideoPlayerCoordinator::windowController() const
{
    return m_windowController;
}

void VideoPlayerCoordinator::release(VideoPlayerModel *model, VideoPlayerWindowController *controller)
{
    // The window's views read the model until they go: it goes after them.
    if (controller) {
        // Drops the entries of controllers destroyed since, so the list does not grow with every
        // video played.
        m_closedControllers.removeAll(nullptr);
        m_closedControllers.append(controller);
        // Has to be connected before the controller can be destroyed, so callers release first and
        // call deleteLater on the controller afterwards.
        connect(controller, &QObject::destroyed, model, &QObject::deleteLater);
    } else {
        model->deleteLater();
    }
    returnFreedMemorySoon(this);
}

QQuickWindow *VideoPlayerCoordinator::window() const
{
    return m_windowController ? m_windowController->window() : nullptr;
}

void VideoPlayerCoordinator::close()
{
    // The controller is let go first, so its close report finds no match: one stop per model.
    QPointer<VideoPlayerWindowController> controller = m_windowController;
    m_windowController = nullptr;
    if (VideoPlayerModel *model = m_model) {
        setModel(nullptr);
        model->stop();
        release(model, controller);
    }
    if (controller) {
        controller->close();
        controller->deleteLater();
    }
    setOpen(false);
}

void VideoPlayerCoordinator::windowDidClose(VideoPlayerWindowController *controller)
{
    // A report from a controller already let go, as during close, ends here, so its model is not
    // stopped twice.
    if (!controller || controller != m_windowController)
        return;
    m_windowController = nullptr;
    if (VideoPlayerModel *model = m_model) {
        setModel(nullptr);
        model->stop();
        release(model, controller);
    }
    // Deferred, since the controller may still be running the code that reported the closing.
    controller->deleteLater();
    setOpen(false);
}

VideoPlayerModel *VideoPlayerCoordinator::begin(const PlayerServices &services, bool disc)
{
    // Checked before anything is closed, so a repeated request leaves the current player as it is.
    if (shouldIgnoreRepeatedOpen())
        return nullptr;
    // The next video's window opens as this one is: maximised or in full screen.
    m_carriedWindow = m_windowController ? m_windowController->carriedState() : std::nullopt;
    // Must follow the reading of the window state, because this lets go of the controller it comes
    // from.
    close();
    // openShared passes false for disc, so a shared file does not close the audio player here.
    if (disc && m_audioPlayerRef)
        m_audioPlayerRef->close();
    const PlayMode mode =
        VideoPlaylist::playMode(services.screen.defaults.string(VideoPlaylist::kPlayModeKey).value_or(QString()));
    // The new model has no parent yet; the caller has to pass it to setModel, which makes the
    // coordinator its owner.
    return new VideoPlayerModel(services, mode, inhibitor, m_engines);
}

void VideoPlayerCoordinator::open(PlayerServices services, VideoOpen open)
{
    // Refused before begin, so the guide appears while a video already playing goes on.
    if (!open.admitted) {
        services.screen.membership.setMembershipGuide(MembershipGuideConfig::videoPlayback());
        return;
    }
    const bool disc = open.isDisc();
    VideoPlayerModel *model = begin(services, disc);
    if (!model)
        return;
    setModel(model);
    // On false the player has been closed again and the model waits for deletion, so it must not
    // be opened.
    if (!presentWindow(model, open.item.name))
        return;
    // Comes last because the request is moved away here; its disc flag and name were read above.
    model->open(std::move(open));
}

void VideoPlayerCoordinator::openShared(PlayerServices services, const czk::ShareDetailFile &file, const QString &shareId)
{
    // The membership is checked here, while open relies on the admitted flag its request carries.
    if (!services.screen.account.isVIP()) {
        services.screen.membership.setMembershipGuide(MembershipGuideConfig::videoPlayback());
        return;
    }
    VideoPlayerModel *model = begin(services, false);
    if (!model)
        return;
    setModel(model);
    if (!presentWindow(model, file.name))
        return;
    model->openShared(file, shareId);
}

void VideoPlayerCoordinator::handOffAudioDisc(VideoPlayerModel *model, const czk::FileItem &item,
                                              const std::optional<czk::VideoPlayInfo> &playInfo)
{
    // A model that is no longer current may still report a disc; without this check it would close
    // the player that followed it.
    if (!model || model != m_model || !m_audioPlayerRef)
        return;
    // Fetched before close, which stops the model and schedules its deletion.
    const std::optional<ScreenServices> services = model->servicesForScreens();
    close();
    AudioPlayerCoordinator *audio = m_audioPlayerRef;
    audio->openDisc(services, item, playInfo);
    // The full audio player shows in the main window.
    audio->restore();
}

bool VideoPlayerCoordinator::shouldIgnoreRepeatedOpen()
{
    const std::chrono::nanoseconds now = clock->monotonic();
    // Needs a current model: after a close the next request goes through at once, however soon it
    // comes.
    if (m_model && lastOpenAt && now - *lastOpenAt < kRepeatedOpenInterval) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - *lastOpenAt).count();
        AppLog::video().info(QStringLiteral("忽略疑似双击第二击 open（距上次 ") + QString::number(elapsed)
                             + QStringLiteral("ms）"));
        return true;
    }
    // Only an accepted request sets the time. An ignored one does not, so a run of quick clicks
    // cannot keep extending the interval.
    lastOpenAt = now;
    return false;
}

bool VideoPlayerCoordinator::presentWindow(VideoPlayerModel *model, const QString &title)
{
    if (model) {
        // Weak pointers, because the model and the controller hold these callbacks and may call
        // them when the coordinator is already gone.
        const QPointer<VideoPlayerCoordinator> self(this);
        const QPointer<VideoPlayerModel> weakModel(model);
        model->onAudioDiscDetected = [self, weakModel](const czk::FileItem &item,
                                                       const std::optional<czk::VideoPlayInfo> &info) {
            if (self && weakModel)
                self->handOffAudioDisc(weakModel, item, info);
        };
    }
    // begin has normally let the former controller go; one still held would otherwise stay beside
    // the new one.
    if (m_windowController)
        delete m_windowController.data();
    // Over the window the request came from (the focused one); else none (1000 × 640, centred).
    QWindow *anchor = requestingWindow();
    const QPointer<VideoPlayerCoordinator> self(this);
    m_windowController = new VideoPlayerWindowController(
        model, title, anchor,
        [self](VideoPlayerWindowController *closing) {
            if (self)
                self->windowDidClose(closing);
        },
        nullptr, windowView);
    if (!m_windowController->rootView()) {
        // No black window playing on its own: the player closes, and the user is told.
        m_carriedWindow.reset();
        // Model and controller are both in place by now, so close takes down the whole pair. The
        // open state is still false and does not signal.
        close();
        tellViewCannotShow();
        return false;
    }
    // Applied before present, so the window is already maximised or in full screen when it is
    // presented.
    if (m_carriedWindow)
        m_windowController->carryOver(*m_carriedWindow);
    m_carriedWindow.reset();
    m_windowController->present();
    setOpen(true);
    return true;
}

} // namespace quorvel
