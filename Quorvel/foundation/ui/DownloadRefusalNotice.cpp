/*
 * Carries a refused download's reason to the view that asked, and holds back the "added" step when
 * the refusal came during the request itself.
 */
#include "Quorvel/foundation/ui/DownloadRefusalNotice.h"

#include <QPointer>

#include <memory>

namespace quorvel {

Destinations::DownloadRefused tellDownloadRefusal(QObject *receiver, std::function<void(UiText reason)> show)
{
    return [guard = QPointer<QObject>(receiver), show = std::move(show)](const czk::UserText &reason) {
        if (guard && show)
            show(UiText::composed([reason] { return reason.worded(); }));
    };
}

void startDownloadTellingRefusal(QObject *receiver, std::function<void(UiText reason)> show,
                                 const std::function<void(Destinations::DownloadRefused refused)> &start,
                                 const std::function<void()> &added)
{
    const QPointer<QObject> guard(receiver);
    // Shared with the callback, which can still run after this function has returned.
    const auto refused = std::make_shared<bool>(false);
    start(tellDownloadRefusal(receiver, [refused, show = std::move(show)](UiText reason) {
        *refused = true;
        if (show)
            show(std::move(reason));
    }));
    // Checked after `start`, during which the receiver may have gone or the flag been set.
    if (guard && !*refused && added)
        added();
}

} // namespace quorvel
