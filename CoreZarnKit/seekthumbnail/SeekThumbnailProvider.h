#pragma once

#include "CoreZarnKit/player/CachedRanges.h"
#include "CoreZarnKit/seekthumbnail/OriginSeekThumbnailBackend.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailFrameBackend.h"
#include "platform/async/SerialQueue.h"

#include <QCache>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace platform {
class Clock;
}

namespace czk {

// The small pictures above the seek bar while the pointer hovers it. The timeline is cut into
// buckets of about two seconds; one picture per bucket is decoded on a serial queue of the
// provider's own ("quorvel.seek-thumbnail") by a frame backend (the HLS stream's or the
// original file's), and kept in a cache of 300 exact and one of 300 coarse pictures. The bucket
// under the pointer now always comes first: older requests are dropped, a decode of another
// bucket is aborted once it has run 0.3 s, the four neighbours of the last hovered bucket are
// prefetched when idle, early coarse pictures reach the view before the exact frame, and three
// failed decodes in a row end the provider's work for this video.
//
// An HLS provider may also read the original file through the player's own stream cache: a
// moment already cached there is decoded from disk, falling back to HLS when that fails.
//
// Made, used and closed on the main thread (its thread of creation); pictures and the
// disabled report are delivered there. Work queued by the provider holds it weakly.
class SeekThumbnailProvider : public std::enable_shared_from_this<SeekThumbnailProvider> {
public:
    static constexpr int kCacheLimit = 300;
    static constexpr double kAbortAfter = 0.3;
    static constexpr double kLocalWindow = 15;
    static constexpr int kFailureLimit = 3;

    // The original file behind the player's stream cache, for an HLS provider.
    using OriginAddress = SeekThumbnailOriginAddress;
    struct LocalOriginSource {
        QString cachePath; // its block map is cachePath + ".map"
        bool isISO = false;
        // Called on the provider's queue; may block until the address is known.
        std::function<std::optional<OriginAddress>()> fetchSource;
    };
    using BackendFactory = std::function<std::shared_ptr<SeekThumbnailFrameBackend>(const SeekThumbnailSourceConfig &)>;

    // Over the original file.
    static std::shared_ptr<SeekThumbnailProvider> makeOrigin(const SeekThumbnailSourceConfig &source);
    // Over the transcoded playlist, with the original file's local cache when there is one.
    static std::shared_ptr<SeekThumbnailProvider> makeHLS(const QUrl &masterURL, RequestHeaders headers,
                                                          std::optional<LocalOriginSource> localOrigin, double duration);
    // Over a backend of the caller's; `localBackends` makes the local backend (the original-file
    // backend when not given).
    static std::shared_ptr<SeekThumbnailProvider> make(std::shared_ptr<SeekThumbnailFrameBackend> backend, double duration,
                                                       std::optional<LocalOriginSource> localOrigin = std::nullopt,
                                                       BackendFactory localBackends = {},
                                                       std::shared_ptr<platform::Clock> clock = {});
    ~SeekThumbnailProvider();
    SeekThumbnailProvider(const SeekThumbnailProvider &) = delete;
    SeekThumbnailProvider &operator=(const SeekThumbnailProvider &) = delete;

    // Set on the main thread before warmUp() or the first request.
    std::function<void(qint64 bucket, PixelBufferRef picture)> onThumbnail;
    SeekThumbnailURLRefresh refreshURL;
    std::function<void()> onDisabled;

    double duration() const { return m_duration; }
    // The picture of the bucket under `time`, or a decode of it; the latest request wins.
    void requestThumbnail(double time);
    // Opens the primary backend's source ahead of the first request.
    void warmUp();
    // Final: no request is taken and no picture delivered any more; the backends close.
    void close();
    // The nearest picture within `maxDistance` buckets of the time's bucket: exact before
    // coarse, the bucket itself, then one further on, then one further back, and so on.
    PixelBufferRef nearestThumbnail(double time, qint64 maxDistance) const;
    // The exact picture of a bucket, if decoded.
    PixelBufferRef cachedThumbnail(qint64 bucket) const;
    // While the playback buffers, decodes that need the network wait for a later request.
    void setNetworkPaused(bool paused);
    bool isDisabled() const;

private:
    SeekThumbnailProvider(std::shared_ptr<SeekThumbnailFrameBackend> backend, double duration,
                          std::optional<LocalOriginSource> localOrigin, BackendFactory localBackends,
                          std::shared_ptr<platform::Clock> clock);

    double seconds() const;
    void workerPass();
    void decode(qint64 bucket);
    bool isLocallyCached(double time);
    SeekFrameResult localOrFallback(qint64 bucket, double time,
                                    const std::function<void(PixelBufferRef, double)> &onCoarse, QString &label,
                                    bool &coarseShown, bool &finished);
    std::shared_ptr<SeekThumbnailFrameBackend> localBackend();
    void recordFailure();
    void clearDecoding();
    void deliver(qint64 bucket, PixelBufferRef picture);
    void storeExact(qint64 bucket, const PixelBufferRef &picture);
    PixelBufferRef lookUp(const QCache<qint64, PixelBufferRef> &cache, qint64 bucket) const;

    const double m_duration;
    const std::shared_ptr<SeekThumbnailFrameBackend> m_backend;
    const std::optional<LocalOriginSource> m_localOrigin;
    const BackendFactory m_localBackends;
    const std::shared_ptr<platform::Clock> m_clock;
    QPointer<QObject> m_mainContext;

    // Queue only.
    std::shared_ptr<SeekThumbnailFrameBackend> m_localBackend;
    bool m_triedLocalBackend = false;
    QList<CachedRange> m_cachedRanges;
    std::optional<double> m_cachedRangesAt;
    bool m_didTryRefresh = false;
    std::optional<qint64> m_lastHoverBucket;
    std::set<qint64> m_prefetchTried;

    mutable std::mutex m_cacheLock;
    QCache<qint64, PixelBufferRef> m_cache{kCacheLimit};
    QCache<qint64, PixelBufferRef> m_coarseCache{kCacheLimit};

    mutable std::mutex m_lock;
    std::shared_ptr<SeekThumbnailFrameBackend> m_localBackendForAbort;
    std::optional<qint64> m_latestBucket;
    std::optional<qint64> m_decodingBucket;
    std::optional<double> m_decodingSince;
    bool m_networkPaused = false;
    bool m_working = false;
    bool m_closed = false;
    bool m_disabled = false;
    int m_failCount = 0;

    // Last, so that it goes first: the work still queued runs while the rest is there.
    platform::SerialQueue m_queue{QStringLiteral("quorvel.seek-thumbnail")};
};

} // namespace czk
