#pragma once

#include "CoreZarnKit/files/RecentOperationItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace czk {

// One operation of the recent-operations log: one kind of operation on a set of drive files.
// `items` may hold fewer files than `total`; the items call lists them all.
struct RecentOperationGroup {
    qint64 total = 0;
    std::optional<QDateTime> updateTime;
    QString source;
    // With behaviorType, names the group in the items call.
    QString date;
    QString behaviorType;
    QString tabTitle;
    // With behaviorType, names the group in the delete call.
    QString relationId;
    QList<RecentOperationItem> items;

    bool isImageOperation() const
    {
        return behaviorType == QLatin1String("move_image_file") || behaviorType == QLatin1String("browse_image");
    }
    bool hasMultipleItems() const { return items.size() >= 2; }
    bool operator==(const RecentOperationGroup &) const = default;
};

} // namespace czk
