#include "platform/crypto/CryptoLifetime.h"

#include <openssl/crypto.h>

namespace platform {

void keepCryptoStateUntilExit()
{
    // Only the first set-up of OpenSSL decides whether its handler at exit is installed.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

} // namespace platform
