#pragma once

#include "Quorvel/sharelink/ShareDialogServices.h"
#include "Quorvel/sharelink/ShareRequest.h"
#include "platform/async/CancelToken.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QQuickWindow;

namespace quorvel {

class ShareDialogModel;

// How the share dialog is left: closed, or for the share-link list ("我的分享"). Each runs once
// the dialog is gone and a receive limit typed last has been sent.
struct ShareDialogExits {
    std::function<void()> onClose;
    std::function<void()> onOpenManage;
};

// Shows the share dialog for the request as a sheet of the window, with its own sheets over it
// (custom code, the two contact pickers, the download records, the agreement page, the
// membership sheet; the larger ones in child windows of their own size), and ends when the
// dialog has closed. Cancelling the token closes it. `made` sees the dialog's model before the
// dialog shows (tests replace its openers). Main thread.
QCoro::Task<void> presentShareDialog(QQuickWindow *window, ShareDialogServices services, ShareRequest request,
                                     ShareDialogExits exits, platform::CancelToken token = {},
                                     std::function<void(ShareDialogModel &)> made = {});

// The file list's and the photo viewer's exit to the share-link list: posts
// "Quorvel.navigateToShareList", which the main window answers.
void postNavigateToShareList();

} // namespace quorvel
