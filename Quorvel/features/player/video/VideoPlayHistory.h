#pragma once

#include "platform/async/CancelToken.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class PlayHistoryService;
} // namespace czk

namespace quorvel {

class VideoPlayerModel;

// The video player's play history: the position the service holds for a video, read with every
// open, and the playing video's position reported to it, at once (a pause, a seek, another
// open, the close) or every kReportSeconds while a stream plays. Nothing is reported without a
// pick code or before anything played; failures are logged here and not passed on. Main thread.
class VideoPlayHistory {
public:
    // The service keeps play positions of videos every this many seconds while a stream plays.
    static constexpr double kReportSeconds = 30;

    explicit VideoPlayHistory(VideoPlayerModel &player);
    ~VideoPlayHistory();
    VideoPlayHistory(const VideoPlayHistory &) = delete;
    VideoPlayHistory &operator=(const VideoPlayHistory &) = delete;

    // The position the service holds for the video; a failed read counts as none.
    static QCoro::Task<std::optional<qint64>> savedPosition(std::shared_ptr<czk::PlayHistoryService> history,
                                                            QString pickCode, platform::CancelToken token);
    // Reports the position (whole seconds) for the playing pick code and waits for the answer.
    QCoro::Task<void> report();
    // The same, fire and forget: the pick code and position are taken now, so a report made by
    // an open describes the video being left. The playlist entry shows the position either way.
    void reportNow();
    // Restarts the loop that asks the model for a report every kReportSeconds.
    void restartPeriodic();
    // Ends the loop: the per-video work stops (a new load, the stop, the model's end).
    void cancel();

private:
    VideoPlayerModel &m_player;
    platform::CancelToken m_periodicToken;
};

} // namespace quorvel
