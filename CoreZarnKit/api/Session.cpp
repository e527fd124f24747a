/*
 * Turns a session into its stored JSON bytes and back, where reading is all or nothing: one bad
 * member or cookie rejects the whole record, so a caller never gets half a session.
 */
#include "CoreZarnKit/api/Session.h"

#include "CoreZarnKit/support/FlexibleScalars.h"

#include <nlohmann/json.hpp>

namespace czk {

QByteArray Session::toJson() const
{
    nlohmann::json object;
    // Created even when there are no cookies, because fromJson rejects a record whose "cookies"
    // member is missing.
    object["cookies"] = nlohmann::json::object();
    for (const auto &[name, value] : cookies)
        object["cookies"][name.toStdString()] = value.toStdString();
    object["userId"] = userId;
    return QByteArray::fromStdString(object.dump());
}

std::optional<Session> Session::fromJson(const QByteArray &bytes)
{
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
    if (!object.is_object())
        return std::nullopt;
    auto cookies = object.find("cookies");
    auto user = object.find("userId");
    // Other members are ignored, so a record with additional keys still loads.
    if (cookies == object.end() || !cookies->is_object() || user == object.end())
        return std::nullopt;
    const auto userId = jsonWholeNumber(*user);
    if (!userId)
        return std::nullopt;
    Session session;
    session.userId = *userId;
    for (auto it = cookies->begin(); it != cookies->end(); ++it) {
        if (!it.value().is_string())
            return std::nullopt;
        session.cookies[QString::fromStdString(it.key())] = QString::fromStdString(it.value().get<std::string>());
    }
    return session;
}

} // namespace czk
