#pragma once

#include "platform/async/CancelToken.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// The process-wide memory cache of cover thumbnails and the way they are fetched. Keys are
// the address's host and path only, so signed or time-limited variants of one picture (other
// query, scheme or port) share one entry; at most kCountLimit pictures are held.
//
// A picture of more than one frame (an animated GIF or WebP) is held as its first frame like
// any other, and its fetched bytes besides, up to kAnimationByteLimit bytes in all, for the views
// that play it (CachedThumbImage with `animates`).
namespace ThumbnailCache {

inline constexpr int kCountLimit = 4000;
inline constexpr int kTimeoutSeconds = 60;
inline constexpr int kMaxRedirects = 16;
// The bytes of animated pictures held at once; the oldest go first (their first frames stay).
inline constexpr qsizetype kAnimationByteLimit = 32 * 1024 * 1024;

// Host (empty when absent) immediately followed by the path.
QString key(const QUrl &url);

// Thread-safe.
std::optional<QImage> cached(const QString &key);
void store(const QString &key, const QImage &image);
// The fetched bytes of the picture of that key when it has more than one frame and they are
// still held. Thread-safe.
std::optional<QByteArray> cachedAnimation(const QString &key);
// Empties the cache (tests).
void clear();

// The picture at the address: from the cache, else fetched and stored. Nothing when the
// transfer fails, the status is not 2xx, the type is not image/…, the final address (after
// redirects) has a path component "err", or the bytes do not decode. The GET carries no
// cookies; redirects are followed but never from https to http. Decoding runs on the thread
// pool. Never throws, cancellation included. Main thread.
QCoro::Task<std::optional<QImage>> loadImage(QUrl url, platform::CancelToken token = {});

// The bytes of the picture at the address when it has more than one frame: held ones, else
// fetched anew (and stored with its first frame as loadImage does) unless the cache knows the
// picture to be still. Nothing for a still picture and on the failures of loadImage. Never
// throws. Main thread.
QCoro::Task<std::optional<QByteArray>> loadAnimation(QUrl url, platform::CancelToken token = {});

} // namespace ThumbnailCache

} // namespace quorvel
