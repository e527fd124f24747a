#pragma once

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/download/MZarnCodec.h"

namespace czk {

// A codec for an address service that is not to use the cipher library: every operation
// fails at once with unavailableError().
class MZarnUnavailable final : public MZarnCodec {
public:
    static constexpr qint64 kUnavailableCode = -9999;
    // APIError::server(kUnavailableCode, "下载大文件需要内部 mzarn 加密库，请联系开发接入").
    static APIError unavailableError();

    QByteArray encode(const QByteArray &data, const QByteArray &key) override;
    QByteArray decode(const QByteArray &data, const QByteArray &key) override;
};

} // namespace czk
