/*
 * Serves preview pictures by time bucket from an exact and a coarse cache, and decodes missing
 * ones one after another on a queue. requestThumbnail() records the newest bucket and starts
 * workerPass() unless one is running; the pass decodes it, then prefetches neighbours of the last
 * hover. decode() prefers a backend that reads the local cache file and falls back to the main
 * one, and deliver() posts pictures to the context the provider was made on. m_lock guards the
 * request and decoding state, m_cacheLock the two caches.
 */
#include "CoreZarnKit/seekthumbnail/SeekThumbnailProvider.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/seekthumbnail/HLSSeekThumbnailBackend.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailGeometry.h"
#include "platform/async/Clock.h"
#include "platform/async/ThreadContext.h"

#include <QFile>

#include <cmath>

namespace czk {

namespace {

using Kind = SeekFrameResult::Kind;

// The block map is read again at most once a second.
constexpr double kMapRereadInterval = 1;

} // namespace

std::shared_ptr<SeekThumbnailProvider> SeekThumbnailProvider::makeOrigin(const SeekThumbnailSourceConfig &source)
{
    auto backend = std::make_shared<OriginSeekThumbnailBackend>(source);
    auto provider = make(backend, source.duration);
    // The backend asks its provider for a fresh address, without keeping it alive.
    backend->refreshURL = [weak = std::weak_ptr<SeekThumbnailProvider>(provider)]()
        -> std::optional<SeekThumbnailOriginAddress> {
        const auto self = weak.lock();
        // Answering none makes the backend's refreshSource() return false, and the failed decode
        // then stands.
        if (!self || !self->refreshURL)
            return std::nullopt;
        return self->refreshURL();
    };
    return provider;
}

std::shared_ptr<SeekThumbnailProvider> SeekThumbnailProvider::makeHLS(const QUrl &masterURL,
                                                                      RequestHeaders headers,
                                                                      std::optional<LocalOriginSource> localOrigin,
                                                                      double duration)
{
    return make(std::make_shared<HLSSeekThumbnailBackend>(masterURL, std::move(headers)), duration,
                std::move(localOrigin));
}

std::shared_ptr<SeekThumbnailProvider> SeekThumbnailProvider::make(std::shared_ptr<SeekThumbnailFrameBackend> backend,
                                                                   double duration,
                                                                   std::optional<LocalOriginSource> localOrigin,
                                                                   BackendFactory localBackends,
                                                                   std::shared_ptr<platform::Clock> clock)
{
    // A caller may bring its own factory and clock; otherwise the local file is read by an
    // OriginSeekThumbnailBackend and time comes from the system clock.
    if (!localBackends) {
        localBackends = [](const SeekThumbnailSourceConfig &config) {
            return std::make_shared<OriginSeekThumbnailBackend>(config);
        };
    }
    // The provider has to be held by a shared_ptr, because its queued and posted work relies on
    // weak_from_this().
    return std::shared_ptr<SeekThumbnailProvider>(
        new SeekThumbnailProvider(std::move(backend), duration, std::move(localOrigin), std::move(localBackends),
                                  clock ? std::move(clock) : platform::SystemClock::shared()));
}

// The context of the constructing thread is kept as m_mainContext, and the posted callbacks run
// there, so the choice of thread matters.
SeekThumbnailProvider::SeekThumbnailProvider(std::shared_ptr<SeekThumbnailFrameBackend> backend, double duration,
                                             std::optional<LocalOriginSource> localOrigin,
                                             BackendFactory localBackends, std::shared_ptr<platform::Clock> clock)
    : m_duration(duration), m_backend(std::move(backend)), m_localOrigin(std::move(localOrigin)),
      m_localBackends(std::move(localBackends)), m_clock(std::move(clock)),
      m_mainContext(platform::currentThreadContext())
{
}

SeekThumbnailProvider::~SeekThumbnailProvider()
{
    // The block captures the backends and not this, since the provider may be gone when it runs.
    // Closing on the queue keeps it behind earlier queued work.
    m_queue.async([primary = m_backend, local = m_localBackend] {
        primary->close();
        if (local)
            local->close();
    });
}

double SeekThumbnailProvider::seconds() const
{
    return std::chrono::duration<double>(m_clock->monotonic()).count();
}

bool SeekThumbnailProvider::isDisabled() const
{
    std::lock_guard lock(m_lock);
    return m_disabled;
}

// decode() reads this once at its start, so a decode already running goes on. While paused,
// buckets that are not cached locally are skipped.
void SeekThumbnailProvider::setNetworkPaused(bool paused)
{
    std::lock_guard lock(m_lock);
    m_networkPaused = paused;
}

PixelBufferRef SeekThumbnailProvider::lookUp(const QCache<qint64, PixelBufferRef> &cache, qint64 bucket) const
{
    std::lock_guard lock(m_cacheLock);
    const PixelBufferRef *picture = cache.object(bucket);
    // The reference is copied under the lock, because the cache owns the object and may delete it
    // on the next insert.
    return picture ? *picture : PixelBufferRef();
}

PixelBufferRef SeekThumbnailProvider::cachedThumbnail(qint64 bucket) const
{
    return lookUp(m_cache, bucket);
}

void SeekThumbnailProvider::storeExact(qint64 bucket, const PixelBufferRef &picture)
{
    std::lock_guard lock(m_cacheLock);
    // QCache takes ownership of the object and deletes an older one under the same key.
    m_cache.insert(bucket, new PixelBufferRef(picture));
    m_coarseCache.remove(bucket);
}

PixelBufferRef SeekThumbnailProvider::nearestThumbnail(double time, qint64 maxDistance) const
{
    const auto bucket = SeekThumbnailGeometry::bucket(time, m_duration);
    if (!bucket)
        return {};
    // Searches outwards with the later side first, and takes the exact picture before the coarse
    // one in each bucket. From bucket 10 with a distance of 2 the order is 10, 11, 9, 12, 8.
    for (qint64 k = 0; k <= maxDistance; ++k) {
        for (const qint64 candidate : {*bucket + k, *bucket - k}) {
            if (PixelBufferRef picture = lookUp(m_cache, candidate))
                return picture;
            if (PixelBufferRef picture = lookUp(m_coarseCache, candidate))
                return picture;
            if (k == 0)
                break;
        }
    }
    return {};
}

void SeekThumbnailProvider::requestThumbnail(double time)
{
    const auto bucket = SeekThumbnailGeometry::bucket(time, m_duration);
    if (!bucket)
        return;
    // An exact picture is handed out at once on the calling thread, before this returns. A coarse
    // one does not count here, so the exact decode still takes place.
    if (PixelBufferRef picture = cachedThumbnail(*bucket)) {
        if (onThumbnail)
            onThumbnail(*bucket, picture);
        return;
    }
    std::vector<std::shared_ptr<SeekThumbnailFrameBackend>> toAbort;
    bool wasWorking = false;
    {
        std::lock_guard lock(m_lock);
        if (m_closed || m_disabled)
            return;
        // Replaces a bucket that has not been started: requests for 5, 6 and 7 during one decode
        // leave only 7.
        m_latestBucket = *bucket;
        wasWorking = std::exchange(m_working, true);
        // Moving to another bucket cuts short only a decode older than kAbortAfter; a younger one
        // is left to finish and fill the cache.
        if (m_decodingBucket && *m_decodingBucket != *bucket && m_decodingSince
            && seconds() - *m_decodingSince > kAbortAfter) {
            // Which of the two backends is decoding is not recorded, so both are told.
            toAbort.push_back(m_backend);
            if (m_localBackendForAbort)
                toAbort.push_back(m_localBackendForAbort);
        }
    }
    // Done after m_lock is released, so a backend's own lock is not taken inside it; the vector
    // keeps the backends alive meanwhile.
    for (const auto &backend : toAbort)
        backend->abort();
    if (wasWorking)
        return;
    // Waiting in the queue does not keep the provider alive, but a pass that has started holds a
    // strong reference to the end.
    m_queue.async([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->workerPass();
    });
}

// Opens only the main backend; the local one is made by the first decode that can use it.
void SeekThumbnailProvider::warmUp()
{
    {
        std::lock_guard lock(m_lock);
        if (m_closed || m_disabled)
            return;
    }
    m_queue.async([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->m_backend->warmUp();
    });
}

void SeekThumbnailProvider::close()
{
    {
        std::lock_guard lock(m_lock);
        // Ends the worker loop at its next check and makes pictures already posted but not yet
        // shown drop out. The backends are closed on the queue, behind the decode in hand, because
        // that decode uses their sessions.
        m_closed = true;
        m_latestBucket.reset();
    }
    m_queue.async([weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->m_backend->close();
        if (self->m_localBackend)
            self->m_localBackend->close();
        self->m_localBackend.reset();
        std::lock_guard lock(self->m_lock);
        self->m_localBackendForAbort.reset();
    });
}

void SeekThumbnailProvider::workerPass()
{
    std::unique_lock lock(m_lock);
    while (!m_closed && !m_disabled) {
        // A hover goes before any prefetch and is looked for again after each decode, so it waits
        // for one decode at most.
        if (m_latestBucket) {
            const qint64 bucket = *std::exchange(m_latestBucket, std::nullopt);
            // decode() takes m_lock itself and can block on the network, so the lock must be off
            // during it.
            lock.unlock();
            m_lastHoverBucket = bucket;
            decode(bucket);
            lock.lock();
            continue;
        }
        lock.unlock();
        std::optional<qint64> prefetch;
        const double centre = SeekThumbnailGeometry::time(m_lastHoverBucket.value_or(0), m_duration);
        const qint64 count = SeekThumbnailGeometry::bucketCount(m_duration);
        // With a local copy of the file, the network is left alone for moments not on disk.
        if ((!m_localOrigin || isLocallyCached(centre)) && m_lastHoverBucket && count > 0) {
            // Nearest first, later before earlier: after a hover on 10 the order is 11, 9, 12, 8.
            // One is chosen per round, so that a new hover can come in between.
            for (const qint64 offset : {1, -1, 2, -2}) {
                const qint64 candidate = *m_lastHoverBucket + offset;
                if (candidate < 0 || candidate >= count || m_prefetchTried.contains(candidate) || cachedThumbnail(candidate))
                    continue;
                prefetch = candidate;
                break;
            }
        }
        if (prefetch) {
            // Marked before the decode and whatever comes of it; otherwise a neighbour that yields
            // no picture would be chosen again and again. A hover on it still decodes it.
            m_prefetchTried.insert(*prefetch);
            decode(*prefetch);
            lock.lock();
            continue;
        }
        lock.lock();
        // A request made while the lock was off saw m_working set and queued no pass, so it has to
        // be picked up here.
        if (!m_latestBucket)
            break;
    }
    // Cleared under the same lock as the check that ended the loop, so no request can fall between
    // the two and be left without a pass.
    m_working = false;
}

bool SeekThumbnailProvider::isLocallyCached(double time)
{
    if (!m_localOrigin || !(m_duration > 0))
        return false;
    // Once the local backend exists, its open session answers; until then the block map beside the
    // cache file does.
    if (m_localBackend)
        return m_localBackend->isRangeCached(time, kLocalWindow);
    const double now = seconds();
    if (!m_cachedRangesAt || now - *m_cachedRangesAt > kMapRereadInterval) {
        // Noted before the read, so a map that cannot be opened is not tried again at once either.
        // Such a map, or one that does not parse, counts as nothing cached.
        m_cachedRangesAt = now;
        QFile map(m_localOrigin->cachePath + QStringLiteral(".map"));
        std::optional<QList<CachedRange>> ranges;
        if (map.open(QIODevice::ReadOnly))
            ranges = parseCacheBlockMap(map.readAll());
        m_cachedRanges = ranges.value_or(QList<CachedRange>());
    }
    std::vector<std::pair<double, double>> pairs;
    pairs.reserve(m_cachedRanges.size());
    for (const CachedRange &range : m_cachedRanges)
        pairs.emplace_back(range.start, range.end);
    // The stretch before the time must be cached too, because an accurate seek starts decoding
    // from an earlier key frame.
    return SeekThumbnailGeometry::isCovered(time, m_duration, kLocalWindow, pairs);
}

std::shared_ptr<SeekThumbnailFrameBackend> SeekThumbnailProvider::localBackend()
{
    if (m_localBackend)
        return m_localBackend;
    if (m_triedLocalBackend || !m_localOrigin)
        return nullptr;
    // Set before the address is fetched, so the attempt is made once: if it fails, later decodes
    // go to the main backend.
    m_triedLocalBackend = true;
    const auto source = m_localOrigin->fetchSource ? m_localOrigin->fetchSource() : std::nullopt;
    if (!source || source->url.isEmpty()) {
        playerDiagLog(QStringLiteral("thumb local 快通道取址失败 → 全程走 HLS"));
        return nullptr;
    }
    m_localBackend = m_localBackends(SeekThumbnailSourceConfig{source->url, source->headers, m_duration,
                                                               m_localOrigin->isISO, m_localOrigin->cachePath});
    // requestThumbnail() needs the backend on another thread in order to abort it, so it gets its
    // own reference under m_lock; m_localBackend is used on the queue without the lock.
    std::lock_guard lock(m_lock);
    m_localBackendForAbort = m_localBackend;
    return m_localBackend;
}

// Each way out of decode() after m_decodingBucket is set must come through here. A stale start
// time would make the next hover abort backends that are not decoding.
void SeekThumbnailProvider::clearDecoding()
{
    std::lock_guard lock(m_lock);
    m_decodingBucket.reset();
    m_decodingSince.reset();
}

void SeekThumbnailProvider::decode(qint64 bucket)
{
    // The picture may have arrived since the request, for example from a prefetch.
    if (PixelBufferRef picture = cachedThumbnail(bucket)) {
        deliver(bucket, std::move(picture));
        return;
    }
    const double time = SeekThumbnailGeometry::time(bucket, m_duration);
    bool paused = false;
    {
        std::lock_guard lock(m_lock);
        paused = m_networkPaused;
    }
    // The bucket is dropped, not postponed, and no failure is counted; a later hover can ask for
    // it again.
    if (paused && !isLocallyCached(time)) {
        playerDiagLog(QStringLiteral("thumb 让路（播放缓冲中）bucket=%1").arg(bucket));
        return;
    }
    const double started = seconds();
    {
        std::lock_guard lock(m_lock);
        m_decodingBucket = bucket;
        m_decodingSince = started;
    }
    bool coarseShown = false;
    // Capturing coarseShown by reference works because the backends call this on the decoding
    // thread, before decodeFrame() returns.
    const auto onCoarse = [weak = weak_from_this(), bucket, started, &coarseShown](PixelBufferRef picture, double) {
        const auto self = weak.lock();
        if (!self)
            return;
        coarseShown = true;
        {
            std::lock_guard lock(self->m_cacheLock);
            self->m_coarseCache.insert(bucket, new PixelBufferRef(picture));
        }
        playerDiagLog(QStringLiteral("thumb coarse bucket=%1 +%2ms")
                          .arg(bucket)
                          .arg(qint64((self->seconds() - started) * 1000)));
        self->deliver(bucket, std::move(picture));
    };

    QString label = QStringLiteral("net");
    std::optional<SeekFrameResult> result;
    if (isLocallyCached(time)) {
        if (const auto local = localBackend()) {
            label = QStringLiteral("local");
            SeekFrameResult answer = local->decodeFrame(bucket, m_duration, onCoarse);
            // A newer hover is usually waiting after an abort, so there is no fallback to the main
            // backend, which would hold it up.
            if (answer.kind == Kind::aborted) {
                clearDecoding();
                return;
            }
            if (answer.kind == Kind::ok) {
                result = std::move(answer);
            } else if (coarseShown) {
                // The coarse picture stands for now and no failure is counted. The bucket stays
                // out of the exact cache, so a later hover decodes it again.
                playerDiagLog(QStringLiteral("thumb local 超预算但粗帧已出 → 以粗帧收尾 bucket=%1").arg(bucket));
                clearDecoding();
                return;
            } else {
                playerDiagLog(QStringLiteral("thumb local 未出图 → 回落 HLS bucket=%1").arg(bucket));
                label = QStringLiteral("net");
            }
        }
    }
    if (!result) {
        result = m_backend->decodeFrame(bucket, m_duration, onCoarse);
        if (result->kind == Kind::fail && !m_didTryRefresh) {
            // The address may have expired: one fresh address per provider.
            m_didTryRefresh = true;
            // Without a fresh address the first failure remains the result; otherwise only the
            // second outcome counts below.
            if (m_backend->refreshSource())
                result = m_backend->decodeFrame(bucket, m_duration, onCoarse);
        } else if (result->kind == Kind::aborted) {
            playerDiagLog(QStringLiteral("thumb abort bucket=%1").arg(bucket));
        }
    }
    playerDiagLog(QStringLiteral("thumb decode bucket=%1 via=%2 → %3 %4ms")
                      .arg(bucket)
                      .arg(label, result->word())
                      .arg(qint64((seconds() - started) * 1000)));
    // Only fail and badFrame raise the failure count and only a picture sets it back to 0; eof and
    // aborted leave it alone, as they do not show that the source is broken.
    switch (result->kind) {
    case Kind::eof:
    case Kind::aborted:
        break;
    case Kind::fail:
    case Kind::badFrame:
        recordFailure();
        break;
    case Kind::ok: {
        {
            std::lock_guard lock(m_lock);
            m_failCount = 0;
        }
        storeExact(bucket, result->image);
        deliver(bucket, result->image);
        break;
    }
    }
    clearDecoding();
}

void SeekThumbnailProvider::recordFailure()
{
    {
        std::lock_guard lock(m_lock);
        ++m_failCount;
        playerDiagLog(QStringLiteral("thumb failure #%1").arg(m_failCount));
        if (m_failCount < kFailureLimit)
            return;
        // From here new requests are turned away and the worker loop ends at its next check.
        m_disabled = true;
        m_latestBucket.reset();
    }
    // This already runs on the queue, inside decode(), so the backend can be closed directly.
    m_backend->close();
    platform::postTo(m_mainContext, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self)
            return;
        {
            // Checked when the posted block runs, since the provider may have been closed after
            // the post.
            std::lock_guard lock(self->m_lock);
            if (self->m_closed)
                return;
        }
        if (self->onDisabled)
            self->onDisabled();
    });
}

void SeekThumbnailProvider::deliver(qint64 bucket, PixelBufferRef picture)
{
    // The block holds the picture itself, so an eviction from the cache in the meantime does no
    // harm.
    platform::postTo(m_mainContext, [weak = weak_from_this(), bucket, picture = std::move(picture)] {
        const auto self = weak.lock();
        if (!self)
            return;
        {
            std::lock_guard lock(self->m_lock);
            if (self->m_closed)
                return;
        }
        // Called with m_lock released, so the handler may call requestThumbnail() again.
        if (self->onThumbnail)
            self->onThumbnail(bucket, picture);
    });
}

} // namespace czk
