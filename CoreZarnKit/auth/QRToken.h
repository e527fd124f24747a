#pragma once

#include <QString>

namespace czk {

// One QR login session as the QR host issued it; `qrcode` is what the QR image shows.
struct QRToken {
    QString uid;
    qint64 time = 0;
    QString sign;
    QString qrcode;
    bool operator==(const QRToken &) const = default;
};

// A QR login session's state as last reported; `noChange` when the answer named none of the others.
enum class QRStatus { waiting, scanned, confirmed, expired, canceled, noChange };

} // namespace czk
