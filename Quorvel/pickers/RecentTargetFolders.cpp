/*
 * Keeps lists of recently chosen folders as JSON in the user defaults. Each change reads, edits
 * and rewrites a whole list: remember and remove call load, alter the result and pass it to save,
 * under the name that key derives from scope and user. Nothing is cached between calls, so the
 * stored value is the only state.
 */
#include "Quorvel/pickers/RecentTargetFolders.h"

#include "platform/defaults/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace quorvel {

QString RecentTargetFolders::key(Scope scope, std::optional<qint64> userId)
{
    QString key = scope == Scope::moveCopy ? QStringLiteral("FolderPicker.recentTargets")
                                           : QStringLiteral("ShareReceive.recentTargets");
    // An id of 0 or -5 lands on the same list as no id at all.
    if (userId && *userId >= 1)
        return key + QStringLiteral(".v2.user.") + QString::number(*userId);
    return key + QStringLiteral(".v2.anonymous");
}

QList<RecentTargetFolders::Entry> RecentTargetFolders::load(platform::UserDefaults &defaults, Scope scope,
                                                            std::optional<qint64> userId)
{
    const std::optional<QByteArray> data = defaults.data(key(scope, userId));
    if (!data)
        return {};
    // With exceptions turned off by the last argument, malformed text yields a discarded value,
    // which is no array and so fails the next check.
    const nlohmann::json json = nlohmann::json::parse(data->toStdString(), nullptr, false);
    if (!json.is_array())
        return {};
    QList<Entry> entries;
    for (const nlohmann::json &item : json) {
        // One bad entry drops the whole list. The contains tests must come first, since operator[]
        // on a const object requires the key to exist.
        if (!item.is_object() || !item.contains("id") || !item.contains("name") || !item["id"].is_string()
            || !item["name"].is_string())
            return {};
        entries.append({QString::fromStdString(item["id"].get<std::string>()),
                        QString::fromStdString(item["name"].get<std::string>())});
    }
    return entries.mid(0, kLimit);
}

void RecentTargetFolders::save(platform::UserDefaults &defaults, const QList<Entry> &entries, Scope scope,
                               std::optional<qint64> userId)
{
    nlohmann::json json = nlohmann::json::array();
    // Writes the list at whatever length it has; remember cuts it beforehand and load cuts it on
    // reading.
    for (const Entry &entry : entries)
        json.push_back({{"id", entry.id.toStdString()}, {"name", entry.name.toStdString()}});
    defaults.set(key(scope, userId), QByteArray::fromStdString(json.dump()));
}

void RecentTargetFolders::remove(platform::UserDefaults &defaults, const QString &id, Scope scope,
                                 std::optional<qint64> userId)
{
    QList<Entry> entries = load(defaults, scope, userId);
    entries.removeIf([&](const Entry &entry) { return entry.id == id; });
    save(defaults, entries, scope, userId);
}

void RecentTargetFolders::remember(platform::UserDefaults &defaults, const QString &id, const QString &name,
                                   Scope scope, std::optional<qint64> userId)
{
    if (id == QStringLiteral("0") || name.isEmpty())
        return;
    QList<Entry> entries = load(defaults, scope, userId);
    // Dropping the old entry first moves a folder chosen again to the front under its new name
    // instead of listing it twice.
    entries.removeIf([&](const Entry &entry) { return entry.id == id; });
    entries.prepend({id, name});
    save(defaults, entries.mid(0, kLimit), scope, userId);
}

} // namespace quorvel
