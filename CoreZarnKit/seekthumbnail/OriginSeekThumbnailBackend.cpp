/*
 * Decodes seek previews from the original file through one core session, opened on demand, kept in
 * m_core and reused by later decodes. decodeFrame() takes the stored session or opens one, then
 * decodeBucket() seeks to the bucket's centre and leaves the reading to readSeekFrame().
 * refreshSource() swaps the address and headers and drops the session, so the next decode opens
 * with the new ones. An abort can arrive during the open as well as during the decode, so a
 * session being opened is registered with the slot before it is stored there.
 */
#include "CoreZarnKit/seekthumbnail/OriginSeekThumbnailBackend.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/seekthumbnail/SeekFrameRead.h"
#include "CoreZarnKit/seekthumbnail/SeekOpenHeaders.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailGeometry.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace czk {

namespace {

constexpr int64_t kProbeSize = 1'500'000;
// Microseconds, like the timeout below: 0.7 s for the analysis, 8 s for a stalled read or write.
constexpr int64_t kAnalyzeDurationUs = 700'000;
constexpr int64_t kReadWriteTimeoutUs = 8'000'000;
// A seek slower than this is logged even when it succeeds.
constexpr qint64 kSlowSeekMs = 1000;

// The host and the address's "c", "uc" and "us" items, for the open log line.
QString addressSummary(const QString &address)
{
    const QUrl url(address);
    QStringList items;
    const QUrlQuery query(url);
    // Only these items are copied, so the rest of the query stays out of the log. Host h with c=1
    // and us=2 gives "h c=1 us=2".
    for (const QString &name : {QStringLiteral("c"), QStringLiteral("uc"), QStringLiteral("us")}) {
        if (query.hasQueryItem(name))
            items.append(name + u'=' + query.queryItemValue(name));
    }
    return (url.host().isEmpty() ? QStringLiteral("-") : url.host()) + u' ' + items.join(u' ');
}

} // namespace

// The current address and headers start as copies, because refreshSource() replaces them while
// m_config stays as the base to start again from.
OriginSeekThumbnailBackend::OriginSeekThumbnailBackend(SeekThumbnailSourceConfig config)
    : m_config(std::move(config)), m_currentURL(m_config.urlString), m_currentHeaders(m_config.headers)
{
}

OriginSeekThumbnailBackend::~OriginSeekThumbnailBackend()
{
    // The provider closes first; a backend released without that still frees its session.
    close();
}

FFSession *OriginSeekThumbnailBackend::openSession()
{
    FFSession *core = ffcore_create();
    if (!core)
        return nullptr;
    // The options hold raw pointers into headers and cache, so both must live until ffcore_open()
    // returns.
    const SeekOpenHeaders headers(m_currentHeaders);
    const QByteArray cache = m_config.cachePath.value_or(QString()).toUtf8();
    FFOpenOptions options{};
    headers.applyTo(options);
    options.threaded = 0; // frames are pulled synchronously
    if (m_config.cachePath) {
        options.cache_path = cache.constData();
        options.cache_read_only = 1;
    }
    options.is_iso = m_config.isISO ? 1 : 0;
    options.probesize = kProbeSize;
    options.analyzeduration = kAnalyzeDurationUs;
    options.use_multiple_requests = 1;
    options.rw_timeout = kReadWriteTimeoutUs;
    const QByteArray address = m_currentURL.toUtf8();
    // From here an abort on another thread reaches the session while its open blocks; one raised
    // just before is applied by this call.
    m_core.setOpening(core);
    const int rc = ffcore_open(core, address.constData(), &options);
    // Has to come before the destroy below, or a later abort would touch a freed session.
    m_core.setOpening(nullptr);
    int hasVideo = 0, overlay = 0, index = -1;
    int64_t cached = 0, total = 0;
    if (rc == 0) {
        hasVideo = ffcore_has_video(core) ? 1 : 0;
        overlay = ffcore_mcio_cache_stats(core, &cached, &total);
        index = ffcore_video_index_entry_count(core);
    }
    const QString cacheName = m_config.cachePath ? QFileInfo(*m_config.cachePath).fileName() : QStringLiteral("-");
    playerDiagLog(QStringLiteral("thumb open rc=%1 hasVideo=%2 host=%3 idx=%4 overlay=%5 cachedBlocks=%6/%7 "
                                 "cachePath=%8 err=%9")
                      .arg(rc)
                      .arg(hasVideo)
                      .arg(addressSummary(m_currentURL))
                      .arg(index)
                      .arg(overlay)
                      .arg(cached)
                      .arg(total)
                      .arg(cacheName, rc != 0 ? QString::fromUtf8(ffcore_last_error(core)) : QStringLiteral("-")));
    // A source that opens but has no video is treated like a failed open. The slot does not own
    // the session yet, so it is freed here.
    if (rc != 0 || !hasVideo) {
        ffcore_destroy(core);
        return nullptr;
    }
    return core;
}

