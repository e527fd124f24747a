/*
 * Sits between the player's view and its model, turning user actions into calls on the model's
 * parts and model changes into signals the view can bind to. Nearly any signal of the model or its
 * parts raises a revision counter, and texts read together with that counter are evaluated again.
 * Showing the controls, taking the keyboard focus and starting the hide countdown run together
 * through showControls(), which pointer movement, clicks and engine changes share. The window
 * itself is not changed from here: full screen and the mini player are requested by signal. Model
 * and host window may both be absent, so the actions check for the model first.
 */
#include "Quorvel/features/player/window/VideoPlayerWindowState.h"

#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/AppNotifications.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"
#include "platform/notify/NotificationCenter.h"

#include <QCoreApplication>
#include <QMetaMethod>

namespace quorvel {

using Kind = czk::EngineState::Kind;

VideoPlayerWindowState::VideoPlayerWindowState(QObject *parent) : QObject(parent)
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &VideoPlayerWindowState::bumpRevision);
    connect(&m_controls, &VideoWindowControls::visibleChanged, this, &VideoPlayerWindowState::controlsVisibleChanged);
    connect(&m_controls, &VideoWindowControls::flagsChanged, this, &VideoPlayerWindowState::flagsChanged);
}

VideoPlayerWindowState::~VideoPlayerWindowState()
{
    // Takes the application-wide event filter off while this object is still whole, so that no
    // event reaches it during destruction.
    setFilterInstalled(false);
}

// Waits use the model's clock when its services are there, so they follow the same time source as
// the model; otherwise the system clock is used.
std::shared_ptr<platform::Clock> VideoPlayerWindowState::clock() const
{
    if (m_model && m_model->services())
        return m_model->services()->screen.clock;
    return platform::SystemClock::shared();
}

void VideoPlayerWindowState::setModel(VideoPlayerModel *model)
{
    if (model == m_model)
        return;
    // The old model's connections are dropped one by one from the stored list; every connection
    // made to a model below must be added to it, or the old model would keep driving this object.
    for (const auto &c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    m_texts->setModel(model);
    if (model) {
        // The slot is found by its name and signature as text, so renaming bumpRevision() or
        // giving it parameters would compile but leave the connections below unmade.
        const QMetaMethod bump = metaObject()->method(metaObject()->indexOfSlot("bumpRevision()"));
        // Every change of the model or of one of its parts may change a text the view reads.
        QList<QObject *> sources = model->parts();
        sources.prepend(model);
        for (QObject *source : std::as_const(sources)) {
            const QMetaObject *meta = source->metaObject();
            // Starting after QObject's own methods leaves out `destroyed` and `objectNameChanged`,
            // while signals inherited from classes in between are still included.
            for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
                if (meta->method(i).methodType() == QMetaMethod::Signal)
                    m_modelConnections.append(connect(source, meta->method(i), this, bump));
            }
        }
        m_modelConnections.append(
            connect(model, &VideoPlayerModel::engineStateChanged, this, &VideoPlayerWindowState::showControls));
        m_modelConnections.append(
            connect(model->panels(), &VideoPanels::isMiniPlayerChanged, this, &VideoPlayerWindowState::onMiniPlayerChanged));
        m_modelConnections.append(
            connect(model, &VideoPlayerModel::resumeToastChanged, this, &VideoPlayerWindowState::onResumeToastChanged));
        m_modelConnections.append(connect(model->subtitles(), &VideoSubtitles::showAddSubtitlePickerChanged, this,
                                          [this] { m_subtitlePicker.update(); }));
        if (SubtitleDisplaySettings *settings = model->subtitles()->subtitleSettings())
            m_modelConnections.append(
                connect(settings, &SubtitleDisplaySettings::changed, this, &VideoPlayerWindowState::bumpRevision));
        if (model->services())
            m_modelConnections.append(connect(&model->services()->screen.defaults, &platform::UserDefaults::valueChanged, this,
                                              [this](const QString &key) {
                                                  if (key == kBottomProgressKey)
                                                      bumpRevision();
                                              }));
        // The new model is told the present visibility at once instead of at the next change.
        model->panels()->setControlsVisible(m_controls.visible());
    }
    emit modelChanged();
    bumpRevision();
}

