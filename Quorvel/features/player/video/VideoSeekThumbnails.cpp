/*
 * Supplies the preview pictures for seeking in the video. A load stores where pictures can come
 * from, an HLS stream and/or a pick code, and a delayed warm-up or the first hover then installs
 * one provider, at once for HLS or after fetching a download address. The provider's callbacks
 * deliver pictures, which are kept here and published to the views through the image provider.
 * When the provider's queue needs an address it waits on the shared broker while the main thread
 * fetches it. For that reason the broker is closed before the provider, both in reset() between
 * loads and in close().
 */
#include "Quorvel/features/player/video/VideoSeekThumbnails.h"

#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/playback/SeekThumbnailImageProvider.h"
#include "Quorvel/features/player/video/FreshURLBroker.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include "CoreZarnKit/seekthumbnail/SeekThumbnailGeometry.h"

#include <QElapsedTimer>

namespace quorvel {

namespace {

// A BGRA picture of the core as an image of its own.
QImage imageCopy(const czk::PixelBufferRef &picture)
{
    if (!picture || !picture->planes[0])
        return {};
    // This QImage only points at the picture's memory, reading rows by the stride, which may be
    // wider than the visible pixels. copy() makes the pixels the image's own, so it stays valid
    // after the picture is released.
    return QImage(picture->planes[0], picture->width, picture->height, picture->strides[0],
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

using OriginAddress = czk::SeekThumbnailProvider::OriginAddress;

// Gives the refusing branch of requestOriginSource a task to return; the lambda there is an
// ordinary function and cannot co_return a value itself.
QCoro::Task<std::optional<OriginAddress>> noAddress()
{
    co_return std::nullopt;
}

} // namespace

VideoSeekThumbnails::VideoSeekThumbnails(VideoPlayerModel &player)
    : QObject(&player), m_player(player), m_sources(std::make_shared<OriginBroker>(this, nullptr))
{
}

void VideoSeekThumbnails::close()
{
    // Unlike reset(), this neither renews the token nor reopens the broker, and it leaves the last
    // picture in place.
    m_token.cancel();
    m_sources->close();
    if (m_provider)
        m_provider->close();
}

void VideoSeekThumbnails::beginLoad(qint64 generation)
{
    if (m_player.isShareMode() || !m_player.services())
        return;
    // A disc image has no play information of its own: its thumbnails come from its pick code.
    const std::optional<czk::VideoPlayInfo> &info = m_player.currentInfo();
    std::optional<SeekThumbnailHLSSource> hls;
    // A disc image, a missing stream address or a Dolby Vision video leaves `hls` empty, and the
    // pick code is then the only source.
    if (!m_player.disc()->isDiscMode() && info && info->videoURL && info->hdrType != QLatin1String("dolby_vision")) {
        // The headers of the stream's own address: the session's cookies go only to the
        // service's hosts, also while the file as uploaded plays.
        hls = SeekThumbnailHLSSource{*info->videoURL,
                                     playbackHeaders(m_player.services()->screen.api, *info->videoURL, info->cdnCookies)};
    }
    // Passed along with an HLS source too, because localOriginSource() needs it to offer the
    // cached file to the HLS provider.
    std::optional<QString> pickCode;
    if (!m_player.currentPickCode().isEmpty())
        pickCode = m_player.currentPickCode();
    beginLoad(std::move(hls), std::move(pickCode), generation);
}

void VideoSeekThumbnails::beginLoad(std::optional<SeekThumbnailHLSSource> hls, std::optional<QString> pickCode,
                                    qint64 generation)
{
    // Both sources are replaced even when empty, so nothing of an earlier load is left over.
    // Without either, no warm-up is started.
    m_hlsSource = std::move(hls);
    m_pickCode = std::move(pickCode);
    if (m_hlsSource || m_pickCode)
        warmUp(generation);
}

void VideoSeekThumbnails::reset()
{
    m_token.cancel();
    // Renewed because the cancelled token would stop the next load's warm-up at its first wait.
    m_token = platform::CancelToken();
    // A queue waiting for an address is let go before the provider waits for its queue.
    if (m_sources) {
        m_sources->close();
        // Opened again at once, since the same broker serves the next load.
        m_sources->open();
    }
    if (m_provider)
        m_provider->close();
    m_provider.reset();
    m_preparing = false;
    m_hlsSource.reset();
    m_pickCode.reset();
    m_pendingSeconds.reset();
    // Comes last, after the provider is closed and dropped, so that the views end up without a
    // picture.
    setSeekThumbnail(std::nullopt);
}

QImage VideoSeekThumbnails::seekPreviewImage(double time) const
{
    const auto bucketFor = [time](double duration) { return czk::SeekThumbnailGeometry::bucket(time, duration); };
    // The exact picture from the provider's cache comes first, then the last one delivered if it
    // belongs to the same bucket, and only then a neighbour within kSeekPreviewNearestBuckets.
    // Without a provider or a match the image is null.
    if (m_provider) {
        if (const std::optional<qint64> bucket = bucketFor(m_provider->duration()))
            if (const czk::PixelBufferRef cached = m_provider->cachedThumbnail(*bucket))
                return imageCopy(cached);
    }
    // An unknown bucket is an empty optional, which equals no number, so it does not match here.
    if (m_thumbnail && bucketFor(m_player.duration()) == m_thumbnail->bucket)
        return m_thumbnail->image;
    if (m_provider)
        return imageCopy(m_provider->nearestThumbnail(time, kSeekPreviewNearestBuckets));
    return {};
}

void VideoSeekThumbnails::setSeekThumbnail(std::optional<SeekThumbnail> thumbnail)
{
    // Clearing what is already clear is silent; a new picture is announced even for the same
    // bucket.
    if (!thumbnail && !m_thumbnail)
        return;
    m_thumbnail = std::move(thumbnail);
    // The views reach the picture through the image provider, which holds one: a stopped
    // player only takes its own picture away, and leaves the next player's alone.
    if (!m_player.stopped() || !m_thumbnail)
        SeekThumbnailImageProvider::publish(m_thumbnail ? std::optional(std::make_pair(m_thumbnail->bucket, m_thumbnail->image))
                                                            : std::nullopt);
    emit seekThumbnailChanged();
}

void VideoSeekThumbnails::warmUp(qint64 generation)
{
    if (!m_player.services())
        return;
    [](QPointer<VideoSeekThumbnails> self, std::shared_ptr<platform::Clock> clock, qint64 generation,
       platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kSeekThumbnailWarmUpDelay, token);
            // Waits for the player to learn the duration, which the providers need. The first
            // check follows the delay directly, so there is one step fewer than there are checks.
            // When the duration comes later than the last check, the first hover does the
            // preparing instead.
            for (int check = 0; check < kSeekThumbnailWarmUpChecks; ++check) {
                if (check > 0)
                    co_await clock->sleep(kSeekThumbnailWarmUpStep, token);
                // A provider may already be there because a hover came first, and the sources may
                // be gone after a failed fetch; both end the warm-up.
                if (!self || !self->m_player.isCurrentLoad(generation) || self->m_provider
                    || (!self->m_pickCode && !self->m_hlsSource))
                    co_return;
                if (self->m_player.duration() > 0) {
                    self->prepareSeekThumbnails();
                    co_return;
                }
            }
        } catch (...) {
            platform::logCaught("VideoSeekThumbnails：预热");
        }
    }(this, m_player.services()->screen.clock, generation, m_token);
}

void VideoSeekThumbnails::hoverSeekThumbnail(double seconds)
{
    if (m_player.duration() <= 0)
        return;
    if (m_provider) {
        m_provider->requestThumbnail(seconds);
        return;
    }
    // Only the latest position is kept: hovering over 10, 20 and 30 seconds while the address is
    // fetched leads to one request, for 30.
    m_pendingSeconds = seconds;
    prepareSeekThumbnails();
}

void VideoSeekThumbnails::prepareSeekThumbnails()
{
    if (m_provider || !m_player.services())
        return;
    // HLS is preferred and its provider is made on the spot, with the cached file as an extra
    // source when there is one.
    if (m_hlsSource) {
        installSeekThumbnailProvider(czk::SeekThumbnailProvider::makeHLS(m_hlsSource->master,
                                                                        m_hlsSource->headers,
                                                                        localOriginSource(), m_player.duration()),
                                     true);
        return;
    }
    // The flag keeps the hovers that arrive during the fetch from starting another one.
    if (m_pickCode && !m_preparing) {
        m_preparing = true;
        fetchThumbnailSourceTask(this, *m_pickCode, m_player.loadGeneration());
    }
}

void VideoSeekThumbnails::installSeekThumbnailProvider(std::shared_ptr<czk::SeekThumbnailProvider> provider, bool hls)
{
    const QPointer<VideoSeekThumbnails> self(this);
    // The callbacks hold a guarded pointer, since the provider is shared and may outlive this
    // object.
    provider->onThumbnail = [self](qint64 bucket, czk::PixelBufferRef picture) {
        if (self)
            self->setSeekThumbnail(SeekThumbnail{bucket, imageCopy(picture)});
    };
    provider->onDisabled = [self, hls] {
        if (!self)
            return;
        // The provider stays, so this load asks for no other.
        if (hls)
            self->m_hlsSource.reset();
        // Dropped for both kinds of provider. Requests for an address that still come in are then
        // refused, because the load has no pick code any more.
        self->m_pickCode.reset();
        self->setSeekThumbnail(std::nullopt);
    };
    if (!hls) {
        const std::weak_ptr<OriginBroker> broker = m_sources;
        // No pick code is fixed here, so the request uses whichever the load has when it runs.
        provider->refreshURL = [self, broker] { return requestOriginSource(broker, self, std::nullopt); };
    }
    // Stored before warmUp() so that hovers from here on go to this provider and
    // prepareSeekThumbnails() makes no second one.
    m_provider = provider;
    provider->warmUp();
    // exchange() empties the pending position as it reads it, so it is requested once.
    if (const std::optional<double> pending = std::exchange(m_pendingSeconds, std::nullopt))
        provider->requestThumbnail(*pending);
}

std::optional<QString> VideoSeekThumbnails::streamCachePath() const
{
    if (!m_player.currentEngine())
        return std::nullopt;
    const std::optional<QString> map = m_player.currentEngine()->cacheMapPath();
    // The cache file's path is the map's path without its last four characters. A path of four or
    // fewer would leave nothing and counts as none.
    if (!map || map->size() <= 4)
        return std::nullopt;
    return map->chopped(4);
}

std::optional<czk::SeekThumbnailProvider::LocalOriginSource> VideoSeekThumbnails::localOriginSource()
{
    const std::optional<QString> cachePath = streamCachePath();
    if (!cachePath || !m_pickCode)
        return std::nullopt;
    const std::weak_ptr<OriginBroker> broker = m_sources;
    const QPointer<VideoSeekThumbnails> self(this);
    // Copied into the callback, so a request made after the load has changed still names the old
    // file and is refused instead of getting the new file's address.
    const QString pickCode = *m_pickCode;
    return czk::SeekThumbnailProvider::LocalOriginSource{
        *cachePath, m_player.disc()->isDiscMode(), [broker, self, pickCode] { return requestOriginSource(broker, self, pickCode); }};
}

// Blocks until the main thread has answered, so it must not be called on the main thread, which
// would then wait for itself.
std::optional<czk::SeekThumbnailProvider::OriginAddress> VideoSeekThumbnails::originThumbnailSourceBlocking(const QString &pickCode)
{
    return requestOriginSource(m_sources, this, pickCode);
}

// On the provider's queue: waits while the main thread fetches the address for `pickCode`
// (the load's current one when none is given); the model is only looked at there.
std::optional<OriginAddress> VideoSeekThumbnails::requestOriginSource(const std::weak_ptr<OriginBroker> &broker,
                                                                      QPointer<VideoSeekThumbnails> self,
                                                                      std::optional<QString> pickCode)
{
    // Locking keeps the broker alive for the whole wait, even if its owner goes away meanwhile.
    const std::shared_ptr<OriginBroker> waits = broker.lock();
    if (!waits)
        return std::nullopt;
    return waits->request([self, pickCode]() -> QCoro::Task<std::optional<OriginAddress>> {
        // Looked at when the main thread gets to the request, not when it was made, as the load
        // may have changed in between.
        if (!self || self->m_player.isShareMode() || !self->seekThumbnailPickCode()
            || (pickCode && self->seekThumbnailPickCode() != pickCode))
            return noAddress();
        return VideoSeekThumbnails::fetchOriginThumbnailSource(self, *self->seekThumbnailPickCode());
    });
}

std::optional<OriginAddress> VideoSeekThumbnails::refreshThumbnailURL()
{
    // None without a provider, or when the installed one has no refreshURL.
    if (m_provider && m_provider->refreshURL)
        return m_provider->refreshURL();
    return std::nullopt;
}

QCoro::Task<std::optional<czk::SeekThumbnailProvider::OriginAddress>>
VideoSeekThumbnails::fetchOriginThumbnailSource(QPointer<VideoSeekThumbnails> self, QString pickCode)
{
    // Static with a guarded pointer, because the object can be deleted while the download service
    // is awaited; the pointer is therefore tested again after the wait.
    if (!self || !self->m_player.services())
        co_return std::nullopt;
    czk::DownloadService &service = self->m_player.services()->downloadService;
    std::optional<czk::DownloadInfo> info;
    try {
        info = co_await service.downloadInfo(pickCode);
    } catch (...) {
        // A failure is logged and becomes an empty result, so callers have one case to handle and
        // no exception to catch.
        platform::logCaught("VideoSeekThumbnails：读取下载信息");
        co_return std::nullopt;
    }
    if (!self)
        co_return std::nullopt;
    // This request is not sent. It is only filled in by the service, so that the two headers the
    // provider needs can be read back from it.
    czk::URLRequest request;
    request.url = info->url;
    service.applyHeaders(request, info->cdnCookies);
    OriginAddress address;
    address.url = info->url.toString();
    for (const char *name : {"User-Agent", "Cookie"})
        if (const std::optional<QByteArray> value = request.value(name))
            address.headers.emplace(QString::fromLatin1(name), QString::fromUtf8(*value));
    co_return address;
}

QCoro::Task<void> VideoSeekThumbnails::fetchThumbnailSourceTask(QPointer<VideoSeekThumbnails> self, QString pickCode,
                                                             qint64 generation)
{
    AppLog::playerDiag(QStringLiteral("thumb source fetch begin"));
    QElapsedTimer elapsed;
    elapsed.start();
    const std::optional<czk::SeekThumbnailProvider::OriginAddress> source = co_await fetchOriginThumbnailSource(self, pickCode);
    AppLog::playerDiag(QStringLiteral("thumb source fetch %1 %2ms")
                           .arg(source ? QStringLiteral("ok") : QStringLiteral("failed"))
                           .arg(elapsed.elapsed()));
    if (!self)
        co_return;
    // Cleared ahead of the exits below, so that none of them leaves the flag set and later hovers
    // without a fetch.
    self->m_preparing = false;
    // The answer counts only if the load and pick code it was asked for are still current and no
    // provider has been installed meanwhile.
    if (!self->m_player.isCurrentLoad(generation) || self->m_pickCode != pickCode || self->m_provider)
        co_return;
    if (!source) {
        AppLog::playerDiag(QStringLiteral("thumb source fetch failed"));
        // Without the pick code, prepareSeekThumbnails() has nothing left to try, so hovers do not
        // repeat a failed fetch for the rest of this load.
        self->m_pickCode.reset();
        co_return;
    }
    czk::SeekThumbnailSourceConfig config;
    config.urlString = source->url;
    config.headers = source->headers;
    // Read after the wait, so it is the duration known now and not the one from when the fetch
    // began.
    config.duration = self->m_player.duration();
    config.isISO = self->m_player.disc()->isDiscMode();
    config.cachePath = self->streamCachePath();
    self->installSeekThumbnailProvider(czk::SeekThumbnailProvider::makeOrigin(config), false);
}

} // namespace quorvel
