/*
 * Compares two list rows by their data, and reduces a list row to the plain row that is drawn. The
 * rows model uses the comparison to choose which rows to announce and the reduced copy as the
 * value of its row role.
 */
#include "Quorvel/features/files/list/VirtualListRow.h"

namespace quorvel {

bool VirtualListRow::operator==(const VirtualListRow &other) const
{
    // A std::function has no equality, so hasOpenLocation stands for onOpenLocation here. A new
    // data field has to join this chain, or a change to it alone is never announced by the model's
    // refresh().
    return item == other.item && selected == other.selected && cutPending == other.cutPending
           && showCover == other.showCover && thumbnailReloadToken == other.thumbnailReloadToken
           && highlight == other.highlight && showStarTime == other.showStarTime
           && showLocation == other.showLocation && locationText == other.locationText
           && hasOpenLocation == other.hasOpenLocation && showReceiveStatus == other.showReceiveStatus
           && displayTime == other.displayTime && videoDurationSeconds == other.videoDurationSeconds
           && watchPercent == other.watchPercent && showSelectionCheckbox == other.showSelectionCheckbox
           && folderNameClickAction == other.folderNameClickAction && allowsFolderDrop == other.allowsFolderDrop;
}

FileListRow VirtualListRow::content() const
{
    // Cut dimming, folder drops and the row's own clicks are left out: the model offers those
    // through separate roles and invokables.
    FileListRow row;
    row.item = item;
    row.selected = selected;
    row.showCover = showCover;
    row.thumbnailReloadToken = thumbnailReloadToken;
    row.highlight = highlight;
    row.showStarTime = showStarTime;
    row.showLocation = showLocation;
    row.locationText = locationText;
    if (hasOpenLocation)
        row.onOpenLocation = onOpenLocation;
    row.showReceiveStatus = showReceiveStatus;
    row.onDownload = onDownload;
    row.onShare = onShare;
    row.onRename = onRename;
    row.onRemark = onRemark;
    row.displayTime = displayTime;
    row.videoDurationSeconds = videoDurationSeconds;
    row.watchPercent = watchPercent;
    row.showSelectionCheckbox = showSelectionCheckbox;
    row.onToggleSelection = onToggleSelection;
    row.onMore = onMore;
    if (item.isFolder && folderNameClickAction == FolderNameClickAction::open)
        row.onFolderNameClick = onFolderNameClick;
    row.dragProvider = dragProvider;
    return row;
}

} // namespace quorvel