void VideoPlayerWindowState::setHostWindow(QQuickWindow *window)
{
    if (window == m_hostWindow)
        return;
    // The previous window must stop reporting first, or its state changes would still be announced
    // as this one's.
    disconnect(m_windowConnection);
    m_hostWindow = window;
    if (window)
        m_windowConnection = connect(window, &QWindow::windowStateChanged, this, &VideoPlayerWindowState::fullScreenChanged);
    emit hostWindowChanged();
    // fullScreen() reads the host window directly, so swapping the window may change its answer
    // without any window state change.
    emit fullScreenChanged();
    m_subtitlePicker.update();
}

void VideoPlayerWindowState::setKeyRoot(QQuickItem *item)
{
    if (setIfChanged(m_keyRoot, item))
        emit keyRootChanged();
}

// Activation and deactivation mirror each other. Going inactive stops the hide countdown, drops a
// click still waiting to be acted on and gives the pointer back, so nothing started here acts
// later on an inactive window.
void VideoPlayerWindowState::setActive(bool active)
{
    if (!setIfChanged(m_active, active))
        return;
    if (active) {
        scheduleControlsHide();
        requestFocus();
        setFilterInstalled(true);
    } else {
        m_controls.cancelHide();
        m_clicks.cancel();
        m_controls.restorePointer();
        setFilterInstalled(false);
    }
    emit activeChanged();
}

void VideoPlayerWindowState::setFilterInstalled(bool installed)
{
    // The flag keeps installing and removing paired, so repeated calls, including the one from the
    // destructor, have no further effect.
    if (!setIfChanged(m_filterInstalled, installed))
        return;
    // The application object may not exist, for instance during shutdown.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        if (installed)
            app->installEventFilter(this);
        else
            app->removeEventFilter(this);
    }
}

bool VideoPlayerWindowState::fullScreen() const
{
    return m_hostWindow && m_hostWindow->windowStates().testFlag(Qt::WindowFullScreen);
}

bool VideoPlayerWindowState::bottomProgressOn() const
{
    // The line is on by default: without a model, without services, or when the setting was never
    // stored. Only a stored false turns it off.
    if (!m_model || !m_model->services())
        return true;
    const platform::UserDefaults &defaults = m_model->services()->screen.defaults;
    return !defaults.hasStoredValue(kBottomProgressKey) || defaults.boolValue(kBottomProgressKey);
}

void VideoPlayerWindowState::bumpRevision()
{
    ++m_revision;
    emit revisionChanged();
}

// The focus change is queued, so it runs after the event being handled has finished and may have
// moved the focus itself.
void VideoPlayerWindowState::requestFocus()
{
    QPointer<VideoPlayerWindowState> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            // A text field being typed in keeps the focus, and so does a key root that already has
            // it. The signal below is sent in either case.
            if (self->m_keyRoot && !self->m_keyRoot->hasActiveFocus() && !self->m_keys.textInputFocused())
                self->m_keyRoot->forceActiveFocus(Qt::OtherFocusReason);
            emit self->focusRequested();
        },
        Qt::QueuedConnection);
}

// Revealing comes before scheduling the hide, so each call shows the controls and starts a new
// countdown for them.
void VideoPlayerWindowState::showControls()
{
    m_controls.reveal();
    // Keys reach the view from wherever inside it the focus is (a control Tab took it to).
    if (m_keyRoot && !m_keys.focusWithinKeyRoot())
        requestFocus();
    m_controls.scheduleHide();
}

void VideoPlayerWindowState::pointerMoved(QPointF position)
{
    // The controls decide whether the position counts as a movement; if not, they stay as they
    // are.
    if (m_controls.pointerMovedTo(position))
        showControls();
}

void VideoPlayerWindowState::scheduleControlsHide()
{
    m_controls.scheduleHide();
}

void VideoPlayerWindowState::pauseFromUser()
{
    if (!m_model)
        return;
    if (czk::PlayerEngine *engine = m_model->currentEngine())
        engine->pause();
    // Reported after the pause, and also when there is no engine to pause, so the position reached
    // is recorded straight away.
    m_model->reportHistoryNow();
}

// Acts only on a playing or paused video in the full player; while loading, buffering, idle or
// failed, the click is ignored. With a panel, the help, the subtitle picker or a popup open it
// leaves playback alone too.
void VideoPlayerWindowState::togglePlaybackFromClick()
{
    if (!m_model || m_model->panels()->isMiniPlayer())
        return;
    const Kind kind = m_model->engineState().kind;
    if (kind != Kind::playing && kind != Kind::paused)
        return;
    if (m_model->panels()->activePanel() || m_model->panels()->showShortcutHelp() || m_model->subtitles()->showAddSubtitlePicker()
        || m_controls.anyPopupOpen())
        return;
    if (kind == Kind::playing)
        pauseFromUser();
    else
        m_model->play();
    showControls();
}

