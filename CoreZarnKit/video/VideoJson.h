#pragma once

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "platform/net/HttpExchange.h"

#include <QMap>

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk::videojson {

// A lenient integer member (FlexibleInt); none when the key is absent or null.
inline std::optional<qint64> lenientInt(const nlohmann::json &object, const char *key)
{
    const auto value = decodeOptionalMember<FlexibleInt>(object, key);
    return value ? std::optional<qint64>(value->value) : std::nullopt;
}

// An address the service sent: none for no text, an empty one, or one the parser rejects.
inline std::optional<QUrl> parsedAddress(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

// The cookies an answer's Set-Cookie fields set for its address, name → value (a later one of
// a name wins); none when the answer has no address.
inline QMap<QString, QString> responseCookies(const platform::HttpResponse &response)
{
    QMap<QString, QString> cookies;
    if (!response.url.isValid() || response.url.isEmpty())
        return cookies;
    for (auto cookie : response.setCookies()) {
        cookie.normalize(response.url);
        cookies.insert(QString::fromUtf8(cookie.name()), QString::fromUtf8(cookie.value()));
    }
    return cookies;
}

} // namespace czk::videojson
