/*
 * Gives QML one set of column widths, so that a header and rows laid out from it line up. The
 * widths are compile-time constants read through CONSTANT properties, which means that bindings to
 * them are not evaluated again and no change is signalled.
 */
#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// The fixed columns of the share-link list, shared by its header and its rows: "分享状态",
// "免登录下载", "接收次数", "流量统计", "访问账号", "到期时间", "已接收", 10 points apart; the
// name column takes what is left.
class ShareListColumns : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double state READ state CONSTANT FINAL)
    Q_PROPERTY(double skipLogin READ skipLogin CONSTANT FINAL)
    Q_PROPERTY(double receiveLimit READ receiveLimit CONSTANT FINAL)
    Q_PROPERTY(double traffic READ traffic CONSTANT FINAL)
    Q_PROPERTY(double access READ access CONSTANT FINAL)
    Q_PROPERTY(double expiry READ expiry CONSTANT FINAL)
    Q_PROPERTY(double received READ received CONSTANT FINAL)
    Q_PROPERTY(double spacing READ spacing CONSTANT FINAL)
    Q_PROPERTY(double fixedWidth READ fixedWidth CONSTANT FINAL)

public:
    static constexpr double kState = 76;
    static constexpr double kSkipLogin = 84;
    static constexpr double kReceiveLimit = 72;
    static constexpr double kTraffic = 92;
    static constexpr double kAccess = 68;
    static constexpr double kExpiry = 100;
    static constexpr double kReceived = 60;
    static constexpr double kSpacing = 10;
    // The seven columns add up to 552 and the six gaps between them to 60, which makes 612. The
    // gap between the name column and the first of these is not in the sum. A new column needs its
    // own term here and one gap more.
    static constexpr double kFixedWidth =
        kState + kSkipLogin + kReceiveLimit + kTraffic + kAccess + kExpiry + kReceived + 6 * kSpacing;

    double state() const { return kState; }
    double skipLogin() const { return kSkipLogin; }
    double receiveLimit() const { return kReceiveLimit; }
    double traffic() const { return kTraffic; }
    double access() const { return kAccess; }
    double expiry() const { return kExpiry; }
    double received() const { return kReceived; }
    double spacing() const { return kSpacing; }
    double fixedWidth() const { return kFixedWidth; }
};

} // namespace quorvel
