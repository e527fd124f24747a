#pragma once

#include <QDateTime>

#include <variant>

namespace czk {

// The state of "shut the computer down once the transfers are done". A plain value; the
// transfer subsystem adds the steps that move it between phases.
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

    Phase phase = Disabled{};

    bool operator==(const ShutdownAfterTransferArming &) const = default;
};

} // namespace czk
