/*
 * Converts a failure kind to its raw string and back; both directions must keep the same
 * spellings, and other text, including different case, gives nothing.
 */
#include "CoreZarnKit/transfer/TransferFailure.h"

namespace czk {

QString TransferFailure::toRaw(Kind kind)
{
    return kind == Kind::upload ? QStringLiteral("upload") : QStringLiteral("download");
}

std::optional<TransferFailure::Kind> TransferFailure::kindFromRaw(const QString &raw)
{
    if (raw == u"upload")
        return Kind::upload;
    if (raw == u"download")
        return Kind::download;
    return std::nullopt;
}

} // namespace czk
