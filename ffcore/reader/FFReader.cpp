#include "ffcore/session/FFSessionPrivate.h"

#include "ffcore/mcio/FFMcio.h"
#include "ffcore/reader/FFReaderFaults.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <pthread.h>
#include <sched.h>

namespace {

constexpr int kMaxReopenAttempts = 3;
constexpr double kPrematureMargin = 10.0;
constexpr auto kRetryPause = std::chrono::milliseconds(2);

std::atomic<int> g_packetAllocBudget{-1};
std::atomic<bool> g_readerHeld{false};

AVPacket *readerPacketAlloc()
{
    int budget = g_packetAllocBudget.load();
    while (budget >= 0) {
        if (budget == 0)
            return nullptr;
        if (g_packetAllocBudget.compare_exchange_weak(budget, budget - 1))
            break;
    }
    return av_packet_alloc();
}

void lowerQueued(FFSession *s, const AVPacket *pkt)
{
    const uint64_t size = pkt->size > 0 ? static_cast<uint64_t>(pkt->size) : 0;
    s->queued_bytes = s->queued_bytes > size ? s->queued_bytes - size : 0;
}

std::string copyRefreshed(const char *text)
{
    return text ? std::string(text) : std::string();
}

// Asks the caller for a fresh address and rebuilds the input on it; true on success. `gen` is
// the generation the failed read noted. Every request counts as an attempt; the count goes back
// to 0 only once the rebuilt input queues a packet (readerLoop): a reopen that succeeds but ends
// where the old input ended (a cut file, which a fresh address of the same file cannot
// lengthen) must not ask again for ever.
bool refreshAndReopen(FFSession *s, const char *reason, int32_t gen)
{
    s->reopen_attempts++;
    const std::string fresh = copyRefreshed(s->refresh_cb(s->refresh_user, reason));
    return !fresh.empty() && ffcore_reopen(s, fresh.c_str(), gen) == 0;
}

// Under demux_lock, after a read: true when a caller's abort (a seek or a track switch wanting
// the demuxer) broke it. The broken read leaves the input's byte reader marked failed and at
// its end, and FFmpeg keeps that failure past a seek: the demuxers then report it at every
// later end of the data, so that the end of a cut file read as one more abort, retried for
// ever, and was never reached. The caller who aborted moves the input or reads it on: the
// marks are forgotten, and whatever the demuxer made of the broken read is retried.
bool forgetBrokenRead(AVFormatContext *fmt)
{
    AVIOContext *pb = fmt->pb;
    if (!pb || pb->error != AVERROR_EXIT)
        return false;
    pb->error = 0;
    pb->eof_reached = 0;
    return true;
}

// Under queue_lock: the callback to make, once the lock is released, for a read of a picture
// that found no packet; NULL when none waits.
FFVideoPacketCallback takeVideoWaiter(FFSession *s)
{
    if (!s->video_packet_waited)
        return nullptr;
    s->video_packet_waited = 0;
    return s->video_packet_cb;
}

// A rebuild of the input: demux_lock held and `reopening` set from its start until it ends, so
// that a caller's seek or track switch waits for it rather than breaking it.
struct Rebuild {
    Rebuild(FFSession *session, int32_t readGeneration)
        : s(session), demux(session->demux_lock), moved(session->generation.load() != readGeneration)
    {
        s->reopening.store(1);
    }
    ~Rebuild() { end(); }

    void end()
    {
        if (!demux.owns_lock())
            return;
        s->reopening.store(0);
        demux.unlock();
    }

