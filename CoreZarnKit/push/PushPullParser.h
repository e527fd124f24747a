#pragma once

#include "CoreZarnKit/push/PushPullData.h"
#include "CoreZarnKit/push/PushPurchaseQREvent.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// Reads the answers of pulls on the push channel. Pure functions.
struct PushPullParser {
    // The event type that wraps another event in its "data".
    static constexpr qint64 kWrapperType = 599999;
    // A change of the user's profile (and the carrier of purchase QR events).
    static constexpr qint64 kProfileChangedType = 138;
    // A request to recheck the login.
    static constexpr qint64 kRecheckLoginType = 149;

    // Nothing unless the text is a JSON object whose "data" object holds "max_id" or "list".
    static std::optional<PushPullData> parse(const QString &body);
    // The purchase QR event in one event object's "data" (an object, or text holding one).
    static std::optional<PushPurchaseQREvent> purchaseQREvent(const nlohmann::json &event);
    // A member that is a JSON integer token (not a number with a fraction or an exponent)
    // within the signed 64-bit range; nothing for anything else or when `object` is no object.
    static std::optional<qint64> integerMember(const nlohmann::json &object, const char *key);
};

} // namespace czk
