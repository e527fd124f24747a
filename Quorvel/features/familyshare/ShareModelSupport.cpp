/*
 * Decides what text, if any, a failed call shows the user, and counts a list's pages.
 */
#include "Quorvel/features/familyshare/ShareModelSupport.h"

#include "CoreZarnKit/api/APIError.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <cmath>

namespace quorvel {

// No text means nothing is left to show: no error, a cancellation, an ended session or the space
// guide shown instead.
std::optional<QString> shareFailureText(const ScreenServices &screen, const std::exception_ptr &error, bool offerSpace)
{
    if (!error || platform::isCancellation(error))
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        // Only the service's own "not logged in": other expired-login codes show their message.
        if (e.kind() == czk::APIError::Case::notLoggedIn) {
            screen.destinations.endExpiredSession();
            return std::nullopt;
        }
    } catch (...) {
    }
    if (offerSpace && screen.membership.presentSpaceGuideIfNeeded(error))
        return std::nullopt;
    return errorText(error);
}

int sharePageCount(qsizetype count, int pageSize)
{
    // Rounds up: 21 entries at 20 a page give 1.05, so 2 pages. A page size below 1 counts as 1,
    // and an empty list still has one page.
    const double pages = std::ceil(double(count) / double(std::max(pageSize, 1)));
    return std::max(1, int(pages));
}

} // namespace quorvel