    FFSession *const s;
    std::unique_lock<std::mutex> demux;
    // A seek or a track switch made while the caller was asked for the address moved the
    // source: the rebuilt input resumes where they left it, and what it reads then is theirs,
    // not the rebuilt input going on past where the old one stopped.
    const bool moved;
};

void readerLoop(FFSession *s)
{
    // The reader reads ahead of the decoding thread, which on a file of this machine waits for
    // none of its packets (the first after an open or a seek it queues itself). Woken by every
    // pop, the reader would take the core the decoding thread runs on, which then waits behind
    // the machine's other work: as a batch thread it waits for a free core instead (20 seeks of
    // a 1080p MPEG-2 file at load 65 on 15 cores: 874 ms, against 923 without and 862 for the
    // bare library).
    sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s->queue_lock);
            s->queue_cond.wait(lock, [s] {
                if (s->stop.load())
                    return true;
                const uint64_t cap =
                    s->awaiting_picture ? std::min(s->queue_cap, kFFPictureReadAheadBytes) : s->queue_cap;
                const bool full = s->queued_bytes >= cap
                                  && (!s->subtitles_active.load() || s->subtitle_lookahead_bytes >= kFFQueueCapBytes);
                return !(s->input_eof || s->reader_error < 0 || full);
            });
        }
        while (g_readerHeld.load() && !s->stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (s->stop.load())
            return;

        AVPacket *pkt = readerPacketAlloc();
        if (!pkt) {
            // Consumers must not wait forever for packets that will never come: record the
            // failure where they look, and wait for a seek to clear it like any read error.
            std::unique_lock<std::mutex> guard(s->queue_lock);
            s->reader_error = AVERROR(ENOMEM);
            ffcore_diag("reader: packet allocation failed\n");
            if (const FFVideoPacketCallback wake = takeVideoWaiter(s)) {
                guard.unlock();
                wake(s->video_packet_user);
            }
            continue;
        }

        int r;
        int32_t gen;
        double duration = 0;
        {
            std::lock_guard<std::mutex> guard(s->demux_lock);
            gen = s->generation.load();
            if (s->abort.load())
                r = AVERROR_EXIT;
            else if (!s->fmt)
                r = AVERROR(EIO);
            else {
                r = av_read_frame(s->fmt, pkt);
                if (forgetBrokenRead(s->fmt) && r < 0)
                    r = AVERROR_EXIT;
            }
            if (s->fmt && s->fmt->duration > 0 && s->fmt->duration != AV_NOPTS_VALUE)
                duration = static_cast<double>(s->fmt->duration) / AV_TIME_BASE;
            else
                duration = ffcore_bluray_duration(s); // 0 when unknown
        }

        if (r == AVERROR_EXIT || r == AVERROR(EAGAIN)) {
            av_packet_free(&pkt);
            std::this_thread::sleep_for(kRetryPause);
            continue;
        }
        if (r == AVERROR_EOF) {
            av_packet_free(&pkt);
            double until;
            {
                std::lock_guard<std::mutex> guard(s->queue_lock);
                until = s->demuxed_until;
            }
            const bool premature = duration > 0 && !std::isnan(until) && until < duration - kPrematureMargin;
            if (premature && s->generation.load() == gen && s->refresh_cb && s->reopen_attempts < kMaxReopenAttempts) {
                ffcore_diag_warning("premature EOF at %.1fs/%.1fs → reopen 重建 demuxer\n", until, duration);
                refreshAndReopen(s, "premature_eof", gen);
                continue;
            }
            std::unique_lock<std::mutex> guard(s->queue_lock);
            if (s->generation.load() == gen) {
                s->input_eof = 1;
                s->input_ended_early = premature ? 1 : 0;
                if (premature)
                    ffcore_diag("premature EOF at %.1fs/%.1fs 刷新耗尽，置真 EOF\n", until, duration);
            }
            if (const FFVideoPacketCallback wake = takeVideoWaiter(s)) {
                guard.unlock();
                wake(s->video_packet_user);
            }
            continue;
        }
        if (r < 0) {
            av_packet_free(&pkt);
            if (s->generation.load() != gen)
                continue;
            if (s->refresh_cb && s->reopen_attempts < kMaxReopenAttempts) {
                if (refreshAndReopen(s, "read_error", gen))
                    continue;
            }
            std::unique_lock<std::mutex> guard(s->queue_lock);
            if (s->generation.load() == gen)
                s->reader_error = r;
            if (const FFVideoPacketCallback wake = takeVideoWaiter(s)) {
                guard.unlock();
                wake(s->video_packet_user);
            }
            continue;
        }

        std::unique_lock<std::mutex> guard(s->queue_lock);
        if (s->generation.load() != gen) {
            av_packet_free(&pkt);
            continue;
        }
        if (ffcore_queue_read_packet(s, pkt)) {
            if (const FFVideoPacketCallback wake = takeVideoWaiter(s)) {
                guard.unlock();
                wake(s->video_packet_user);
            }
        }
    }
}

} // namespace

