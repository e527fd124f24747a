#pragma once

#include <QString>

namespace czk {

// A tab of the recent-operations log: the operation-type code it filters by, and its title.
struct RecentOperationTab {
    qint64 type = 0;
    QString name;
    bool operator==(const RecentOperationTab &) const = default;
};

} // namespace czk
