#pragma once

#include <QString>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace czk {

// How file lists are shown.
enum class FileListViewMode { list, grid };

QString toRaw(FileListViewMode mode);
std::optional<FileListViewMode> fileListViewModeFromRaw(const QString &raw);

// Per user, the view mode of the file lists, as the text "list" or "grid" under
// "filesViewMode_<uid>" in the user defaults.
namespace FilesViewModePreference {

QString defaultsKey(qint64 userId);
// Nothing when no text is stored or it is neither "list" nor "grid" (case matters).
std::optional<FileListViewMode> load(qint64 userId, platform::UserDefaults &defaults);
std::optional<FileListViewMode> load(qint64 userId);
void save(FileListViewMode mode, qint64 userId, platform::UserDefaults &defaults);
void save(FileListViewMode mode, qint64 userId);

} // namespace FilesViewModePreference
} // namespace czk
