#pragma once

#include "CoreZarnKit/files/FolderSortPreference.h"

#include <QString>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace czk {

// Per user, the sort chosen for each folder, for up to kMaxFolders folders (the one saved
// longest ago goes first). Kept as JSON data under "folderSortMemory_<uid>" in the user
// defaults; an unreadable value reads as empty and is replaced by the next save. Runs on
// the caller's thread.
namespace FolderSortMemory {

inline constexpr int kMaxFolders = 300;

QString defaultsKey(qint64 userId);
// Nothing when the store has no readable entry for the folder. Changes nothing.
std::optional<FolderSortPreference> load(qint64 userId, const QString &folderId, platform::UserDefaults &defaults);
std::optional<FolderSortPreference> load(qint64 userId, const QString &folderId);
void save(qint64 userId, const QString &folderId, const FolderSortPreference &preference,
          platform::UserDefaults &defaults);
void save(qint64 userId, const QString &folderId, const FolderSortPreference &preference);

} // namespace FolderSortMemory
} // namespace czk
