/*
 * Tells single presses from double ones and hands the outcome to the window state. The picture's
 * press waits in a coroutine that a later press cancels, while the mini picture's acts at once and
 * looks back at the stored time.
 */
#include "Quorvel/features/player/window/VideoWindowClicks.h"

#include "Quorvel/features/player/window/VideoPlayerWindowState.h"
#include "platform/log/LogCaught.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace quorvel {

void VideoWindowClicks::pictureClicked()
{
    m_clickToken.cancel();
    m_clickToken = platform::CancelToken();
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    // The lambda captures nothing: its parameters are copied into the coroutine frame, so they
    // outlive the lambda object, which is gone when this statement ends.
    [](QPointer<VideoPlayerWindowState> state, std::shared_ptr<platform::Clock> clock, double wait,
       platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(wait, token);
        } catch (...) {
            platform::logCaught("VideoWindowClicks：等待第二次点击");
        }
        if (state && !token.isCancelled())
            state->togglePlaybackFromClick();
    }(QPointer<VideoPlayerWindowState>(&m_state), m_state.clock(), interval, m_clickToken);
}

void VideoWindowClicks::pictureDoubleClicked()
{
    m_clickToken.cancel();
    m_state.toggleFullScreen();
}

void VideoWindowClicks::miniPressed()
{
    m_state.showControls();
    const std::chrono::nanoseconds now = m_state.clock()->monotonic();
    const std::chrono::milliseconds interval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // With a 400 ms interval and presses at 0, 300 and 500 ms, the second restores the window and
    // clears the time, so the third starts a move.
    if (m_lastMiniPress && now - *m_lastMiniPress <= interval) {
        m_lastMiniPress.reset();
        m_state.toggleMiniPlayer();
        return;
    }
    m_lastMiniPress = now;
    if (QQuickWindow *window = m_state.hostWindow())
        window->startSystemMove();
}

} // namespace quorvel
