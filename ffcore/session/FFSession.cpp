/*
 * Runs the life of a session, from allocation through a close that leaves it empty to its release,
 * and supplies the services around it: error records, diagnostics, request headers, interruption
 * and simple queries. demux_lock covers the format context while a reader thread runs, header_lock
 * the request strings, and queue_lock the demuxing progress and the packet callback. The interrupt
 * callback ties the threads together: whoever needs the demuxer for a seek raises abort, a blocked
 * read gives up, and the lock comes free. Queries that look into the format context take the lock
 * first and release it on their single way out.
 */
#include "ffcore/session/FFSessionPrivate.h"

#include "ffcore/mcio/FFMcio.h"
#include "ffcore/reader/FFReaderFaults.h"
#include "ffcore/video/FFPixelBufferPool.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <new>

namespace {

constexpr size_t kHeaderBlockSize = 8192;

// Cuts the text to len - 1 characters and always terminates it; a null text becomes an empty one,
// and a null dst or a length of 0 writes nothing.
void copyText(char *dst, int len, const char *text)
{
    if (dst && len > 0)
        snprintf(dst, static_cast<size_t>(len), "%s", text ? text : "");
}

// The 0 tells the compiler that the arguments come as a va_list, so it checks the format string
// alone.
void diagThroughLog(int level, const char *format, va_list args) __attribute__((format(printf, 2, 0)));
void diagThroughLog(int level, const char *format, va_list args)
{
    char line[1024];
    vsnprintf(line, sizeof line, format, args);
    // The finished line goes in as an argument, not as the format, so a percent sign in it is
    // printed as it is.
    av_log(nullptr, level, "[ffcore-diag] %s", line);
}

// The HTTP status an FFmpeg code names, or 0.
int32_t httpStatusOf(int code)
{
    switch (code) {
    case AVERROR_HTTP_BAD_REQUEST: return 400;
    case AVERROR_HTTP_UNAUTHORIZED: return 401;
    case AVERROR_HTTP_FORBIDDEN: return 403;
    case AVERROR_HTTP_NOT_FOUND: return 404;
    default: return 0;
    }
}

// An HTTP status takes precedence, then invalid data, and the caller's kind covers the rest. A 404
// code thus gives FF_FAILURE_HTTP_STATUS with status 404, whichever kind was passed.
void recordError(FFSession *s, const char *step, int code, FFFailureKind kindOtherwise)
{
    char text[128];
    av_strerror(code, text, sizeof text);
    snprintf(s->last_error, sizeof s->last_error, "%s: %s (%d)", step, text, code);
    s->last_http_status = httpStatusOf(code);
    if (s->last_http_status != 0)
        s->last_failure = FF_FAILURE_HTTP_STATUS;
    else if (code == AVERROR_INVALIDDATA)
        s->last_failure = FF_FAILURE_UNREADABLE;
    else
        s->last_failure = kindOtherwise;
}

} // namespace

void ffcore_set_error(FFSession *s, const char *step, int code)
{
    recordError(s, step, code, FF_FAILURE_OTHER);
}

// Differs from ffcore_set_error in the fallback alone: a code that says nothing more specific
// counts as unreadable media.
void ffcore_set_media_error(FFSession *s, const char *step, int code)
{
    recordError(s, step, code, FF_FAILURE_UNREADABLE);
}

void ffcore_set_error_text(FFSession *s, FFFailureKind kind, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(s->last_error, sizeof s->last_error, format, args);
    va_end(args);
    s->last_failure = kind;
    // Otherwise the status of an earlier HTTP failure would stay beside the new text.
    s->last_http_status = 0;
}

void ffcore_clear_error(FFSession *s)
{
    s->last_error[0] = '\0';
    s->last_failure = FF_FAILURE_NONE;
    s->last_http_status = 0;
}

// Goes straight to stderr, past FFmpeg's log level and callback. No newline is added, so the
// format has to end with one.
void ffcore_diag(const char *format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    fprintf(stderr, "[ffcore-diag] %s", line);
}

extern "C" void ffcore_phase(const char *format, ...)
{
    // Looked up once, at the first call; changing the variable later has no effect in this
    // process.
    static const bool wanted = getenv("BENCH_PHASES") != nullptr;
    if (!wanted)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The time is in milliseconds on the monotonic clock: 12 s and 345600000 ns print as
    // 12345.600. It is good for differences, not for the time of day.
    fprintf(stderr, "phase %.3f [%ld] %s\n", double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6, long(gettid()), line);
}

void ffcore_diag_warning(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    diagThroughLog(AV_LOG_WARNING, format, args);
    va_end(args);
}

