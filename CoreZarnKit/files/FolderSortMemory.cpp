/*
 * Keeps a user's folder sorts in one text map under a single defaults key, with the folder id as
 * key and the preference's stored text as value. Loading picks one entry from the map; saving
 * rewrites the map.
 */
#include "CoreZarnKit/files/FolderSortMemory.h"

#include "CoreZarnKit/support/RecentTextMap.h"
#include "platform/defaults/UserDefaults.h"

namespace czk::FolderSortMemory {

QString defaultsKey(qint64 userId)
{
    return QStringLiteral("folderSortMemory_%1").arg(userId);
}

std::optional<FolderSortPreference> load(qint64 userId, const QString &folderId, platform::UserDefaults &defaults)
{
    const RecentTextMap store = RecentTextMap::read(defaults, defaultsKey(userId));
    auto it = store.entries.constFind(folderId);
    if (it == store.entries.cend())
        return std::nullopt;
    // An entry whose text does not parse gives nothing, just like a folder without an entry.
    return FolderSortPreference::fromStoredText(it.value());
}

std::optional<FolderSortPreference> load(qint64 userId, const QString &folderId)
{
    return load(userId, folderId, platform::UserDefaults::standard());
}

void save(qint64 userId, const QString &folderId, const FolderSortPreference &preference,
          platform::UserDefaults &defaults)
{
    // The existing map is read first because all folders share the one key; starting from an empty
    // map would drop the others.
    RecentTextMap store = RecentTextMap::read(defaults, defaultsKey(userId));
    store.put(folderId, preference.storedText(), kMaxFolders);
    store.write(defaults, defaultsKey(userId));
}

void save(qint64 userId, const QString &folderId, const FolderSortPreference &preference)
{
    save(userId, folderId, preference, platform::UserDefaults::standard());
}

} // namespace czk::FolderSortMemory
