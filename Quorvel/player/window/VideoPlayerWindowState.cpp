/*
 * Holds the state behind a video player window: which controls and popups show, when the bar and
 * the pointer hide, and what clicks and keys do to the model. A revision counter, raised on
 * signals of the model and its parts, tells the view to read the text getters again. Controls
 * return through showControls, which restarts the hide countdown. Keys arrive by two roads, the
 * root view's handler and an application-wide event filter, and both end in handleKey. Delayed
 * work runs in coroutines that hold guarded pointers, and most of them also a cancel token, so a
 * wait can outlive this object.
 */
#include "Quorvel/player/window/VideoPlayerWindowState.h"

#include "Quorvel/membership/MembershipGuideConfig.h"
#include "Quorvel/player/panels/SubtitleFilePickerModel.h"
#include "Quorvel/player/video/SubtitleDisplaySettings.h"
#include "Quorvel/player/video/VideoPlayerModel.h"
#include "Quorvel/player/window/VideoPlayerWindowRules.h"
#include "Quorvel/ui/AppNotifications.h"
#include "Quorvel/ui/EscapeLayers.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/SheetHost.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"
#include "platform/notify/NotificationCenter.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QStyleHints>

#include <cmath>

namespace quorvel {

namespace {

using Kind = czk::EngineState::Kind;
using Rules = VideoPlayerWindowRules;

// Seconds moved by the side arrows; the j and l keys use the longer step below.
constexpr double kSeekStep = 5;
constexpr double kLongSeekStep = 10;
// Ten presses cross the whole volume range, which runs from 0 to 1.
constexpr float kVolumeStep = 0.1f;

// Turns the status into the word the view compares. The switch has no default, so a compiler that
// checks enum switches can point out a new status; none leaves the switch and gives the empty
// string.
QString centreStatusName(Rules::CentreStatus status)
{
    switch (status) {
    case Rules::CentreStatus::none:
        break;
    case Rules::CentreStatus::disc:
        return QStringLiteral("disc");
    case Rules::CentreStatus::buffering:
        return QStringLiteral("buffering");
    case Rules::CentreStatus::failure:
        return QStringLiteral("failure");
    case Rules::CentreStatus::idleMessage:
        return QStringLiteral("idle");
    }
    return QString();
}

// A key event's press as the player reads it on the filter's road: the named keys by their
// code (Shift with the side arrows apart), else the typed text without Ctrl (which stands
// for the Command key here); none otherwise.
std::optional<KeyPressInput> filterInput(const QKeyEvent &event)
{
    using K = KeyPressInput::Kind;
    // Shift changes the meaning of the side arrows alone; with the other named keys it is ignored.
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    switch (event.key()) {
    case Qt::Key_Space:
        return KeyPressInput{K::space, {}};
    case Qt::Key_Escape:
        return KeyPressInput{K::escape, {}};
    case Qt::Key_Home:
        return KeyPressInput{K::home, {}};
    case Qt::Key_End:
        return KeyPressInput{K::end, {}};
    case Qt::Key_Left:
        return KeyPressInput{shift ? K::shiftLeft : K::left, {}};
    case Qt::Key_Right:
        return KeyPressInput{shift ? K::shiftRight : K::right, {}};
    case Qt::Key_Up:
        return KeyPressInput{K::up, {}};
    case Qt::Key_Down:
        return KeyPressInput{K::down, {}};
    default:
        break;
    }
    // Keys that type nothing, such as Shift pressed alone, have empty text and are no input here.
    if (event.text().isEmpty() || event.modifiers().testFlag(Qt::ControlModifier))
        return std::nullopt;
    return KeyPressInput{K::character, event.text()};
}

} // namespace

VideoPlayerWindowState::VideoPlayerWindowState(QObject *parent) : QObject(parent)
{
    // The getters build their texts on demand, so a new language needs just a new revision to make
    // the view read them again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &VideoPlayerWindowState::bumpRevision);
}

// Ends the pending waits first, then gives back what reaches beyond this object: the application's
// event filter and its override cursor, which would otherwise stay blank for the other windows.
VideoPlayerWindowState::~VideoPlayerWindowState()
{
    m_hideToken.cancel();
    m_clickToken.cancel();
    m_pickerToken.cancel();
    setFilterInstalled(false);
    restorePointer();
}

// Takes the clock from the model's services when there are any, so that the waits here follow the
// same clock as the player, and falls back to the system clock.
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
    // The connections come from many senders, so they are kept in one list. Left in place, the old
    // model would go on raising the revision and showing the controls.
    for (const auto &c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        // The slot is looked up by its text signature at run time. Renaming bumpRevision or giving
        // it a parameter would still compile, but the lookup would then find nothing to connect.
        const QMetaMethod bump = metaObject()->method(metaObject()->indexOfSlot("bumpRevision()"));
        // Every change of the model or of one of its parts may change a text the view reads.
        QList<QObject *> sources = model->parts();
        sources.prepend(model);
        for (QObject *source : std::as_const(sources)) {
            const QMetaObject *meta = source->metaObject();
            // Starts after QObject's own methods, so that destroyed and objectNameChanged are left
            // out. Signals with arguments can be connected too, because Qt lets a slot take fewer
            // arguments than the signal sends.
            for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
                if (meta->method(i).methodType() == QMetaMethod::Signal)
                    m_modelConnections.append(connect(source, meta->method(i), this, bump));
            }
        }
        // These reactions come on top of the plain revision bumps. Qt calls slots in the order of
        // connection, so the bump for the same signal runs before the reaction.
        m_modelConnections.append(
            connect(model, &VideoPlayerModel::engineStateChanged, this, &VideoPlayerWindowState::onEngineStateChanged));
        m_modelConnections.append(
            connect(model->panels(), &VideoPanels::isMiniPlayerChanged, this, &VideoPlayerWindowState::onMiniPlayerChanged));
        m_modelConnections.append(
            connect(model, &VideoPlayerModel::resumeToastChanged, this, &VideoPlayerWindowState::onResumeToastChanged));
        m_modelConnections.append(connect(model->subtitles(), &VideoSubtitles::showAddSubtitlePickerChanged, this,
                                          &VideoPlayerWindowState::onSubtitlePickerChanged));
        if (SubtitleDisplaySettings *settings = model->subtitles()->subtitleSettings())
            m_modelConnections.append(
                connect(settings, &SubtitleDisplaySettings::changed, this, &VideoPlayerWindowState::bumpRevision));
        if (model->services())
            m_modelConnections.append(connect(&model->services()->screen.defaults, &platform::UserDefaults::valueChanged, this,
                                              [this](const QString &key) {
                                                  // The defaults report every key that changes; just
                                                  // this one is read by bottomProgressOn.
                                                  if (key == kBottomProgressKey)
                                                      bumpRevision();
                                              }));
        // setControlsVisible passes on changes alone, so a new model has to be told the present
        // value once.
        model->panels()->setControlsVisible(m_controlsVisible);
    }
    emit modelChanged();
    bumpRevision();
}

