#pragma once

#include <QString>

namespace czk {

// The QR code of a payment was scanned or paid, as the push channel reports it.
struct PushPurchaseQREvent {
    // Starts with "dpm_qrcode".
    QString dataType;
    // May be empty.
    QString productId;

    bool operator==(const PushPurchaseQREvent &) const = default;

    bool isScanSuccess() const { return dataType == QLatin1String("dpm_qrcode_success"); }
    bool isPaySuccess() const { return dataType == QLatin1String("dpm_qrcode_pay_success"); }
};

} // namespace czk
