#pragma once

#include "platform/async/CancelToken.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// The process-wide memory cache of cover thumbnails and the way they are fetched. Keys are
// the address's host and path only, so signed or time-limited variants of one picture (other
// query, scheme or port) share one entry; at most kCountLimit pictures are held.
namespace ThumbnailCache {

inline constexpr int kCountLimit = 4000;
inline constexpr int kTimeoutSeconds = 60;
inline constexpr int kMaxRedirects = 16;

// Host (empty when absent) immediately followed by the path.
QString key(const QUrl &url);

// Thread-safe.
std::optional<QImage> cached(const QString &key);
void store(const QString &key, const QImage &image);
// Empties the cache (tests).
void clear();

// The picture at the address: from the cache, else fetched and stored. Nothing when the
// transfer fails, the status is not 2xx, the type is not image/…, the final address (after
// redirects) has a path component "err", or the bytes do not decode. The GET carries no
// cookies; redirects are followed but never from https to http. Decoding runs on the thread
// pool. Never throws, cancellation included. Main thread.
QCoro::Task<std::optional<QImage>> loadImage(QUrl url, platform::CancelToken token = {});

} // namespace ThumbnailCache

} // namespace quorvel
