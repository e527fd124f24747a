#include "CoreZarnKit/upload/RealECZarn.h"

#include "CoreZarnKit/api/APIError.h"
#include "eczarn/eczarn.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>

// The program's default of the request signature: it answers that there is none. A build of
// the cipher library that defines the function replaces this one at link time.
extern "C" __attribute__((weak)) int32_t eczarn_dca_get_sign(const char *, char *)
{
    return -1;
}

namespace czk {

namespace {

constexpr qint64 kMaxLength = std::numeric_limits<int32_t>::max();

[[noreturn]] void fail(const char *function, qint64 status)
{
    throw APIError::server(status, QString::fromLatin1(function) + QStringLiteral(" 失败(") + QString::number(status)
                                       + QLatin1Char(')'));
}

// A length the wrapper passes on: the input's own, which must fit the library's 32 bits.
int32_t inputLength(const char *function, qsizetype length)
{
    if (length > kMaxLength)
        fail(function, ECZARN_E_ARGUMENT);
    return static_cast<int32_t>(length);
}

// A length the library reported, cut to the buffer it describes; a negative one fails.
int32_t reportedLength(const char *function, int32_t length, qsizetype capacity)
{
    if (length < 0)
        fail(function, ECZARN_E_BUFFER);
    return static_cast<int32_t>(std::min<qsizetype>(length, capacity));
}

QString utf8WithReplacement(const char *data, qsizetype length)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(QByteArrayView(data, length));
}

} // namespace

ECZarnLibrary ECZarnLibrary::linked()
{
    return ECZarnLibrary{
        &eczarn_init, &eczarn_encode_len, &eczarn_encode, &eczarn_decode_len, &eczarn_decode, &eczarn_get_token,
        &eczarn_dca_get_sign,
    };
}

RealECZarn::RealECZarn(ECZarnLibrary library) : m_library(std::move(library)) {}

void RealECZarn::initializeOnce()
{
    std::lock_guard lock(m_initLock);
    if (!m_initialized) {
        m_library.init();
        m_initialized = true;
    }
}

ECZarnEncoded RealECZarn::encode(qint64 userId, const QByteArray &body)
{
    static const char kFunction[] = "eczarn_encode";
    initializeOnce();
    const int32_t length = inputLength(kFunction, body.size());
    const int32_t needed = m_library.encodeLength(length);
    if (needed < 0)
        fail(kFunction, ECZARN_E_BUFFER);
    const qint64 capacity = qint64(std::max(needed, length)) + kTokenCapacity;
    if (capacity > kMaxLength)
        fail(kFunction, ECZARN_E_ARGUMENT);

    QByteArray output(capacity, '\0');
    QByteArray token(kTokenCapacity, '\0');
    int32_t outputLength = static_cast<int32_t>(capacity);
    int32_t tokenLength = kTokenCapacity;
    const int32_t status = m_library.encode(static_cast<int32_t>(static_cast<quint32>(userId & 0xFFFFFFFF)),
                                            reinterpret_cast<const uint8_t *>(body.constData()), length,
                                            reinterpret_cast<uint8_t *>(output.data()), &outputLength,
                                            reinterpret_cast<uint8_t *>(token.data()), &tokenLength);
    if (status != 0)
        fail(kFunction, status);
    output.truncate(reportedLength(kFunction, outputLength, output.size()));
    const int32_t tokenBytes = reportedLength(kFunction, tokenLength, token.size());
    return ECZarnEncoded{output, utf8WithReplacement(token.constData(), tokenBytes)};
}

QByteArray RealECZarn::decode(const QByteArray &data)
{
    static const char kFunction[] = "eczarn_decode";
    initializeOnce();
    const int32_t length = inputLength(kFunction, data.size());
    const int32_t needed = m_library.decodeLength(reinterpret_cast<const uint8_t *>(data.constData()), length);
    if (needed < 0)
        fail(kFunction, ECZARN_E_BUFFER);
    QByteArray output(std::max<int32_t>(needed, 1), '\0');
    int32_t outputLength = needed;
    const int32_t status = m_library.decode(reinterpret_cast<const uint8_t *>(data.constData()), length,
                                            reinterpret_cast<uint8_t *>(output.data()), &outputLength);
    if (status != 0)
        fail(kFunction, status);
    output.truncate(reportedLength(kFunction, outputLength, output.size()));
    return output;
}

QString RealECZarn::uploadToken(qint64 number1, qint64 number2, qint64 number3, const QString &text1,
                                const QString &text2, const QString &text3)
{
    static const char kFunction[] = "eczarn_get_token";
    initializeOnce();
    const QByteArray bytes[3] = {text1.toUtf8(), text2.toUtf8(), text3.toUtf8()};
    int32_t lengths[3];
    for (int i = 0; i < 3; ++i)
        lengths[i] = inputLength(kFunction, bytes[i].size());
    char output[kUploadTokenBuffer] = {};
    int32_t outputLength = kUploadTokenLength;
    auto data = [](const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); };
    const int32_t status = m_library.getToken(number1, number2, number3, data(bytes[0]), lengths[0], data(bytes[1]),
                                              lengths[1], data(bytes[2]), lengths[2],
                                              reinterpret_cast<uint8_t *>(output), &outputLength);
    if (status != 0)
        fail(kFunction, status);
    return utf8WithReplacement(output, reportedLength(kFunction, outputLength, kUploadTokenBuffer));
}

std::optional<QString> RealECZarn::signature(const QString &input)
{
    initializeOnce();
    const QByteArray text = input.toUtf8();
    char output[kSignatureBuffer] = {};
    if (m_library.getSign(text.constData(), output) != 0)
        return std::nullopt;
    return utf8WithReplacement(output, qsizetype(strnlen(output, sizeof output)));
}

} // namespace czk
