#include "ffcore/session/FFSessionPrivate.h"

#include "ffcore/mcio/FFMcio.h"
#include "ffcore/open/FFDecoderThreads.h"
#include "ffcore/video/FFHardware.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

std::atomic<int> g_decoderThreadsForTests{0};

// FFmpeg's own count of frame or slice threads: one a core and one more, at most this.
constexpr int kFFmpegMostThreads = 16;
// A machine running more tasks than this a core counts as busy, and a busy machine's frame
// threads come down to this many (ffcore_steady_decoder_threads).
constexpr double kBusyTasksPerCore = 2.5;
constexpr int kFewestFrameThreads = 4;

std::string beforeQuery(const char *url)
{
    const char *q = strchr(url, '?');
    return q ? std::string(url, static_cast<size_t>(q - url)) : std::string(url);
}

bool endsWithNoCase(const std::string &text, const char *suffix)
{
    const size_t n = strlen(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

bool isHttpUrl(const std::string &url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// A file of this machine: a path, or a file: address.
bool isLocalPath(const std::string &url)
{
    return url.find("://") == std::string::npos || url.rfind("file:", 0) == 0;
}

std::string orEmpty(const char *text)
{
    return text ? text : "";
}

std::string userAgentOf(const FFOpenOptions *o)
{
    const std::string userAgent = o ? orEmpty(o->user_agent) : "";
    return userAgent.empty() ? kFFDefaultUserAgent : userAgent;
}

// The plain open: FFmpeg's own protocols (file, HTTP, HLS), or the cached reader under it.
int plainOpen(FFSession *s, const char *url, const FFOpenOptions *o)
{
    AVDictionary *opts = nullptr;
    const std::string userAgent = userAgentOf(o);
    av_dict_set(&opts, "user_agent", userAgent.c_str(), 0);
    std::string headers;
    if (o) {
        headers = ffcore_build_header_block(orEmpty(o->cookie), orEmpty(o->referer));
        if (!headers.empty())
            av_dict_set(&opts, "headers", headers.c_str(), 0);
    }
    av_dict_set(&opts, "reconnect", "1", 0);
    av_dict_set(&opts, "reconnect_on_network_error", "1", 0);
    const bool multiple = o && o->use_multiple_requests && !s->is_playlist;
    if (multiple)
        av_dict_set(&opts, "multiple_requests", "1", 0);
    else
        av_dict_set(&opts, "reconnect_streamed", "1", 0);
    const int64_t probe = o && o->probesize > 0 ? o->probesize : kFFDefaultProbeSize;
    const int64_t analyze = o && o->analyzeduration > 0 ? o->analyzeduration : kFFDefaultAnalyzeDuration;
    av_dict_set_int(&opts, "probesize", probe, 0);
    av_dict_set_int(&opts, "analyzeduration", analyze, 0);
    if (o && o->rw_timeout > 0) {
        av_dict_set_int(&opts, "rw_timeout", o->rw_timeout, 0);
        av_dict_set(&opts, "reconnect_delay_max", "2", 0);
    }
    if (s->is_playlist) {
        av_dict_set(&opts, "extension_picky", "0", 0);
        av_dict_set(&opts, "allowed_extensions", "ALL", 0);
    }

    AVFormatContext *fmt = ffcore_new_format_context(s);
    if (!fmt) {
        av_dict_free(&opts);
        return AVERROR(ENOMEM);
    }
    if (o && (o->threaded || o->cache_read_only) && !s->is_playlist && isHttpUrl(url)) {
        if (!s->mcio) {
            s->mcio = mcio_open(url, userAgent.c_str(), headers.empty() ? nullptr : headers.c_str(), s,
                                o->cache_path, 0, o->cache_budget, o->cache_read_only);
            if (s->mcio)
                mcio_set_bytes_counter(s->mcio, &s->bytes_read);
        }
        if (s->mcio) {
            fmt->pb = mcio_reader(s->mcio);
            fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
    }
    AVDictionary *copy = nullptr;
    av_dict_copy(&copy, opts, 0);
    int r = avformat_open_input(&fmt, url, nullptr, &opts);
    if (r < 0 && s->mcio) {
        ffcore_diag("MCIO open failed (%d), fallback to single connection\n", r);
        mcio_close(s->mcio);
        s->mcio = nullptr;
        fmt = ffcore_new_format_context(s);
        if (!fmt) {
            av_dict_free(&opts);
            av_dict_free(&copy);
            return AVERROR(ENOMEM);
        }
        r = avformat_open_input(&fmt, url, nullptr, &copy);
    }
    av_dict_free(&opts);
    av_dict_free(&copy);
    if (r < 0) {
        ffcore_set_error(s, "avformat_open_input", r);
        mcio_close(s->mcio);
        s->mcio = nullptr;
        return r;
    }
    s->fmt = fmt;
    s->queue_cap = s->mcio || isLocalPath(url) ? kFFBankedQueueCapBytes : kFFQueueCapBytes;
    return 0;
}

// SACD, Blu-ray and DVD in the order the options ask for; a plain open when none matches
// and the caller did not insist on a disc image.
int discChain(FFSession *s, const char *url, const FFOpenOptions *o)
{
    if (o && (o->threaded || o->cache_read_only) && o->cache_path && *o->cache_path && isHttpUrl(url)) {
        const std::string headers = ffcore_build_header_block(orEmpty(o->cookie), orEmpty(o->referer));
        const std::string userAgent = userAgentOf(o);
        s->mcio = mcio_open(url, userAgent.c_str(), headers.empty() ? nullptr : headers.c_str(), s,
                            o->cache_path, 2, o->cache_budget, o->cache_read_only);
        if (s->mcio)
            mcio_set_bytes_counter(s->mcio, &s->bytes_read);
    }

    int pending = AVERROR_INVALIDDATA;
    int sacdFirst = 0;
    const bool preferSacd = o && o->prefer_sacd;
    if (preferSacd) {
        sacdFirst = ffcore_sacd_open(s, url);
        if (sacdFirst == 0)
            return 0;
        ffcore_diag("SACD first probe failed (%d), try BD\n", sacdFirst);
        pending = sacdFirst;
    }

    const int bd = ffcore_open_bluray(s);
    if (bd == 0)
        return 0;
    ffcore_close_bluray(s);
    ffcore_diag("BD open failed (%d), try DVD\n", bd);
    pending = bd;

    const int dvd = ffcore_open_dvd(s);
    if (dvd == 0)
        return 0;
    ffcore_close_dvd(s);
    ffcore_diag("DVD open failed (%d), try SACD DSD\n", dvd);

    if (!preferSacd) {
        const int sacd = ffcore_sacd_open(s, url);
        if (sacd == 0)
            return 0;
        if (s->last_error[0])
            return sacd;
    } else if (s->last_error[0]) {
        return sacdFirst;
    }

    if (o && o->is_iso) {
        ffcore_diag("not SACD, is_iso 明确 → 不落普通路径，报错交上层重试\n");
        ffcore_set_error_text(s, FF_FAILURE_DISC_IMAGE, "光盘镜像打开失败（网络/直链问题），请重试");
        return pending;
    }
    ffcore_diag("not SACD, fallback to plain open\n");
    return plainOpen(s, url, o);
}

int afterOpen(FFSession *s, const FFOpenOptions *o)
{
    AVFormatContext *fmt = s->fmt;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
            fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    if (!(s->sacd_io.active && s->sacd_io.dst)) {
        const int r = avformat_find_stream_info(fmt, nullptr);
        if (r < 0) {
            ffcore_set_media_error(s, "find_stream_info", r);
            ffcore_close(s);
            return r;
        }
    }
    ffcore_bluray_complete_languages(s);

    s->start_offset = ffcore_start_offset(fmt);

    int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int a = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (v >= 0 && a >= 0) {
        const AVStream *st = fmt->streams[v];
        if ((st->disposition & AV_DISPOSITION_ATTACHED_PIC) || st->avg_frame_rate.num < 1)
            v = -1;
    } else if (v < 0 && a < 0) {
        ffcore_set_error_text(s, FF_FAILURE_UNREADABLE, "no audio/video stream");
        ffcore_close(s);
        return AVERROR_STREAM_NOT_FOUND;
    }
    s->video_index = v >= 0 ? v : -1;
    s->audio_index = a >= 0 ? a : -1;

    if (s->video_index >= 0) {
        // A medium shown from its start shows its first picture sooner from a decoder without
        // frame threads, where its codec has one; one opened at a later point decodes up to it
        // on all of them.
        const bool fromStart = !(o && o->start_at > 0.5);
        const AVCodecID codec = fmt->streams[s->video_index]->codecpar->codec_id;
        s->steady_threads = ffcore_steady_threads_now(codec);
        const bool firstDecoder = ffcore_has_first_picture_decoder(codec, s->steady_threads);
        s->video_first = fromStart && firstDecoder ? kFFFirstDecoding : 0;
        const int r = ffcore_open_decoder(s, s->video_index, true, &s->video_dec);
        if (r < 0) {
            ffcore_close(s);
            return r;
        }
        if (s->hw_device)
            s->video_first = 0;
        if (s->video_first) {
            // What the frame-threaded decoder is opened from later, off the demuxer.
            const AVStream *st = fmt->streams[s->video_index];
            s->video_par = avcodec_parameters_alloc();
            if (s->video_par && avcodec_parameters_copy(s->video_par, st->codecpar) < 0)
                avcodec_parameters_free(&s->video_par);
            s->video_time_base = st->time_base;
        }
    }
    if (s->audio_index >= 0) {
        const int r = ffcore_open_decoder(s, s->audio_index, false, &s->audio_dec);
        if (r < 0) {
            ffcore_close(s);
            return r;
        }
    }
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        if (static_cast<int>(i) != s->video_index && static_cast<int>(i) != s->audio_index)
            fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    s->video_eof_sent = 0;

    if (o && o->start_at > 0.5) {
        if (ffcore_seek_internal(s, o->start_at) == 0) {
            s->video_skip_until = s->audio_skip_until = o->start_at;
        } else {
            ffcore_diag("open start_at=%.1f seek failed: %s\n", o->start_at, s->last_error);
        }
    }
    s->phase_marks.store(1);
    ffcore_phase("core opened");
    if (o && o->threaded && !(s->sacd_io.active && s->sacd_io.dst)) {
        if (o->defer_reader)
            s->reader_deferred = 1;
        else
            ffcore_start_reader(s);
    }
    return 0;
}

} // namespace

bool ffcore_is_playlist_url(const char *url)
{
    return endsWithNoCase(beforeQuery(url), ".m3u8");
}

AVFormatContext *ffcore_new_format_context(FFSession *s)
{
    AVFormatContext *fmt = avformat_alloc_context();
    if (fmt) {
        fmt->interrupt_callback.callback = ffcore_interrupt_cb;
        fmt->interrupt_callback.opaque = s;
    }
    return fmt;
}

double ffcore_start_offset(const AVFormatContext *fmt)
{
    return fmt->start_time != AV_NOPTS_VALUE && fmt->start_time > 0 ? static_cast<double>(fmt->start_time) / AV_TIME_BASE
                                                                    : 0;
}

void ffcore_set_decoder_threads_for_tests(int count)
{
    g_decoderThreadsForTests.store(count > 0 ? count : 0);
}

int ffcore_video_decoder_threads(FFSession *s)
{
    return s && s->video_dec ? (s->video_dec->active_thread_type ? s->video_dec->thread_count : 1) : 0;
}

int ffcore_video_decoders_opened_for_tests(FFSession *s)
{
    return s ? s->video_decoders_opened : 0;
}

bool ffcore_has_first_picture_decoder(int codec, int steady_threads)
{
    // AV1's decoder runs threads of its own, whose count is fixed when it opens: a second
    // decoder would start a second set beside the first one's. Nor is there one where the steady
    // decoder would run on one thread as the first picture's does.
    return codec != AV_CODEC_ID_AV1 && steady_threads != 1;
}

int ffcore_steady_decoder_threads(int codec, int cores, double load)
{
    // Decoder threads wait for one another within a picture (MPEG-2's slices, the tiles and
    // filter passes AV1's decoder hands out) or hold back a picture each (frame threads, which
    // after a seek decode past the target while the target's picture waits for a core). Where
    // the machine runs more tasks than its cores take in turn, every such wait waits for a core
    // too, and fewer threads give the picture sooner; below that the library's own count (one a
    // core) gains. Measured beside the bare library (1080p unless named, 15 cores): at 3 to 4
    // tasks a core MPEG-2 seeks took 21 ms on one thread against 35 on slices, AV1 215 against
    // 340 on its threads (its first picture 18 against 87), H.264 89 against 149 on four frame
    // threads against one a core, 4K HEVC 580 against 670; at 1.3 to 2.1 tasks a core the
    // library's count gained (MPEG-2 12 against 22 ms, AV1 152 against 184, 4K HEVC 268
    // against 323).
    const int own = std::min(std::max(cores, 1) + 1, kFFmpegMostThreads);
    if (!std::isfinite(load) || load <= kBusyTasksPerCore * std::max(cores, 1))
        return 0;
    if (codec == AV_CODEC_ID_MPEG2VIDEO || codec == AV_CODEC_ID_AV1)
        return 1;
    return kFewestFrameThreads < own ? kFewestFrameThreads : 0;
}

double ffcore_machine_load()
{
    // The load average lags a minute behind the machine: the tasks running now count as well,
    // and the lower of the two is taken (the caller's own thread, running, not counted).
    FILE *file = fopen("/proc/loadavg", "re");
    if (!file)
        return NAN;
    double average = NAN;
    int running = 0, tasks = 0;
    const bool read = fscanf(file, "%lf %*f %*f %d/%d", &average, &running, &tasks) == 3;
    fclose(file);
    return read ? std::min(average, static_cast<double>(std::max(running - 1, 0))) : NAN;
}

int ffcore_steady_threads_now(int codec)
{
    const int forced = g_decoderThreadsForTests.load();
    return forced > 0 ? forced : ffcore_steady_decoder_threads(codec, av_cpu_count(), ffcore_machine_load());
}

void ffcore_use_decoder_threads(AVCodecContext *ctx, int count)
{
    // Frames decoded in parallel where the codec allows, slices otherwise.
    ctx->thread_count = count;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
}

int ffcore_open_decoder(FFSession *s, int stream_index, bool is_video, AVCodecContext **out)
{
    const AVStream *st = s->fmt->streams[stream_index];
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) {
        ffcore_set_error_text(s, FF_FAILURE_UNREADABLE, "no decoder for stream %d", stream_index);
        return -1;
    }
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return AVERROR(ENOMEM);
    int r = avcodec_parameters_to_context(ctx, st->codecpar);
    if (r < 0) {
        avcodec_free_context(&ctx);
        ffcore_set_media_error(s, "params_to_context", r);
        return r;
    }
    ctx->pkt_timebase = st->time_base;
    if (!is_video) {
        if (st->codecpar->codec_id == AV_CODEC_ID_HDMV_PGS_SUBTITLE && s->video_dec) {
            if (ctx->width <= 0)
                ctx->width = s->video_dec->width;
            if (ctx->height <= 0)
                ctx->height = s->video_dec->height;
        }
    } else if (!s->software_only) {
        const FFHwBackend *hw = ffcore_hw_backend();
        AVBufferRef *device = nullptr;
        if (hw->create_device(&device) >= 0 && device) {
            av_buffer_unref(&s->hw_device);
            s->hw_device = device;
            if (hw->attach(ctx, device) < 0)
                av_buffer_unref(&s->hw_device);
        }
    }
    if (is_video && !s->hw_device && s->video_first) {
        // Frame threads give nothing out before each of them has a packet; slice threads split
        // one picture (rows of HEVC) and give it at once, but starting them costs 5-8 ms on a
        // busy machine. Which is sooner was measured per codec (1080p H.264, VP9 and MPEG-2, 4K
        // HEVC, each on one thread and on slice threads, in a process of its own, 4 cores): H.264
        // splits only a picture coded in several slices, which the usual files are not; MPEG-2's
        // pieces gain less than the threads cost even on a quiet machine (one thread against
        // slice threads to the first picture: 9 against 12 ms); VP9's tiles gain 2-4 ms of 24 on
        // a quiet machine (load 12 on 15 cores) and lose 9 ms (24 against 33) on a busy one
        // (load 50). HEVC's rows gain more (130 against 157 ms). Codecs not measured keep slice
        // threads.
        const AVCodecID id = st->codecpar->codec_id;
        ctx->thread_count = id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_VP9 || id == AV_CODEC_ID_MPEG2VIDEO ? 1 : 0;
        ctx->thread_type = FF_THREAD_SLICE;
    } else if (is_video && !s->hw_device) {
        ffcore_use_decoder_threads(ctx, s->steady_threads);
    }
    r = avcodec_open2(ctx, codec, nullptr);
    if (r < 0) {
        avcodec_free_context(&ctx);
        ffcore_set_media_error(s, "avcodec_open2", r);
        return r;
    }
    if (is_video)
        s->video_decoders_opened++;
    *out = ctx;
    return 0;
}

extern "C" int ffcore_open(FFSession *s, const char *url, const FFOpenOptions *o)
{
    if (!s || !url)
        return AVERROR(EINVAL);
    ffcore_close(s);
    ffcore_clear_error(s);
    s->bytes_read.store(0);
    s->reader_deferred = 0;

    // Header values go into HTTP requests verbatim; a line break would add headers of its own.
    if (o && (!ffcore_header_value_ok(o->user_agent) || !ffcore_header_value_ok(o->cookie)
              || !ffcore_header_value_ok(o->referer))) {
        ffcore_set_error_text(s, FF_FAILURE_OTHER, "header value holds CR or LF");
        return AVERROR(EINVAL);
    }

    {
        std::lock_guard<std::mutex> guard(s->header_lock);
        s->url = url;
        if (o) {
            s->user_agent = orEmpty(o->user_agent);
            s->cookie = orEmpty(o->cookie);
            s->cache_path = orEmpty(o->cache_path);
            s->referer = orEmpty(o->referer);
        }
    }
    if (o) {
        s->cache_budget = o->cache_budget;
        s->cache_read_only = o->cache_read_only;
        s->rw_timeout = o->rw_timeout;
        if (o->force_software_decode)
            s->software_only = 1;
    } else {
        s->cache_budget = 0;
        s->cache_read_only = 0;
        s->rw_timeout = 0;
    }
    s->is_playlist = ffcore_is_playlist_url(url) ? 1 : 0;
    s->seek_sample_count = 0;

    const bool iso = endsWithNoCase(beforeQuery(url), ".iso");
    int r;
    if (iso || (o && o->is_iso))
        r = discChain(s, url, o);
    else
        r = plainOpen(s, url, o);
    if (r < 0)
        return r;
    s->input_local = isLocalPath(url) && !s->mcio ? 1 : 0;
    return afterOpen(s, o);
}

extern "C" void ffcore_start_reading(FFSession *s)
{
    if (!s || !s->reader_deferred)
        return;
    s->reader_deferred = 0;
    if (s->fmt)
        ffcore_start_reader(s);
}
