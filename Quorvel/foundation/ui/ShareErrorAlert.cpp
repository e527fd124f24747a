/*
 * Shows a one-button alert on the window's sheet host and waits until it closes.
 */
#include "Quorvel/foundation/ui/ShareErrorAlert.h"

#include "Quorvel/foundation/ui/Alert.h"

namespace quorvel {

QCoro::Task<void> presentShareError(QQuickWindow *window, QString message, platform::CancelToken token, SheetHost::Over over)
{
    const Alert alert{UiText::key(QStringLiteral("提示")), UiText::key(message), {{UiText::key(QStringLiteral("好")), true}}};
    // SheetHost::of gives null for a null window, so callers must pass one.
    co_await presentAlert(*SheetHost::of(window), alert, std::move(token), over);
}

} // namespace quorvel
