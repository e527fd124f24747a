#pragma once

#include "CoreZarnKit/fileops/RecentOperationGroup.h"
#include "CoreZarnKit/fileops/RecentOperationTab.h"

#include <QList>
#include <QString>

#include <optional>

namespace czk {

// One page of the recent-operations log.
struct RecentOperationsPage {
    // The total the service reports for the query (the page's group count when it gives none).
    qint64 count = 0;
    // The paging cursor, handed back unchanged for the next page.
    std::optional<QString> lastData;
    QList<RecentOperationGroup> groups;
    QList<RecentOperationTab> tabs;
    bool operator==(const RecentOperationsPage &) const = default;
};

} // namespace czk
