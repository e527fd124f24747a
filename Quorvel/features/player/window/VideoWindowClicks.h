#pragma once

#include "platform/async/CancelToken.h"

#include <chrono>
#include <optional>

namespace quorvel {

class VideoPlayerWindowState;

// The presses on the video window's pictures. The picture surface: a single press acts once
// the desktop's double-click interval has passed without a second one, a double click toggles
// full screen alone. The mini picture: every press shows the controls; the second press within
// the interval restores the regular window, any other starts moving the window. Main thread;
// the wait runs on the window state's clock.
class VideoWindowClicks {
public:
    explicit VideoWindowClicks(VideoPlayerWindowState &state) : m_state(state) {}
    ~VideoWindowClicks() { m_clickToken.cancel(); }

    void pictureClicked();
    void pictureDoubleClicked();
    void miniPressed();
    // A single press still waiting for a second one is dropped.
    void cancel() { m_clickToken.cancel(); }

private:
    VideoPlayerWindowState &m_state;
    platform::CancelToken m_clickToken;
    // When the mini picture was last pressed (none after a double press).
    std::optional<std::chrono::nanoseconds> m_lastMiniPress;
};

} // namespace quorvel
