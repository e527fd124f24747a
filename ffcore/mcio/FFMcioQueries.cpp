/*
 * Tells how much of a read-only cached session is on disk, in total or for the stretch before a
 * given time. The stretch is turned into byte offsets through the video index, or by proportion of
 * the duration where the index cannot place it, and the reader is then asked about those bytes.
 * Sessions without a read-only reader get 0.
 */
#include "ffcore/mcio/FFMcio.h"
#include "ffcore/session/FFSessionPrivate.h"

#include <algorithm>
#include <cmath>

namespace {

// Byte offsets of the media between two times, from the video stream's index; false when
// the index cannot place the lower time.
bool indexRange(FFSession *s, AVFormatContext *fmt, double from, double to, int64_t *lo, int64_t *hi)
{
    if (s->video_index < 0 || s->video_index >= static_cast<int>(fmt->nb_streams))
        return false;
    AVStream *st = fmt->streams[s->video_index];
    if (avformat_index_get_entries_count(st) <= 0 || st->time_base.num <= 0 || st->time_base.den <= 0)
        return false;
    const double tb = av_q2d(st->time_base);
    const auto ticks = [tb](double seconds) {
        // With a time base of 1/90000, 2 s become 180000 ticks. Values near the 64-bit limit or
        // not finite become 0, as casting them would be undefined.
        const double v = seconds / tb;
        return std::isfinite(v) && std::fabs(v) < 9.0e18 ? static_cast<int64_t>(v) : int64_t{0};
    };
    // Searches backward, so the range begins at the keyframe from which decoding the lower time
    // has to start.
    const int a = av_index_search_timestamp(st, ticks(from + s->start_offset), AVSEEK_FLAG_BACKWARD);
    if (a < 0)
        return false;
    const AVIndexEntry *ea = avformat_index_get_entry(st, a);
    if (!ea || ea->pos < 0)
        return false;
    *lo = ea->pos;
    *hi = ea->pos;
    const int b = av_index_search_timestamp(st, ticks(to + s->start_offset), 0);
    if (b >= 0) {
        const AVIndexEntry *eb = avformat_index_get_entry(st, b);
        if (eb)
            *hi = eb->pos;
    }
    return true;
}

} // namespace

extern "C" int ffcore_mcio_cache_stats(FFSession *s, int64_t *cached, int64_t *total)
{
    if (!s || !s->mcio || !mcio_is_read_only(s->mcio))
        return 0;
    mcio_stats(s->mcio, cached, total);
    return 1;
}

extern "C" int ffcore_mcio_range_cached(FFSession *s, double t, double before)
{
    if (!s || !s->mcio || !mcio_is_read_only(s->mcio))
        return 0;
    const int64_t size = mcio_size(s->mcio);
    int64_t total = 0;
    mcio_stats(s->mcio, nullptr, &total);
    if (size <= 0 || total <= 0)
        return 0;
    AVFormatContext *fmt = ffcore_lock_format(s);
    if (!fmt) {
        // The lock is held even when there is no format, so this exit releases it too.
        ffcore_unlock_format(s);
        return 0;
    }
    const double from = std::max(0.0, t - before);
    int64_t lo = 0, hi = 0;
    bool placed = indexRange(s, fmt, from, t, &lo, &hi);
    if (!placed) {
        const double d = fmt->duration > 0 && fmt->duration != AV_NOPTS_VALUE ? static_cast<double>(fmt->duration) / 1000000.0 : 0;
        if (d > 0) {
            const auto at = [size, d](double x) {
                // Assumes an even bit rate: 25 s of 100 s in a file of 1000000 bytes gives offset
                // 250000.
                const double v = x / d * static_cast<double>(size);
                return std::isfinite(v) ? static_cast<int64_t>(std::clamp(v, -9.0e18, 9.0e18)) : int64_t{0};
            };
            lo = at(from);
            hi = at(t);
            placed = true;
        }
    }
    // From here on only plain offsets are needed, so the block check runs without holding the
    // format.
    ffcore_unlock_format(s);
    return placed ? mcio_range_blocks_cached(s->mcio, lo, hi) : 0;
}
