#pragma once

#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QObject;
class QQuickItem;

namespace quorvel {

// One alert of the program, shown as a sheet by the one shared alert view (AlertSheet.qml).
// Its texts are looked up while it shows (keys and their arguments, see UiText), so an alert
// open across a change of language reads the new one.
struct Alert {
    struct Button {
        UiText title;
        // The emphasised button, pressed by Return.
        bool primary = false;
        // An action that destroys (a delete): drawn in red, primary or not.
        bool destructive = false;
    };
    UiText title;
    UiText message;
    // In the order shown, left to right.
    QList<Button> buttons;
};

// Shows the alert once the window's earlier sheets have ended, or at once over the sheet it is
// asked for from (`over`, as for SheetHost::present): the index of the button pressed, or
// nothing when Esc was pressed, the token fired or the window closed.
QCoro::Task<std::optional<int>> presentAlert(SheetHost &host, Alert alert, platform::CancelToken cancel = {},
                                             SheetHost::Over over = {});

// A page's question: shows the alert in the window of `from` and hands `answered` the button
// pressed, or nothing when it was dismissed or ended with `from` (its page went). Nothing is
// called once `owner` is destroyed, which ends the alert too. False when `from` has no window.
bool askInWindowOf(QQuickItem *from, QObject *owner, Alert alert, std::function<void(std::optional<int>)> answered);

} // namespace quorvel
