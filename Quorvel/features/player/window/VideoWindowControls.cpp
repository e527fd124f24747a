/*
 * Runs the hide countdown as a cancellable coroutine, with one token for the latest wait. Activity
 * and cleared flags go through scheduleHide, which replaces that wait; a flag being set only
 * cancels it. When the wait runs out the controls hide, and the pointer may follow.
 */
#include "Quorvel/features/player/window/VideoWindowControls.h"

#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/VideoPlayerWindowState.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/log/LogCaught.h"

#include <QCursor>
#include <QGuiApplication>

namespace quorvel {

VideoWindowControls::VideoWindowControls(VideoPlayerWindowState &state) : m_state(state) {}

VideoWindowControls::~VideoWindowControls()
{
    // The override cursor belongs to the whole application, so a blank one would outlast this
    // object.
    m_hideToken.cancel();
    restorePointer();
}

bool VideoWindowControls::anyPopupOpen() const
{
    return m_definitionMenu || m_ratePopup || m_audioPopup || m_chapterPopup || m_subtitlePopup;
}

void VideoWindowControls::setFlag(bool &flag, bool on)
{
    if (!setIfChanged(flag, on))
        return;
    emit flagsChanged();
    // Closing a popup or leaving the slider lets the countdown start again.
    if (!on)
        scheduleHide();
    else
        m_hideToken.cancel();
}

void VideoWindowControls::setVisible(bool visible)
{
    if (!setIfChanged(m_visible, visible))
        return;
    // The model's panels learn the value before the signal, so its listeners find both in
    // agreement.
    if (VideoPlayerModel *model = m_state.model())
        model->panels()->setControlsVisible(visible);
    emit visibleChanged();
}

void VideoWindowControls::hidePointer()
{
    // Qt stacks override cursors: a second push would leave the pointer blank after the single
    // restore.
    if (m_pointerHidden)
        return;
    m_pointerHidden = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

void VideoWindowControls::restorePointer()
{
    if (!m_pointerHidden)
        return;
    m_pointerHidden = false;
    QGuiApplication::restoreOverrideCursor();
}

void VideoWindowControls::reveal()
{
    setVisible(true);
    restorePointer();
}

bool VideoWindowControls::pointerMovedTo(QPointF position)
{
    if (m_pointer && *m_pointer == position)
        return false;
    m_pointer = position;
    return true;
}

void VideoWindowControls::scheduleHide()
{
    // Comes before the checks below, so the controls show even when no countdown starts, as while
    // paused. The pointer is left to reveal().
    setVisible(true);
    m_hideToken.cancel();
    VideoPlayerModel *model = m_state.model();
    if (!model || model->engineState().kind != czk::EngineState::Kind::playing)
        return;
    if (anyPopupOpen() || m_progressHover)
        return;
    m_hideToken = platform::CancelToken();
    [](QPointer<VideoWindowControls> self, std::shared_ptr<platform::Clock> clock,
       platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(VideoPlayerWindowState::kHideDelay, token);
        } catch (...) {
            platform::logCaught("VideoWindowControls：等待隐藏控制栏");
        }
        // Also reached after a wait that threw, so the token alone tells whether this countdown
        // still counts.
        if (!self || token.isCancelled())
            co_return;
        self->setVisible(false);
        VideoPlayerModel *model = self->m_state.model();
        QQuickWindow *window = self->m_state.hostWindow();
        const bool mini = model && model->panels()->isMiniPlayer();
        // The blank cursor would cover the application's other windows too, so it is set only
        // while this one is active.
        if (!mini && window && window->isActive())
            self->hidePointer();
    }(QPointer<VideoWindowControls>(this), m_state.clock(), m_hideToken);
}

// Writes the flags without setFlag, so six changes give one signal and the countdown is neither
// started nor cancelled.
void VideoWindowControls::closePopups()
{
    const bool any = anyPopupOpen() || m_progressHover;
    m_definitionMenu = m_ratePopup = m_audioPopup = m_chapterPopup = m_subtitlePopup = m_progressHover = false;
    if (any)
        emit flagsChanged();
}

} // namespace quorvel
