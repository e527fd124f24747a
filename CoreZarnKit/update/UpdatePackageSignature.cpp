/*
 * Checks a package file against a detached ECDSA P-256 signature through OpenSSL, and chooses the
 * public key for that check. The PEM text becomes a key, then the file is streamed through a
 * SHA-256 verification context, so its size does not decide how much memory is used. OpenSSL
 * objects sit in unique_ptrs with matching deleters, so the early returns release them too.
 */
#include "CoreZarnKit/update/UpdatePackageSignature.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace czk::UpdatePackageSignature {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO *bio) const { BIO_free(bio); }
};

std::unique_ptr<EVP_PKEY, KeyFree> publicKey(const QByteArray &pem)
{
    // The BIO reads the bytes in place without copying them, so pem must stay alive until the key
    // is parsed.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // Only the curve the packages are signed on.
    if (!key || !EVP_PKEY_is_a(key.get(), "EC") || EVP_PKEY_get_bits(key.get()) != 256)
        return nullptr;
    return key;
}

} // namespace

bool verify(const QString &packagePath, const QByteArray &signature, const QByteArray &publicKeyPem)
{
    if (signature.isEmpty() || signature.size() > kMaxSignatureBytes)
        return false;
    const auto key = publicKey(publicKeyPem);
    if (!key)
        return false;
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    // One buffer of 1 MiB serves all reads: a 2.5 MiB file arrives as 1, 1 and 0.5 MiB, then a
    // read of 0 ends the loop.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (EVP_DigestVerifyUpdate(context.get(), block.constData(), size_t(n)) != 1)
            return false;
    }
    // Only 1 means a match. A wrong signature gives 0 and a malformed one may give a negative
    // value, which would count as true if tested as a plain boolean.
    return EVP_DigestVerifyFinal(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                 size_t(signature.size()))
        == 1;
}

std::optional<QByteArray> trustedKey()
{
#ifndef QUORVEL_RELEASE_BUILD
    const QByteArray value = qgetenv("QUORVEL_TEST_UPDATE_KEY");
    if (value.startsWith("-----BEGIN"))
        return value;
    if (!value.isEmpty()) {
        QFile file(QString::fromLocal8Bit(value));
        if (file.open(QIODevice::ReadOnly))
            return file.read(64 * 1024);
    }
#endif
#ifdef QUORVEL_UPDATE_PUBLIC_KEY_FILE
    // The included text becomes the constructor's arguments, so it has to be an expression
    // QByteArray accepts.
    return QByteArray(
#include "UpdatePublicKey.inc"
    );
#else
    return std::nullopt;
#endif
}

} // namespace czk::UpdatePackageSignature
