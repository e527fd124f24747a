/*
 * Turns the selected audio track into interleaved float samples, pulled by the caller. Packets
 * come from the reader's queue, from demuxing on the calling thread, or from the SACD DST source.
 * They pass through the decoder and the resampler into a FIFO, from which each read is served.
 * Decoder, resampler, FIFO and their clock live in the session and belong to one track, so
 * selecting another track tears them down and the first frame decoded afterwards builds them
 * again.
 */
#include "ffcore/session/FFSessionPrivate.h"
#include "ffcore/support/FFStreams.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxOutChannels = 8;
// Most successful demux steps one read may take without a reader thread, so that a stretch without
// audio packets cannot hold the caller indefinitely.
constexpr int kSyncDemuxLimit = 256;
constexpr double kPrerollTolerance = 0.005;
// Spare room in samples per channel beyond the frame's own count when converting.
constexpr int kConvertSlack = 256;

double frameTime(FFSession *s, const AVFrame *frame)
{
    // NaN marks an unknown time; callers test for it before comparing or storing.
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return NAN;
    return static_cast<double>(frame->best_effort_timestamp) * av_q2d(s->audio_dec->pkt_timebase) - s->start_offset;
}

// The channels delivered for a track of `in` channels: stereo when unknown, at most eight.
int outChannelsFor(int in)
{
    return in <= 0 ? 2 : (in > kMaxOutChannels ? kMaxOutChannels : in);
}