void VideoPlayerWindowState::setHostWindow(QQuickWindow *window)
{
    if (window == m_hostWindow)
        return;
    disconnect(m_windowConnection);
    m_hostWindow = window;
    // The window signals any change of its state, so minimising also emits fullScreenChanged;
    // fullScreen reads the real state each time.
    if (window)
        m_windowConnection = connect(window, &QWindow::windowStateChanged, this, &VideoPlayerWindowState::fullScreenChanged);
    emit hostWindowChanged();
    emit fullScreenChanged();
    // The picker needs a window to open over. A request the model raised before the window was set
    // is taken up here, and losing the window cancels an open picker.
    onSubtitlePickerChanged();
}

void VideoPlayerWindowState::setKeyRoot(QQuickItem *item)
{
    if (setIfChanged(m_keyRoot, item))
        emit keyRootChanged();
}

// Switches the window's live behaviour on or off. Turning it off also drops a click still waiting
// to become a single click, so that playback does not toggle afterwards, and gives the pointer
// back.
void VideoPlayerWindowState::setActive(bool active)
{
    if (!setIfChanged(m_active, active))
        return;
    if (active) {
        scheduleControlsHide();
        requestFocus();
        setFilterInstalled(true);
    } else {
        m_hideToken.cancel();
        m_clickToken.cancel();
        restorePointer();
        setFilterInstalled(false);
    }
    emit activeChanged();
}

// The remembered flag keeps installing and removing in pairs, so the destructor may call this
// whatever the state. The application object is asked for each time because it may already be gone
// at shutdown.
void VideoPlayerWindowState::setFilterInstalled(bool installed)
{
    if (!setIfChanged(m_filterInstalled, installed))
        return;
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
    if (!m_model || !m_model->services())
        return true;
    // A key that was never stored counts as on, so just a stored false turns the bottom progress
    // off.
    const platform::UserDefaults &defaults = m_model->services()->screen.defaults;
    return !defaults.hasStoredValue(kBottomProgressKey) || defaults.boolValue(kBottomProgressKey);
}

// The number itself means nothing; a changed value is what makes bindings that read it evaluate
// again.
void VideoPlayerWindowState::bumpRevision()
{
    ++m_revision;
    emit revisionChanged();
}

// Common setter for the popup and slider flags, which are passed by reference. With two flags on,
// switching one off calls scheduleControlsHide, which finds the other still set and starts no
// countdown.
void VideoPlayerWindowState::setFlag(bool &flag, bool on)
{
    if (!setIfChanged(flag, on))
        return;
    emit flagsChanged();
    // Closing a popup or leaving the slider lets the countdown start again.
    if (!on)
        scheduleControlsHide();
    else
        m_hideToken.cancel();
}

