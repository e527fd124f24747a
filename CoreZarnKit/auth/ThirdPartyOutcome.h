#pragma once

#include "CoreZarnKit/api/Session.h"

#include <QString>

#include <optional>
#include <variant>

namespace czk {

// The result of a third-party login.
struct ThirdPartyOutcome {
    // Signed in; the session is already stored.
    struct Success {
        Session session;
        bool operator==(const Success &) const = default;
    };
    // The account asks for a two-step SMS check: `account` is the user id in decimal (empty when
    // the answer had none), `mobile` the number to show.
    struct NeedsTwoStep {
        QString account;
        std::optional<QString> mobile;
        bool operator==(const NeedsTwoStep &) const = default;
    };
    // No mobile number is bound to the third-party account yet.
    struct NeedsBind {
        bool operator==(const NeedsBind &) const = default;
    };
    // The mobile number's account is bound to another third-party account; the user decides
    // whether to move the binding.
    struct AlreadyBound {
        bool operator==(const AlreadyBound &) const = default;
    };

    std::variant<Success, NeedsTwoStep, NeedsBind, AlreadyBound> value;

    bool operator==(const ThirdPartyOutcome &) const = default;

    template<typename Case>
    const Case *as() const { return std::get_if<Case>(&value); }
};

} // namespace czk
