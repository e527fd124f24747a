#include "CoreZarnKit/download/RealMZarn.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/download/MZarnUnavailable.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "eczarn/mzarn.h"

#include <algorithm>
#include <array>
#include <vector>

// The x variants are optional: a library without them leaves these null.
#pragma weak mzarn_encodex
#pragma weak mzarn_decodex

namespace czk {

namespace {

// Encoded output may take twice the input plus this; decoded output the input plus 64.
constexpr qint64 kEncodeSlack = 129;
constexpr qint64 kDecodeSlack = 64;
constexpr size_t kSideBufferSize = 16;

APIError failure(bool encoding, qint64 result)
{
    const QString key = encoding ? QStringLiteral("mzarn_encode 失败(%lld)") : QStringLiteral("mzarn_decode 失败(%lld)");
    return APIError::server(result, AppLanguageBundle::localizedFormat(key, result));
}

} // namespace

RealMZarn::Library RealMZarn::Library::linked()
{
    return Library{&mzarn_edinit, &mzarn_encode, mzarn_encodex ? &mzarn_encodex : nullptr, &mzarn_decode,
                   mzarn_decodex ? &mzarn_decodex : nullptr};
}

RealMZarn::RealMZarn(bool useX, Library library) : m_useX(useX), m_library(library) {}

void RealMZarn::initializeOnce()
{
    std::lock_guard lock(m_initLock);
    if (m_initialized)
        return;
    m_library.edinit();
    m_initialized = true;
}

QByteArray RealMZarn::encode(const QByteArray &data, const QByteArray &key)
{
    return call(true, data, key);
}

QByteArray RealMZarn::decode(const QByteArray &data, const QByteArray &key)
{
    return call(false, data, key);
}

QByteArray RealMZarn::call(bool encoding, const QByteArray &data, const QByteArray &key)
{
    initializeOnce();
    const Operation operation = encoding ? (m_useX ? m_library.encodex : m_library.encode)
                                         : (m_useX ? m_library.decodex : m_library.decode);
    if (!operation)
        throw MZarnUnavailable::unavailableError();
    const qint64 size = data.size();
    if (size >= (encoding ? kMaxEncodeInput : kMaxDecodeInput))
        throw failure(encoding, MZARN_E_ARGUMENT);

    const qint64 capacity = encoding ? 2 * (size + kEncodeSlack) : size + kDecodeSlack;
    std::vector<uint8_t> output(static_cast<size_t>(capacity), 0);
    auto outputLength = static_cast<uint32_t>(capacity);
    std::vector<uint8_t> keyBuffer(key.begin(), key.end());
    keyBuffer.push_back(0);
    std::array<uint8_t, kSideBufferSize> side{};
    // A valid pointer also for empty data.
    static const uint8_t kEmpty = 0;
    const auto *input = size ? reinterpret_cast<const uint8_t *>(data.constData()) : &kEmpty;

    const int32_t result = operation(input, static_cast<uint32_t>(size), output.data(), &outputLength,
                                     keyBuffer.data(), encoding ? nullptr : side.data());
    if (result < 0)
        throw failure(encoding, result);
    const qint64 written = std::min<qint64>(outputLength, capacity);
    return QByteArray(reinterpret_cast<const char *>(output.data()), written);
}

} // namespace czk
