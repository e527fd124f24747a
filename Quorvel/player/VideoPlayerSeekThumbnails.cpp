// The video player model's seek thumbnails: the provider of a load (over the transcoded stream,
// else over the file as uploaded through a download address of its own), made 3 s after the
// load once the duration is known or at the first hover; the address fetched on the main
// thread for the provider's queue; the pictures it delivers; and its reset.
#include "Quorvel/player/VideoPlayerModel.h"

#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/playback/FFPlaybackSession.h"
#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/playback/SeekThumbnailImageProvider.h"
#include "Quorvel/player/FreshURLBroker.h"
#include "platform/async/Clock.h"

#include "CoreZarnKit/seekthumbnail/SeekThumbnailGeometry.h"

#include <QElapsedTimer>

namespace quorvel {

namespace {

// A BGRA picture of the core as an image of its own.
QImage imageCopy(const czk::PixelBufferRef &picture)
{
    // Without a picture or its first plane the result is a null QImage, which seekPreviewImage()
    // passes on as "no picture".
    if (!picture || !picture->planes[0])
        return {};
    // The QImage constructor only wraps the plane's memory, and strides[0] lets it step over
    // padding at the end of rows. copy() then takes the pixels over, so the image stays valid once
    // the core lets go of the buffer.
    return QImage(picture->planes[0], picture->width, picture->height, picture->strides[0],
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

std::map<QString, QString> headerMap(const QMap<QString, QString> &headers)
{
    std::map<QString, QString> out;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        out.emplace(it.key(), it.value());
    return out;
}

using OriginAddress = czk::SeekThumbnailProvider::OriginAddress;
using SourceBroker = BlockingFetchBroker<OriginAddress>;

// An empty answer as a task. It lets the lambda in requestOriginSource() stay a plain function
// that returns one of two tasks; were it a coroutine itself, its captures would have to outlive
// every suspension.
QCoro::Task<std::optional<OriginAddress>> noAddress()
{
    co_return std::nullopt;
}

} // namespace

// On the provider's queue: waits while the main thread fetches the address for `pickCode`
// (the load's current one when none is given); the model is only looked at there.
static std::optional<OriginAddress> requestOriginSource(const std::weak_ptr<SourceBroker> &broker,
                                                        QPointer<VideoPlayerModel> self,
                                                        std::optional<QString> pickCode);

void VideoPlayerModel::resetSeekThumbnails()
{
    // Cancelling stops a warm-up still asleep for the old load. The fresh token is what the next
    // warmUpSeekThumbnails() hands to its sleeps; with the cancelled one they would not wait.
    m_seekThumbnailToken.cancel();
    m_seekThumbnailToken = platform::CancelToken();
    // A queue waiting for an address is let go before the provider waits for its queue.
    if (m_thumbnailSources) {
        // Closing ends the waits in progress; the broker is opened again at once because the same
        // object serves the next load.
        m_thumbnailSources->close();
        m_thumbnailSources->open();
    }
    // The provider is shared, so reset() alone would drop only the model's hold on it. close()
    // ends its work whoever else still has a pointer.
    if (m_seekThumbnailProvider)
        m_seekThumbnailProvider->close();
    m_seekThumbnailProvider.reset();
    m_seekThumbnailPreparing = false;
    m_seekThumbnailHLSSource.reset();
    m_seekThumbnailPickCode.reset();
    m_seekThumbnailPendingSeconds.reset();
    setSeekThumbnail(std::nullopt);
}

// Tries three sources from exact to rough: the provider's cached picture for the bucket of `time`,
// the picture delivered last if it belongs to that bucket, then the nearest one within
// kSeekPreviewNearestBuckets. It only looks at what is there; asking for a new picture is the job
// of hoverSeekThumbnail().
QImage VideoPlayerModel::seekPreviewImage(double time) const
{
    const auto bucketFor = [time](double duration) { return czk::SeekThumbnailGeometry::bucket(time, duration); };
    if (m_seekThumbnailProvider) {
        if (const std::optional<qint64> bucket = bucketFor(m_seekThumbnailProvider->duration()))
            if (const czk::PixelBufferRef cached = m_seekThumbnailProvider->cachedThumbnail(*bucket))
                return imageCopy(cached);
    }
    // An empty bucket compares unequal to a number, so a time without a bucket does not match the
    // delivered picture.
    if (m_seekThumbnail && bucketFor(m_duration) == m_seekThumbnail->bucket)
        return m_seekThumbnail->image;
    if (m_seekThumbnailProvider)
        return imageCopy(m_seekThumbnailProvider->nearestThumbnail(time, kSeekPreviewNearestBuckets));
    return {};
}

void VideoPlayerModel::setSeekThumbnail(std::optional<SeekThumbnail> thumbnail)
{
    // Clearing what is already clear stays silent, so resetSeekThumbnails() can be called freely.
    // Two pictures are not compared: a second one for the same bucket is published and signalled
    // again.
    if (!thumbnail && !m_seekThumbnail)
        return;
    m_seekThumbnail = std::move(thumbnail);
    // The views reach the picture through the image provider; only the open player's counts
    // (a stopped one is no longer current, and takes its picture away).
    if (current() == this || !current())
        SeekThumbnailImageProvider::publish(m_seekThumbnail ? std::optional(std::make_pair(m_seekThumbnail->bucket, m_seekThumbnail->image))
                                                            : std::nullopt);
    emit seekThumbnailChanged();
}

// Makes the provider without a hover. It sleeps kSeekThumbnailWarmUpDelay and then looks for a
// known duration up to kSeekThumbnailWarmUpChecks times, kSeekThumbnailWarmUpStep apart. If the
// duration is still unknown at the last check it gives up, and the first hover has to make the
// provider.
void VideoPlayerModel::warmUpSeekThumbnails(qint64 generation)
{
    if (!m_env)
        return;
    // The lambda captures nothing and takes its values as parameters, because the closure is gone
    // at the end of this statement while the parameters live on in the coroutine's frame.
    [](QPointer<VideoPlayerModel> self, std::shared_ptr<platform::Clock> clock, qint64 generation,
       platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kSeekThumbnailWarmUpDelay, token);
            for (int check = 0; check < kSeekThumbnailWarmUpChecks; ++check) {
                if (check > 0)
                    co_await clock->sleep(kSeekThumbnailWarmUpStep, token);
                // Looked at again after each sleep: meanwhile the model may be gone, another load
                // may have begun, a hover may have made the provider, or the load may have lost
                // both of its sources.
                if (!self || !self->isCurrentLoad(generation) || self->m_seekThumbnailProvider
                    || (!self->m_seekThumbnailPickCode && !self->m_seekThumbnailHLSSource))
                    co_return;
                if (self->m_duration > 0) {
                    self->prepareSeekThumbnails();
                    co_return;
                }
            }
        } catch (...) {
        }
    }(this, m_env->clock(), generation, m_seekThumbnailToken);
}

// A hover before the duration is known is dropped, not remembered, since no bucket can be worked
// out from it. Later ones go to the provider, or wait in m_seekThumbnailPendingSeconds until one
// is installed; a newer hover replaces the waiting one, so only the last position is asked for.
void VideoPlayerModel::hoverSeekThumbnail(double seconds)
{
    if (m_duration <= 0)
        return;
    if (m_seekThumbnailProvider) {
        m_seekThumbnailProvider->requestThumbnail(seconds);
        return;
    }
    m_seekThumbnailPendingSeconds = seconds;
    prepareSeekThumbnails();
}

void VideoPlayerModel::prepareSeekThumbnails()
{
    if (m_seekThumbnailProvider || !m_env)
        return;
    // The transcoded stream comes first and needs no fetch, so its provider is installed within
    // this call. The file as uploaded is passed along as a further source if localOriginSource()
    // has one.
    if (m_seekThumbnailHLSSource) {
        installSeekThumbnailProvider(czk::SeekThumbnailProvider::makeHLS(m_seekThumbnailHLSSource->master,
                                                                        headerMap(m_seekThumbnailHLSSource->headers),
                                                                        localOriginSource(), m_duration),
                                     true);
        return;
    }
    // Hovers call this again and again while the address is being fetched; the flag keeps them
    // from starting a second fetch.
    if (m_seekThumbnailPickCode && !m_seekThumbnailPreparing) {
        m_seekThumbnailPreparing = true;
        fetchThumbnailSourceTask(this, *m_seekThumbnailPickCode, m_loadGeneration);
    }
}

// Wires a new provider to the model and starts it. The callbacks are set before warmUp() and
// requestThumbnail(), so the first result already finds them. They hold the model by QPointer, as
// the shared provider may outlive it.
void VideoPlayerModel::installSeekThumbnailProvider(std::shared_ptr<czk::SeekThumbnailProvider> provider, bool hls)
{
    const QPointer<VideoPlayerModel> self(this);
    provider->onThumbnail = [self](qint64 bucket, czk::PixelBufferRef picture) {
        if (self)
            self->setSeekThumbnail(SeekThumbnail{bucket, imageCopy(picture)});
    };
    provider->onDisabled = [self, hls] {
        if (!self)
            return;
        // The provider stays, so this load asks for no other.
        if (hls)
            self->m_seekThumbnailHLSSource.reset();
        self->m_seekThumbnailPickCode.reset();
        self->setSeekThumbnail(std::nullopt);
    };
    if (!hls) {
        // Held weakly, so the provider's callback does not keep the broker alive; once it is gone
        // the request gives no address.
        const std::weak_ptr<SourceBroker> broker = m_thumbnailSources;
        provider->refreshURL = [self, broker]() -> std::optional<std::pair<QString, std::optional<QString>>> {
            // No pick code is named here, so the address is the one for whatever the load has at
            // that moment. The user agent of the answer is not passed on, as a refresh returns
            // only address and cookie.
            const std::optional<OriginAddress> address = requestOriginSource(broker, self, std::nullopt);
            if (!address)
                return std::nullopt;
            return std::make_pair(address->url, address->cookie);
        };
    }
    m_seekThumbnailProvider = provider;
    provider->warmUp();
    // The waiting hover is taken and cleared in one step, so that it is asked for once and not
    // again by a later provider.
    if (const std::optional<double> pending = std::exchange(m_seekThumbnailPendingSeconds, std::nullopt))
        provider->requestThumbnail(*pending);
}

// The cache file's path is the session's map path without its last four characters: "/c/v.xyz"
// gives "/c/v". A path of four characters or fewer gives none, as nothing would be left.
std::optional<QString> VideoPlayerModel::streamCachePath() const
{
    if (!m_currentEngine || !m_currentEngine->session())
        return std::nullopt;
    const std::optional<QString> map = m_currentEngine->session()->cacheMapPath();
    if (!map || map->size() <= 4)
        return std::nullopt;
    return map->chopped(4);
}

std::optional<czk::SeekThumbnailProvider::LocalOriginSource> VideoPlayerModel::localOriginSource()
{
    const std::optional<QString> cachePath = streamCachePath();
    if (!cachePath || !m_seekThumbnailPickCode)
        return std::nullopt;
    const std::weak_ptr<SourceBroker> broker = m_thumbnailSources;
    const QPointer<VideoPlayerModel> self(this);
    // The pick code is copied, which ties the callback to this video. If the model has moved on
    // when the address is asked for, requestOriginSource() sees the difference and gives none.
    const QString pickCode = *m_seekThumbnailPickCode;
    return czk::SeekThumbnailProvider::LocalOriginSource{
        *cachePath, m_isDiscMode, [broker, self, pickCode] { return requestOriginSource(broker, self, pickCode); }};
}

// Blocks its caller until the answer is there. The fetch runs on the main thread, so the call
// belongs on another one.
std::optional<czk::SeekThumbnailProvider::OriginAddress> VideoPlayerModel::originThumbnailSourceBlocking(const QString &pickCode)
{
    return requestOriginSource(m_thumbnailSources, this, pickCode);
}

static std::optional<OriginAddress> requestOriginSource(const std::weak_ptr<SourceBroker> &broker,
                                                        QPointer<VideoPlayerModel> self,
                                                        std::optional<QString> pickCode)
{
    // The strong reference keeps the broker alive for the whole wait, even if the model drops it
    // meanwhile.
    const std::shared_ptr<SourceBroker> waits = broker.lock();
    if (!waits)
        return std::nullopt;
    return waits->request([self, pickCode]() -> QCoro::Task<std::optional<OriginAddress>> {
        // Checked when the fetch starts, not when it was asked for. A request for pick code "a"
        // gets no address once the model is at "b"; a request without a code skips that
        // comparison.
        if (!self || self->isShareMode() || !self->seekThumbnailPickCode()
            || (pickCode && self->seekThumbnailPickCode() != pickCode))
            return noAddress();
        return VideoPlayerModel::fetchOriginThumbnailSource(self, *self->seekThumbnailPickCode());
    });
}

std::optional<std::pair<QString, std::optional<QString>>> VideoPlayerModel::refreshThumbnailURL()
{
    if (m_seekThumbnailProvider && m_seekThumbnailProvider->refreshURL)
        return m_seekThumbnailProvider->refreshURL();
    return std::nullopt;
}

QCoro::Task<std::optional<czk::SeekThumbnailProvider::OriginAddress>>
VideoPlayerModel::fetchOriginThumbnailSource(QPointer<VideoPlayerModel> self, QString pickCode)
{
    if (!self || !self->m_env)
        co_return std::nullopt;
    czk::DownloadService &service = self->m_env->downloadService();
    std::optional<czk::DownloadInfo> info;
    try {
        info = co_await service.downloadInfo(pickCode);
    } catch (...) {
        co_return std::nullopt;
    }
    // The model may have gone during the download call. `service` was reached through it, so this
    // check has to come before the service is used again.
    if (!self)
        co_return std::nullopt;
    // This request is not sent. It is filled in only to read back the User-Agent and Cookie that
    // the download service sets for this address.
    czk::URLRequest request;
    request.url = info->url;
    service.applyHeaders(request, info->cdnCookies);
    czk::SeekThumbnailProvider::OriginAddress address;
    address.url = info->url.toString();
    if (const auto agent = request.value("User-Agent"))
        address.userAgent = QString::fromUtf8(*agent);
    if (const auto cookie = request.value("Cookie"))
        address.cookie = QString::fromUtf8(*cookie);
    co_return address;
}

QCoro::Task<void> VideoPlayerModel::fetchThumbnailSourceTask(QPointer<VideoPlayerModel> self, QString pickCode,
                                                             qint64 generation)
{
    czk::playerDiagLog(QStringLiteral("thumb source fetch begin"));
    QElapsedTimer elapsed;
    elapsed.start();
    const std::optional<czk::SeekThumbnailProvider::OriginAddress> source = co_await fetchOriginThumbnailSource(self, pickCode);
    czk::playerDiagLog(QStringLiteral("thumb source fetch %1 %2ms")
                           .arg(source ? QStringLiteral("ok") : QStringLiteral("failed"))
                           .arg(elapsed.elapsed()));
    if (!self)
        co_return;
    self->m_seekThumbnailPreparing = false;
    // The answer is dropped if another load is current, the pick code has changed or been cleared,
    // or a provider was installed during the fetch.
    if (!self->isCurrentLoad(generation) || self->m_seekThumbnailPickCode != pickCode || self->m_seekThumbnailProvider)
        co_return;
    // Giving up the pick code makes the failure final for this load: prepareSeekThumbnails() finds
    // nothing to fetch, so further hovers do not repeat the request.
    if (!source) {
        czk::playerDiagLog(QStringLiteral("thumb source fetch failed"));
        self->m_seekThumbnailPickCode.reset();
        co_return;
    }
    czk::SeekThumbnailSourceConfig config;
    config.urlString = source->url;
    config.userAgent = source->userAgent;
    config.cookie = source->cookie;
    config.duration = self->m_duration;
    config.isISO = self->m_isDiscMode;
    config.cachePath = self->streamCachePath();
    self->installSeekThumbnailProvider(czk::SeekThumbnailProvider::makeOrigin(config), false);
}

} // namespace quorvel
