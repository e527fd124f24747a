#pragma once

#include "CoreZarnKit/push/PushPurchaseQREvent.h"

#include <QList>
#include <QString>

#include <optional>

namespace czk {

// One answer of a pull on the push channel.
struct PushPullData {
    // The new event cursor.
    std::optional<QString> maxId;
    // More events wait on the server when greater than 0.
    qint64 isLeft = 0;
    // The type of each event, in the answer's order.
    QList<qint64> eventTypes;
    QList<PushPurchaseQREvent> purchaseQREvents;

    bool operator==(const PushPullData &) const = default;
};

} // namespace czk