SeekFrameResult OriginSeekThumbnailBackend::decodeFrame(qint64 bucket, double duration,
                                                        const std::function<void(PixelBufferRef, double)> &onCoarse)
{
    using Kind = SeekFrameResult::Kind;
    FFSession *core = m_core.begin();
    if (!core) {
        core = openSession();
        // The difference matters to the provider: a fail counts towards switching previews off and
        // may use up the one address refresh, an abort does neither.
        if (!core)
            return SeekFrameResult::of(m_core.takeAbort() ? Kind::aborted : Kind::fail);
        m_core.store(core);
    }
    SeekFrameResult result = decodeBucket(core, bucket, duration, onCoarse);
    // An abort that came too late to stop the picture is left alone here; begin() of the next
    // decode clears it.
    if (result.kind == Kind::ok)
        return result;
    // Without a picture, a raised abort outranks whatever the core reported. takeAbort() also
    // clears the abort in the core, so that the stored session can serve the next decode.
    return m_core.takeAbort() ? SeekFrameResult::of(Kind::aborted) : result;
}

SeekFrameResult OriginSeekThumbnailBackend::decodeBucket(FFSession *core, qint64 bucket, double duration,
                                                         const std::function<void(PixelBufferRef, double)> &onCoarse)
{
    using Kind = SeekFrameResult::Kind;
    const double target = SeekThumbnailGeometry::time(bucket, duration);
    QElapsedTimer seekTimer;
    seekTimer.start();
    const int rc = ffcore_seek_accurate(core, target);
    const qint64 seekMs = seekTimer.elapsed();
    if (seekMs > kSlowSeekMs || rc != 0) {
        playerDiagLog(QStringLiteral("thumb seek bucket=%1 rc=%2 %3ms target=%4s idx=%5 err=%6")
                          .arg(bucket)
                          .arg(rc)
                          .arg(seekMs)
                          .arg(qint64(target))
                          .arg(ffcore_video_index_entry_count(core))
                          .arg(QString::fromUtf8(ffcore_last_error(core))));
    }
    if (rc != 0)
        return SeekFrameResult::of(Kind::fail);

    // With the position unset the core hands out the key frame the seek landed on, instead of
    // dropping the frames before the target.
    const double position = ffcore_get_position(core);
    // A position that is not finite is passed on as no target, and the first frame read is then
    // the picture.
    return readSeekFrame(core, bucket, std::isfinite(position) ? std::optional<double>(position) : std::nullopt,
                         kReadAttempts, QStringLiteral("thumb"), onCoarse);
}

bool OriginSeekThumbnailBackend::refreshSource()
{
    // Without a fresh address nothing changes: the old address and the session stay, and false
    // tells the provider not to decode again.
    if (!refreshURL)
        return false;
    const std::optional<SeekThumbnailOriginAddress> fresh = refreshURL();
    if (!fresh || fresh->url.isEmpty())
        return false;
    m_currentURL = fresh->url;
    // Each refresh starts again from the configured headers: a cookie an earlier address
    // brought does not stay with a later one that brings none.
    m_currentHeaders = m_config.headers;
    for (const auto &[name, value] : fresh->headers)
        m_currentHeaders.insert_or_assign(name, value);
    // The open session still reads from the old address, so it has to go before the next decode.
    close();
    return true;
}

void OriginSeekThumbnailBackend::close()
{
    m_core.close();
}

void OriginSeekThumbnailBackend::warmUp()
{
    if (m_core.current())
        return;
    // A failed open stores nothing, and the next decodeFrame() tries to open again.
    if (FFSession *core = openSession())
        m_core.store(core);
}

bool OriginSeekThumbnailBackend::isRangeCached(double at, double window)
{
    // The slot's lock keeps close() from taking and freeing the session during the query. Without
    // an open session the answer is false.
    return m_core.withCore([&](FFSession *core) { return core && ffcore_mcio_range_cached(core, at, window) == 1; });
}

void OriginSeekThumbnailBackend::abort()
{
    m_core.abort();
}

} // namespace czk