// Builds the resampler (format and layout only) from the first decoded frame.
bool setUpResampler(FFSession *s, const AVFrame *frame)
{
    const int in = frame->ch_layout.nb_channels;
    const int out = outChannelsFor(in);
    AVChannelLayout outLayout{};
    // The frame's own layout is kept only when valid and within the limit. A 10-channel track gets
    // the default 8-channel layout instead.
    if (av_channel_layout_check(&frame->ch_layout) && frame->ch_layout.nb_channels == out)
        av_channel_layout_copy(&outLayout, &frame->ch_layout);
    else
        av_channel_layout_default(&outLayout, out);
    s->out_channels = out;
    int r = swr_alloc_set_opts2(&s->swr, &outLayout, AV_SAMPLE_FMT_FLT, frame->sample_rate,
                                const_cast<AVChannelLayout *>(&frame->ch_layout),
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    // Channels without named positions cannot be downmixed by position: keep the first
    // ones as they are rather than failing the whole track.
    if (r >= 0 && frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC && in > out) {
        // One row per output channel, one column per input channel. With 10 in and 8 out, entry c
        // * 10 + c is 1, so inputs 0 to 7 pass unchanged and 8 and 9 are dropped. The matrix has
        // to be set before swr_init.
        std::vector<double> matrix(static_cast<size_t>(out) * static_cast<size_t>(in), 0.0);
        for (int c = 0; c < out; ++c)
            matrix[static_cast<size_t>(c) * static_cast<size_t>(in) + static_cast<size_t>(c)] = 1.0;
        r = swr_set_matrix(s->swr, matrix.data(), in);
    }
    if (r >= 0)
        r = swr_init(s->swr);
    if (r < 0) {
        // Freeing also nulls the pointer, so a half-built resampler is never taken for a ready one
        // by appendFrame.
        swr_free(&s->swr);
        ffcore_set_error_text(s, FF_FAILURE_OTHER, "swr init failed");
        return false;
    }
    return true;
}

// Converts a decoded frame into the FIFO. False ends the read call (status -1).
bool appendFrame(FFSession *s, AVFrame *frame)
{
    if (!s->swr && !setUpResampler(s, frame))
        return false;
    if (!s->audio_fifo) {
        // Starts with room for two seconds; av_audio_fifo_write enlarges it when more is written.
        s->audio_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLT, s->out_channels, 2 * (frame->sample_rate > 0 ? frame->sample_rate : 48000));
        if (!s->audio_fifo)
            return false;
    }
    uint8_t *buffer = nullptr;
    const int capacity = frame->nb_samples + kConvertSlack;
    if (av_samples_alloc(&buffer, nullptr, s->out_channels, capacity, AV_SAMPLE_FMT_FLT, 0) < 0)
        return false;
    const int n = swr_convert(s->swr, &buffer, capacity, const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
    if (n > 0) {
        // fifo_pts is the time of the oldest sample held, so a frame sets it only when it enters
        // an empty FIFO. Otherwise deliver moves it on by the samples taken out. A frame without a
        // time leaves the counted value in place.
        if (av_audio_fifo_size(s->audio_fifo) == 0) {
            const double t = frameTime(s, frame);
            if (!std::isnan(t))
                s->fifo_pts = t;
        }
        if (av_audio_fifo_write(s->audio_fifo, reinterpret_cast<void **>(&buffer), n) < n) {
            av_freep(&buffer);
            return false;
        }
    }
    av_freep(&buffer);
    // Zero converted samples is no failure: the resampler may hold them back.
    return n >= 0;
}

// Hands out up to n frames from the FIFO with the time of the first one, then advances the clock:
// 1024 frames at 48000 Hz add about 0.0213 s.
int deliver(FFSession *s, float *out, int n, double rate, double *time, int *status)
{
    const int held = s->audio_fifo ? av_audio_fifo_size(s->audio_fifo) : 0;
    if (held > 0) {
        const int k = held < n ? held : n;
        void *planes[1] = {out};
        const int got = av_audio_fifo_read(s->audio_fifo, planes, k);
        if (got < 1)
            return 0; /* status stays -1 */
        if (time)
            *time = s->fifo_pts;
        if (rate > 0 && !std::isnan(s->fifo_pts))
            s->fifo_pts += got / rate;
        if (status)
            *status = 0;
        return got;
    }
    // The end is reported only once the FIFO is empty, so the last samples go out first.
    if (status)
        *status = s->audio_eof_sent ? 1 : 0;
    return 0;
}

void sendEndOfStream(FFSession *s)
{
    // The null packet puts the decoder into draining: it still returns the frames it holds, then
    // AVERROR_EOF. The flag stops ffcore_read_audio from feeding it again.
    s->audio_eof_sent = 1;
    avcodec_send_packet(s->audio_dec, nullptr);
}

// Feeds the next SACD DST frame to the decoder. 1 fed or ended, 0 failed (error set).
int feedDstFrame(FFSession *s)
{
    const uint8_t *data = nullptr;
    int size = 0;
    int64_t counter = 0;
    const int r = ffcore_sacd_next_dst_frame(s, &data, &size, &counter);
    if (r < 0) {
        ffcore_set_error(s, "SACD DST frame", r);
        return 0;
    }
    if (r == 0) {
        sendEndOfStream(s);
        return 1;
    }
    AVPacket *pkt = av_packet_alloc();
    if (!pkt || av_new_packet(pkt, size) < 0) {
        av_packet_free(&pkt);
        ffcore_set_error_text(s, FF_FAILURE_OTHER, "SACD DST packet allocation failed");
        return 0;
    }
    // The packet gets its own padded copy, so the decoder does not depend on how long the source
    // keeps its buffer.
    memcpy(pkt->data, data, static_cast<size_t>(size));
    pkt->stream_index = s->audio_index;
    // A counter of 1 becomes timestamp 0.
    pkt->pts = pkt->dts = counter - 1;
    const int sr = avcodec_send_packet(s->audio_dec, pkt);
    av_packet_free(&pkt);
    if (sr < 0 && sr != AVERROR(EAGAIN)) {
        ffcore_set_error(s, "SACD DST send", sr);
        return 0;
    }
    return 1;
}

} // namespace

extern "C" int ffcore_audio_track_count(FFSession *s)
{
    if (!s)
        return 0;
    AVFormatContext *fmt = ffcore_lock_format(s);
    const int count = ffcore_stream_count(fmt, AVMEDIA_TYPE_AUDIO);
    ffcore_unlock_format(s);
    return count;
}