// Keeps the panels' copy of the visibility equal to this one, and updates it before the signal so
// that listeners see both agree.
void VideoPlayerWindowState::setControlsVisible(bool visible)
{
    if (!setIfChanged(m_controlsVisible, visible))
        return;
    if (m_model)
        m_model->panels()->setControlsVisible(visible);
    emit controlsVisibleChanged();
}

// Qt keeps override cursors on a stack shared by the whole application. The flag allows one push
// at a time, matched by one pop in restorePointer; a second push would leave the pointer blank
// after a single restore.
void VideoPlayerWindowState::hidePointer()
{
    if (m_pointerHidden)
        return;
    m_pointerHidden = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

void VideoPlayerWindowState::restorePointer()
{
    if (!m_pointerHidden)
        return;
    m_pointerHidden = false;
    QGuiApplication::restoreOverrideCursor();
}

// Queued, so the focus moves after the current event is finished and the conditions are tested at
// that moment. A text field that has taken the focus by then keeps it. focusRequested is emitted
// whether or not the focus moved.
void VideoPlayerWindowState::requestFocus()
{
    QPointer<VideoPlayerWindowState> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            if (self->m_keyRoot && !self->m_keyRoot->hasActiveFocus() && !self->textInputFocused())
                self->m_keyRoot->forceActiveFocus(Qt::OtherFocusReason);
            emit self->focusRequested();
        },
        Qt::QueuedConnection);
}

void VideoPlayerWindowState::showControls()
{
    setControlsVisible(true);
    restorePointer();
    // Keys reach the view from wherever inside it the focus is (a control Tab took it to).
    if (m_keyRoot && !focusWithinKeyRoot())
        requestFocus();
    scheduleControlsHide();
}

void VideoPlayerWindowState::pointerMoved(QPointF position)
{
    // A repeated report of the same place is not a movement. Without this test it would bring back
    // the controls and restart the countdown under a resting pointer.
    if (m_pointer && *m_pointer == position)
        return;
    m_pointer = position;
    showControls();
}

bool VideoPlayerWindowState::anyPopupOpen() const
{
    return m_definitionMenu || m_ratePopup || m_audioPopup || m_chapterPopup || m_subtitlePopup;
}

// Shows the controls and starts the countdown afresh. Outside the playing state, with a popup open
// or with the pointer on the progress slider, it stops after cancelling the old countdown, so the
// controls stay until something calls this again.
void VideoPlayerWindowState::scheduleControlsHide()
{
    setControlsVisible(true);
    m_hideToken.cancel();
    if (!m_model || m_model->engineState().kind != Kind::playing)
        return;
    if (anyPopupOpen() || m_progressHover)
        return;
    // A cancelled token stays cancelled, so each countdown gets its own; the earlier coroutine
    // still holds the old one and sees that it was called off.
    m_hideToken = platform::CancelToken();
    // The lambda captures nothing and takes its values as parameters, because parameters are
    // copied into the coroutine frame while captures would die with the temporary lambda at the
    // first suspension. The other waits below are written the same way.
    [](QPointer<VideoPlayerWindowState> self, std::shared_ptr<platform::Clock> clock,
       platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kHideDelay, token);
        } catch (...) {
            platform::logCaught("VideoPlayerWindowState：等待隐藏控制栏");
        }
        // The wait ends here after an exception too, so the token, not the way the sleep ended,
        // decides whether to go on.
        if (!self || token.isCancelled())
            co_return;
        self->setControlsVisible(false);
        // The blank cursor applies to the whole application, so it is set just for an active
        // window, and never in mini mode.
        const bool mini = self->m_model && self->m_model->panels()->isMiniPlayer();
        if (!mini && self->m_hostWindow && self->m_hostWindow->isActive())
            self->hidePointer();
    }(QPointer<VideoPlayerWindowState>(this), clock(), m_hideToken);
}

// Pauses and reports the watch history at once instead of leaving it for a later report. The
// report is made even when there is no engine to pause.
void VideoPlayerWindowState::pauseFromUser()
{
    if (!m_model)
        return;
    if (czk::PlayerEngine *engine = m_model->currentEngine())
        engine->pause();
    m_model->reportHistoryNow();
}

// Runs once a click has proved to be single. It acts on a playing or paused video alone, so clicks
// while buffering or after a failure change nothing, and neither do clicks while a panel, the
// help, the subtitle picker or a popup is open.
void VideoPlayerWindowState::togglePlaybackFromClick()
{
    if (!m_model || m_model->panels()->isMiniPlayer())
        return;
    const Kind kind = m_model->engineState().kind;
    if (kind != Kind::playing && kind != Kind::paused)
        return;
    if (m_model->panels()->activePanel() || m_model->panels()->showShortcutHelp() || m_model->subtitles()->showAddSubtitlePicker() || anyPopupOpen())
        return;
    if (kind == Kind::playing)
        pauseFromUser();
    else
        m_model->play();
    showControls();
}

