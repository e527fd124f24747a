/*
 * Moves one phase variant between off, waiting, armed, settling and confirming, and returns an
 * effect when the countdown must appear or go. update() handles the switch and observe() the
 * activity; time advances only through the `now` passed to observe(), so settling ends only at a
 * later call.
 */
#include "CoreZarnKit/transfer/ShutdownAfterTransferArming.h"

namespace czk {

ShutdownAfterTransferArming::Effect ShutdownAfterTransferArming::update(bool enabled, qint64 activeWork)
{
    if (enabled) {
        // Enabling again keeps the current phase, so a quiet time already running is not
        // restarted.
        if (std::holds_alternative<Disabled>(phase))
            phase = activeWork > 0 ? Phase(Armed{}) : Phase(WaitingForWork{});
        return Effect::none;
    }
    const bool wasConfirming = std::holds_alternative<Confirming>(phase);
    phase = Disabled{};
    return wasConfirming ? Effect::dismissCountdown : Effect::none;
}

ShutdownAfterTransferArming::Effect ShutdownAfterTransferArming::observe(qint64 activeWork, bool tasksAdded,
                                                                          const QDateTime &now)
{
    if (std::holds_alternative<WaitingForWork>(phase)) {
        if (activeWork > 0)
            phase = Armed{};
        else if (tasksAdded)
            phase = Settling{now};
    } else if (std::holds_alternative<Armed>(phase)) {
        if (activeWork == 0)
            phase = Settling{now};
    } else if (const auto *settling = std::get_if<Settling>(&phase)) {
        if (activeWork > 0) {
            // This discards `since`: work after 2 quiet seconds means the next quiet stretch must
            // last the full 3 again.
            phase = Armed{};
        } else if (double(settling->since.msecsTo(now)) / 1000.0 >= settleInterval) {
            // Leaving Settling here makes the countdown appear once; further quiet observations in
            // Confirming return none.
            phase = Confirming{};
            return Effect::presentCountdown;
        }
    } else if (std::holds_alternative<Confirming>(phase)) {
        if (activeWork > 0) {
            phase = Armed{};
            return Effect::dismissCountdown;
        }
    }
    return Effect::none;
}

void ShutdownAfterTransferArming::reset(bool enabled, qint64 activeWork)
{
    // Unlike update(), this reports no effect, even when it leaves Confirming.
    if (!enabled)
        phase = Disabled{};
    else if (activeWork > 0)
        phase = Armed{};
    else
        phase = WaitingForWork{};
}

} // namespace czk
