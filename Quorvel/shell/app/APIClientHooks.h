#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "Quorvel/foundation/ui/AppNotifications.h"
#include "Quorvel/foundation/ui/SecurityVerificationPresenter.h"
#include "platform/async/CancelToken.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// The name of the notification that makes the application refresh the drive's space usage.
inline const QString kSpaceUsageDidChange = AppNotification::spaceUsageDidChange;

// After an ordinary answer to one of the calls that change the space in use (emptying the
// recycle bin, media-library relations), posts kSpaceUsageDidChange. Safe from any thread.
void postSpaceUsageChangeIfNeeded(const czk::URLRequest &request);

// Installs the application's two handlers into the client: the space-usage notice above and
// the verification handler that shows the captcha page in the presenter (nothing at once when
// the panel is already up). The presenter must outlive the client's use of it.
void installAPIClientHooks(czk::APIClient &client, SecurityVerificationPresenter *presenter);

} // namespace quorvel
