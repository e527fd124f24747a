#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>

namespace czk {

// The data of every login answer (password, SMS, two-step, registration, third party, QR code).
// Every member may be missing or null; a present member of the wrong JSON type makes the whole
// record unreadable (the envelope then carries no data).
struct LoginPayload {
    // The session cookies by name; "UID" among them marks a complete login.
    std::optional<std::map<QString, QString>> cookie;
    std::optional<qint64> userId;
    std::optional<QString> userName;
    std::optional<QString> mobile;
    std::optional<QString> safeMobile;
    std::optional<qint64> bindMobile;
    std::optional<QString> token;

    bool operator==(const LoginPayload &) const = default;

    // The number a two-step code goes to: `mobile`, else `safeMobile`, each trimmed and only
    // when not blank; nothing when both are blank or absent.
    std::optional<QString> twoStepMobile() const;
    // Whether the answer completes a login: a non-empty cookie map with "UID" and a user id.
    bool hasUsableSession() const;
};

void from_json(const nlohmann::json &json, LoginPayload &out);

} // namespace czk
