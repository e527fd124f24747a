#pragma once

#include "CoreZarnKit/support/JsonQt.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace czk {

// The data of the passport's public-key answer: the RSA key of one login, as text.
struct RSAKeyData {
    QString key;
    bool operator==(const RSAKeyData &) const = default;
};

// "key" is required and must be a string.
inline void from_json(const nlohmann::json &json, RSAKeyData &out)
{
    out.key = json.at("key").get<QString>();
}

} // namespace czk
