#include "CoreZarnKit/auth/SavedLoginCredential.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/JsonQt.h"

#include <nlohmann/json.hpp>

namespace czk {

QByteArray SavedLoginCredential::toJson() const
{
    nlohmann::json json = {{"account", account}, {"password", password}, {"autoLogin", autoLogin}};
    if (userId)
        json["userId"] = *userId;
    return QByteArray::fromStdString(json.dump());
}

std::optional<SavedLoginCredential> SavedLoginCredential::fromJson(const QByteArray &bytes)
{
    const auto json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    auto account = jsonString(json, "account");
    auto password = jsonString(json, "password");
    if (!account || !password)
        return std::nullopt;
    SavedLoginCredential credential{*account, *password, false, std::nullopt};
    if (auto it = json.find("autoLogin"); it != json.end() && !it->is_null()) {
        if (!it->is_boolean())
            return std::nullopt;
        credential.autoLogin = it->get<bool>();
    }
    if (auto it = json.find("userId"); it != json.end() && !it->is_null()) {
        credential.userId = jsonWholeNumber(*it);
        if (!credential.userId)
            return std::nullopt;
    }
    return credential;
}

} // namespace czk