// `index` counts audio streams only, not all streams of the container. Without such a stream the
// result is -1 and the out parameters stay untouched.
extern "C" int ffcore_audio_track_info(FFSession *s, int index, char *layout, int layout_len, int *channels,
                                       char *language, int language_len, char *title, int title_len)
{
    if (!s)
        return -1;
    AVFormatContext *fmt = ffcore_lock_format(s);
    int result = -1;
    const int si = fmt ? ffcore_nth_stream(fmt, AVMEDIA_TYPE_AUDIO, index) : -1;
    if (si >= 0) {
        const AVStream *st = fmt->streams[si];
        if (layout && layout_len > 0) {
            if (av_channel_layout_describe(&st->codecpar->ch_layout, layout, static_cast<size_t>(layout_len)) < 0)
                layout[0] = '\0';
        }
        if (channels)
            *channels = st->codecpar->ch_layout.nb_channels;
        ffcore_copy_stream_tag(st, "language", language, language_len);
        ffcore_copy_stream_tag(st, "title", title, title_len);
        result = 0;
    }
    ffcore_unlock_format(s);
    return result;
}

// Switches tracks under the demux lock, so it may wait for a reader that holds the demuxer.
// Choosing the current track changes nothing and returns 0.
extern "C" int ffcore_select_audio_track(FFSession *s, int index)
{
    if (!s)
        return AVERROR(EINVAL);
    ffcore_take_demux_lock(s);
    const int si = s->fmt ? ffcore_nth_stream(s->fmt, AVMEDIA_TYPE_AUDIO, index) : -1;
    int result = 0;
    if (si < 0) {
        result = AVERROR(EINVAL);
    } else if (si != s->audio_index) {
        if (s->reader_running)
            s->generation.fetch_add(1);
        // All three were set up for the old track's format and channel count; appendFrame
        // recreates the resampler and FIFO only when it finds them null.
        avcodec_free_context(&s->audio_dec);
        swr_free(&s->swr);
        if (s->audio_fifo) {
            av_audio_fifo_free(s->audio_fifo);
            s->audio_fifo = nullptr;
        }
        s->out_channels = 0;
        {
            // Queue contents, discard flags and audio_index change together under the queue lock,
            // so no thread holding it sees the new index with the old track's packets. The old
            // stream is discarded in the demuxer, the new one let through.
            std::lock_guard<std::mutex> guard(s->queue_lock);
            ffcore_drop_queued(s, &s->audio_queue);
            if (s->audio_index >= 0)
                s->fmt->streams[s->audio_index]->discard = AVDISCARD_ALL;
            s->fmt->streams[si]->discard = AVDISCARD_DEFAULT;
            s->audio_index = si;
            s->queue_cond.notify_all();
        }
        s->fifo_pts = NAN;
        // Without this reset, a switch made after the end of the old track would leave the new
        // decoder unfed.
        s->audio_eof_sent = 0;
        const int r = ffcore_open_decoder(s, si, false, &s->audio_dec);
        if (r < 0) {
            // With no track recorded, reads return at once, and selecting the same index again
            // retries the open.
            s->audio_index = -1;
            result = r;
        }
    }
    ffcore_release_demux_lock(s);
    return result;
}

extern "C" int ffcore_audio_sample_rate(FFSession *s)
{
    return s && s->audio_index >= 0 && s->audio_dec ? s->audio_dec->sample_rate : 0;
}

extern "C" int ffcore_audio_channels(FFSession *s)
{
    if (!s || s->audio_index < 0 || !s->audio_dec)
        return 0;
    // Before the first frame there is no resampler, so the count is predicted from the decoder's
    // layout by the rule setUpResampler applies.
    return s->swr ? s->out_channels : outChannelsFor(s->audio_dec->ch_layout.nb_channels);
}

