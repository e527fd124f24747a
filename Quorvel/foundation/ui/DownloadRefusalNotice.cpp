#include "Quorvel/foundation/ui/DownloadRefusalNotice.h"

#include <QPointer>

namespace quorvel {

Destinations::DownloadRefused tellDownloadRefusal(QObject *receiver, std::function<void(UiText reason)> show)
{
    return [guard = QPointer<QObject>(receiver), show = std::move(show)](const czk::UserText &reason) {
        if (guard && show)
            show(UiText::composed([reason] { return reason.worded(); }));
    };
}

} // namespace quorvel
