#include "ffcore/reader/FFReaderFaults.h"
#include "ffcore/session/FFSessionPrivate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

std::atomic<int> g_pauseAfterReposition{0};

// Widens the moment between moving the source and emptying the queues, so that tests can
// show a running reader loses nothing of the new position.
void pauseAfterRepositionForTests()
{
    if (const int ms = g_pauseAfterReposition.load(); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

constexpr int kAccurateAttempts = 4;
constexpr int kAccuratePacketLimit = 256;
constexpr double kBackOffSeconds = 4.0;
constexpr double kAcceptWindow = 12.0;
constexpr double kDiscAcceptWindow = 16.0;
constexpr double kSampleMinSpan = 0.5;
// What the decoding thread demuxes itself, looking for the first video packet.
constexpr int kFirstPacketMostReads = 64;

int seekSource(FFSession *s, double t)
{
    if (!s->fmt)
        return AVERROR(EAGAIN);
    if (s->sacd_io.active)
        return ffcore_sacd_seek(s, t);
    if (ffcore_bluray_active(s)) {
        const int64_t pos = ffcore_bluray_seek_time(s, t);
        if (pos < 0)
            return AVERROR(EIO);
        if (avio_seek(s->fmt->pb, pos, SEEK_SET) < 0)
            return AVERROR(EIO);
        avformat_flush(s->fmt);
        return 0;
    }
    const int64_t start = s->fmt->start_time != AV_NOPTS_VALUE ? std::max<int64_t>(0, s->fmt->start_time) : 0;
    const double us = t * 1000000.0;
    const int64_t ts = (us < 9.0e18 ? static_cast<int64_t>(us) : INT64_MAX / 2) + start;
    const int r = avformat_seek_file(s->fmt, -1, INT64_MIN, ts, ts, 0);
    if (r >= 0)
        return r;
    // HLS refuses a target before its first packet, and a stream may start a little after the
    // container (the first video frame after the first audio): seek to the latest stream start.
    int64_t first = INT64_MIN;
    for (unsigned i = 0; i < s->fmt->nb_streams; ++i) {
        const AVStream *st = s->fmt->streams[i];
        if (st->start_time != AV_NOPTS_VALUE)
            first = std::max(first, av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q));
    }
    if (first == INT64_MIN || ts >= first)
        return r;
    return avformat_seek_file(s->fmt, -1, INT64_MIN, first, first, 0);
}

void setSkipUntil(FFSession *s, double t)
{
    s->video_skip_until = t;
    s->audio_skip_until = t;
}

// After the source moved to `t`: nothing demuxed or decoded before survives.
void restartAt(FFSession *s, double t)
{
    {
        std::lock_guard<std::mutex> guard(s->queue_lock);
        s->demuxed_until = t;
    }
    ffcore_flush_after_seek(s);
}

bool isDiscImage(FFSession *s)
{
    return ffcore_bluray_active(s) || ffcore_dvd_active(s);
}

// The landing of a byte seek: the time of the first video packet with a timestamp.
bool landingTime(FFSession *s, double *t)
{
    AVPacket *pkt = av_packet_alloc();
    if (!pkt)
        return false;
    const AVRational tb = s->fmt->streams[s->video_index]->time_base;
    for (int i = 0; i < kAccuratePacketLimit; ++i) {
        if (av_read_frame(s->fmt, pkt) < 0)
            break;
        const bool hit = pkt->stream_index == s->video_index && pkt->pts != AV_NOPTS_VALUE;
        if (hit)
            *t = static_cast<double>(pkt->pts) * av_q2d(tb);
        av_packet_unref(pkt);
        if (hit) {
            av_packet_free(&pkt);
            return true;
        }
    }
    av_packet_free(&pkt);
    return false;
}

double firstEstimate(FFSession *s, double x, double e, double duration, double size, double g)
{
    int lower = -1, upper = -1;
    for (int i = 0; i < s->seek_sample_count; ++i) {
        const double t = s->seek_sample_times[i];
        if (t <= e && (lower < 0 || t > s->seek_sample_times[lower]))
            lower = i;
        if (t >= e && (upper < 0 || t < s->seek_sample_times[upper]))
            upper = i;
    }
    if (lower >= 0 && upper >= 0 && s->seek_sample_times[upper] > s->seek_sample_times[lower] + kSampleMinSpan) {
        const double lt = s->seek_sample_times[lower], ut = s->seek_sample_times[upper];
        const double lo = static_cast<double>(s->seek_sample_offsets[lower]);
        const double uo = static_cast<double>(s->seek_sample_offsets[upper]);
        return lo + (uo - lo) * (e - lt) / (ut - lt);
    }
    if (lower >= 0)
        return static_cast<double>(s->seek_sample_offsets[lower]) + (e - s->seek_sample_times[lower]) * g;
    if (upper >= 0)
        return static_cast<double>(s->seek_sample_offsets[upper]) - (s->seek_sample_times[upper] - e) * g;
    return x / duration * size;
}

// The plain seek the byte seek falls back to when its own steps fail.
int fallbackWithPositionRule(FFSession *s, double x, bool disc)
{
    const int r = ffcore_seek_internal(s, x);
    if (r < 0)
        return r;
    if (!disc)
        setSkipUntil(s, x);
    return 0;
}

} // namespace

