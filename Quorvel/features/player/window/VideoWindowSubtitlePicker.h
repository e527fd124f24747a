#pragma once

#include "platform/async/CancelToken.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace quorvel {

class VideoPlayerWindowState;

// The drive's subtitle picker over the video window, shown as a sheet while the model asks for
// it: a file chosen is added to the video's subtitles, a dismissal takes the request back.
// Main thread.
class VideoWindowSubtitlePicker {
public:
    explicit VideoWindowSubtitlePicker(VideoPlayerWindowState &state) : m_state(state) {}
    ~VideoWindowSubtitlePicker() { m_token.cancel(); }

    // Shows or takes away the sheet after a change of the model's request or of the window.
    void update();

private:
    static QCoro::Task<void> run(QPointer<VideoPlayerWindowState> state, VideoWindowSubtitlePicker *self,
                                 platform::CancelToken token);

    VideoPlayerWindowState &m_state;
    platform::CancelToken m_token;
    bool m_shown = false;
};

} // namespace quorvel
