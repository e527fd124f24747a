#pragma once

#include <QByteArray>
#include <QString>

namespace czk {

// A request body enciphered by the cipher library, with the token the library returned for
// it (sent as the query parameter "k_ec").
struct ECZarnEncoded {
    QByteArray body;
    QString kecToken;
    bool operator==(const ECZarnEncoded &) const = default;
};

} // namespace czk