void ffcore_flush_after_seek(FFSession *s)
{
    s->sent_without_frame = 0;
    s->zero_dim_frames = 0;
    // After a seek the frame threads decode up to the target together, and no picture given
    // again to them before it is waiting to be passed over. A seek soon after the open does not
    // wait for them to start: the first decoder, at hand, decodes from the new position until
    // they are ready and take over.
    if (s->video_first && !ffcore_end_first_picture_decoder(s, false, false))
        ffcore_restart_first_picture_decoder(s);
    s->video_drop_frames = 0;
    if (s->video_dec)
        avcodec_flush_buffers(s->video_dec);
    if (s->audio_dec)
        avcodec_flush_buffers(s->audio_dec);
    if (s->subtitle_dec)
        avcodec_flush_buffers(s->subtitle_dec);
    {
        std::lock_guard<std::mutex> guard(s->queue_lock);
        packet_queue_flush(&s->video_queue);
        packet_queue_flush(&s->audio_queue);
        packet_queue_flush(&s->subtitle_queue);
        s->input_eof = 0;
        s->input_ended_early = 0;
        s->reopen_unproven = 0;
        s->reader_error = 0;
        s->queued_bytes = 0;
        s->subtitle_lookahead_bytes = 0;
        s->last_video_ts = s->last_audio_ts = s->last_subtitle_ts = NAN;
        s->skip_video_dup = s->skip_audio_dup = s->skip_subtitle_dup = 0;
        s->awaiting_picture = s->video_index >= 0 ? 1 : 0;
        s->queue_cond.notify_all();
    }
    if (s->audio_fifo)
        av_audio_fifo_reset(s->audio_fifo);
    s->fifo_pts = NAN;
    s->video_eof_sent = 0;
    s->audio_eof_sent = 0;
    setSkipUntil(s, NAN);
}

void ffcore_queue_first_video_packet(FFSession *s)
{
    if (s->video_index < 0 || !s->input_local || !s->fmt)
        return;
    for (int i = 0; i < kFirstPacketMostReads; ++i) {
        AVPacket *pkt = av_packet_alloc();
        if (!pkt || av_read_frame(s->fmt, pkt) < 0) {
            av_packet_free(&pkt);
            return;
        }
        std::lock_guard<std::mutex> guard(s->queue_lock);
        if (ffcore_queue_read_packet(s, pkt))
            return;
    }
}

void ffcore_picture_arrived(FFSession *s)
{
    if (!s->awaiting_picture)
        return;
    std::lock_guard<std::mutex> guard(s->queue_lock);
    s->awaiting_picture = 0;
    s->queue_cond.notify_all();
}