void ffcore_reader_fail_packet_alloc_after(int successes)
{
    g_packetAllocBudget.store(successes);
}

void ffcore_reader_hold(bool held)
{
    g_readerHeld.store(held);
}

bool ffcore_queue_read_packet(FFSession *s, AVPacket *pkt)
{
    const double t = ffcore_packet_time(s, pkt);
    FFPacketQueue *q = nullptr;
    double *lastTs = nullptr;
    int32_t *skipDup = nullptr;
    bool media = false;
    // A video stream always has its decoder (the decoding thread may change it meanwhile).
    if (pkt->stream_index == s->video_index && s->video_index >= 0) {
        q = &s->video_queue, lastTs = &s->last_video_ts, skipDup = &s->skip_video_dup, media = true;
    } else if (pkt->stream_index == s->audio_index && s->audio_dec) {
        q = &s->audio_queue, lastTs = &s->last_audio_ts, skipDup = &s->skip_audio_dup, media = true;
    } else if (pkt->stream_index == s->subtitle_index && s->subtitle_dec) {
        q = &s->subtitle_queue, lastTs = &s->last_subtitle_ts, skipDup = &s->skip_subtitle_dup;
    }
    if (!q) {
        if (s->subtitles_active.load() && s->subtitle_lookahead_bytes < kFFQueueCapBytes && pkt->size > 0)
            s->subtitle_lookahead_bytes += static_cast<uint64_t>(pkt->size);
        av_packet_free(&pkt);
        return false;
    }
    if (*skipDup && !std::isnan(*lastTs) && !std::isnan(t) && t <= *lastTs) {
        av_packet_free(&pkt);
        return false;
    }
    const uint64_t size = pkt->size > 0 ? static_cast<uint64_t>(pkt->size) : 0;
    if (media && s->subtitles_active.load() && s->subtitle_lookahead_bytes < kFFQueueCapBytes)
        s->subtitle_lookahead_bytes += size;
    *skipDup = 0;
    if (s->reopen_unproven) {
        s->reopen_unproven = 0;
        s->reopen_attempts = 0;
    }
    if (!std::isnan(t)) {
        *lastTs = t;
        if (std::isnan(s->demuxed_until) || s->demuxed_until < t)
            s->demuxed_until = t;
    }
    if (packet_queue_push(q, pkt)) {
        s->queued_bytes += size;
        if (q == &s->video_queue && s->phase_marks.load())
            ffcore_phase("video packet queued t=%.3f (%d queued)", t, q->count);
    }
    return q == &s->video_queue;
}

double ffcore_packet_time(FFSession *s, const AVPacket *pkt)
{
    if (!s->fmt || pkt->stream_index < 0 || pkt->stream_index >= static_cast<int>(s->fmt->nb_streams))
        return NAN;
    const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
    if (ts == AV_NOPTS_VALUE)
        return NAN;
    return static_cast<double>(ts) * av_q2d(s->fmt->streams[pkt->stream_index]->time_base);
}

AVPacket *ffcore_pop_packet(FFSession *s, FFPacketQueue *q)
{
    if (!s->reader_running)
        return packet_queue_pop(q);
    std::lock_guard<std::mutex> guard(s->queue_lock);
    AVPacket *pkt = packet_queue_pop(q);
    if (pkt) {
        lowerQueued(s, pkt);
        s->queue_cond.notify_all();
    }
    return pkt;
}

void ffcore_drop_queued(FFSession *s, FFPacketQueue *q)
{
    while (AVPacket *pkt = packet_queue_pop(q)) {
        lowerQueued(s, pkt);
        av_packet_free(&pkt);
    }
}

