#pragma once

#include "Quorvel/features/sharelink/ShareDialogServices.h"
#include "Quorvel/foundation/ui/ShareRequest.h"
#include "platform/async/CancelToken.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QQuickWindow;

namespace quorvel {

class ShareDialogModel;

// Shows the share dialog for the request as a sheet of the window, with its own sheets over it
// (custom code, the two contact pickers, the download records, the agreement page, the
// membership sheet; the larger ones in child windows of their own size), and ends when the
// dialog has closed. Cancelling the token closes it. `made` sees the dialog's model before the
// dialog shows (tests replace its openers). Main thread.
QCoro::Task<void> presentShareDialog(QQuickWindow *window, ShareDialogServices services, ShareRequest request,
                                     ShareDialogExits exits, platform::CancelToken token = {},
                                     std::function<void(ShareDialogModel &)> made = {});

} // namespace quorvel
