#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/SecurityVerificationPresenter.h"
#include "platform/async/CancelToken.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// After an ordinary answer to one of the calls that change the space in use (emptying the
// recycle bin, media-library relations), emits `AppEvents::spaceUsageChanged`. Safe from any
// thread (the receivers hear it on theirs).
void postSpaceUsageChangeIfNeeded(const czk::URLRequest &request, AppEvents &events);

// Installs the application's two handlers into the client: the space-usage notice above and
// the verification handler that shows the captcha page in the presenter (nothing at once when
// the panel is already up). The events object and the presenter must outlive the client's use
// of them.
void installAPIClientHooks(czk::APIClient &client, AppEvents &events, SecurityVerificationPresenter *presenter);

} // namespace quorvel