// In mini mode the request becomes one to leave mini mode. Otherwise this just asks for the
// change; fullScreen follows when the window's own state does.
void VideoPlayerWindowState::toggleFullScreen()
{
    if (m_model && m_model->panels()->isMiniPlayer()) {
        emit toggleMiniPlayerRequested();
        return;
    }
    emit fullScreenToggleRequested();
    scheduleControlsHide();
}

// Mute is simply volume 0, with the earlier level remembered. At 0.6 the first call stores 0.6 and
// sets 0, and the next sets 0.6 again. With no positive level remembered, sound comes back at full
// volume.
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

// Holds a click back for the system's double-click interval, since the first click of a double
// click looks the same as a single one. Another click replaces the token and restarts the wait, so
// quick clicks give one toggle at most.
void VideoPlayerWindowState::pictureClicked()
{
    m_clickToken.cancel();
    m_clickToken = platform::CancelToken();
    // Qt gives milliseconds and the clock sleeps in seconds: 400 becomes 0.4.
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    [](QPointer<VideoPlayerWindowState> self, std::shared_ptr<platform::Clock> clock, double wait,
       platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(wait, token);
        } catch (...) {
            platform::logCaught("VideoPlayerWindowState：等待第二次点击");
        }
        if (self && !token.isCancelled())
            self->togglePlaybackFromClick();
    }(QPointer<VideoPlayerWindowState>(this), clock(), interval, m_clickToken);
}

void VideoPlayerWindowState::pictureDoubleClicked()
{
    // Calls off the toggle that the first click of this pair left waiting.
    m_clickToken.cancel();
    toggleFullScreen();
}

// Finds double presses by itself, because startSystemMove hands the pointer to the window system
// and the usual double-click events cannot be relied on after that. With an interval of 400 ms,
// presses at 0, 300 and 500 ms give a move, a switch of mode and a move again.
void VideoPlayerWindowState::miniPressed()
{
    showControls();
    const std::chrono::nanoseconds now = clock()->monotonic();
    const std::chrono::milliseconds interval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (m_lastMiniPress && now - *m_lastMiniPress <= interval) {
        // Forgetting the press keeps a third quick one from pairing with the second.
        m_lastMiniPress.reset();
        emit toggleMiniPlayerRequested();
        return;
    }
    m_lastMiniPress = now;
    if (m_hostWindow)
        m_hostWindow->startSystemMove();
}

bool VideoPlayerWindowState::subtitleSelected() const
{
    return m_model && m_model->subtitles()->currentSubtitle().has_value();
}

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

void VideoPlayerWindowState::openVIPPurchase()
{
    // Posted as an application notification, so the player needs no link to whatever opens the
    // purchase.
    platform::NotificationCenter::defaultCenter().post(AppNotification::openVIPPurchase);
}

// ---- Keys

bool VideoPlayerWindowState::textInputFocused() const
{
    // No window has the focus while the application is in the background; the player's own window
    // is asked then.
    QWindow *window = QGuiApplication::focusWindow();
    if (!window)
        window = m_hostWindow;
    auto *quick = qobject_cast<QQuickWindow *>(window);
    QObject *focus = quick ? quick->activeFocusItem() : (window ? window->focusObject() : nullptr);
    if (!focus)
        return false;
    // Qt's text items answer this query with true while they accept typing, so editable fields are
    // recognised without listing their types.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    if (query.value(Qt::ImEnabled).toBool())
        return true;
    // Web pages take typing as well. The class is compared by name, which needs no link to the web
    // engine. Object parents and visual parents can differ, so both chains are followed.
    for (QObject *o = focus; o; o = o->parent()) {
        if (o->inherits("QQuickWebEngineView"))
            return true;
    }
    for (auto *item = qobject_cast<QQuickItem *>(focus); item; item = item->parentItem()) {
        if (item->inherits("QQuickWebEngineView"))
            return true;
    }
    return false;
}

bool VideoPlayerWindowState::focusWithinKeyRoot() const
{
    if (!m_keyRoot || !m_hostWindow)
        return false;
    // Climbs the visual parents from the focused item, so a button deep inside the root counts as
    // within it.
    for (QQuickItem *item = m_hostWindow->activeFocusItem(); item; item = item->parentItem()) {
        if (item == m_keyRoot)
            return true;
    }
    return false;
}

bool VideoPlayerWindowState::focusWithinPopup() const
{
    if (!m_hostWindow)
        return false;
    // Qt Quick Controls places an open popup in the window's overlay, not under the item that
    // declares it, so focusWithinKeyRoot does not find it. The popup's item class is recognised by
    // name.
    for (QQuickItem *item = m_hostWindow->activeFocusItem(); item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem"))
            return true;
    }
    return false;
}

