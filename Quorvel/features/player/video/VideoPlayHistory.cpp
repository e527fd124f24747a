/*
 * Reads a video's position from the play history and reports the playing one back. report and
 * reportNow make the same checks and send through sendPosition; the first is awaited, the second
 * lets the request run on by itself. restartPeriodic starts a detached loop that asks the model
 * for reports until its token is cancelled, which a restart, cancel and the destructor do.
 */
#include "Quorvel/features/player/video/VideoPlayHistory.h"

#include "CoreZarnKit/video/PlayHistoryService.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"
#include "platform/log/Logger.h"

#include <QPointer>

namespace quorvel {

namespace {

// Play positions of videos are kept under this category of the play history.
constexpr qint64 kVideoHistoryCategory = czk::PlayHistoryService::kVideoCategory;

// Sends one position; a failure is logged with `failureText` and goes no further.
QCoro::Task<void> sendPosition(std::shared_ptr<czk::PlayHistoryService> history, QString pickCode, qint64 seconds,
                               QString failureText)
{
    // A player without a kit passes null. The handle is held by value, so the service stays alive
    // during the wait.
    if (!history)
        co_return;
    try {
        co_await history->update(pickCode, seconds, kVideoHistoryCategory);
    } catch (...) {
        AppLog::player().debug(failureText + errorDescription(std::current_exception(), QStringLiteral("unknown error")));
    }
}

} // namespace

VideoPlayHistory::VideoPlayHistory(VideoPlayerModel &player) : m_player(player) {}

VideoPlayHistory::~VideoPlayHistory()
{
    // The loop waits on the clock: it ends with the model.
    m_periodicToken.cancel();
}

QCoro::Task<std::optional<qint64>> VideoPlayHistory::savedPosition(std::shared_ptr<czk::PlayHistoryService> history,
                                                                   QString pickCode, platform::CancelToken token)
{
    try {
        co_return co_await history->fetch(pickCode, kVideoHistoryCategory, token);
    } catch (...) {
        // A failed read is logged and becomes "no position", so the caller needs no error handling
        // of its own.
        platform::logCaught(AppLog::player(), "VideoPlayerModel：读取保存的播放位置");
        co_return std::nullopt;
    }
}

QCoro::Task<void> VideoPlayHistory::report()
{
    // Comes before the check, so the playlist is refreshed even when there is nothing to send.
    m_player.playlist()->refreshPlaylistProgress(true, false);
    if (m_player.currentPickCode().isEmpty() || m_player.currentTime() <= 0)
        co_return;
    // Fractions are cut: 61.8 is sent as 61, and 0.4 passes the check above and is sent as 0.
    co_await sendPosition(m_player.kit() ? m_player.kit()->history : nullptr, m_player.currentPickCode(),
                          qint64(m_player.currentTime()), QStringLiteral("历史周期上报失败（忽略）："));
}

void VideoPlayHistory::reportNow()
{
    m_player.playlist()->refreshPlaylistProgress(true, false);
    if (m_player.currentPickCode().isEmpty() || m_player.currentTime() <= 0)
        return;
    // The arguments are evaluated before the request starts, so a later change of video does not
    // affect them. The returned task is dropped; QCoro lets the coroutine run to its end
    // regardless.
    sendPosition(m_player.kit() ? m_player.kit()->history : nullptr, m_player.currentPickCode(),
                 qint64(m_player.currentTime()), QStringLiteral("历史上报失败（忽略）："));
}

void VideoPlayHistory::restartPeriodic()
{
    // Ends the former loop and sets a fresh token, so at most one loop goes on reporting.
    cancel();
    if (!m_player.services())
        return;
    // The loop takes what it needs as parameters, which live in the coroutine's frame. Captures
    // would belong to the temporary lambda, gone after this statement while the loop still runs.
    [](QPointer<VideoPlayerModel> player, std::shared_ptr<platform::Clock> clock,
       platform::CancelToken token) -> QCoro::Task<void> {
        while (!token.isCancelled()) {
            try {
                co_await clock->sleep(kReportSeconds, token);
            } catch (...) {
                platform::logCaught(AppLog::player(), "VideoPlayerModel：等待下次上报播放记录");
            }
            // Checked again after the wait, so a loop cancelled while sleeping sends no further
            // report.
            if (token.isCancelled())
                co_return;
            // The weak pointer is empty once the model is gone. The wait starts anew after each
            // report: one that takes 2 seconds puts the next 32 seconds after it.
            if (player)
                co_await player->reportPlayHistory();
        }
    }(&m_player, m_player.services()->screen.clock, m_periodicToken);
}

void VideoPlayHistory::cancel()
{
    // The running loop has its own copy of the token; the member needs a new one, or the next loop
    // would start out cancelled.
    m_periodicToken.cancel();
    m_periodicToken = platform::CancelToken();
}

} // namespace quorvel
