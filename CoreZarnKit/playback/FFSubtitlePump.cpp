/*
 * Moves subtitle cues from the core to a display layer or, as text, to the host, paced by the
 * timebase. Each pump() call handles a limited number of cues and passes them through dispatch().
 * A picture cue that is too early is parked in m_pendingSubEvent, and reading stops until a later
 * call finds it due, so pump() has to be called regularly. select() and flush() discard the parked
 * cue. There are no locks, so all calls must come from one queue.
 */
#include "CoreZarnKit/playback/FFSubtitlePump.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/playback/FFTimebase.h"

#include <algorithm>

namespace czk {

namespace {

constexpr double kSubtitleHorizon = 1.5;
constexpr double kSubtitleFloor = 0.5;
constexpr int kSubtitleRounds = 8;
constexpr double kOpenEndedCueSeconds = 30;
constexpr double kMinSubtitleSeconds = 0.1;

} // namespace

// The host is kept by reference and must outlive the pump; the layer and timebase are shared.
FFSubtitlePump::FFSubtitlePump(Host &host, std::shared_ptr<FFDisplayLayer> layer, std::shared_ptr<FFTimebase> timebase)
    : m_host(host), m_layer(std::move(layer)), m_timebase(std::move(timebase))
{
}

void FFSubtitlePump::select(bool active)
{
    m_subtitleActive = active;
    // Runs on switching off as well as on, so a cue parked from the former track can't turn up
    // later.
    flush();
}

void FFSubtitlePump::flush()
{
    m_layer->flushAndRemoveImage();
    // Its time belongs to the position before the seek; left in place, it could block reading
    // until the clock got there.
    m_pendingSubEvent.reset();
}

void FFSubtitlePump::pump()
{
    FFSession *const core = m_host.core();
    if (m_host.cancelled() || !core || !m_subtitleActive)
        return;
    const double now = m_timebase->time();
    const double horizon = now + kSubtitleHorizon, floor = now - kSubtitleFloor;
    FFSubtitleCue cue{};
    int status = 0;
    for (int round = 0; round < kSubtitleRounds; ++round) {
        if (m_pendingSubEvent) {
            // Checked against the clock of this call: a cue at 13 s waits at 11 s (horizon 12.5)
            // and goes out at 11.5 s.
            if (m_pendingSubEvent->isImage && m_pendingSubEvent->start > horizon)
                return;
            PendingCue pending = std::move(*m_pendingSubEvent);
            m_pendingSubEvent.reset();
            dispatch(std::move(pending), floor);
            continue;
        }
        FFPixelBuffer *picture = ffcore_read_subtitle(core, &cue, &status);
        if (status != 0) {
            ffcore_pixbuf_release(picture);
            return;
        }
        PendingCue next;
        next.picture = PixelBufferRef::adopt(picture);
        next.start = cue.start;
        // An end at or before the start means an open end, so 20 to 20 becomes 20 to 50.
        next.end = cue.start >= cue.end ? cue.start + kOpenEndedCueSeconds : cue.end;
        next.isImage = cue.is_image != 0;
        if (!picture)
            next.text = QString::fromUtf8(cue.text, qstrnlen(cue.text, sizeof cue.text));
        ++m_subDiagCount;
        if (m_subDiagCount % 100 == 1) {
            playerDiagLog(QStringLiteral("subtitle event#%1 start=%2 bitmap=%3 pb=%4 clock=%5")
                              .arg(m_subDiagCount)
                              .arg(QString::asprintf("%.2f", next.start))
                              .arg(next.isImage ? QStringLiteral("true") : QStringLiteral("false"))
                              .arg(picture ? QStringLiteral("%1x%2").arg(picture->width).arg(picture->height)
                                           : QStringLiteral("nil"))
                              .arg(QString::asprintf("%.2f", now)));
        }
        if (next.isImage && next.start > horizon) {
            m_pendingSubEvent = std::move(next);
            return;
        }
        dispatch(std::move(next), floor);
    }
}

void FFSubtitlePump::dispatch(PendingCue cue, double floor)
{
    if (cue.isImage) {
        // Only picture cues are tested for lateness; text goes to the host whatever its time.
        if (cue.end < floor)
            return;
        showImage(std::move(cue.picture), cue.start, cue.end);
        return;
    }
    if (cue.picture || cue.text.isEmpty())
        return;
    m_host.textCue(cue.start, cue.end, cue.text);
}

void FFSubtitlePump::showImage(PixelBufferRef picture, double start, double end)
{
    if (!m_layer)
        return;
    if (picture) {
        if (!m_clearCanvas || m_clearCanvas.width() != picture.width() || m_clearCanvas.height() != picture.height())
            m_clearCanvas = PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_BGRA, picture.width(), picture.height()));
    } else {
        // Without an earlier picture there is neither a canvas nor anything to clear.
        if (!m_clearCanvas)
            return;
        picture = m_clearCanvas;
    }
    FFDisplaySample sample;
    sample.picture = std::move(picture);
    sample.pts = FFTimebase::ticks(start);
    sample.duration = FFTimebase::ticks(std::max(end - start, kMinSubtitleSeconds));
    m_layer->enqueue(std::move(sample));
}

} // namespace czk
