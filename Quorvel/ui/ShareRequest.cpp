/*
 * Asks for the share list by a notification, so the caller needs no window.
 */
#include "Quorvel/ui/ShareRequest.h"

#include "Quorvel/ui/MainWindowRequests.h"
#include "platform/notify/NotificationCenter.h"

namespace quorvel {

void postNavigateToShareList()
{
    platform::NotificationCenter::defaultCenter().post(MainWindowRequests::kNavigateToShareList);
}

} // namespace quorvel
