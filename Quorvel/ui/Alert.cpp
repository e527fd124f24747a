/*
 * Turns an Alert into the properties of the shared sheet view, waits for the answer through the
 * host and passes on only an index that names a button.
 */
#include "Quorvel/ui/Alert.h"

#include "Quorvel/ui/SheetHost.h"

#include <QVariantList>
#include <QVariantMap>

namespace quorvel {

QCoro::Task<std::optional<int>> presentAlert(SheetHost &host, Alert alert, platform::CancelToken cancel, SheetHost::Over over)
{
    QVariantList buttons;
    // Stays -1 when no button is primary; of several the first wins, so flags false, true, true
    // give 1.
    int primaryIndex = -1;
    for (const Alert::Button &button : alert.buttons) {
        if (button.primary && primaryIndex < 0)
            primaryIndex = int(buttons.size());
        buttons.append(QVariantMap{{QStringLiteral("title"), button.title}, {QStringLiteral("primary"), button.primary}});
    }
    const auto answer = co_await host.ask<int>(QUrl(QStringLiteral("qrc:/Quorvel/ui/AlertSheet.qml")),
                                               {{QStringLiteral("title"), alert.title},
                                                {QStringLiteral("message"), alert.message},
                                                {QStringLiteral("buttons"), buttons},
                                                {QStringLiteral("primaryIndex"), primaryIndex}},
                                               cancel, SheetHost::Presentation::automatic, over);
    // The index comes from the view: with two buttons, 2 or -1 counts as no answer.
    if (!answer || *answer < 0 || *answer >= alert.buttons.size())
        co_return std::nullopt;
    co_return answer;
}

} // namespace quorvel