void ffcore_diag_info(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    diagThroughLog(AV_LOG_INFO, format, args);
    va_end(args);
}

// A CR or LF would end the header line early and turn the rest of the value into another header.
// Null passes, since it stands for no value.
bool ffcore_header_value_ok(const char *value)
{
    return !value || !strpbrk(value, "\r\n");
}

std::string ffcore_build_header_block(const std::string &cookie, const std::string &referer)
{
    char block[kHeaderBlockSize];
    int used = 0;
    block[0] = '\0';
    if (!cookie.empty()) {
        used = snprintf(block, sizeof block, "Cookie: %s\r\n", cookie.c_str());
        // snprintf returns the length it wanted, not the length written. A 9000-character cookie
        // wants 9010, so used is set back to the 8191 that fit; the test below then finds no room
        // and leaves the Referer out.
        if (used < 0 || static_cast<size_t>(used) >= sizeof block)
            used = static_cast<int>(strlen(block));
    }
    if (!referer.empty() && static_cast<size_t>(used) < sizeof block - 1)
        snprintf(block + used, sizeof block - static_cast<size_t>(used), "Referer: %s\r\n", referer.c_str());
    return block;
}

FFRequestSnapshot ffcore_request_snapshot(FFSession *s)
{
    // One hold of the lock covers all the values, so a cookie set meanwhile cannot mix old and new
    // in one request.
    std::lock_guard<std::mutex> guard(s->header_lock);
    return {s->user_agent.empty() ? kFFDefaultUserAgent : s->user_agent, ffcore_build_header_block(s->cookie, s->referer),
            s->cache_path};
}

namespace {

std::atomic<int> g_abortsSeen{0};

} // namespace

// A nonzero result makes a blocking FFmpeg call give up. stop wins in every case, while abort is
// passed over during a reopen, so that the new connection is not cut off by it.
int ffcore_interrupt_cb(void *opaque)
{
    auto *s = static_cast<FFSession *>(opaque);
    if (!s)
        return 0;
    if (s->stop.load())
        return 1;
    if (!s->abort.load())
        return 0;
    // Counted before the reopening test, so aborts that are passed over count as well. Relaxed
    // order is enough, because no other data depends on the number.
    g_abortsSeen.fetch_add(1, std::memory_order_relaxed);
    return s->reopening.load() ? 0 : 1;
}

int ffcore_interrupt_aborts_seen(void)
{
    return g_abortsSeen.load();
}

// Without a reader thread nothing is locked. The lock is held even when the result is null, so
// each call needs its ffcore_unlock_format, and reader_running must not change between the two.
AVFormatContext *ffcore_lock_format(FFSession *s)
{
    if (s->reader_running)
        s->demux_lock.lock();
    return s->fmt;
}

void ffcore_unlock_format(FFSession *s)
{
    if (s->reader_running)
        s->demux_lock.unlock();
}

// For callers that cannot wait for a slow network read, unlike ffcore_lock_format, which waits
// without interrupting. ffcore_release_demux_lock is its counterpart.
void ffcore_take_demux_lock(FFSession *s)
{
    if (!s->reader_running)
        return;
    s->abort.store(1);
    s->demux_lock.lock();
    // Lowered as soon as the lock is held, or the caller's own seek and reads would be interrupted
    // by the flag.
    s->abort.store(0);
}

void ffcore_release_demux_lock(FFSession *s)
{
    if (s->reader_running)
        s->demux_lock.unlock();
}

extern "C" FFSession *ffcore_create(void)
{
    auto *s = new (std::nothrow) FFSession;
    if (!s)
        return nullptr;
    s->pkt = av_packet_alloc();
    s->video_frame = av_frame_alloc();
    s->audio_frame = av_frame_alloc();
    // The free functions accept pointers to null, so it doesn't matter which allocation failed.
    if (!s->pkt || !s->video_frame || !s->audio_frame) {
        av_packet_free(&s->pkt);
        av_frame_free(&s->video_frame);
        av_frame_free(&s->audio_frame);
        delete s;
        return nullptr;
    }
    return s;
}

