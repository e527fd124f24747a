/*
 * Parses an RSA public key from DER bytes and encrypts short messages with it through OpenSSL. The
 * parsed key sits in a shared Key, which frees it when its last holder goes. Parsing and
 * encrypting first clear the thread's OpenSSL error queue, so that the text of a thrown
 * CryptoError comes from the failed operation and not from an earlier one.
 */
#include "platform/crypto/RsaPublicKey.h"

#include <QStringList>

#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>


namespace platform {

namespace {

// The library's queued errors as one text (most recent last), cleared from the queue.
QString takeOpenSslErrors(const char *fallback)
{
    QStringList parts;
    char buffer[256];
    while (unsigned long code = ERR_get_error()) {
        ERR_error_string_n(code, buffer, sizeof buffer);
        parts << QString::fromLatin1(buffer);
    }
    // The queue can be empty after a failure, as when empty input never reaches the decoder.
    return parts.isEmpty() ? QString::fromLatin1(fallback) : parts.join(QStringLiteral("; "));
}

struct PkeyContextDeleter {
    void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
};

} // namespace

CryptoError::CryptoError(const QString &description) : std::runtime_error(description.toStdString()) {}

struct RsaPublicKey::Key {
    // Stays null until a decode succeeds; EVP_PKEY_free accepts null, so a failed parse unwinds
    // cleanly.
    EVP_PKEY *pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

RsaPublicKey::RsaPublicKey(std::shared_ptr<Key> key) : m_key(std::move(key)) {}

RsaPublicKey RsaPublicKey::fromPkcs1Der(const QByteArray &der)
{
    ERR_clear_error();
    auto key = std::make_shared<Key>();
    // The decoder keeps the address of pkey and writes the key there, so the Key must outlive the
    // decoding.
    OSSL_DECODER_CTX *decoder = OSSL_DECODER_CTX_new_for_pkey(&key->pkey, "DER", "type-specific", "RSA",
                                                              OSSL_KEYMGMT_SELECT_PUBLIC_KEY, nullptr, nullptr);
    if (!decoder)
        throw CryptoError(takeOpenSslErrors("no decoder for RSA public keys"));
    const auto *data = reinterpret_cast<const unsigned char *>(der.constData());
    size_t left = size_t(der.size());
    const int ok = der.isEmpty() ? 0 : OSSL_DECODER_from_data(decoder, &data, &left);
    // Freed before the checks below, since a throw would leak this raw pointer.
    OSSL_DECODER_CTX_free(decoder);
    if (!ok || !key->pkey)
        throw CryptoError(takeOpenSslErrors("the bytes are not an RSA public key"));
    // The decoder lowers left by what it consumed: a valid key followed by 3 stray bytes leaves 3
    // and is refused.
    if (left != 0)
        throw CryptoError(QStringLiteral("%1 bytes after the RSA public key").arg(left));
    return RsaPublicKey(std::move(key));
}

int RsaPublicKey::blockSize() const
{
    return EVP_PKEY_get_size(m_key->pkey);
}

QByteArray RsaPublicKey::encryptPkcs1v15(const QByteArray &plaintext) const
{
    ERR_clear_error();
    std::unique_ptr<EVP_PKEY_CTX, PkeyContextDeleter> context(
        EVP_PKEY_CTX_new_from_pkey(nullptr, m_key->pkey, nullptr));
    if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0)
        throw CryptoError(takeOpenSslErrors("cannot set up RSA encryption"));
    const auto *in = reinterpret_cast<const unsigned char *>(plaintext.constData());
    size_t outLength = 0;
    // Without an output buffer this call only reports the size to allocate.
    if (EVP_PKEY_encrypt(context.get(), nullptr, &outLength, in, size_t(plaintext.size())) <= 0)
        throw CryptoError(takeOpenSslErrors("RSA encryption failed"));
    QByteArray out(qsizetype(outLength), Qt::Uninitialized);
    // The padding takes at least 11 bytes, so a 2048-bit key (256-byte block) accepts up to 245
    // bytes; longer plaintext throws.
    if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char *>(out.data()), &outLength, in,
                         size_t(plaintext.size()))
        <= 0)
        throw CryptoError(takeOpenSslErrors("RSA encryption failed"));
    out.resize(qsizetype(outLength));
    return out;
}

} // namespace platform
