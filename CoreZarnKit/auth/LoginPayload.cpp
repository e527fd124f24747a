#include "CoreZarnKit/auth/LoginPayload.h"

#include "CoreZarnKit/files/FlexibleScalars.h"
#include "CoreZarnKit/support/JsonQt.h"

namespace czk {

namespace {

const nlohmann::json *presentMember(const nlohmann::json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<QString> optionalText(const nlohmann::json &object, const char *key)
{
    if (const auto *value = presentMember(object, key))
        return value->get<QString>();
    return std::nullopt;
}

std::optional<qint64> optionalInteger(const nlohmann::json &object, const char *key)
{
    const auto *value = presentMember(object, key);
    if (!value)
        return std::nullopt;
    auto number = jsonWholeNumber(*value);
    if (!number)
        throw nlohmann::json::type_error::create(302, std::string(key) + " is not an integer", value);
    return number;
}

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
    if (const auto *cookies = presentMember(json, "cookie")) {
        if (!cookies->is_object())
            throw nlohmann::json::type_error::create(302, "cookie is not an object", cookies);
        std::map<QString, QString> map;
        for (auto it = cookies->begin(); it != cookies->end(); ++it)
            map[QString::fromStdString(it.key())] = it.value().get<QString>();
        out.cookie = std::move(map);
    }
    out.userId = optionalInteger(json, "user_id");
    out.userName = optionalText(json, "user_name");
    out.mobile = optionalText(json, "mobile");
    out.safeMobile = optionalText(json, "safe_mobile");
    out.bindMobile = optionalInteger(json, "bind_mobile");
    out.token = optionalText(json, "token");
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
