/*
 * Fetches cover pictures over HTTP, decodes them off the calling thread and keeps the results in
 * two caches behind one mutex. One cache holds first frames, the other the raw bytes of animated
 * pictures, under the same keys. Both loaders look in their cache first, then await `fetch` and
 * hand the result to `storeDecoded`, which updates both caches together. The mutex is taken inside
 * the short helpers, so it is not held across a `co_await`. Failures come back as an empty
 * optional.
 */
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"

#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/net/InsecureRedirectUpgrade.h"
#include "platform/log/LogCaught.h"
#include "platform/net/HttpExchange.h"

#include <QBuffer>
#include <QCache>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace quorvel {

namespace {

// A held picture: its first frame, and whether it has more frames (false when not known, as for
// pictures stored from outside).
struct Entry {
    QImage image;
    bool animated = false;
    // Not simply the opposite of `animated`: both are false for a picture put in by `store`, whose
    // frame count was not looked at.
    bool still = false;
};

struct SharedCache {
    QMutex mutex;
    // Entries are inserted at cost 1, so the limit counts pictures, whatever their size.
    QCache<QString, Entry> images{ThumbnailCache::kCountLimit};
    // Costs are in KiB, so that the limit fits QCache's int.
    QCache<QString, QByteArray> animations{int(ThumbnailCache::kAnimationByteLimit / 1024)};
};

SharedCache &shared()
{
    static SharedCache cache;
    return cache;
}

// Other 3xx answers, such as 304, end the redirect loop and then fail the 2xx check.
bool isFollowedRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Decoded {
    QImage image;
    bool animated = false;
};

// The first frame, and whether more follow. Only formats that can animate are counted, so a
// PNG or JPEG costs what it always did.
Decoded decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    Decoded decoded;
    decoded.image = reader.read();
    // Asked after `read()`, so bytes that do not decode are not reported as animated.
    decoded.animated = !decoded.image.isNull() && reader.supportsAnimation() && reader.imageCount() > 1;
    return decoded;
}

void storeDecoded(const QString &key, const Decoded &decoded, const QByteArray &bytes)
{
    SharedCache &cache = shared();
    QMutexLocker lock(&cache.mutex);
    // One lock covers both inserts, so no reader sees a new first frame beside the old bytes.
    // Bytes cost whole KiB, at least 1: 500 bytes cost 1, 5000 cost 4. QCache drops an object
    // dearer than its whole limit at once, so a 40 MiB animation (40960 against 32768) keeps its
    // first frame only.
    cache.images.insert(key, new Entry{decoded.image, decoded.animated, !decoded.animated}, 1);
    if (decoded.animated)
        cache.animations.insert(key, new QByteArray(bytes), int(std::max<qsizetype>(1, bytes.size() / 1024)));
    else
        cache.animations.remove(key);
}

// Whether the held picture of that key is known to have one frame only.
bool knownStill(const QString &key)
{
    SharedCache &cache = shared();
    QMutexLocker lock(&cache.mutex);
    // `object()` also marks the entry as recently used, so even this lookup changes the cache and
    // needs the lock.
    const Entry *entry = cache.images.object(key);
    return entry && entry->still;
}

struct Fetched {
    Decoded decoded;
    QByteArray bytes;
};

// The picture at the address over the network, decoded; see loadImage for what gives nothing.
QCoro::Task<std::optional<Fetched>> fetch(QUrl url, platform::CancelToken token);

} // namespace

QString ThumbnailCache::key(const QUrl &url)
{
    return url.host() + url.path();
}

std::optional<QImage> ThumbnailCache::cached(const QString &key)
{
    SharedCache &cache = shared();
    QMutexLocker lock(&cache.mutex);
    if (const Entry *entry = cache.images.object(key))
        return entry->image;
    return std::nullopt;
}

void ThumbnailCache::store(const QString &key, const QImage &image)
{
    SharedCache &cache = shared();
    QMutexLocker lock(&cache.mutex);
    cache.images.insert(key, new Entry{image}, 1);
    // Bytes held under this key belong to the picture just replaced; left in place, a view would
    // play an animation that does not match its first frame.
    cache.animations.remove(key);
}

std::optional<QByteArray> ThumbnailCache::cachedAnimation(const QString &key)
{
    SharedCache &cache = shared();
    QMutexLocker lock(&cache.mutex);
    if (const QByteArray *bytes = cache.animations.object(key))
        return *bytes;
    return std::nullopt;
}