// The root view's road. The answer is stored for eventFilter, which sees the same press when it
// reaches the window and must not run it again. Presses refused by the first test leave no
// decision behind.
bool VideoPlayerWindowState::handleKeyPress(const KeyPressInput &input)
{
    if (textInputFocused() || !m_model || m_model->subtitles()->showAddSubtitlePicker())
        return false;
    const bool taken = handleKey(input);
    m_rootDecision = taken;
    return taken;
}

bool VideoPlayerWindowState::eventFilter(QObject *watched, QEvent *event)
{
    // Only key events are ours; the window's own events come to this filter while it is being
    // destroyed too, when its QPointer may no longer be read as a Qt Quick window.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // The filter sits on the application and hears the events of all its objects; just those sent
    // to the player's window count.
    if (!m_hostWindow || watched != m_hostWindow)
        return false;
    // A press the root view decided before the window heard it (on the override Qt asks
    // first) is not run again here: its decision holds until the key comes up.
    if (event->type() == QEvent::KeyRelease)
        m_rootDecision.reset();
    if (event->type() != QEvent::KeyPress)
        return false;
    // Taken out as it is read, so one decision answers one press.
    const std::optional<bool> decided = std::exchange(m_rootDecision, std::nullopt);
    // Tab brings the hidden controls back before it moves the focus, so that the keyboard
    // reaches them as the pointer does; the press goes on to move the focus.
    if (const int key = static_cast<QKeyEvent *>(event)->key(); key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        showControls();
        return false;
    }
    // Still on the root, the press goes on to it and ends there; when what it closed took the
    // focus with it (a panel's control), it ends here.
    if (decided)
        return *decided && !focusWithinKeyRoot();
    // Presses the root view hears take the first road: while the focus is on it or on anything
    // inside it (a button, a panel's loader), the press travels up to its key handler, which
    // acts on it. Acting here as well would run one press twice (one Escape leaving full
    // screen, then closing the window that is no longer full screen).
    if (focusWithinKeyRoot())
        return false;
    // An open popup of the bar that holds the focus (the speed grid) takes its own keys: its
    // arrows move along it and its Esc closes it alone.
    if (focusWithinPopup())
        return false;
    // The same conditions as in handleKeyPress, so that both roads refuse the same presses.
    if (textInputFocused() || !m_model || m_model->subtitles()->showAddSubtitlePicker())
        return false;
    // A sheet over the player keeps its keys.
    if (SheetHost::of(m_hostWindow)->shownCount() > 0)
        return false;
    // Reached when the focus is outside the root, the popups and any text field. Returning true
    // ends the press here.
    const std::optional<KeyPressInput> input = filterInput(*static_cast<QKeyEvent *>(event));
    return input && handleKey(*input);
}

// Needs a model. Each direction is limited at its own end: 5 back from 3 s gives 0, and 5 forward
// from 118 s of 120 gives 120. Going back thus does not depend on the duration.
void VideoPlayerWindowState::seekBy(double seconds)
{
    const double target = m_model->currentTime() + seconds;
    m_model->seek(seconds < 0 ? std::max(target, 0.0) : std::min(target, m_model->duration()));
}

void VideoPlayerWindowState::changeVolume(float delta)
{
    // Held within 0 and 1, so a step up from 0.95 gives 1 and not 1.05.
    m_model->sound()->setVolume(std::clamp(m_model->sound()->volume() + delta, 0.0f, 1.0f));
}

void VideoPlayerWindowState::stepRate(int steps)
{
    if (!m_model)
        return;
    // The starting place when the current rate matches none in the list.
    int index = 2;
    for (int i = 0; i < int(kRates.size()); ++i) {
        // Rates are floats that may have passed through other code, so they are compared with a
        // small tolerance instead of for equality.
        if (std::abs(kRates[size_t(i)] - m_model->sound()->rate()) < 0.001f) {
            index = i;
            break;
        }
    }
    // The ends do not wrap: stepping up from the last rate stays there.
    const int next = std::clamp(index + steps, 0, int(kRates.size()) - 1);
    m_model->sound()->setRate(kRates[size_t(next)]);
}

