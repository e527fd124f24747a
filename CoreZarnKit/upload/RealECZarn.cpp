#include "CoreZarnKit/upload/RealECZarn.h"

#include "CoreZarnKit/api/APIError.h"

#include "eczarn/eczarn.h"

#include <QByteArray>

namespace czk {

void RealECZarn::initializeOnce()
{
    std::lock_guard lock(m_initLock);
    if (!m_initialized) {
        eczarn_init();
        m_initialized = true;
    }
}

QString RealECZarn::uploadToken(qint64 number1, qint64 number2, qint64 number3, const QString &text1,
                                const QString &text2, const QString &text3)
{
    initializeOnce();
    // The library's token of an encoding of the six values, keyed by the first.
    const QByteArray input = QByteArray::number(number2) + '\n' + QByteArray::number(number3) + '\n' + text1.toUtf8()
                             + '\n' + text2.toUtf8() + '\n' + text3.toUtf8();
    QByteArray output(eczarn_encode_len(int32_t(input.size())), '\0');
    int32_t outputLength = int32_t(output.size());
    QByteArray token(64, '\0');
    int32_t tokenLength = int32_t(token.size());
    const int32_t status = eczarn_encode(int32_t(number1), reinterpret_cast<const uint8_t *>(input.constData()),
                                         int32_t(input.size()), reinterpret_cast<uint8_t *>(output.data()),
                                         &outputLength, reinterpret_cast<uint8_t *>(token.data()), &tokenLength);
    if (status != ECZARN_OK)
        throw APIError::server(status, QStringLiteral("eczarn_get_token 失败(%1)").arg(status));
    return QString::fromLatin1(token.left(tokenLength));
}

} // namespace czk
