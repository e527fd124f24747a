#pragma once

#include "CoreZarnKit/api/Session.h"

#include <QString>

#include <optional>
#include <variant>

namespace czk {

// The result of a password or QR-code login.
struct LoginOutcome {
    // Signed in; the session is already in the client's session store.
    struct Success {
        Session session;
        bool operator==(const Success &) const = default;
    };
    // The password was accepted; an SMS code sent to `mobile` must confirm the login.
    struct NeedsTwoStep {
        qint64 userId = 0;
        std::optional<QString> mobile;
        bool operator==(const NeedsTwoStep &) const = default;
    };
    // The login was accepted but a mobile number must be bound first; `token` authorises the binding.
    struct NeedsBindMobile {
        std::optional<QString> token;
        bool operator==(const NeedsBindMobile &) const = default;
    };

    std::variant<Success, NeedsTwoStep, NeedsBindMobile> value;

    bool operator==(const LoginOutcome &) const = default;

    template<typename Case>
    const Case *as() const { return std::get_if<Case>(&value); }
};

} // namespace czk