// Each turn of the loop delivers if the FIFO can fill the request, else takes a decoded frame,
// else feeds the decoder. Fewer than max_frames come back only when input has run out for now,
// ended or failed.
extern "C" int ffcore_read_audio(FFSession *s, float *out, int max_frames, double *time, int *status)
{
    // Set first, so that each early return without another status reports an error.
    if (status)
        *status = -1;
    if (!s || s->audio_index < 0 || !s->audio_dec || max_frames <= 0 || !out)
        return 0;
    if (!s->fmt) {
        if (s->reader_running && status)
            *status = 2;
        return 0;
    }
    const double rate = s->audio_dec->sample_rate;
    AVFrame *frame = s->audio_frame;
    int demuxed = 0;
    for (;;) {
        if (s->audio_fifo && av_audio_fifo_size(s->audio_fifo) >= max_frames)
            return deliver(s, out, max_frames, rate, time, status);
        const int r = avcodec_receive_frame(s->audio_dec, frame);
        if (r >= 0) {
            const double start = frameTime(s, frame);
            if (!std::isnan(s->audio_skip_until) && !std::isnan(start) && frame->sample_rate > 0) {
                const double end = start + static_cast<double>(frame->nb_samples) / frame->sample_rate;
                // Drops frames lying wholly before the seek target. With a target of 10.0 s, a
                // frame ending at 9.98 is dropped, while one ending at 9.996 is within the 5 ms
                // tolerance and kept.
                if (end < s->audio_skip_until - kPrerollTolerance) {
                    av_frame_unref(frame);
                    continue;
                }
            }
            // The first frame kept, including one without a time, ends the skipping, so later
            // frames are not tested.
            s->audio_skip_until = NAN;
            const bool ok = appendFrame(s, frame);
            av_frame_unref(frame);
            if (!ok)
                return 0;
            continue;
        }
        if (r == AVERROR(EAGAIN) && !s->audio_eof_sent) {
            if (s->sacd_io.active && s->sacd_io.dst) {
                if (!feedDstFrame(s))
                    return 0;
                continue;
            }
            AVPacket *pkt = ffcore_pop_packet(s, &s->audio_queue);
            if (pkt) {
                const int sr = avcodec_send_packet(s->audio_dec, pkt);
                // A packet the decoder rejects is recorded as an error but does not end the read;
                // decoding goes on with the next one.
                if (sr < 0 && sr != AVERROR(EAGAIN))
                    ffcore_set_error(s, "a send(q)", sr);
                av_packet_free(&pkt);
                continue;
            }
            if (!s->reader_running) {
                // Only steps that returned 1 count towards the limit; when it is reached, the
                // caller gets whatever the FIFO holds.
                if (demuxed >= kSyncDemuxLimit)
                    return deliver(s, out, max_frames, rate, time, status);
                const int d = ffcore_demux_one(s, false);
                if (d == AVERROR_EOF) {
                    sendEndOfStream(s);
                } else if (d < 0) {
                    ffcore_set_error(s, "a read_frame", d);
                    return 0;
                } else if (d == 1) {
                    demuxed++;
                }
                continue;
            }
            int eof, err;
            bool arrived;
            {
                std::lock_guard<std::mutex> guard(s->queue_lock);
                eof = s->input_eof;
                err = s->reader_error;
                // Looked at again under the lock: the reader may have queued the last packets
                // and reached the end since the pop, and those are decoded before the end.
                arrived = s->audio_queue.count > 0;
            }
            if (arrived)
                continue;
            // An audio-only medium has no video consumer to report the reader's failure.
            if (err < 0 && !eof) {
                // Samples already converted go out first; the reader's error is reported by a
                // later call that finds the FIFO empty.
                if (s->audio_fifo && av_audio_fifo_size(s->audio_fifo) > 0)
                    return deliver(s, out, max_frames, rate, time, status);
                ffcore_set_error(s, "a read(reader)", err);
                return 0;
            }
            if (eof) {
                sendEndOfStream(s);
                continue;
            }
            // The reader is running but has queued nothing: return what is held rather than block
            // the caller.
            return deliver(s, out, max_frames, rate, time, status);
        }
        // Reached once the end was sent and the decoder has no more frames; further calls empty
        // the FIFO, then report the end.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return deliver(s, out, max_frames, rate, time, status);
        ffcore_set_error(s, "a receive", r);
        return 0;
    }
}