// Runs one press for both roads and returns whether it was taken. A press that is not taken
// returns early, without showing the controls, and remains free for others.
bool VideoPlayerWindowState::handleKey(const KeyPressInput &input)
{
    if (!m_model)
        return false;
    using K = KeyPressInput::Kind;
    VideoPlayerModel &model = *m_model;
    // Read once before anything acts, so the branches below judge the state the user saw when
    // pressing.
    const bool playing = model.engineState().kind == Kind::playing;
    const bool paused = model.engineState().kind == Kind::paused;
    switch (input.kind) {
    case K::space:
        model.togglePlayPause();
        break;
    case K::escape: {
        // One thing per press, the topmost first: a popup of the bar or a panel, the keyboard
        // help, the side panel, the definition menu, then mini mode and full screen, and only
        // then the window.
        VideoPanels &panels = *model.panels();
        bool closing = false;
        EscapeLayers::press(m_hostWindow,
                            {
                                {panels.showShortcutHelp(), [&] { panels.setShowShortcutHelp(false); }},
                                {panels.activePanel().has_value(), [&] { panels.setActivePanel(std::nullopt); }},
                                {m_definitionMenu, [this] { closeDefinitionMenu(); }},
                                {panels.isMiniPlayer(), [this] { emit toggleMiniPlayerRequested(); }},
                                {fullScreen(), [this] { toggleFullScreen(); }},
                            },
                            [&] { closing = true; });
        // Returns before showControls, which would start a new countdown for a window that is
        // about to close.
        if (closing) {
            m_hideToken.cancel();
            restorePointer();
            emit closeRequested();
            return true;
        }
        break;
    }
    case K::left:
        seekBy(-kSeekStep);
        break;
    case K::right:
        seekBy(kSeekStep);
        break;
    case K::up:
        changeVolume(kVolumeStep);
        break;
    case K::down:
        changeVolume(-kVolumeStep);
        break;
    case K::home:
    case K::end:
        if (model.playlist()->playlist().isEmpty())
            return false;
        // Home plays index 0 and End the last one, which is 11 in a list of 12.
        model.playlist()->playPlaylistItem(input.kind == K::home ? 0 : int(model.playlist()->playlist().size()) - 1);
        break;
    case K::shiftLeft:
        stepRate(-1);
        break;
    case K::shiftRight:
        stepRate(1);
        break;
    case K::character: {
        const QString &text = input.text;
        if (text == QStringLiteral(",") || text == QStringLiteral("<") || text == QStringLiteral(".")
            || text == QStringLiteral(">")) {
            const bool forward = text == QStringLiteral(".") || text == QStringLiteral(">");
            // Frames can be stepped in pause alone. In other states the key still counts as taken
            // and shows the controls.
            if (paused && model.currentEngine())
                model.currentEngine()->stepFrame(forward);
            break;
        }
        if (text == QStringLiteral("?")) {
            // Asks to leave mini mode before the help is switched.
            if (model.panels()->isMiniPlayer())
                emit toggleMiniPlayerRequested();
            model.panels()->setShowShortcutHelp(!model.panels()->showShortcutHelp());
            break;
        }
        // Just the ten ASCII digits match. The digit's own value is handed over, so "7" passes 7.
        if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
            model.jumpToPercent(text[0].unicode() - '0');
            break;
        }
        // Letters work the same with Shift or Caps Lock.
        const QString lower = text.toLower();
        // Unlike space, which leaves the choice to the model, a pause by this key goes through
        // pauseFromUser and so reports the history.
        if (lower == QStringLiteral("k")) {
            if (playing)
                pauseFromUser();
            else
                model.play();
        } else if (lower == QStringLiteral("j")) {
            seekBy(-kLongSeekStep);
        } else if (lower == QStringLiteral("l")) {
            seekBy(kLongSeekStep);
        } else if (lower == QStringLiteral("f")) {
            toggleFullScreen();
        } else if (lower == QStringLiteral("m")) {
            toggleMute();
        } else if (lower == QStringLiteral("n") || lower == QStringLiteral("p")) {
            // With an empty list the press is not taken, as with Home and End.
            if (model.playlist()->playlist().isEmpty())
                return false;
            if (lower == QStringLiteral("n"))
                model.playlist()->playNextByMode();
            else
                model.playlist()->playPrevious();
        } else if (lower == QStringLiteral("c")) {
            model.subtitles()->selectNextSubtitle();
        } else {
            return false;
        }
        break;
    }
    }
    showControls();
    return true;
}

// ---- Reactions to the model

void VideoPlayerWindowState::onEngineStateChanged()
{
    // Entering the playing state starts the countdown through this call; leaving it cancels a
    // running one, so the controls stay up while the video is paused or buffering.
    showControls();
}

void VideoPlayerWindowState::onMiniPlayerChanged()
{
    const bool any = anyPopupOpen() || m_progressHover;
    // The flags are cleared directly, not through setFlag, so that listeners get one signal for
    // all of them and the countdown restarts once, in showControls.
    m_definitionMenu = m_ratePopup = m_audioPopup = m_chapterPopup = m_subtitlePopup = m_progressHover = false;
    if (any)
        emit flagsChanged();
    showControls();
}

void VideoPlayerWindowState::onResumeToastChanged()
{
    // The signal also comes when the notice goes away; there is nothing to time then.
    if (!m_model || !m_model->resumeToast())
        return;
    // Holds the model and not this object, so the notice is cleared on the model that raised it
    // even if the window state is gone or has been given another model by then.
    [](QPointer<VideoPlayerModel> model, std::shared_ptr<platform::Clock> clock) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kResumeToastSeconds);
        } catch (...) {
            platform::logCaught("VideoPlayerWindowState：等待清除续播提示");
        }
        if (model)
            model->clearResumeToast();
    }(m_model, clock());
}

