/*
 * Decodes preview frames from an HLS stream in three stages: fetch the playlists, open a core
 * session on the chosen one, then seek and read. loadSegments() has to run before openCore(),
 * because it sets the address that openCore() opens. Both keep their result, so later frames go
 * straight to the seek until refreshSource() or close() drops it.
 */
#include "CoreZarnKit/seekthumbnail/HLSSeekThumbnailBackend.h"

#include "CoreZarnKit/playback/PlaylistFetch.h"
#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/seekthumbnail/SeekFrameRead.h"
#include "CoreZarnKit/seekthumbnail/SeekOpenHeaders.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailGeometry.h"

#include <cmath>

namespace czk {

namespace {

// The two durations are in microseconds: 0.7 s of stream analysis and 8 s for the read and write
// timeout.
constexpr int64_t kProbeSize = 1'500'000;
constexpr int64_t kAnalyzeDurationUs = 700'000;
constexpr int64_t kReadWriteTimeoutUs = 8'000'000;

// The log lines carry only the host, which keeps the path and query of an address out of them.
QString hostOf(const QUrl &url)
{
    return url.host().isEmpty() ? QStringLiteral("-") : url.host();
}

} // namespace

HLSSeekThumbnailBackend::HLSSeekThumbnailBackend(QUrl masterURL, RequestHeaders headers)
    : m_masterURL(std::move(masterURL)), m_headers(std::move(headers))
{
}

HLSSeekThumbnailBackend::~HLSSeekThumbnailBackend()
{
    // The provider closes first; a backend released without that still frees its session.
    close();
}

// The returned pointer refers to m_segments and is valid until refreshSource() resets it. A
// failure is not remembered, so the next call fetches again.
const std::vector<HLSSeekThumbnailPlaylist::Segment> *HLSSeekThumbnailBackend::loadSegments()
{
    if (m_segments)
        return &*m_segments;
    const auto master = PlaylistFetch::fetchText(m_masterURL, m_headers);
    if (!master)
        return nullptr;
    std::vector<HLSSeekThumbnailPlaylist::Segment> segments;
    QUrl playURL;
    if (const auto variant = HLSSeekThumbnailPlaylist::parseVariants(*master, m_masterURL)) {
        const auto media = PlaylistFetch::fetchText(*variant, m_headers);
        if (!media)
            return nullptr;
        playURL = *variant;
        segments = HLSSeekThumbnailPlaylist::parseSegments(*media, *variant);
    } else {
        // With no usable variant, the fetched text is itself read as the media playlist.
        playURL = m_masterURL;
        segments = HLSSeekThumbnailPlaylist::parseSegments(*master, m_masterURL);
    }
    playerDiagLog(QStringLiteral("thumb hls playlist segs=%1 host=%2").arg(segments.size()).arg(hostOf(m_masterURL)));
    if (segments.empty())
        return nullptr;
    // Address and segments are stored together, and only once the list is known to be non-empty;
    // frameDecode() relies on that when it calls back().
    m_playURL = playURL;
    m_segments = std::move(segments);
    return &*m_segments;
}

bool HLSSeekThumbnailBackend::openCore()
{
    if (m_core.current())
        return true;
    if (!m_playURL)
        return false;
    FFSession *core = ffcore_create();
    if (!core)
        return false;
    // The cookie goes only to the service's own hosts.
    RequestHeaders sent = m_headers;
    // The host tested is that of the playlist being opened, which may differ from the master's.
    // The cookie is removed from a copy, so m_headers stays complete for later playlist fetches.
    if (!PlaylistFetch::isServiceHost(m_playURL->host()))
        sent.erase(QStringLiteral("Cookie"));
    const SeekOpenHeaders headers(sent);
    FFOpenOptions options{};
    headers.applyTo(options);
    options.probesize = kProbeSize;
    options.analyzeduration = kAnalyzeDurationUs;
    options.force_software_decode = 1;
    options.rw_timeout = kReadWriteTimeoutUs;
    // A named variable keeps the bytes alive while ffcore_open() reads them through constData().
    const QByteArray address = m_playURL->toString(QUrl::FullyEncoded).toUtf8();
    const int rc = ffcore_open(core, address.constData(), &options);
    const bool hasVideo = rc == 0 && ffcore_has_video(core);
    // The log has to come before the session is destroyed, because the error text is asked of that
    // session.
    playerDiagLog(QStringLiteral("thumb hls open rc=%1 hasVideo=%2 host=%3 err=%4")
                      .arg(rc)
                      .arg(hasVideo ? 1 : 0)
                      .arg(hostOf(*m_playURL))
                      .arg(rc != 0 ? QString::fromUtf8(ffcore_last_error(core)) : QStringLiteral("-")));
    // The session is not yet in m_core, so it must be freed here.
    if (!hasVideo) {
        ffcore_destroy(core);
        return false;
    }
    m_core.store(core);
    return true;
}

bool HLSSeekThumbnailBackend::prepare()
{
    return loadSegments() && openCore();
}

// Nothing is fetched here; the next loadSegments() does that. The session must go as well, or
// openCore() would keep using the one opened on the old playlist.
bool HLSSeekThumbnailBackend::refreshSource()
{
    m_segments.reset();
    m_playURL.reset();
    close();
    return true;
}

// The segments and the address remain, so a session can be reopened without fetching the playlists
// again.
void HLSSeekThumbnailBackend::close()
{
    m_core.close();
}

void HLSSeekThumbnailBackend::abort()
{
    m_core.abort();
}

SeekFrameResult HLSSeekThumbnailBackend::decodeFrame(qint64 bucket, double duration,
                                                     const std::function<void(PixelBufferRef, double)> &onCoarse)
{
    m_core.begin();
    SeekFrameResult result = frameDecode(bucket, duration, onCoarse);
    // A finished frame is returned even if an abort arrived meanwhile. Any other result, end of
    // stream included, becomes aborted when an abort was recorded.
    if (result.kind == SeekFrameResult::Kind::ok)
        return result;
    return m_core.takeAbort() ? SeekFrameResult::of(SeekFrameResult::Kind::aborted) : result;
}

SeekFrameResult HLSSeekThumbnailBackend::frameDecode(qint64 bucket, double duration,
                                                     const std::function<void(PixelBufferRef, double)> &onCoarse)
{
    using Kind = SeekFrameResult::Kind;
    const auto *segments = loadSegments();
    if (!segments)
        return SeekFrameResult::of(Kind::fail);
    const double target = SeekThumbnailGeometry::time(bucket, duration);
    const auto &last = segments->back();
    // With a last segment starting at 590 and lasting 10, a target of 600 is past the end and
    // 599.9 is not. The negated form also sends a NaN target here. Testing before openCore()
    // avoids opening a session for nothing.
    if (!(target < last.start + last.duration))
        return SeekFrameResult::of(Kind::eof);
    if (!openCore())
        return SeekFrameResult::of(Kind::fail);
    FFSession *core = m_core.current();
    // A target of 10 s seeks to 6 s; one of 2.5 s is clamped to 0 instead of going negative.
    if (!core || ffcore_seek_preroll(core, std::max(target - kPreroll, 0.0), target) != 0)
        return SeekFrameResult::of(Kind::fail);
    return readSeekFrame(core, bucket, target, kTries, QStringLiteral("thumb hls"), onCoarse);
}

} // namespace czk
