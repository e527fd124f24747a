#include "CoreZarnKit/auth/LoginPayload.h"

#include "CoreZarnKit/support/JsonQt.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

namespace {

std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

void from_json(const nlohmann::json &json, LoginPayload &out)
{
    if (!json.is_object())
        throw nlohmann::json::type_error::create(302, "login data is not an object", &json);
    out = LoginPayload{};
    if (const auto *cookies = strict::optionalMember(json, "cookie")) {
        if (!cookies->is_object())
            throw nlohmann::json::type_error::create(302, "cookie is not an object", cookies);
        std::map<QString, QString> map;
        for (auto it = cookies->begin(); it != cookies->end(); ++it)
            map[QString::fromStdString(it.key())] = it.value().get<QString>();
        out.cookie = std::move(map);
    }
    out.userId = strict::optionalInteger(json, "user_id");
    out.userName = strict::optionalString(json, "user_name");
    out.mobile = strict::optionalString(json, "mobile");
    out.safeMobile = strict::optionalString(json, "safe_mobile");
    out.bindMobile = strict::optionalInteger(json, "bind_mobile");
    out.token = strict::optionalString(json, "token");
}

std::optional<QString> LoginPayload::twoStepMobile() const
{
    if (auto number = trimmedNonEmpty(mobile))
        return number;
    return trimmedNonEmpty(safeMobile);
}

bool LoginPayload::hasUsableSession() const
{
    return cookie && !cookie->empty() && cookie->count(QStringLiteral("UID")) && userId.has_value();
}

} // namespace czk
