#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// Temporary object-storage credentials, as the token answer gives them. Kept in memory only:
// never stored, and never written to a log or an error text.
struct OSSCredentials {
    QString accessKeyId;
    QString accessKeySecret;
    QString securityToken;
    // When they expire, an ISO 8601 date and time as the service wrote it.
    QString expiration;
    // The object-storage endpoint to use instead of the region's.
    std::optional<QString> endpoint;

    bool operator==(const OSSCredentials &) const = default;

    // From the answer's object: "AccessKeyId", "AccessKeySecret", "SecurityToken" and
    // "Expiration" texts are required, "endpoint" an optional text. Throws JsonDecodingError.
    static OSSCredentials decode(const nlohmann::json &json);
    static OSSCredentials decode(const QByteArray &body);
};

} // namespace czk