// Brings the sheet in line with the model's request. Comparing the wish with m_pickerShown means
// that a repeated signal neither opens a second sheet nor cancels twice.
void VideoPlayerWindowState::onSubtitlePickerChanged()
{
    const bool wanted = m_model && m_model->subtitles()->showAddSubtitlePicker() && m_hostWindow;
    if (wanted == m_pickerShown)
        return;
    if (!wanted) {
        m_pickerToken.cancel();
        m_pickerShown = false;
        return;
    }
    // Set before the coroutine starts, because its first part runs inside this call and may
    // already set the flag back.
    m_pickerShown = true;
    m_pickerToken = platform::CancelToken();
    runSubtitlePicker(QPointer<VideoPlayerWindowState>(this), m_pickerToken);
}

QCoro::Task<void> VideoPlayerWindowState::runSubtitlePicker(QPointer<VideoPlayerWindowState> self, platform::CancelToken token)
{
    // Up to the first co_await this runs inside the caller, so self is still valid here; after it,
    // self has to be tested.
    const std::optional<PlayerServices> services = self->m_model ? self->m_model->services() : std::nullopt;
    if (!services) {
        // Reset before the model's flag is lowered. That change can call onSubtitlePickerChanged
        // straight away, which then finds nothing left to close.
        self->m_pickerShown = false;
        self->m_model->subtitles()->setShowAddSubtitlePicker(false);
        co_return;
    }
    // Lives in the coroutine's frame, so the pointer given to the sheet stays good while the
    // answer is awaited.
    SubtitleFilePickerModel picker(services->screen.api);
    picker.load();
    SheetHost *sheets = SheetHost::of(self->m_hostWindow);
    const std::optional<bool> confirmed =
        co_await sheets->ask<bool>(QUrl(QStringLiteral("qrc:/Quorvel/player/panels/SubtitleFilePickerSheet.qml")),
                                   {{QStringLiteral("picker"), QVariant::fromValue(&picker)}}, token,
                                   SheetHost::Presentation::automatic, {}, ColorScheme::light);
    // The sheet may have been open for a long time, and the window state can be gone by the time
    // it answers.
    if (!self)
        co_return;
    self->m_pickerShown = false;
    // After a cancel the result no longer counts, and the model is left as it is.
    if (token.isCancelled() || !self->m_model)
        co_return;
    // Confirming without a chosen file is treated like dismissing the sheet.
    if (confirmed && picker.chosen())
        self->m_model->subtitles()->addCloudSubtitle(*picker.chosen());
    else
        self->m_model->subtitles()->setShowAddSubtitlePicker(false);
}

// ---- Texts

QString VideoPlayerWindowState::centreStatus() const
{
    // The text getters from here on are read again at each revision. Without a model they give an
    // empty string, so the view needs no test of its own.
    if (!m_model)
        return QString();
    return centreStatusName(Rules::centreStatus(m_model->engineState(), m_model->disc()->isDiscLoading(),
                                                m_model->buffering()->bufferOverlayVisible(), m_model->errorMessage(),
                                                m_model->needsUpgrade()));
}

QString VideoPlayerWindowState::miniStatus() const
{
    if (!m_model)
        return QString();
    switch (Rules::miniStatus(m_model->engineState(), Rules::showsTranscodePanel(*m_model), m_model->disc()->isDiscLoading(),
                              m_model->buffering()->bufferOverlayVisible(), m_model->errorMessage())) {
    case Rules::MiniStatus::none:
        break;
    case Rules::MiniStatus::backToFull:
        return QStringLiteral("back");
    case Rules::MiniStatus::spinner:
        return QStringLiteral("spinner");
    case Rules::MiniStatus::message:
        return QStringLiteral("message");
    }
    return QString();
}

QString VideoPlayerWindowState::statusMessage() const
{
    return m_model ? Rules::statusMessage(m_model->engineState(), m_model->errorMessage()) : QString();
}

QString VideoPlayerWindowState::discProgressText() const
{
    return m_model ? Rules::discProgressText(m_model->disc()->discProgress()) : QString();
}

QString VideoPlayerWindowState::discWaitText() const
{
    return m_model ? Rules::discWaitText(m_model->disc()->discElapsed()) : QString();
}

QString VideoPlayerWindowState::bufferText() const
{
    // Tied to the buffering state, so a progress value left from earlier is not shown during
    // playback.
    if (!m_model || m_model->engineState().kind != Kind::buffering)
        return QString();
    return Rules::bufferText(m_model->buffering()->bufferProgress());
}

QString VideoPlayerWindowState::loadingWaitText() const
{
    return m_model ? Rules::loadingWaitText(m_model->buffering()->loadingElapsed()) : QString();
}