// In the mini player the request means going back to the regular window, so the mini player is
// toggled and full screen is not asked for.
void VideoPlayerWindowState::toggleFullScreen()
{
    if (m_model && m_model->panels()->isMiniPlayer()) {
        emit toggleMiniPlayerRequested();
        return;
    }
    emit fullScreenToggleRequested();
    scheduleControlsHide();
}

// Muting from 0.6 stores 0.6 and sets 0; the next call sets 0.6 again. If no positive volume was
// stored, sound returns at full volume.
void VideoPlayerWindowState::toggleMute()
{
    if (!m_model)
        return;
    const float volume = m_model->sound()->volume();
    if (volume > 0) {
        m_volumeBeforeMute = volume;
        m_model->sound()->setVolume(0);
    } else {
        m_model->sound()->setVolume(m_volumeBeforeMute > 0 ? m_volumeBeforeMute : 1.0f);
    }
}

void VideoPlayerWindowState::closeDefinitionMenu()
{
    setDefinitionMenuPresented(false);
    scheduleControlsHide();
}

bool VideoPlayerWindowState::subtitleSelected() const
{
    return m_model && m_model->subtitles()->currentSubtitle().has_value();
}

// Takes the bitrate a menu tile carries; the original file has its own choice, made by
// chooseOrigin().
void VideoPlayerWindowState::chooseDefinition(qint64 bitrate)
{
    if (m_model)
        m_model->streams()->selectDefinition(DefinitionChoice::transcoded(bitrate));
}

void VideoPlayerWindowState::chooseOrigin()
{
    if (m_model)
        m_model->streams()->selectDefinition(DefinitionChoice::original());
}

void VideoPlayerWindowState::accelerateTranscode()
{
    if (m_model)
        m_model->streams()->accelerateTranscode();
}

void VideoPlayerWindowState::cancelAutoNext()
{
    if (m_model)
        m_model->playlist()->cancelAutoNext();
}

void VideoPlayerWindowState::dismissUpgrade()
{
    if (m_model)
        m_model->dismissUpgrade();
}

QString VideoPlayerWindowState::vipTitle()
{
    return MembershipGuideConfig::annualFeature().title;
}

QString VideoPlayerWindowState::vipDesc()
{
    return MembershipGuideConfig::annualFeature().desc;
}

QString VideoPlayerWindowState::vipPrimary()
{
    return MembershipGuideConfig::annualFeature().primary.title;
}

// Only posts a notification; opening the purchase page is up to whoever observes it.
void VideoPlayerWindowState::openVIPPurchase()
{
    platform::NotificationCenter::defaultCenter().post(AppNotification::openVIPPurchase);
}

// ---- Reactions to the model

void VideoPlayerWindowState::onMiniPlayerChanged()
{
    // Runs on entering and on leaving the mini player, so a popup opened in one layout does not
    // stay open in the other.
    m_controls.closePopups();
    showControls();
}

void VideoPlayerWindowState::onResumeToastChanged()
{
    // The signal also comes when the toast is cleared; returning here keeps that from starting
    // another wait.
    if (!m_model || !m_model->resumeToast())
        return;
    // The lambda captures nothing and takes parameters instead, because a coroutine copies its
    // parameters into its own frame while captures would vanish with the temporary lambda. The
    // wait therefore does not depend on this object staying alive.
    [](QPointer<VideoPlayerModel> model, std::shared_ptr<platform::Clock> clock) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kResumeToastSeconds);
        } catch (...) {
            // A failed wait is logged and the toast is still cleared below, so it cannot stay up
            // for good.
            platform::logCaught("VideoPlayerWindowState：等待清除续播提示");
        }
        // The model may have been destroyed during the wait, in which case the guarded pointer is
        // null.
        if (model)
            model->clearResumeToast();
    }(m_model, clock());
}

// ---- Texts, read with the revision

bool VideoPlayerWindowState::controlsShowing() const
{
    // An open panel counts as the controls not showing, even while they are marked visible.
    return m_controls.visible() && m_model && !m_model->panels()->activePanel();
}

VideoPlayerModel *VideoPlayerWindowState::model() const
{
    return m_model;
}

} // namespace quorvel
