#pragma once

#include "Quorvel/foundation/ui/SheetHost.h"
#include "platform/async/CancelToken.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QQuickWindow;

namespace quorvel {

// The shared-folder screens' error alert: "提示", the text (a string-table key when it is one)
// and "好", over the window (or over the sheet `over` names). Ends however the alert closes.
QCoro::Task<void> presentShareError(QQuickWindow *window, QString message, platform::CancelToken token,
                                    SheetHost::Over over = {});

} // namespace quorvel
