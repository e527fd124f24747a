/*
 * Turns stored preference values into ones the file lists can use and writes the paging ones back,
 * over a store the caller passes in. Nothing is cached here, so a reader sees a changed value on
 * its next call. Both setters store before they emit, so a directly connected listener that reads
 * the setting in its slot finds the new value.
 */
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"

#include "Quorvel/foundation/ui/AppEvents.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>

namespace quorvel {

bool usesPagedFileLists(const platform::UserDefaults &defaults)
{
    return defaults.string(FileListPreferences::kPagingModeKey).value_or(QStringLiteral("paged")) == u"paged";
}

bool usesPagedFileLists()
{
    return usesPagedFileLists(platform::UserDefaults::standard());
}

void setFilesPagingMode(bool paged, platform::UserDefaults &defaults, AppEvents &events)
{
    defaults.set(FileListPreferences::kPagingModeKey, paged ? QStringLiteral("paged") : QStringLiteral("scroll"));
    emit events.filesPagingSettingsChanged();
}

void setFilesPageSize(qint64 size, platform::UserDefaults &defaults, AppEvents &events)
{
    // Stored as given, without a check against the options: 75 is written here, but pagedPageSize
    // then answers 200.
    defaults.set(FileListPreferences::kPageSizeKey, size);
    emit events.filesPagingSettingsChanged();
}

qint64 effectivePageSize(const platform::UserDefaults &defaults)
{
    if (!usesPagedFileLists(defaults))
        return FileListPreferences::kScrollChunkSize;
    return pagedPageSize(defaults);
}

qint64 pagedPageSize(const platform::UserDefaults &defaults)
{
    const qint64 stored = defaults.integer(FileListPreferences::kPageSizeKey);
    const auto &options = FileListPreferences::kPageSizeOptions;
    // Only an exact option counts, with no rounding to the nearest: 120 stays 120, 100 becomes
    // 200.
    return std::find(options.begin(), options.end(), stored) != options.end() ? stored
                                                                              : FileListPreferences::kDefaultPageSize;
}

QString toRaw(FolderNameClickAction action)
{
    return action == FolderNameClickAction::select ? QStringLiteral("select") : QStringLiteral("open");
}

std::optional<FolderNameClickAction> folderNameClickActionFromRaw(const QString &raw)
{
    // Matching is exact and case-sensitive, so these texts must stay equal to those toRaw writes,
    // or a stored choice reads as unknown.
    if (raw == u"select")
        return FolderNameClickAction::select;
    if (raw == u"open")
        return FolderNameClickAction::open;
    return std::nullopt;
}

FolderNameClickAction folderNameClickAction(const platform::UserDefaults &defaults)
{
    return folderNameClickActionFromRaw(FileListPreferences::kFolderNameClickAction.read(defaults))
        .value_or(FolderNameClickAction::open);
}

} // namespace quorvel
