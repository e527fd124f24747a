/*
 * Loads a bounded text map from the user defaults, changes it in memory and saves it as JSON. A
 * change made by put or erase reaches the defaults only when write is called afterwards. The hash
 * holds the values and the list their age, so both are changed together.
 */
#include "CoreZarnKit/support/RecentTextMap.h"

#include "CoreZarnKit/support/StrictJson.h"
#include "platform/defaults/UserDefaults.h"

namespace czk {

RecentTextMap RecentTextMap::read(platform::UserDefaults &defaults, const QString &key)
{
    const auto bytes = defaults.data(key);
    if (!bytes)
        return {};
    try {
        // Parse and shape errors are thrown as exceptions and end in the handler below, which
        // makes them an empty map.
        const auto stored = strict::parseBody(*bytes);
        strict::requireObject(stored, "stored map");
        const auto *entries = strict::optionalMember(stored, "entries");
        if (!entries)
            return {};
        strict::requireObject(*entries, "entries");
        RecentTextMap map;
        for (auto it = entries->begin(); it != entries->end(); ++it) {
            // One value that is not a string discards the whole map; the entries read so far are
            // not returned.
            if (!it.value().is_string())
                return {};
            map.entries.insert(QString::fromStdString(it.key()), strict::toQString(it.value()));
        }
        for (const auto &entryKey : strict::requiredArray(stored, "order")) {
            if (!entryKey.is_string())
                return {};
            map.order.append(strict::toQString(entryKey));
        }
        return map;
    } catch (const std::exception &) {
        return {};
    }
}

void RecentTextMap::put(const QString &entryKey, const QString &value, qsizetype limit)
{
    entries.insert(entryKey, value);
    // Removed before it is appended, so a rewritten key stands once, at the newest end: putting
    // "a" into [a, b] gives [b, a], and a limit of 1 then drops b.
    order.removeAll(entryKey);
    order.append(entryKey);
    dropOldest(entries, order, limit);
}

bool RecentTextMap::erase(const QString &entryKey)
{
    if (!entries.remove(entryKey))
        return false;
    order.removeAll(entryKey);
    return true;
}

void RecentTextMap::write(platform::UserDefaults &defaults, const QString &key) const
{
    try {
        nlohmann::json stored{{"entries", nlohmann::json::object()}, {"order", nlohmann::json::array()}};
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            stored["entries"][it.key().toStdString()] = it.value().toStdString();
        for (const auto &entryKey : order)
            stored["order"].push_back(entryKey.toStdString());
        defaults.set(key, QByteArray::fromStdString(stored.dump()));
    } catch (const std::exception &) {
        // Nothing is written; the previous value stays.
    }
}

} // namespace czk
