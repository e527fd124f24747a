#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {
class UserDefaults;
}

namespace czk {

// Drops the entries written longest ago (the front of `order`) while the map holds more
// than `limit`; `order` lists each stored key once, oldest first.
template<typename Map>
void dropOldest(Map &map, QStringList &order, qsizetype limit)
{
    while (map.size() > limit && !order.isEmpty())
        map.remove(order.takeFirst());
}

// A bounded map of texts kept as JSON data {"entries": {key: text}, "order": [key, ...]} under
// one key of the user defaults. A missing or unreadable value reads as empty and is replaced
// by the next write. Holds nothing between calls; runs on the caller's thread.
struct RecentTextMap {
    QHash<QString, QString> entries;
    // Oldest write first.
    QStringList order;

    static RecentTextMap read(platform::UserDefaults &defaults, const QString &key);
    // Stores the value as the most recent entry and drops the oldest ones beyond `limit`.
    void put(const QString &entryKey, const QString &value, qsizetype limit);
    // Whether there was a value to remove.
    bool erase(const QString &entryKey);
    // Nothing is written when the value cannot be encoded.
    void write(platform::UserDefaults &defaults, const QString &key) const;
};

} // namespace czk
