#pragma once

#include "platform/async/CancelToken.h"

#include <QtGlobal>

#include <functional>
#include <optional>

namespace quorvel {

class AudioPlayerModel;

// The audio player's sleep timer: the minutes chosen and the seconds left, counted down on the
// player's clock; when they run out the player is paused (`elapsed`). Changes are published
// through the model's signals. Main thread.
class AudioSleepTimer {
public:
    AudioSleepTimer(AudioPlayerModel &player, std::function<void()> elapsed);

    // 0 or less cancels; minutes whose seconds do not fit 64 bits are refused (false).
    bool set(qint64 minutes);
    void cancel() { m_token.cancel(); }

    const std::optional<qint64> &remaining() const { return m_remaining; }
    // -1 without a timer.
    int remainingSeconds() const;
    int minutes() const { return int(m_minutes); }

private:
    void setRemaining(std::optional<qint64> seconds);
    void setMinutes(qint64 minutes);

    AudioPlayerModel &m_player;
    std::function<void()> m_elapsed;
    std::optional<qint64> m_remaining;
    qint64 m_minutes = 0;
    platform::CancelToken m_token;
};

} // namespace quorvel
