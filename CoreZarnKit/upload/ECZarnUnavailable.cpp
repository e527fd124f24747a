/*
 * Refuses each codec and token call by throwing one fixed server error without looking at the
 * arguments, so callers can handle it as an ordinary APIError.
 */
#include "CoreZarnKit/upload/ECZarnUnavailable.h"

#include "CoreZarnKit/api/APIError.h"

namespace czk {

ECZarnEncoded ECZarnUnavailable::encode(qint64, const QByteArray &)
{
    throw APIError::server(kCode, kMessage);
}

QByteArray ECZarnUnavailable::decode(const QByteArray &)
{
    throw APIError::server(kCode, kMessage);
}

QString ECZarnUnavailable::uploadToken(qint64, qint64, qint64, const QString &, const QString &, const QString &)
{
    throw APIError::server(kCode, kMessage);
}

} // namespace czk
