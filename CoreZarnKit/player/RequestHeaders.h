#pragma once

#include <QString>

#include <map>
#include <optional>

namespace czk {

// The request headers of a player's stream, by name (matched exactly): in this one form from
// the address's choice to the engine, the seek thumbnails and the disc probe.
using RequestHeaders = std::map<QString, QString>;

// A header's value as it stands (empty too); none when it is not there.
inline std::optional<QString> headerIfPresent(const RequestHeaders &headers, const QString &name)
{
    const auto it = headers.find(name);
    return it == headers.end() ? std::nullopt : std::optional<QString>(it->second);
}

} // namespace czk
