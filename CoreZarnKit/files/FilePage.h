#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/PathNode.h"

#include <QList>

#include <optional>

namespace czk {

// One loaded page of a folder listing, a search or a history list, as handed to the file
// list. No equality and no stored form.
struct FilePage {
    QList<FileItem> items;
    // The total number of entries as reported; 0 when not reported.
    qint64 totalCount = 0;
    // Position of the page's first entry in the whole listing.
    qint64 offset = 0;
    QList<PathNode> path;
    // The service answered from its own cache (the page the caller holds is current).
    bool usedCache = false;
    // The folder's update stamp as reported; 0 when not reported.
    qint64 serverUtime = 0;
    std::optional<FileSort> serverSort;
    std::optional<bool> serverFolderFirst;
    std::optional<qint64> serverPageSize;
    std::optional<QString> directoryId;
};

} // namespace czk
