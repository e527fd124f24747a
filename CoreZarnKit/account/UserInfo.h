#pragma once

#include "CoreZarnKit/account/VIPLevel.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace czk {

// The signed-in user: id, name, avatar and membership. The membership tests read the mark alone;
// the expiry plays no part (a mark the service still reports counts).
struct UserInfo {
    qint64 userId = 0;
    QString name;
    std::optional<QUrl> avatarURL;
    // The membership name as the service words it.
    std::optional<QString> vipName;
    // The raw membership mark; 0 when the service sent none.
    qint64 vipMark = 0;
    std::optional<QDateTime> vipExpireAt;
    // The end date as the service writes it.
    std::optional<QString> vipExpireText;

    bool operator==(const UserInfo &) const = default;

    VIPLevel vipLevel() const { return czk::vipLevel(vipMark); }
    // "长期VIP" for the long-term levels, else the service's membership name.
    std::optional<QString> vipDisplayName() const;
    bool isVIP() const { return vipLevel() > VIPLevel::stone; }
    bool isMonthlyVIPOrAbove() const { return vipLevel() >= VIPLevel::monthly; }
    bool isAnnualVIPOrAbove() const { return vipLevel() >= VIPLevel::annual; }
    bool hasLongTermValidity() const { return vipLevel() >= VIPLevel::advanced; }
    bool isLongTermVIP() const { return vipLevel() == VIPLevel::longTerm; }
};

} // namespace czk
