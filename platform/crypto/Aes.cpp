/*
 * Encrypts and decrypts whole buffers through one helper, which the two public functions call with
 * opposite direction flags. A call makes its own cipher context, so calls share no state.
 */
#include "platform/crypto/Aes.h"

#include <openssl/evp.h>

#include <memory>

namespace platform {

namespace {

std::optional<QByteArray> run(bool encrypt, QByteArrayView key, QByteArrayView iv, QByteArrayView input)
{
    // The cap keeps the input length within the int that EVP_CipherUpdate takes.
    if (key.size() != 32 || iv.size() != 16 || input.size() > (1 << 30))
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context)
        return std::nullopt;
    const auto *k = reinterpret_cast<const unsigned char *>(key.data());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.data());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so one extra block is enough: 5 bytes of plaintext become 16,
    // and 32 become 48.
    QByteArray output(input.size() + 16, '\0');
    int written = 0;
    int last = 0;
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char *>(input.data()), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // Encrypting, this writes the padded last block; decrypting, it checks and strips the padding,
    // and fails when that is malformed.
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;
    output.truncate(written + last);
    return output;
}

} // namespace

std::optional<QByteArray> aes256CbcEncrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView plaintext)
{
    return run(true, key, iv, plaintext);
}

std::optional<QByteArray> aes256CbcDecrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView ciphertext)
{
    return run(false, key, iv, ciphertext);
}

} // namespace platform