void ffcore_start_reader(FFSession *s)
{
    if (s->reader_running)
        return;
    s->stop.store(0);
    s->abort.store(0);
    {
        std::lock_guard<std::mutex> guard(s->queue_lock);
        s->input_eof = 0;
        s->input_ended_early = 0;
        s->reader_error = 0;
        s->queued_bytes = 0;
        s->subtitle_lookahead_bytes = 0;
    }
    ffcore_queue_first_video_packet(s);
    try {
        s->reader_thread = std::thread(readerLoop, s);
        s->reader_running = 1;
    } catch (const std::system_error &) {
        ffcore_diag("reader thread could not be started; demuxing on the caller's thread\n");
    }
}

void ffcore_stop_reader(FFSession *s)
{
    if (!s->reader_running)
        return;
    s->stop.store(1);
    s->abort.store(1);
    {
        std::lock_guard<std::mutex> guard(s->queue_lock);
        s->queue_cond.notify_all();
    }
    s->reader_thread.join();
    s->reader_running = 0;
    s->stop.store(0);
    s->abort.store(0);
}

int ffcore_demux_one(FFSession *s, bool for_video)
{
    AVPacket *pkt = av_packet_alloc();
    if (!pkt)
        return AVERROR(ENOMEM);
    int r = av_read_frame(s->fmt, pkt);
    if (r < 0) {
        av_packet_free(&pkt);
        return r == AVERROR_EXIT ? AVERROR_EOF : r;
    }
    if (s->is_playlist && pkt->size > 0)
        s->bytes_read.fetch_add(pkt->size);
    if (pkt->stream_index == s->video_index && s->video_dec) {
        if (for_video) {
            r = ffcore_send_video_packet(s, pkt);
            if (r < 0 && r != AVERROR(EAGAIN))
                ffcore_set_error(s, "v send", r);
            av_packet_free(&pkt);
            return 0;
        }
        packet_queue_push(&s->video_queue, pkt);
        return 1;
    }
    if (pkt->stream_index == s->audio_index && s->audio_dec) {
        if (for_video) {
            packet_queue_push(&s->audio_queue, pkt);
            return 1;
        }
        r = avcodec_send_packet(s->audio_dec, pkt);
        if (r < 0 && r != AVERROR(EAGAIN))
            ffcore_set_error(s, "a send", r);
        av_packet_free(&pkt);
        return 0;
    }
    av_packet_free(&pkt);
    return 1;
}

