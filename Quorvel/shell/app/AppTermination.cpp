#include "Quorvel/shell/app/AppTermination.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

void runAfterDelay(std::shared_ptr<platform::Clock> clock, platform::CancelToken token, double seconds,
                   std::function<void()> action)
{
    [](std::shared_ptr<platform::Clock> clock, platform::CancelToken token, double seconds,
       std::function<void()> action) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(seconds, token);
        } catch (...) {
            platform::logCaught("AppTermination：等待执行延后的步骤");
            co_return;
        }
        action();
    }(std::move(clock), std::move(token), seconds, std::move(action));
}

AppTermination::AppTermination(std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime,
                               std::function<void()> quit, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_lifetime(std::move(lifetime)), m_quit(std::move(quit))
{
}

void AppTermination::after(double seconds, std::function<void(AppTermination &)> action)
{
    runAfterDelay(m_clock, m_lifetime, seconds, [self = QPointer<AppTermination>(this), action = std::move(action)] {
        if (self)
            action(*self);
    });
}

AppTermination::OpenPlayers AppTermination::openPlayers() const
{
    return m_openPlayers ? m_openPlayers() : OpenPlayers{};
}

void AppTermination::terminate(const Flush &flush)
{
    // A quit asked again while the answer is pending changes nothing.
    if (m_pending)
        return;
    if (shouldTerminate(flush) == Reply::now && m_quit)
        m_quit();
}

AppTermination::Reply AppTermination::shouldTerminate(const Flush &flush)
{
    const OpenPlayers players = openPlayers();
    const bool savePlayers = players.video || players.audio;
    if (!savePlayers && !flush)
        return Reply::now;
    m_pending = true;
    run(this, flush, savePlayers);
    return Reply::later;
}

QCoro::Task<void> AppTermination::run(QPointer<AppTermination> self, Flush flush, bool savePlayers)
{
    if (flush) {
        if (self)
            self->after(kTransferFlushTimeout, [savePlayers](AppTermination &t) {
                // Said so that a quit held by its limit shows in the log (the end-to-end runs
                // check that a quit with nothing to save never waits for it).
                if (!t.m_flushEnded)
                    AppLog::quit().notice(QStringLiteral("退出：传输列表未在时限内保存完毕，不再等待，直接退出"));
                t.flushDidEnd(savePlayers);
            });
        try {
            co_await flush();
        } catch (...) {
            platform::logCaught("AppTermination：保存传输列表");
            // The engines saved what they could; quitting goes on.
        }
    }
    if (self)
        self->flushDidEnd(savePlayers);
}

void AppTermination::flushDidEnd(bool savePlayers)
{
    if (m_flushEnded)
        return;
    m_flushEnded = true;
    complete(savePlayers);
}

void AppTermination::complete(bool savePlayers)
{
    if (!savePlayers) {
        reply();
        return;
    }
    // Whichever ends first answers: the reports, or the time limit counted from now.
    reportPlayHistory(this);
    after(kPlayHistoryTimeout, [](AppTermination &t) { t.reply(); });
}

QCoro::Task<void> AppTermination::reportPlayHistory(QPointer<AppTermination> self)
{
    // The players are looked up again, each when its turn comes: one closed meanwhile is
    // skipped. The video reports first.
    const std::function<OpenPlayers()> openPlayers = self ? self->m_openPlayers : nullptr;
    const auto open = [&openPlayers] { return openPlayers ? openPlayers() : OpenPlayers{}; };
    if (QPointer<VideoPlayerModel> video = open().video) {
        try {
            co_await video->reportPlayHistory();
        } catch (...) {
            platform::logCaught("AppTermination：上报视频播放记录");
        }
    }
    if (QPointer<AudioPlayerModel> audio = open().audio) {
        try {
            co_await audio->reportPlayHistory();
        } catch (...) {
            platform::logCaught("AppTermination：上报音频播放记录");
        }
    }
    if (self)
        self->reply();
}

void AppTermination::reply()
{
    if (m_didReply)
        return;
    m_didReply = true;
    if (m_quit)
        m_quit();
}

} // namespace quorvel