QString VideoPlayerWindowState::countdownText() const
{
    return m_model && m_model->playlist()->autoNextCountdown() ? Rules::countdownText(*m_model->playlist()->autoNextCountdown()) : QString();
}

QString VideoPlayerWindowState::speedText() const
{
    return m_model ? Rules::speedText(m_model->buffering()->downloadBytesPerSec()) : QString();
}

bool VideoPlayerWindowState::showsTranscodePanel() const
{
    return m_model && Rules::showsTranscodePanel(*m_model);
}

QString VideoPlayerWindowState::transcodeCard() const
{
    if (!m_model)
        return QString();
    switch (Rules::transcodeCard(m_model->needsUpgrade(), m_model->streams()->transcodeFailed(), m_model->streams()->transcodeStatus())) {
    case Rules::TranscodeCard::upgrade:
        return QStringLiteral("upgrade");
    case Rules::TranscodeCard::failed:
        return QStringLiteral("failed");
    case Rules::TranscodeCard::querying:
        return QStringLiteral("querying");
    case Rules::TranscodeCard::queued:
        return QStringLiteral("queued");
    case Rules::TranscodeCard::transcoding:
        return QStringLiteral("transcoding");
    case Rules::TranscodeCard::done:
        return QStringLiteral("done");
    }
    return QString();
}

QString VideoPlayerWindowState::queueText() const
{
    // The status is optional and is tested before it is read, so the line stays empty until one
    // has arrived.
    return m_model && m_model->streams()->transcodeStatus() ? Rules::queueText(m_model->streams()->transcodeStatus()->queueCount) : QString();
}

QString VideoPlayerWindowState::etaLine() const
{
    return m_model && m_model->streams()->transcodeStatus() ? Rules::etaLine(m_model->streams()->transcodeStatus()->etaSeconds) : QString();
}

bool VideoPlayerWindowState::transcodingShowsEta() const
{
    // An estimate below one second counts as none: 0 shows nothing, 1 shows the line.
    return m_model && m_model->streams()->transcodeStatus() && m_model->streams()->transcodeStatus()->etaSeconds >= 1;
}

bool VideoPlayerWindowState::transcodeAccelerated() const
{
    return m_model && m_model->streams()->transcodeStatus() && m_model->streams()->transcodeStatus()->accelerated;
}

QString VideoPlayerWindowState::originFailureText() const
{
    return m_model && m_model->streams()->originFallbackNote() ? Rules::originFailureText(*m_model->streams()->originFallbackNote()) : QString();
}

QString VideoPlayerWindowState::overlayCueText() const
{
    if (!m_model)
        return QString();
    // Without subtitle settings the cues are matched to the playing time unshifted.
    const double offset = m_model->subtitles()->subtitleSettings() ? m_model->subtitles()->subtitleSettings()->syncOffset() : 0;
    const std::optional<czk::SubtitleCue> cue = Rules::overlayCue(m_model->subtitles()->currentCues(), m_model->currentTime(), offset);
    return cue ? cue->text : QString();
}

QVariantMap VideoPlayerWindowState::overlayLook() const
{
    // Without settings the look falls back to the defaults one value at a time, so the map has the
    // same keys in both cases and the view can read them without checking.
    const SubtitleDisplaySettings *settings = m_model ? m_model->subtitles()->subtitleSettings() : nullptr;
    const int color = settings ? settings->colorHex() : SubtitleDisplaySettings::kDefaultColor;
    return {{QStringLiteral("position"), settings ? settings->position() : 0},
            {QStringLiteral("effect"), settings ? settings->effectStyle() : SubtitleDisplaySettings::kDefaultEffect},
            {QStringLiteral("color"), SubtitleDisplaySettings::textColor(color)},
            {QStringLiteral("outline"), SubtitleDisplaySettings::outlineColor(color)},
            {QStringLiteral("fontSize"),
             SubtitleDisplaySettings::drawnFontSize(settings ? settings->fontSizeRaw() : SubtitleDisplaySettings::kDefaultFontSize,
                                                    m_model && m_model->panels()->isMiniPlayer())}};
}

QVariantList VideoPlayerWindowState::definitionTiles() const
{
    return m_model ? Rules::definitionTiles(m_model->streams()->definitions(), m_model->streams()->currentDefinition()) : QVariantList();
}

bool VideoPlayerWindowState::originSelected() const
{
    return m_model && m_model->streams()->currentDefinition().origin;
}

bool VideoPlayerWindowState::controlsShowing() const
{
    // An open side panel covers for the bar without touching m_controlsVisible, so the bar is back
    // by itself if that is still true when the panel closes.
    return m_controlsVisible && m_model && !m_model->panels()->activePanel();
}

VideoPlayerModel *VideoPlayerWindowState::model() const
{
    return m_model;
}

} // namespace quorvel
