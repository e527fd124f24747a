#pragma once

#include "platform/async/CancelToken.h"

#include <functional>
#include <memory>

namespace platform {
class Clock;
} // namespace platform

namespace quorvel {

class PhotoViewerModel;

// The slideshow: while it runs, the viewer moves on every few seconds through `advance`.
// Announced as the viewer's slideshowChanged. Main thread.
class PhotoSlideshow {
public:
    static constexpr double kStepSeconds = 3;

    PhotoSlideshow(PhotoViewerModel &viewer, std::shared_ptr<platform::Clock> clock, std::function<void()> advance);
    ~PhotoSlideshow();

    bool isRunning() const { return m_isRunning; }
    void start();
    void stop();

private:
    PhotoViewerModel &m_viewer;
    std::shared_ptr<platform::Clock> m_clock;
    std::function<void()> m_advance;
    bool m_isRunning = false;
    platform::CancelToken m_token;
};

} // namespace quorvel