// Leaves the session ready for another open: the packet, the two frames and the callbacks stay,
// and the last error is not reset here.
void ffcore_close(FFSession *s)
{
    s->subtitles_active.store(0);
    // The reader has to be gone first, since what follows frees the demuxer, decoders and queues
    // without taking demux_lock or queue_lock.
    ffcore_stop_reader(s);

    ffcore_drop_first_picture_state(s);
    avcodec_free_context(&s->video_dec);
    avcodec_free_context(&s->audio_dec);
    avcodec_free_context(&s->subtitle_dec);
    // Comes before the disc sources are closed, because the demuxer may read through their custom
    // contexts.
    avformat_close_input(&s->fmt);

    ffcore_close_bluray(s);
    ffcore_close_dvd(s);
    ffcore_close_sacd(s);

    mcio_close(s->mcio);
    s->mcio = nullptr;

    sws_freeContext(s->sws);
    s->sws = nullptr;
    ffcore_pool_release(s->pixbuf_pool);
    s->pixbuf_pool = nullptr;
    s->pool_width = s->pool_height = 0;
    s->pool_format = 0;

    ffcore_free_ass(s);

    swr_free(&s->swr);
    if (s->audio_fifo) {
        av_audio_fifo_free(s->audio_fifo);
        s->audio_fifo = nullptr;
    }
    s->out_channels = 0;
    av_buffer_unref(&s->hw_device);

    packet_queue_flush(&s->video_queue);
    packet_queue_flush(&s->audio_queue);
    packet_queue_flush(&s->subtitle_queue);

    // -1 means no stream; the queries test for an index of at least 0.
    s->video_index = s->audio_index = s->subtitle_index = -1;
    s->video_eof_sent = s->audio_eof_sent = 0;
    s->zero_dim_frames = 0;
    s->fifo_pts = NAN;
    s->input_eof = s->reader_error = s->input_ended_early = 0;
    s->queued_bytes = 0;
    s->queue_cap = kFFQueueCapBytes;
    s->awaiting_picture = 0;
    s->input_local = 0;
    s->steady_threads = 0;
    {
        // The setters and ffcore_request_snapshot use these strings under the same lock, possibly
        // from other threads.
        std::lock_guard<std::mutex> guard(s->header_lock);
        s->url.clear();
        s->user_agent.clear();
        s->cookie.clear();
        s->referer.clear();
        s->cache_path.clear();
    }
    s->reopen_attempts = s->reopen_unproven = 0;
    // NAN marks a time not known yet; 0 would be a real position.
    s->demuxed_until = NAN;
    s->last_video_ts = s->last_audio_ts = s->last_subtitle_ts = NAN;
    s->skip_video_dup = s->skip_audio_dup = s->skip_subtitle_dup = 0;
}

extern "C" void ffcore_destroy(FFSession *s)
{
    if (!s)
        return;
    ffcore_close(s);
    av_packet_free(&s->pkt);
    av_frame_free(&s->video_frame);
    av_frame_free(&s->audio_frame);
    delete s;
}

extern "C" void ffcore_set_url_refresh_callback(FFSession *s, FFUrlRefreshCallback cb, void *user)
{
    if (!s)
        return;
    s->refresh_cb = cb;
    s->refresh_user = user;
}

extern "C" void ffcore_set_video_packet_callback(FFSession *s, FFVideoPacketCallback cb, void *user)
{
    if (!s)
        return;
    // The function and its user pointer change together for anyone holding queue_lock.
    std::lock_guard<std::mutex> guard(s->queue_lock);
    s->video_packet_cb = cb;
    s->video_packet_user = user;
}

extern "C" void ffcore_set_read_break_callback(FFSession *s, FFReadBreakCallback cb, void *user)
{
    if (!s)
        return;
    s->read_break_cb = cb;
    s->read_break_user = user;
}

// Null clears the cookie; a refused value leaves the previous one in place.
extern "C" void ffcore_set_cookie(FFSession *s, const char *cookie)
{
    if (!s)
        return;
    if (!ffcore_header_value_ok(cookie)) {
        ffcore_diag("set_cookie refused: the value holds CR or LF\n");
        return;
    }
    std::lock_guard<std::mutex> guard(s->header_lock);
    s->cookie = cookie ? cookie : "";
}

// The flag stays up after the interrupted call, so later blocking calls give up too until it is
// lowered.
extern "C" void ffcore_abort(FFSession *s)
{
    if (s)
        s->abort.store(1);
}

extern "C" void ffcore_clear_abort(FFSession *s)
{
    if (s)
        s->abort.store(0);
}

// AVERROR(EAGAIN) is a macro over a platform errno, which a caller outside C and C++ cannot
// expand.
extern "C" int ffcore_is_eagain(int code)
{
    return code == AVERROR(EAGAIN) ? 1 : 0;
}

// Points into the session: the next error rewrites the text, and destroying the session ends it.
extern "C" const char *ffcore_last_error(FFSession *s)
{
    return s ? s->last_error : "null";
}

extern "C" int ffcore_last_failure(FFSession *s, int *http_status)
{
    if (http_status)
        *http_status = s && s->last_failure == FF_FAILURE_HTTP_STATUS ? s->last_http_status : 0;
    return s ? s->last_failure : FF_FAILURE_NONE;
}

