/*
 * Wraps the folder id in a navigateToFolder payload under kDirIdKey, with "0" standing in for an
 * empty id.
 */
#include "Quorvel/foundation/ui/AppNotifications.h"

#include "platform/notify/NotificationCenter.h"

namespace quorvel {

void postNavigateToFolder(const QString &directoryId)
{
    platform::NotificationCenter::defaultCenter().post(
        AppNotification::navigateToFolder,
        {{AppNotification::kDirIdKey, directoryId.isEmpty() ? QStringLiteral("0") : directoryId}});
}

} // namespace quorvel
