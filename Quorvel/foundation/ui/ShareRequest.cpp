/*
 * Posts a notification by name alone; whoever observes that name does the navigating.
 */
#include "Quorvel/foundation/ui/ShareRequest.h"

#include "Quorvel/foundation/ui/MainWindowRequests.h"
#include "platform/notify/NotificationCenter.h"

namespace quorvel {

void postNavigateToShareList()
{
    platform::NotificationCenter::defaultCenter().post(MainWindowRequests::kNavigateToShareList);
}

} // namespace quorvel
