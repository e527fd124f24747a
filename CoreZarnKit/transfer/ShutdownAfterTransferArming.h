#pragma once

#include <QDateTime>

#include <variant>

namespace czk {

// Decides when "shut the computer down once the transfers are done" may offer its countdown:
// a pure state machine fed the switch, the amount of active transfer work, whether tasks were
// queued and the time, answering what to do with the countdown. Holds no timer; its owner
// (the shutdown scheduler) observes again while it is settling. Main thread only.
struct ShutdownAfterTransferArming {
    // Armed, and no active work since `since`: waiting for the quiet time to pass.
    struct Settling {
        QDateTime since;
        bool operator==(const Settling &) const = default;
    };
    // Shutdown after transfers is off.
    struct Disabled {
        bool operator==(const Disabled &) const = default;
    };
    // Switched on while nothing ran; waiting for transfers to appear.
    struct WaitingForWork {
        bool operator==(const WaitingForWork &) const = default;
    };
    // Switched on and transfers are running.
    struct Armed {
        bool operator==(const Armed &) const = default;
    };
    // The countdown is being shown.
    struct Confirming {
        bool operator==(const Confirming &) const = default;
    };

    using Phase = std::variant<Settling, Disabled, WaitingForWork, Armed, Confirming>;

    enum class Effect { none, presentCountdown, dismissCountdown };

    // Seconds without active work before the countdown is offered.
    static constexpr double settleInterval = 3.0;

    Phase phase = Disabled{};

    bool operator==(const ShutdownAfterTransferArming &) const = default;

    // A new switch state: on arms (or waits for work); off disables, taking a shown
    // countdown down.
    Effect update(bool enabled, qint64 activeWork);
    // New transfer activity: work arms; quiet settles and, after settleInterval of quiet at
    // an observation, presents the countdown; new work while it shows takes it down.
    Effect observe(qint64 activeWork, bool tasksAdded, const QDateTime &now);
    // Sets the phase from scratch: disabled, armed (work running) or waiting for work.
    void reset(bool enabled, qint64 activeWork);
    bool isSettling() const { return std::holds_alternative<Settling>(phase); }
};

} // namespace czk
