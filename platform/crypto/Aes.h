#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace platform {

// AES-256 in CBC mode with PKCS#7 padding (OpenSSL 3 EVP). The key must be 32 bytes and the
// IV 16; none for other lengths or when the cipher fails.
std::optional<QByteArray> aes256CbcEncrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView plaintext);
std::optional<QByteArray> aes256CbcDecrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView ciphertext);

} // namespace platform
