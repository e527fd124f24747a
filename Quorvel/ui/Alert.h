#pragma once

#include "Quorvel/ui/SheetHost.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// One alert of the program, shown as a sheet by the one shared alert view (AlertSheet.qml).
// Texts are final: the caller looks them up (and fills in numbers) before.
struct Alert {
    struct Button {
        QString title;
        // The emphasised button, pressed by Return.
        bool primary = false;
        bool operator==(const Button &) const = default;
    };
    QString title;
    QString message;
    // In the order shown, left to right.
    QList<Button> buttons;
    bool operator==(const Alert &) const = default;
};

// Shows the alert once the window's earlier sheets have ended, or at once over the sheet it is
// asked for from (`over`, as for SheetHost::present): the index of the button pressed, or
// nothing when Esc was pressed, the token fired or the window closed.
QCoro::Task<std::optional<int>> presentAlert(SheetHost &host, Alert alert, platform::CancelToken cancel = {},
                                             SheetHost::Over over = {});

} // namespace quorvel
