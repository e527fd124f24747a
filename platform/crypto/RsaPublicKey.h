#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

namespace platform {

// A refusal of the crypto library; the text is the library's own description of the error.
class CryptoError : public std::runtime_error {
public:
    explicit CryptoError(const QString &description);
    QString description() const { return QString::fromUtf8(what()); }
};

// An RSA public key for encryption (OpenSSL 3). Immutable after construction; copies share the
// key; safe to use from several threads at once.
class RsaPublicKey {
public:
    // The key of a PKCS #1 RSAPublicKey structure in DER. Throws CryptoError for bytes that do not
    // hold one (trailing bytes included).
    static RsaPublicKey fromPkcs1Der(const QByteArray &der);

    // The modulus length in bytes (the length of every encrypted block).
    int blockSize() const;

    // One block encrypted with PKCS #1 v1.5 padding (block type 2, random non-zero padding).
    // Throws CryptoError when the plaintext is longer than blockSize() - 11 or the library fails.
    QByteArray encryptPkcs1v15(const QByteArray &plaintext) const;

private:
    struct Key;
    explicit RsaPublicKey(std::shared_ptr<Key> key);
    std::shared_ptr<Key> m_key;
};

} // namespace platform
