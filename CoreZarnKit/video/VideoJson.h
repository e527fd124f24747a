#pragma once

#include "CoreZarnKit/files/FlexibleScalars.h"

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

} // namespace czk::videojson
