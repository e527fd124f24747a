#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>

namespace czk {

// The value kept under the key, when there is one.
template<typename Value>
std::optional<Value> hashEntry(const QHash<QString, Value> &map, const QString &key)
{
    const auto found = map.constFind(key);
    return found == map.constEnd() ? std::nullopt : std::optional<Value>(*found);
}

// Removes the value kept under the key and answers it, when there is one.
template<typename Value>
std::optional<Value> takeHashEntry(QHash<QString, Value> &map, const QString &key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return std::nullopt;
    std::optional<Value> value(std::move(*found));
    map.erase(found);
    return value;
}

} // namespace czk
