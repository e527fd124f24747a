/*
 * Gives each outcome the word that the provider's decode log line prints for it.
 */
#include "CoreZarnKit/seekthumbnail/SeekThumbnailFrameBackend.h"

namespace czk {

QString SeekFrameResult::word() const
{
    switch (kind) {
    case Kind::ok: return QStringLiteral("ok");
    case Kind::eof: return QStringLiteral("eof");
    case Kind::fail: return QStringLiteral("fail");
    case Kind::badFrame: return QStringLiteral("badFrame");
    case Kind::aborted: return QStringLiteral("aborted");
    }
    // Reached only by a value outside the enum.
    return {};
}

} // namespace czk
