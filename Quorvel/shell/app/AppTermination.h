#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quorvel {

class AudioPlayerModel;
class VideoPlayerModel;

// Runs the action that many seconds from now on the clock, unless the token fires first.
void runAfterDelay(std::shared_ptr<platform::Clock> clock, platform::CancelToken token, double seconds,
                   std::function<void()> action);

// Quitting: the transfer engines save their task lists (waited for at most 2 s: a long write
// after a long session must not hold a quit the desktop asked for), open players report where
// they are (for at most 2 s), and only then does the process end. Every way of quitting comes
// here, through the application delegate, which owns it. Main thread.
class AppTermination : public QObject {
    Q_OBJECT
public:
    // Open players may report their play position for at most this long after the flush.
    static constexpr double kPlayHistoryTimeout = 2.0;
    // Quitting waits at most this long for the transfer lists to be saved.
    static constexpr double kTransferFlushTimeout = 2.0;

    enum class Reply { now, later };
    // What the quit sequence awaits before the process ends (none: nothing to save).
    using Flush = std::function<QCoro::Task<void>()>;
    // The players open at the moment of asking (either may be none).
    struct OpenPlayers {
        QPointer<VideoPlayerModel> video;
        QPointer<AudioPlayerModel> audio;
    };

    // `lifetime` ends the sequence's waits; `quit` ends the process (none: nothing ends).
    AppTermination(std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime, std::function<void()> quit,
                   QObject *parent = nullptr);

    // The process ends once the answer is given; a quit asked again while it is pending changes
    // nothing.
    void terminate(const Flush &flush);
    Reply shouldTerminate(const Flush &flush);
    // Answers the pending request, after the open players reported (at most 2 s) when asked.
    void complete(bool savePlayers);
    bool didReply() const { return m_didReply; }
    // Where the sequence finds the open players: asked when a quit begins and again when they
    // report (one closed meanwhile is skipped). None until the shell gives it: no player.
    void setOpenPlayers(std::function<OpenPlayers()> openPlayers) { m_openPlayers = std::move(openPlayers); }

private:
    void reply();
    // The flush ended or its time ran out, whichever came first: the players' turn.
    void flushDidEnd(bool savePlayers);
    void after(double seconds, std::function<void(AppTermination &)> action);
    OpenPlayers openPlayers() const;
    static QCoro::Task<void> run(QPointer<AppTermination> self, Flush flush, bool savePlayers);
    static QCoro::Task<void> reportPlayHistory(QPointer<AppTermination> self);

    std::shared_ptr<platform::Clock> m_clock;
    platform::CancelToken m_lifetime;
    std::function<void()> m_quit;
    std::function<OpenPlayers()> m_openPlayers;
    bool m_pending = false;
    bool m_didReply = false;
    bool m_flushEnded = false;
};

} // namespace quorvel