int ffcore_seek_internal(FFSession *s, double seconds)
{
    if (!s)
        return AVERROR(EINVAL);
    const double t = std::isnan(seconds) ? 0 : std::max(0.0, seconds);
    int r;
    if (!s->reader_running) {
        r = seekSource(s, t);
        if (r >= 0)
            restartAt(s, t);
    } else {
        // The queues are emptied before the reader may demux again: once the lock is
        // released it reads from the new position, and a flush after that would drop the
        // packets at the target, its key frame among them.
        ffcore_take_demux_lock(s);
        s->generation.fetch_add(1);
        r = seekSource(s, t);
        if (r >= 0) {
            pauseAfterRepositionForTests();
            restartAt(s, t);
            ffcore_queue_first_video_packet(s);
        }
        ffcore_release_demux_lock(s);
    }
    if (r < 0) {
        ffcore_set_error(s, "seek", r);
        return r;
    }
    s->phase_marks.store(1);
    ffcore_phase("core seeked to %.3f", t);
    return 0;
}

void ffcore_seek_pause_after_reposition(int milliseconds)
{
    g_pauseAfterReposition.store(milliseconds);
}

extern "C" int ffcore_seek(FFSession *s, double seconds)
{
    if (!s)
        return AVERROR(EINVAL);
    const int r = ffcore_seek_internal(s, seconds);
    if (r == 0)
        setSkipUntil(s, seconds);
    return r;
}

extern "C" int ffcore_seek_preroll(FFSession *s, double seek_seconds, double target_seconds)
{
    if (!s)
        return AVERROR(EINVAL);
    const int r = ffcore_seek_internal(s, seek_seconds);
    if (r == 0)
        setSkipUntil(s, std::max(seek_seconds, target_seconds));
    return r;
}

extern "C" int ffcore_seek_accurate(FFSession *s, double seconds)
{
    if (!s || !s->fmt || s->video_index < 0)
        return AVERROR(EINVAL);
    if (s->reader_running)
        return ffcore_seek_internal(s, seconds);

    const char *name = s->fmt->iformat ? s->fmt->iformat->name : "";
    const bool transport = strstr(name, "mpegts") || strcmp(name, "mpeg") == 0;
    const int64_t size = s->fmt->pb ? avio_size(s->fmt->pb) : -1;
    const double duration = s->fmt->duration > 0 && s->fmt->duration != AV_NOPTS_VALUE
                                ? static_cast<double>(s->fmt->duration) / AV_TIME_BASE
                                : 0;
    if (!transport || size <= 0 || duration <= 1)
        return ffcore_seek(s, seconds);

    const bool disc = isDiscImage(s);
    const double sz = static_cast<double>(size);
    const double x = std::min(duration, std::max(0.0, std::isnan(seconds) ? 0 : seconds));
    const double e = s->start_offset + x;
    const double g = sz / duration;
    const double b = disc ? 0 : kBackOffSeconds;
    double h = firstEstimate(s, x, e, duration, sz, g) - g * b;

    for (int i = 0; i < kAccurateAttempts; ++i) {
        h = std::min(std::max(h, 0.0), sz - 1);
        const int64_t offset = static_cast<int64_t>(h);
        if (avio_seek(s->fmt->pb, offset, SEEK_SET) < 0)
            return fallbackWithPositionRule(s, x, disc);
        avformat_flush(s->fmt);
        double t = 0;
        if (!landingTime(s, &t))
            return fallbackWithPositionRule(s, x, disc);
        if (s->seek_sample_count < kFFSeekSampleCapacity) {
            s->seek_sample_times[s->seek_sample_count] = t;
            s->seek_sample_offsets[s->seek_sample_count] = offset;
            s->seek_sample_count++;
        }
        const double d = e - t;
        const bool accept = disc ? (i > 1 || std::fabs(d) < kDiscAcceptWindow) : (d >= 0 && d < kAcceptWindow);
        if (accept) {
            // The landing packet was read to learn its time; go back to where it starts.
            if (avio_seek(s->fmt->pb, offset, SEEK_SET) < 0)
                return fallbackWithPositionRule(s, x, disc);
            avformat_flush(s->fmt);
            restartAt(s, x);
            if (!disc)
                setSkipUntil(s, x);
            return 0;
        }
        h = h + (d - b) * g;
    }
    const int r = ffcore_seek_internal(s, x);
    if (r == 0)
        setSkipUntil(s, x);
    return r;
}

extern "C" double ffcore_get_position(FFSession *s)
{
    return s ? s->video_skip_until : NAN;
}

extern "C" void ffcore_set_position(FFSession *s, double seconds)
{
    if (s)
        s->video_skip_until = seconds;
}
