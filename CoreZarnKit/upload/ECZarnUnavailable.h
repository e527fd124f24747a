#pragma once

#include "CoreZarnKit/api/ECZarnCodec.h"
#include "CoreZarnKit/upload/UploadTokenProvider.h"

namespace czk {

// The codec and token provider of a configuration without the cipher library: every call
// fails at once with APIError::server(kCode, kMessage).
class ECZarnUnavailable final : public ECZarnCodec, public UploadTokenProvider {
public:
    static constexpr qint64 kCode = -90001;
    static inline const QString kMessage = QStringLiteral("上传功能需要内部 eczarn 签名库，请联系开发接入");

    ECZarnEncoded encode(qint64 userId, const QByteArray &body) override;
    QByteArray decode(const QByteArray &data) override;
    QString uploadToken(qint64 number1, qint64 number2, qint64 number3, const QString &text1, const QString &text2,
                        const QString &text3) override;
};

} // namespace czk
