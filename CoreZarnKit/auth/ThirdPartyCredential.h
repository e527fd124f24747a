#pragma once

#include "CoreZarnKit/auth/ThirdPartyProvider.h"

#include <QString>

#include <optional>

namespace czk {

// What the provider's callback delivered: the authorisation code of WeChat and QQ (`code`) or of
// Alipay (`authCode`).
struct ThirdPartyCredential {
    std::optional<QString> code;
    std::optional<QString> authCode;

    bool operator==(const ThirdPartyCredential &) const = default;

    // Whether the code the provider needs is present and not empty.
    bool isUsable(ThirdPartyProvider provider) const
    {
        const auto &needed = provider == ThirdPartyProvider::alipay ? authCode : code;
        return needed && !needed->isEmpty();
    }
};

} // namespace czk
