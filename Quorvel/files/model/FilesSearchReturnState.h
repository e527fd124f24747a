#pragma once

#include "Quorvel/files/model/FilesViewModel.h"

namespace quorvel {

// The snapshot of a search result taken when a folder is opened out of it: the search, its
// hits and the list's state as they were, put back when the user returns to the result.
struct FilesViewModel::SearchReturnState {
    QString keyword;
    QString draftKeyword;
    czk::FileSearchScope scope = czk::FileSearchScope::allFiles;
    QString directoryId;
    QList<czk::PathNode> path;
    std::optional<QList<czk::FileItem>> allItems;
    QList<czk::FileItem> visibleItems;
    qint64 reportedCount = 0;
    qint64 availableCount = 0;
    qint64 totalCount = 0;
    czk::FileSort sort;
    bool folderPin = true;
    TimeColumn timeColumn = TimeColumn::modified;
    czk::FileTypeFilter typeFilter = czk::FileTypeFilter::all;
    QString extFilter;
    qint64 page = 1;
    QSet<QString> selection;
    std::optional<QString> selectionAnchorId;
    bool isHistoryList = false;
    bool historyReturnPending = false;
    std::optional<QString> errorMessage;
    QUuid scrollID;
};

} // namespace quorvel
