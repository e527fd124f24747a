#pragma once

#include "platform/defaults/Preference.h"

#include <QString>

#include <array>
#include <optional>

namespace quorvel {

class AppEvents;

// The preferences every file list follows, global to the installation: paged or scrolling
// lists, the page size, what a click on a folder's name does and whether the rows show their
// selection check boxes. A change of the first two is announced by
// `AppEvents::filesPagingSettingsChanged`. (The upload filter: UploadFilterPatterns.h.)
namespace FileListPreferences {

inline const QString kPagingModeKey = QStringLiteral("filesPagingMode");
inline const QString kPageSizeKey = QStringLiteral("filesPageSize");
// The raw text of a FolderNameClickAction (folderNameClickAction() reads it).
inline const platform::Preference<QString> kFolderNameClickAction{QStringLiteral("folderNameClickAction")};
// Off unless switched on (the settings' General page); the lists follow a change at once.
inline const platform::Preference<bool> kShowListCheckboxes{QStringLiteral("showListCheckboxes")};
// The page sizes a user can choose, ascending; the settings and the pager bar offer these.
inline constexpr std::array<qint64, 5> kPageSizeOptions{30, 50, 120, 200, 1150};
inline constexpr qint64 kDefaultPageSize = 200;
// Rows per request in scroll mode.
inline constexpr qint64 kScrollChunkSize = 200;

} // namespace FileListPreferences

// Paged lists unless "filesPagingMode" holds another text than "paged". Read on every use.
bool usesPagedFileLists(const platform::UserDefaults &defaults);
bool usesPagedFileLists();
// Stores "paged" or "scroll" and announces the change (also when nothing changed).
void setFilesPagingMode(bool paged, platform::UserDefaults &defaults, AppEvents &events);
// Stores the page size and announces the change.
void setFilesPageSize(qint64 size, platform::UserDefaults &defaults, AppEvents &events);
// The stored size when it is one of the options, otherwise 200.
qint64 pagedPageSize(const platform::UserDefaults &defaults);
// 200 in scroll mode; else pagedPageSize.
qint64 effectivePageSize(const platform::UserDefaults &defaults);

// What a click on a folder's name does.
enum class FolderNameClickAction { select, open };
QString toRaw(FolderNameClickAction action);
std::optional<FolderNameClickAction> folderNameClickActionFromRaw(const QString &raw);
// The stored action, `open` when none or an unknown text is stored.
FolderNameClickAction folderNameClickAction(const platform::UserDefaults &defaults);

} // namespace quorvel