void ThumbnailCache::clear()
{
    SharedCache &cache = shared();
    QMutexLocker lock(&cache.mutex);
    cache.images.clear();
    cache.animations.clear();
}

QCoro::Task<std::optional<QImage>> ThumbnailCache::loadImage(QUrl url, platform::CancelToken token)
{
    const QString cacheKey = key(url);
    if (auto image = cached(cacheKey))
        co_return image;
    std::optional<Fetched> fetched = co_await fetch(url, token);
    if (!fetched)
        co_return std::nullopt;
    // Stored even when the asker has gone meanwhile: the next view of it needs no request.
    storeDecoded(cacheKey, fetched->decoded, fetched->bytes);
    co_return fetched->decoded.image;
}

QCoro::Task<std::optional<QByteArray>> ThumbnailCache::loadAnimation(QUrl url, platform::CancelToken token)
{
    const QString cacheKey = key(url);
    if (auto bytes = cachedAnimation(cacheKey))
        co_return bytes;
    // Spares still pictures a request each time. A picture of unknown frame count, or an animated
    // one whose bytes were evicted, goes on to the fetch.
    if (knownStill(cacheKey))
        co_return std::nullopt;
    std::optional<Fetched> fetched = co_await fetch(url, token);
    if (!fetched)
        co_return std::nullopt;
    storeDecoded(cacheKey, fetched->decoded, fetched->bytes);
    if (!fetched->decoded.animated)
        co_return std::nullopt;
    co_return fetched->bytes;
}

namespace {

// The address and token are taken by value because the coroutine's frame must keep them across its
// suspensions.
QCoro::Task<std::optional<Fetched>> fetch(QUrl url, platform::CancelToken token)
{
    platform::HttpResponse response;
    try {
        platform::HttpRequest request;
        request.url = czk::InsecureRedirectUpgrade::upgradedURL(url);
        request.idleTimeout = std::chrono::seconds(ThumbnailCache::kTimeoutSeconds);
        // Redirects come back as plain responses, so the loop below can check each target before
        // anything is sent to it.
        request.redirects = platform::RedirectMode::refuse;
        for (int redirects = 0;; ++redirects) {
            response = co_await platform::exchange(czk::InsecureRedirectUpgrade::session(), request, token);
            if (!isFollowedRedirect(response.status) || !response.hasHeader("location"))
                break;
            // Sixteen redirects are followed, so at most 17 requests go out; a redirect in the
            // 17th answer gives nothing.
            if (redirects >= ThumbnailCache::kMaxRedirects)
                co_return std::nullopt;
            // A relative location is resolved against the address of the current hop, not the
            // first one.
            const QUrl target = czk::InsecureRedirectUpgrade::upgradedURL(
                request.url.resolved(QUrl::fromEncoded(response.header("location"))));
            const QString scheme = target.scheme().toLower();
            // Compared with the hop just made, so a chain that has reached https cannot drop back
            // to http later.
            const bool fromHttps = request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
            if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
                || (fromHttps && scheme != QLatin1String("https")))
                co_return std::nullopt;
            request.url = target;
        }
    } catch (...) {
        platform::logCaught("ThumbnailCache：下载缩略图");
        co_return std::nullopt;
    }
    if (response.status < 200 || response.status > 299)
        co_return std::nullopt;
    const QByteArray type = response.header("content-type").trimmed().toLower();
    if (!type.startsWith("image/"))
        co_return std::nullopt;
    // Whole, case-sensitive components are compared: /a/err/b.png is turned down, /a/error.png is
    // not.
    if (response.url.path().split(QLatin1Char('/')).contains(QLatin1String("err")))
        co_return std::nullopt;
    Fetched fetched;
    fetched.bytes = response.body;
    try {
        // The lambda carries its own QByteArray, so the worker does not depend on this frame's
        // variables.
        fetched.decoded = co_await czk::runOnThreadPool([bytes = response.body] { return decode(bytes); });
    } catch (...) {
        platform::logCaught("ThumbnailCache：解码缩略图");
        co_return std::nullopt;
    }
    if (fetched.decoded.image.isNull())
        co_return std::nullopt;
    co_return fetched;
}

} // namespace

} // namespace quorvel
