/*
 * Shows a message over the given window in an alert with one button, and completes when the alert
 * does; title, message and button are looked up in the app's language first.
 */
#include "Quorvel/familyshare/ShareErrorAlert.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/ui/Alert.h"

namespace quorvel {

QCoro::Task<void> presentShareError(QQuickWindow *window, QString message, platform::CancelToken token, SheetHost::Over over)
{
    using czk::AppLanguageBundle;
    const Alert alert{AppLanguageBundle::localized(QStringLiteral("提示")), AppLanguageBundle::localized(message),
                      {{AppLanguageBundle::localized(QStringLiteral("好")), true}}};
    co_await presentAlert(*SheetHost::of(window), alert, std::move(token), over);
}

} // namespace quorvel
