#pragma once

#include "CoreZarnKit/api/ECZarnEncoded.h"

#include <QByteArray>

namespace czk {

// Enciphers request bodies and deciphers answers for the service's enciphered calls.
// Implementations may be called from any thread; failures are APIError.
class ECZarnCodec {
public:
    virtual ~ECZarnCodec() = default;
    // The body enciphered under the user's id (its low 32 bits are the key).
    virtual ECZarnEncoded encode(qint64 userId, const QByteArray &body) = 0;
    virtual QByteArray decode(const QByteArray &data) = 0;
};

} // namespace czk
