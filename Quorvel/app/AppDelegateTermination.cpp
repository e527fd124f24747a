// Quitting: the transfer engines save their task lists (waited for at most 2 s: a long write
// after a long session must not hold a quit the desktop asked for), open players report where
// they are (for at most 2 s), and only then does the process end. Every way of quitting comes
// here.
#include "Quorvel/app/AppDelegate.h"

#include "Quorvel/player/audio/AudioPlayerModel.h"
#include "Quorvel/player/video/VideoPlayerModel.h"

namespace quorvel {

void AppDelegate::terminate()
{
    // A quit asked again while the answer is pending changes nothing.
    if (m_terminationPending)
        return;
    if (applicationShouldTerminate() == TerminateReply::now && m_quit)
        m_quit();
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate()
{
    const bool savePlayers = VideoPlayerModel::current() || AudioPlayerModel::current();
    if (!savePlayers && !transferTerminationFlush)
        return TerminateReply::now;
    m_terminationPending = true;
    runTermination(this, transferTerminationFlush, savePlayers);
    return TerminateReply::later;
}

QCoro::Task<void> AppDelegate::runTermination(QPointer<AppDelegate> self, std::function<QCoro::Task<void>()> flush,
                                              bool savePlayers)
{
    if (flush) {
        if (self)
            self->after(kTransferFlushTimeout, [savePlayers](AppDelegate &delegate) { delegate.flushDidEnd(savePlayers); });
        try {
            co_await flush();
        } catch (...) {
            // The engines saved what they could; quitting goes on.
        }
    }
    if (self)
        self->flushDidEnd(savePlayers);
}

void AppDelegate::flushDidEnd(bool savePlayers)
{
    if (m_flushEnded)
        return;
    m_flushEnded = true;
    completeTermination(savePlayers);
}

void AppDelegate::completeTermination(bool savePlayers)
{
    if (!savePlayers) {
        replyToTerminate();
        return;
    }
    // Whichever ends first answers: the reports, or the time limit counted from now.
    reportPlayHistory(this);
    after(kPlayHistoryTimeout, [](AppDelegate &delegate) { delegate.replyToTerminate(); });
}

QCoro::Task<void> AppDelegate::reportPlayHistory(QPointer<AppDelegate> self)
{
    // The players are looked up again: one closed during the flush is skipped. The video
    // reports first.
    if (QPointer<VideoPlayerModel> video = VideoPlayerModel::current()) {
        try {
            co_await video->reportPlayHistory();
        } catch (...) {
        }
    }
    if (QPointer<AudioPlayerModel> audio = AudioPlayerModel::current()) {
        try {
            co_await audio->reportPlayHistory();
        } catch (...) {
        }
    }
    if (self)
        self->replyToTerminate();
}

void AppDelegate::replyToTerminate()
{
    if (m_didReplyTerminate)
        return;
    m_didReplyTerminate = true;
    if (m_quit)
        m_quit();
}

} // namespace quorvel