int ffcore_reopen(FFSession *s, const char *url, int32_t read_generation)
{
    if (!s || !url || !*url)
        return -1;

    if (ffcore_bluray_active(s) || ffcore_dvd_active(s)) {
        // The disc source keeps its demuxer and position; only its byte source is replaced. A
        // caller's seek or track switch waits for that as for any rebuild: run beside it, it
        // would read the old source, whose address is the one that failed, and its abort would
        // break the rebuild's connection.
        const Rebuild rebuild(s, read_generation);
        const int r = ffcore_disc_reopen(s, url);
        if (r == 0) {
            {
                std::lock_guard<std::mutex> guard(s->queue_lock);
                s->reopen_unproven = rebuild.moved ? 0 : 1;
            }
            std::lock_guard<std::mutex> guard(s->header_lock);
            s->url = url;
        }
        return r;
    }

    const FFRequestSnapshot request = ffcore_request_snapshot(s);
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "user_agent", request.user_agent.c_str(), 0);
    if (!request.headers.empty())
        av_dict_set(&opts, "headers", request.headers.c_str(), 0);
    av_dict_set(&opts, "reconnect", "1", 0);
    av_dict_set(&opts, "reconnect_streamed", "1", 0);
    av_dict_set(&opts, "reconnect_on_network_error", "1", 0);
    av_dict_set_int(&opts, "probesize", kFFDefaultProbeSize, 0);
    av_dict_set_int(&opts, "analyzeduration", kFFDefaultAnalyzeDuration, 0);
    // The rebuilt input stalls no longer than the first one could.
    if (s->rw_timeout > 0) {
        av_dict_set_int(&opts, "rw_timeout", s->rw_timeout, 0);
        av_dict_set(&opts, "reconnect_delay_max", "2", 0);
    }
    if (s->is_playlist) {
        av_dict_set(&opts, "extension_picky", "0", 0);
        av_dict_set(&opts, "allowed_extensions", "ALL", 0);
    }

    Rebuild rebuild(s, read_generation);

    // Resume where the slowest chosen kind stopped: the highest queued time belongs to the
    // kind that ran ahead, and resuming there would skip the other kind's packets in
    // between. The duplicate-skip flags drop what comes again. Taken under demux_lock, so that
    // no seek moves the source between this and the rebuild.
    double resume;
    {
        std::lock_guard<std::mutex> guard(s->queue_lock);
        resume = s->demuxed_until;
        if (s->video_dec && !std::isnan(s->last_video_ts))
            resume = std::isnan(resume) ? s->last_video_ts : std::min(resume, s->last_video_ts);
        if (s->audio_dec && !std::isnan(s->last_audio_ts))
            resume = std::isnan(resume) ? s->last_audio_ts : std::min(resume, s->last_audio_ts);
        if (std::isnan(resume))
            resume = 0;
    }
    avformat_close_input(&s->fmt);
    mcio_close(s->mcio);
    s->mcio = nullptr;

    int r = 0;
    AVFormatContext *fmt = ffcore_new_format_context(s);
    if (!fmt) {
        av_dict_free(&opts);
        return -1;
    }
    if (!s->is_playlist && !request.cache_path.empty()) {
        s->mcio = mcio_open(url, request.user_agent.c_str(), request.headers.empty() ? nullptr : request.headers.c_str(), s,
                            request.cache_path.c_str(), 0, s->cache_budget, s->cache_read_only);
        if (s->mcio) {
            mcio_set_bytes_counter(s->mcio, &s->bytes_read);
            fmt->pb = mcio_reader(s->mcio);
            fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
    }
    r = avformat_open_input(&fmt, url, nullptr, &opts);
    av_dict_free(&opts);
    if (r >= 0)
        r = avformat_find_stream_info(fmt, nullptr);
    if (r >= 0) {
        const int n = static_cast<int>(fmt->nb_streams);
        if (s->video_index >= n || s->audio_index >= n || s->subtitle_index >= n)
            r = -1;
    }
    if (r >= 0) {
        for (int i = 0; i < static_cast<int>(fmt->nb_streams); ++i) {
            if (i != s->video_index && i != s->audio_index && i != s->subtitle_index)
                fmt->streams[i]->discard = AVDISCARD_ALL;
        }
        if (s->video_dec)
            s->video_dec->pkt_timebase = fmt->streams[s->video_index]->time_base;
        if (s->audio_dec)
            s->audio_dec->pkt_timebase = fmt->streams[s->audio_index]->time_base;
        if (s->subtitle_dec)
            s->subtitle_dec->pkt_timebase = fmt->streams[s->subtitle_index]->time_base;
        s->start_offset = ffcore_start_offset(fmt);
        const int64_t target = static_cast<int64_t>(resume * AV_TIME_BASE);
        r = avformat_seek_file(fmt, -1, INT64_MIN, target, target, 0);
        if (r < 0)
            ffcore_diag_warning("reopen 回位 %.1fs 失败(%d) → 判本次重开失败\n", resume, r);
    }
    if (r < 0) {
        avformat_close_input(&fmt);
        mcio_close(s->mcio);
        s->mcio = nullptr;
        return r;
    }
    s->fmt = fmt;
    s->generation.fetch_add(1);
    // The queues learn of the new input before anyone may read from it: a seek that waited for
    // the rebuild takes the lock next and sets them for its own position, which a later write of
    // this input's state would undo (its packets read as the rebuilt input's progress, giving
    // the reader its refreshes back on a file cut short).
    {
        std::lock_guard<std::mutex> guard(s->queue_lock);
        s->input_eof = 0;
        s->input_ended_early = 0;
        s->reopen_unproven = rebuild.moved ? 0 : 1;
        s->reader_error = 0;
        s->skip_video_dup = s->skip_audio_dup = s->skip_subtitle_dup = 1;
        s->queue_cond.notify_all();
    }
    rebuild.end();
    std::lock_guard<std::mutex> guard(s->header_lock);
    s->url = url;
    return 0;
}
