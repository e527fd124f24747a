/*
 * Wraps OpenSSL's digest and HMAC calls and turns their failures into CryptoError exceptions.
 */
#include "platform/crypto/Sha1.h"

#include "platform/crypto/RsaPublicKey.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace platform {

namespace {

[[noreturn]] void throwCryptoError(const char *what)
{
    char text[256] = {};
    // Takes the oldest entry off this thread's OpenSSL error queue; later entries stay queued.
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    throw CryptoError(QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLatin1(text));
}

} // namespace

struct Sha1::Context {
    EVP_MD_CTX *ctx = nullptr;
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Sha1::Sha1() : m_context(std::make_unique<Context>())
{
    m_context->ctx = EVP_MD_CTX_new();
    // If this throws, ~Sha1 does not run, but m_context is already built and its own destructor
    // frees the context, null included.
    if (!m_context->ctx || EVP_DigestInit_ex(m_context->ctx, EVP_sha1(), nullptr) != 1)
        throwCryptoError("SHA-1 init");
}

// Defaulted here because unique_ptr needs the complete Context to delete it.
Sha1::~Sha1() = default;

void Sha1::update(const void *data, qsizetype length)
{
    // An empty piece is skipped, so its pointer, perhaps null, never reaches OpenSSL.
    if (length > 0 && EVP_DigestUpdate(m_context->ctx, data, size_t(length)) != 1)
        throwCryptoError("SHA-1 update");
}

QByteArray Sha1::finish()
{
    QByteArray digest(kDigestSize, '\0');
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(m_context->ctx, reinterpret_cast<unsigned char *>(digest.data()), &size) != 1)
        throwCryptoError("SHA-1 final");
    digest.truncate(int(size));
    return digest;
}

QByteArray Sha1::of(QByteArrayView data)
{
    Sha1 sha;
    sha.update(data);
    return sha.finish();
}

QByteArray hmacSha1(QByteArrayView key, QByteArrayView data)
{
    unsigned char code[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // An empty view may hold a null pointer; this byte gives HMAC a non-null key pointer while the
    // length stays 0.
    static const char kNoKey = 0;
    if (!HMAC(EVP_sha1(), key.isEmpty() ? &kNoKey : key.data(), int(key.size()), reinterpret_cast<const unsigned char *>(data.data()),
              size_t(data.size()), code, &size))
        throwCryptoError("HMAC-SHA1");
    return QByteArray(reinterpret_cast<const char *>(code), int(size));
}

} // namespace platform
