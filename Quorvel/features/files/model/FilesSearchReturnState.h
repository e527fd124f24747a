#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSearchResults.h"
#include "CoreZarnKit/files/PathNode.h"
#include "Quorvel/features/files/model/FilesSorting.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace quorvel {

// The snapshot of a search result taken when a folder is opened out of it: the search, its
// hits and the list's state as they were, put back when the user returns to the result.
struct FilesSearchReturnState {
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
    // The order and filters.
    FilesSorting::Snapshot order;
    qint64 page = 1;
    QSet<QString> selection;
    std::optional<QString> selectionAnchorId;
    bool isHistoryList = false;
    bool historyReturnPending = false;
    std::optional<QString> errorMessage;
    QUuid scrollID;
};

} // namespace quorvel