// Seconds, or -1 when unknown. The length of a Blu-ray title comes before the container's own
// duration, which is in microseconds: 90500000 gives 90.5.
extern "C" double ffcore_duration(FFSession *s)
{
    if (!s)
        return -1;
    AVFormatContext *fmt = ffcore_lock_format(s);
    double result = -1;
    if (fmt) {
        const double title = ffcore_bluray_duration(s);
        if (title > 0)
            result = title;
        else if (fmt->duration > 0 && fmt->duration != AV_NOPTS_VALUE)
            result = static_cast<double>(fmt->duration) / 1000000.0;
    }
    ffcore_unlock_format(s);
    return result;
}

extern "C" int ffcore_has_video(FFSession *s)
{
    return s && s->video_index >= 0 ? 1 : 0;
}

extern "C" double ffcore_video_fps(FFSession *s)
{
    if (!s)
        return 0;
    AVFormatContext *fmt = ffcore_lock_format(s);
    double fps = 0;
    if (fmt && s->video_index >= 0 && s->video_index < static_cast<int>(fmt->nb_streams)) {
        const AVStream *st = fmt->streams[s->video_index];
        AVRational r = st->avg_frame_rate;
        // Without a usable average the stream's r_frame_rate stands in; if that is no better, the
        // result stays 0. A rate of 30000/1001 gives about 29.97.
        if (r.num <= 0 || r.den <= 0)
            r = st->r_frame_rate;
        if (r.num > 0 && r.den > 0)
            fps = av_q2d(r);
    }
    ffcore_unlock_format(s);
    return fps;
}

extern "C" int ffcore_chapter_count(FFSession *s)
{
    if (!s)
        return 0;
    AVFormatContext *fmt = ffcore_lock_format(s);
    int count = 0;
    if (fmt)
        count = ffcore_bluray_active(s) ? ffcore_bluray_chapter_count(s) : static_cast<int>(fmt->nb_chapters);
    ffcore_unlock_format(s);
    return count;
}

// Returns 0 on success and -1 for a bad index or no open input. start, end and title may each be
// null when not wanted.
extern "C" int ffcore_chapter_info(FFSession *s, int index, double *start, double *end, char *title, int title_len)
{
    if (!s)
        return -1;
    AVFormatContext *fmt = ffcore_lock_format(s);
    int result = -1;
    if (fmt && ffcore_bluray_active(s)) {
        double a = 0, b = 0;
        result = ffcore_bluray_chapter_info(s, index, &a, &b);
        if (result == 0) {
            if (start)
                *start = a;
            if (end)
                *end = b;
            copyText(title, title_len, "");
        }
    } else if (fmt && index >= 0 && index < static_cast<int>(fmt->nb_chapters)) {
        const AVChapter *ch = fmt->chapters[index];
        // Ticks times the time base give seconds: 90000 ticks of 1/1000 are 90 s.
        if (start)
            *start = static_cast<double>(ch->start) * av_q2d(ch->time_base);
        if (end)
            *end = static_cast<double>(ch->end) * av_q2d(ch->time_base);
        const AVDictionaryEntry *t = av_dict_get(ch->metadata, "title", nullptr, 0);
        copyText(title, title_len, t ? t->value : "");
        result = 0;
    }
    ffcore_unlock_format(s);
    return result;
}

extern "C" int ffcore_last_frame_is_hw(FFSession *s)
{
    return s ? s->last_frame_hw : 0;
}

extern "C" int64_t ffcore_bytes_read(FFSession *s)
{
    return s ? s->bytes_read.load() : 0;
}

extern "C" int ffcore_video_index_entry_count(FFSession *s)
{
    if (!s)
        return -1;
    AVFormatContext *fmt = ffcore_lock_format(s);
    // -1 says there is no video stream to ask, as opposed to 0 for a stream whose index is empty.
    int count = -1;
    if (fmt && s->video_index >= 0 && s->video_index < static_cast<int>(fmt->nb_streams))
        count = avformat_index_get_entries_count(fmt->streams[s->video_index]);
    ffcore_unlock_format(s);
    return count;
}

extern "C" double ffcore_demuxed_until(FFSession *s)
{
    if (!s)
        return NAN;
    // A seek writes this value under the same lock.
    std::lock_guard<std::mutex> guard(s->queue_lock);
    return s->demuxed_until;
}

extern "C" int ffcore_input_ended_early(FFSession *s)
{
    if (!s)
        return 0;
    std::lock_guard<std::mutex> guard(s->queue_lock);
    // Ending early counts only once the end of input is reached; both flags are read under one
    // lock, because a seek clears them together.
    return s->input_eof && s->input_ended_early ? 1 : 0;
}
