#include "Quorvel/features/player/audio/AudioSleepTimer.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include "platform/log/LogCaught.h"

#include <QPointer>

#include <limits>

namespace quorvel {

AudioSleepTimer::AudioSleepTimer(AudioPlayerModel &player, std::function<void()> elapsed)
    : m_player(player), m_elapsed(std::move(elapsed))
{
}

bool AudioSleepTimer::set(qint64 minutes)
{
    // minutes x 60 must be a 64-bit count of seconds.
    if (minutes > std::numeric_limits<qint64>::max() / 60)
        return false;
    m_token.cancel();
    setMinutes(minutes < 1 ? 0 : minutes);
    if (minutes < 1) {
        setRemaining(std::nullopt);
        m_player.showToast(UiText::key(QStringLiteral("已取消定时关闭")));
        return true;
    }
    setRemaining(minutes * 60);
    m_player.showToast(UiText::format(QStringLiteral("定时关闭：%lld 分钟后"), minutes));
    m_token = platform::CancelToken();
    // The model owns this timer: while it lives, so does the timer.
    [](QPointer<AudioPlayerModel> self, AudioSleepTimer *timer, std::shared_ptr<platform::Clock> clock,
       platform::CancelToken token) -> QCoro::Task<void> {
        while (self && timer->m_remaining && *timer->m_remaining > 0) {
            try {
                co_await clock->sleep(1, token);
            } catch (...) {
                platform::logCaught(AppLog::audioPlayer(), "AudioPlayerModel：睡眠定时倒计时");
                co_return;
            }
            if (!self || token.isCancelled())
                co_return;
            const qint64 remaining = timer->m_remaining.value_or(0) - 1;
            timer->setRemaining(remaining);
            if (remaining <= 0) {
                timer->setRemaining(std::nullopt);
                timer->setMinutes(0);
                timer->m_elapsed();
                co_return;
            }
        }
    }(&m_player, this, m_player.waitClock(), m_token);
    return true;
}

int AudioSleepTimer::remainingSeconds() const
{
    return m_remaining ? int(std::min<qint64>(*m_remaining, std::numeric_limits<int>::max())) : -1;
}

void AudioSleepTimer::setRemaining(std::optional<qint64> seconds)
{
    if (setIfChanged(m_remaining, seconds))
        emit m_player.sleepRemainingChanged();
}

void AudioSleepTimer::setMinutes(qint64 minutes)
{
    if (setIfChanged(m_minutes, minutes))
        emit m_player.sleepMinutesChanged();
}

} // namespace quorvel
