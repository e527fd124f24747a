#include "Quorvel/features/player/window/VideoWindowKeys.h"

#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/VideoPlayerWindowState.h"
#include "Quorvel/foundation/ui/EscapeLayers.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

namespace quorvel {

namespace {

using Kind = czk::EngineState::Kind;

constexpr double kSeekStep = 5;
constexpr double kLongSeekStep = 10;
constexpr float kVolumeStep = 0.1f;

// A key event's press as the player reads it on the filter's road: the named keys by their
// code (Shift with the side arrows apart), else the typed text without Ctrl (which stands
// for the Command key here); none otherwise.
std::optional<KeyPressInput> filterInput(const QKeyEvent &event)
{
    using K = KeyPressInput::Kind;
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
    if (event.text().isEmpty() || event.modifiers().testFlag(Qt::ControlModifier))
        return std::nullopt;
    return KeyPressInput{K::character, event.text()};
}

} // namespace

VideoWindowKeys::VideoWindowKeys(VideoPlayerWindowState &state) : m_state(state) {}

bool VideoWindowKeys::textInputFocused() const
{
    QWindow *window = QGuiApplication::focusWindow();
    if (!window)
        window = m_state.hostWindow();
    auto *quick = qobject_cast<QQuickWindow *>(window);
    QObject *focus = quick ? quick->activeFocusItem() : (window ? window->focusObject() : nullptr);
    if (!focus)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    if (query.value(Qt::ImEnabled).toBool())
        return true;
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

bool VideoWindowKeys::focusWithinKeyRoot() const
{
    if (!m_state.keyRoot() || !m_state.hostWindow())
        return false;
    for (QQuickItem *item = m_state.hostWindow()->activeFocusItem(); item; item = item->parentItem()) {
        if (item == m_state.keyRoot())
            return true;
    }
    return false;
}

bool VideoWindowKeys::focusWithinPopup() const
{
    if (!m_state.hostWindow())
        return false;
    for (QQuickItem *item = m_state.hostWindow()->activeFocusItem(); item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem"))
            return true;
    }
    return false;
}

bool VideoWindowKeys::keyboardFocusedToggle() const
{
    QQuickItem *focus = m_state.hostWindow() ? m_state.hostWindow()->activeFocusItem() : nullptr;
    return focus && focus->inherits("QQuickAbstractButton") && focus->property("checkable").toBool()
        && focus->property("visualFocus").toBool();
}

bool VideoWindowKeys::keysArePlayers() const
{
    return m_state.model() && !textInputFocused() && !m_state.model()->subtitles()->showAddSubtitlePicker()
        && !(m_state.hostWindow() && SheetHost::of(m_state.hostWindow())->shownCount() > 0);
}

bool VideoWindowKeys::handleKeyPress(const KeyPressInput &input)
{
    if (textInputFocused() || !m_state.model() || m_state.model()->subtitles()->showAddSubtitlePicker())
        return false;
    if (input.kind == KeyPressInput::Kind::space && keyboardFocusedToggle())
        return false;
    const bool taken = handleKey(input);
    m_rootDecision = taken;
    return taken;
}

bool VideoWindowKeys::filterEvent(QObject *watched, QEvent *event)
{
    // Only key events are ours; the window's own events come to this filter while it is being
    // destroyed too, when its QPointer may no longer be read as a Qt Quick window.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    if (!m_state.hostWindow() || watched != m_state.hostWindow())
        return false;
    // A press the root view decided before the window heard it (on the override Qt asks
    // first) is not run again here: its decision holds until the key comes up.
    if (event->type() == QEvent::KeyRelease)
        m_rootDecision.reset();
    if (event->type() != QEvent::KeyPress)
        return false;
    const std::optional<bool> decided = std::exchange(m_rootDecision, std::nullopt);
    const auto &press = *static_cast<QKeyEvent *>(event);
    // Tab brings the hidden controls back before it moves the focus, so that the keyboard
    // reaches them as the pointer does; the press goes on to move the focus.
    if (press.key() == Qt::Key_Tab || press.key() == Qt::Key_Backtab) {
        m_state.showControls();
        return false;
    }
    // Space is the player's play and pause wherever the focus is (see the class): taken here
    // before the control that holds the focus presses itself with it, or, when the root view
    // took it already, kept from that control.
    if (press.key() == Qt::Key_Space) {
        if (decided)
            return *decided;
        if (!keysArePlayers() || keyboardFocusedToggle())
            return false;
        return handleKey({KeyPressInput::Kind::space, {}});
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
    // A sheet over the player keeps its keys.
    if (!keysArePlayers())
        return false;
    const std::optional<KeyPressInput> input = filterInput(press);
    return input && handleKey(*input);
}

void VideoWindowKeys::seekBy(double seconds)
{
    const double target = m_state.model()->currentTime() + seconds;
    m_state.model()->seek(seconds < 0 ? std::max(target, 0.0) : std::min(target, m_state.model()->duration()));
}

void VideoWindowKeys::changeVolume(float delta)
{
    m_state.model()->sound()->setVolume(std::clamp(m_state.model()->sound()->volume() + delta, 0.0f, 1.0f));
}

void VideoWindowKeys::stepRate(int steps)
{
    if (!m_state.model())
        return;
    int index = 2;
    for (int i = 0; i < int(VideoPlayerWindowState::kRates.size()); ++i) {
        if (std::abs(VideoPlayerWindowState::kRates[size_t(i)] - m_state.model()->sound()->rate()) < 0.001f) {
            index = i;
            break;
        }
    }
    const int next = std::clamp(index + steps, 0, int(VideoPlayerWindowState::kRates.size()) - 1);
    m_state.model()->sound()->setRate(VideoPlayerWindowState::kRates[size_t(next)]);
}

bool VideoWindowKeys::handleKey(const KeyPressInput &input)
{
    if (!m_state.model())
        return false;
    using K = KeyPressInput::Kind;
    VideoPlayerModel &model = *m_state.model();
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
        EscapeLayers::press(m_state.hostWindow(),
                            {
                                {panels.showShortcutHelp(), [&] { panels.setShowShortcutHelp(false); }},
                                {panels.activePanel().has_value(), [&] { panels.setActivePanel(std::nullopt); }},
                                {m_state.definitionMenuPresented(), [this] { m_state.closeDefinitionMenu(); }},
                                {panels.isMiniPlayer(), [this] { m_state.toggleMiniPlayer(); }},
                                {m_state.fullScreen(), [this] { m_state.toggleFullScreen(); }},
                            },
                            [&] { closing = true; });
        if (closing) {
            m_state.controls().cancelHide();
            m_state.controls().restorePointer();
            m_state.requestClose();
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
            if (paused && model.currentEngine())
                model.currentEngine()->stepFrame(forward);
            break;
        }
        if (text == QStringLiteral("?")) {
            if (model.panels()->isMiniPlayer())
                m_state.toggleMiniPlayer();
            model.panels()->setShowShortcutHelp(!model.panels()->showShortcutHelp());
            break;
        }
        if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
            model.jumpToPercent(text[0].unicode() - '0');
            break;
        }
        const QString lower = text.toLower();
        if (lower == QStringLiteral("k")) {
            if (playing)
                m_state.pauseFromUser();
            else
                model.play();
        } else if (lower == QStringLiteral("j")) {
            seekBy(-kLongSeekStep);
        } else if (lower == QStringLiteral("l")) {
            seekBy(kLongSeekStep);
        } else if (lower == QStringLiteral("f")) {
            m_state.toggleFullScreen();
        } else if (lower == QStringLiteral("m")) {
            m_state.toggleMute();
        } else if (lower == QStringLiteral("n") || lower == QStringLiteral("p")) {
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
    m_state.showControls();
    return true;
}

} // namespace quorvel
