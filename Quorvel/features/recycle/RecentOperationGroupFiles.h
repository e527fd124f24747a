#pragma once

#include "CoreZarnKit/fileops/RecentOperationGroup.h"

#include <QHash>
#include <QList>

#include <qcoro/qcorotask.h>

class QQuickItem;

namespace quorvel {

class RecentOperationsPageModel;

// The files of the log's groups beyond those delivered with them: loaded for a row's all-files
// sheet and kept with that row's position while it exists, and the sheet itself, whose choice
// opens a file or its properties. Main thread.
class RecentOperationGroupFiles {
public:
    explicit RecentOperationGroupFiles(RecentOperationsPageModel &page) : m_page(page) {}

    // The groups changed: files loaded for a position no longer there go.
    void keepPositionsBelow(int groupCount);
    // Those loaded for the row, else those delivered with the group; a load when the group holds
    // fewer than its total (none when it has no date or kind).
    QCoro::Task<QList<czk::RecentOperationItem>> allItems(int groupIndex);
    QCoro::Task<void> runSheet(int groupIndex, QQuickItem *from);

private:
    RecentOperationsPageModel &m_page;
    // Files loaded for a row's sheet, by row position.
    QHash<int, QList<czk::RecentOperationItem>> m_loadedItems;
};

} // namespace quorvel
