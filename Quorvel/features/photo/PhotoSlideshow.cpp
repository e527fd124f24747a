/*
 * Repeats a sleep and a call to the advance callback in a detached coroutine until the run's
 * cancel token is cancelled or the viewer is gone. start() does nothing while the running flag is
 * set; stop() cancels the token, clears the flag and announces the change through the viewer.
 */
#include "Quorvel/features/photo/PhotoSlideshow.h"

#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

PhotoSlideshow::PhotoSlideshow(PhotoViewerModel &viewer, std::shared_ptr<platform::Clock> clock, std::function<void()> advance)
    : m_viewer(viewer), m_clock(std::move(clock)), m_advance(std::move(advance))
{
}

PhotoSlideshow::~PhotoSlideshow()
{
    m_token.cancel();
}

void PhotoSlideshow::start()
{
    if (m_isRunning)
        return;
    m_isRunning = true;
    emit m_viewer.slideshowChanged();
    // Each run takes a new token, so a loop still sleeping from before a stop() cannot resume
    // under the next run.
    m_token = platform::CancelToken();
    // The viewer owns this part: while it lives, so does the part.
    [](QPointer<PhotoViewerModel> viewer, PhotoSlideshow *self, std::shared_ptr<platform::Clock> clock,
       platform::CancelToken token) -> QCoro::Task<void> {
        try {
            for (;;) {
                co_await clock->sleep(kStepSeconds, token);
                // self is only touched after the viewer is known to live, since it dies with it.
                if (!viewer || token.isCancelled())
                    co_return;
                self->m_advance();
            }
        } catch (...) {
            platform::logCaught("PhotoViewerModel：播放幻灯片");
        }
    }(QPointer<PhotoViewerModel>(&m_viewer), this, m_clock, m_token);
}

void PhotoSlideshow::stop()
{
    m_token.cancel();
    if (m_isRunning) {
        m_isRunning = false;
        emit m_viewer.slideshowChanged();
    }
}

} // namespace quorvel
