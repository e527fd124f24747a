/*
 * Fetches thumbnails and keeps the decoded pictures in one cache shared by the process.
 * loadImage() answers from the cache when it can; otherwise it follows redirects itself, checks
 * the answer, decodes it on the thread pool and stores the picture under the key of the address
 * first asked for. A failure gives nothing and is not stored, so the next request tries again. The
 * mutex is held around cache access and not across a wait.
 */
#include "Quorvel/files/list/ThumbnailCache.h"

#include "CoreZarnKit/files/ThreadPoolRun.h"
#include "CoreZarnKit/net/InsecureRedirectUpgrade.h"
#include "platform/net/HttpExchange.h"

#include <QBuffer>
#include <QCache>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>

namespace quorvel {

namespace {

struct SharedCache {
    QMutex mutex;
    QCache<QString, QImage> images{ThumbnailCache::kCountLimit};
};

SharedCache &shared()
{
    static SharedCache cache;
    return cache;
}

bool isFollowedRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The first frame: thumbnails of the file lists never animate.
    return reader.read();
}

} // namespace

QString ThumbnailCache::key(const QUrl &url)
{
    return url.host() + url.path();
}

std::optional<QImage> ThumbnailCache::cached(const QString &key)
{
    SharedCache &cache = shared();
    QMutexLocker lock(&cache.mutex);
    // Copied while the lock is held: once it is released, another thread's insert may delete the
    // cached object.
    if (const QImage *image = cache.images.object(key))
        return *image;
    return std::nullopt;
}

void ThumbnailCache::store(const QString &key, const QImage &image)
{
    SharedCache &cache = shared();
    QMutexLocker lock(&cache.mutex);
    // The cache owns the new object and replaces an entry of the same key. A cost of 1 each makes
    // the limit a count of pictures.
    cache.images.insert(key, new QImage(image), 1);
}

void ThumbnailCache::clear()
{
    SharedCache &cache = shared();
    QMutexLocker lock(&cache.mutex);
    cache.images.clear();
}

QCoro::Task<std::optional<QImage>> ThumbnailCache::loadImage(QUrl url, platform::CancelToken token)
{
    const QString cacheKey = key(url);
    if (auto image = cached(cacheKey))
        co_return image;
    platform::HttpResponse response;
    try {
        platform::HttpRequest request;
        request.url = czk::InsecureRedirectUpgrade::upgradedURL(url);
        request.idleTimeout = std::chrono::seconds(kTimeoutSeconds);
        // Redirects come back here as answers, so each target can be checked before it is
        // requested.
        request.redirects = platform::RedirectMode::refuse;
        for (int redirects = 0;; ++redirects) {
            response = co_await platform::exchange(czk::InsecureRedirectUpgrade::session(), request, token);
            if (!isFollowedRedirect(response.status) || !response.hasHeader("location"))
                break;
            // With a limit of 16 the 17th redirect gives up, after 17 requests.
            if (redirects >= kMaxRedirects)
                co_return std::nullopt;
            // A relative location is resolved against the address of this hop, not the first one.
            const QUrl target = czk::InsecureRedirectUpgrade::upgradedURL(
                request.url.resolved(QUrl::fromEncoded(response.header("location"))));
            const QString scheme = target.scheme().toLower();
            const bool fromHttps = request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
            if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
                || (fromHttps && scheme != QLatin1String("https")))
                co_return std::nullopt;
            request.url = target;
        }
    } catch (...) {
        co_return std::nullopt;
    }
    // A redirect status without a location also ends here.
    if (response.status < 200 || response.status > 299)
        co_return std::nullopt;
    const QByteArray type = response.header("content-type").trimmed().toLower();
    if (!type.startsWith("image/"))
        co_return std::nullopt;
    // Compares whole path components: "/err/a.png" is refused, "/error/a.png" is not.
    if (response.url.path().split(QLatin1Char('/')).contains(QLatin1String("err")))
        co_return std::nullopt;
    QImage image;
    try {
        image = co_await czk::runOnThreadPool([bytes = response.body] { return decode(bytes); });
    } catch (...) {
        co_return std::nullopt;
    }
    if (image.isNull())
        co_return std::nullopt;
    // Stored even when the asker has gone meanwhile: the next view of it needs no request.
    store(cacheKey, image);
    co_return image;
}

} // namespace quorvel
