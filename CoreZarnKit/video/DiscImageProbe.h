#pragma once

#include "platform/async/CancelToken.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <map>

namespace czk {

// Tells a Super Audio CD image from a video disc image on the CDN by the eight bytes at which
// an SACD keeps the signature of its master table of contents, without downloading the image.
namespace DiscImageProbe {

enum class Kind { sacd, video };

inline constexpr qint64 kOffset = 1044480;
inline constexpr qint64 kLength = 8;
inline constexpr char kSignature[] = "SACDMTOC";
inline constexpr std::chrono::milliseconds kTimeout{15'000};

// Reads bytes 1044480-1044487 of the image with the given headers (its own Range and
// "Accept-Encoding: identity" replace any given ones) on a network manager of its own, without
// cookies or cache. Throws platform::CancellationError when cancelled (before, while waiting
// or while reading), APIError::http for a status other than 206 (the body unread),
// platform::NetworkError badServerResponse for another Content-Range or fewer than eight
// bytes, and the platform's transport errors (timedOut after `timeout`).
QCoro::Task<Kind> probe(QUrl url, std::map<QString, QString> headers, platform::CancelToken token = {},
                        std::chrono::milliseconds timeout = kTimeout);

} // namespace DiscImageProbe
} // namespace czk
