#include "CoreZarnKit/download/MZarnUnavailable.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace czk {

APIError MZarnUnavailable::unavailableError()
{
    return APIError::server(kUnavailableCode,
                            QStringLiteral("下载大文件需要内部 mzarn 加密库，请联系开发接入"));
}

QByteArray MZarnUnavailable::encode(const QByteArray &, const QByteArray &)
{
    throw unavailableError();
}

QByteArray MZarnUnavailable::decode(const QByteArray &, const QByteArray &)
{
    throw unavailableError();
}

} // namespace czk
