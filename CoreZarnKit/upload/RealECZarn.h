#pragma once

#include "CoreZarnKit/api/ECZarnCodec.h"
#include "CoreZarnKit/upload/ECZarnLibrary.h"
#include "CoreZarnKit/upload/UploadSigProvider.h"
#include "CoreZarnKit/upload/UploadTokenProvider.h"

#include <mutex>

namespace czk {

// The codec, token and signature of the service's clients, over the cipher library. Each
// instance initialises the library once, on its first operation; every operation may be
// called from any thread, and only that initialisation is serialised.
//
// A failure status of the library becomes APIError::server with the status as code and the
// text "<function> 失败(<status>)". The library's 32-bit contract is kept: an input longer than
// 2,147,483,647 bytes, or a negative length reported by the library, fails the same way (code
// -1 for the input, -2 for the reported length) and nothing is copied.
class RealECZarn final : public ECZarnCodec, public UploadTokenProvider, public UploadSigProvider {
public:
    // The bytes the library may write as the token of an encoding.
    static constexpr int32_t kTokenCapacity = 256;
    // The upload token's buffer (32 digits and a NUL) and the length offered on entry.
    static constexpr int32_t kUploadTokenBuffer = 33;
    static constexpr int32_t kUploadTokenLength = 32;
    // The signature's buffer; the text is read up to its first NUL within it.
    static constexpr int kSignatureBuffer = 128;

    explicit RealECZarn(ECZarnLibrary library = ECZarnLibrary::linked());

    ECZarnEncoded encode(qint64 userId, const QByteArray &body) override;
    QByteArray decode(const QByteArray &data) override;
    QString uploadToken(qint64 number1, qint64 number2, qint64 number3, const QString &text1, const QString &text2,
                        const QString &text3) override;
    std::optional<QString> signature(const QString &input) override;

private:
    void initializeOnce();

    ECZarnLibrary m_library;
    std::mutex m_initLock;
    bool m_initialized = false;
};

} // namespace czk
