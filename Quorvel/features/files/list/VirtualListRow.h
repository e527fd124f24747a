#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/files/drops/CrumbDrag.h"
#include "Quorvel/features/files/list/FileListRow.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace quorvel {

// One row of the list: FileListRow's data and what only the screen knows (cut dimming,
// backgrounds, clicks, menu, folder drops). Equal rows are not drawn again; the actions take
// no part in the comparison.
struct VirtualListRow {
    czk::FileItem item;
    bool selected = false;
    bool cutPending = false;
    bool showCover = false;
    qint64 thumbnailReloadToken = 0;
    QString highlight;
    bool showStarTime = false;
    bool showLocation = false;
    std::optional<QString> locationText;
    bool hasOpenLocation = false;
    bool showReceiveStatus = false;
    std::optional<QDateTime> displayTime;
    std::optional<qint64> videoDurationSeconds;
    std::optional<qint64> watchPercent;
    bool showSelectionCheckbox = false;
    FolderNameClickAction folderNameClickAction = FolderNameClickAction::select;
    bool allowsFolderDrop = false;
    std::function<void()> onToggleSelection;
    std::function<void()> onOpenLocation;
    std::function<void()> onDownload;
    std::function<void()> onShare;
    std::function<void()> onRename;
    std::function<void()> onRemark;
    std::function<void()> onMore;
    std::function<void()> onDoubleClick;
    std::function<void()> onSingleClick;
    std::function<void()> onFolderNameClick;
    std::function<QVariantMap()> dragProvider;
    std::function<bool(const QList<CrumbDrag::DroppedItem> &)> onDropIntoFolder;
    std::function<void()> onDropSessionStarted;
    std::function<void(bool)> onFinderDropTargetChange;
    std::function<void(bool)> onFolderDropTargetChange;

    bool operator==(const VirtualListRow &other) const;
    // The plain row it draws: onOpenLocation only with hasOpenLocation, the folder-name
    // action only for folders while the setting is `open`.
    FileListRow content() const;
    // Whether the row takes internal move drops.
    bool acceptsFolderDrop() const { return item.isFolder && allowsFolderDrop; }
};

} // namespace quorvel
