/* The session record and the internal operations the core's parts share. */
#ifndef FFCORE_SESSION_FFSESSIONPRIVATE_H
#define FFCORE_SESSION_FFSESSIONPRIVATE_H

#include "ffcore/FFCore.h"
#include "ffcore/FFmpeg.h"
#include "ffcore/disc/FFDiscSources.h"
#include "ffcore/reader/FFPacketQueue.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FFMcio;
struct FFPixelBufferPool;
struct ass_library;
struct ass_renderer;
struct ass_track;

/* Bytes of queued packets beyond which the reader waits (also the subtitle look-ahead). */
inline constexpr uint64_t kFFQueueCapBytes = 67108864;
/* The same where the input is already banked elsewhere, in the cached reader's file or in a
 * local file: the packets read ahead then only keep the decoders fed, and every queued byte is
 * resident memory (the 64 MiB cap held 80 s of a 1080p film). */
inline constexpr uint64_t kFFBankedQueueCapBytes = 8388608;
/* How far the reader reads ahead while the picture of a seek is awaited: what it read beyond is
 * demuxed for nothing when the next seek comes, on the cores that picture is decoded on (the
 * 8 MiB read after each seek cost a fifth of a 1080p MPEG-2 seek's processor time). */
inline constexpr uint64_t kFFPictureReadAheadBytes = 1048576;
inline constexpr int kFFSeekSampleCapacity = 96;
inline constexpr int kFFLastErrorSize = 256;
/* What an open of an address uses when the caller gives nothing of its own. */
inline constexpr const char *kFFDefaultUserAgent = "Mozilla/5.0";
inline constexpr int64_t kFFDefaultProbeSize = 8388608;
inline constexpr int64_t kFFDefaultAnalyzeDuration = 3000000;

inline constexpr int32_t kFFFirstDecoding = 1;
inline constexpr int32_t kFFFirstPictureOut = 2;

struct FFSession {
    AVFormatContext *fmt = nullptr;
    int32_t video_index = -1, audio_index = -1;
    AVCodecContext *video_dec = nullptr, *audio_dec = nullptr;
    /* Until the first picture of a medium opened from its start, video_dec decodes without
     * frame threads and keeps the packets sent to it (kFFFirstDecoding); with that picture
     * (kFFFirstPictureOut) a frame-threaded decoder starts being opened beside it, and once it
     * is ready it takes video_dec's place and passes over the pictures video_dec gave
     * (video_drop_frames). See ffcore_end_first_picture_decoder. */
    int32_t video_first = 0;
    std::vector<AVPacket *> video_first_packets;
    int64_t video_first_bytes = 0;
    /* Pictures video_dec gave for video_first_packets (a seek's preroll passes over some). */
    int32_t video_first_given = 0;
    int32_t video_drop_frames = 0;
    /* The frame-threaded decoder is opened on a thread of its own (starting its threads takes
     * tens of milliseconds), from the video stream's parameters as the open found them:
     * neither waits for the demuxer, which the reader may hold in a stalled network read.
     * video_threaded is the opener's result, read once video_threaded_ready is set. */
    AVCodecParameters *video_par = nullptr;
    AVRational video_time_base{0, 1};
    std::thread video_threaded_opener;
    std::atomic<int32_t> video_threaded_ready{0};
    AVCodecContext *video_threaded = nullptr;
    int32_t video_decoders_opened = 0;
    /* The steady video decoder's thread count, chosen at open (ffcore_steady_threads_now). */
    int32_t steady_threads = 0;
    AVPacket *pkt = nullptr;
    AVFrame *video_frame = nullptr;
    AVBufferRef *hw_device = nullptr;
    int32_t sent_without_frame = 0, zero_dim_frames = 0;
    int32_t software_only = 0;
    int32_t vt_error_retries = 0;
    SwsContext *sws = nullptr;
    struct ass_library *ass_library = nullptr;
    struct ass_renderer *ass_renderer = nullptr;
    struct ass_track *ass_track = nullptr;
    int32_t ass_width = 0, ass_height = 0;
    FFBlurayIO bluray_io;
    FFDvdIO dvd_io;
    FFSacdIO sacd_io;
    FFPixelBufferPool *pixbuf_pool = nullptr;
    int32_t pool_width = 0, pool_height = 0;
    uint32_t pool_format = 0;
    int32_t video_eof_sent = 0;
    FFPacketQueue video_queue, audio_queue;
    SwrContext *swr = nullptr;
    AVAudioFifo *audio_fifo = nullptr;
    int32_t out_channels = 0;
    AVFrame *audio_frame = nullptr;
    double fifo_pts = NAN;
    int32_t audio_eof_sent = 0;
    int32_t subtitle_index = -1;
    AVCodecContext *subtitle_dec = nullptr;
    FFPacketQueue subtitle_queue;
    double video_skip_until = NAN, audio_skip_until = NAN;
    int32_t last_frame_hw = 0;
    std::thread reader_thread;
    int32_t reader_running = 0;
    int32_t reader_deferred = 0; // opened with defer_reader: ffcore_start_reading starts it
    std::mutex queue_lock, demux_lock;
    std::condition_variable queue_cond;
    std::atomic<int32_t> abort{0}, stop{0}, generation{0};
    int32_t input_eof = 0, reader_error = 0;
    /* Under queue_lock, beside input_eof: the input ended well before the duration and no
     * fresh address could take it further (a cut or damaged file, a source that stops short). */
    int32_t input_ended_early = 0;
    uint64_t queued_bytes = 0, subtitle_lookahead_bytes = 0;
    /* kFFQueueCapBytes, or kFFBankedQueueCapBytes for an input banked elsewhere (set at open). */
    uint64_t queue_cap = kFFQueueCapBytes;
    /* The input is a file of this machine, read without the network (set at open). */
    int32_t input_local = 0;
    /* Under queue_lock: from each seek until the video read gives a picture or ends, the reader
     * keeps at most kFFPictureReadAheadBytes queued. Written by the decoding thread. */
    int32_t awaiting_picture = 0;
    std::atomic<int32_t> subtitles_active{0};
    std::atomic<int64_t> bytes_read{0};
    int32_t is_playlist = 0;
    double seek_sample_times[kFFSeekSampleCapacity] = {};
    int64_t seek_sample_offsets[kFFSeekSampleCapacity] = {};
    int32_t seek_sample_count = 0;
    FFUrlRefreshCallback refresh_cb = nullptr;
    void *refresh_user = nullptr;
    /* Under queue_lock: video_packet_waited is set when a read of a picture found no packet,
     * and cleared by the reader as it calls video_packet_cb. */
    FFVideoPacketCallback video_packet_cb = nullptr;
    void *video_packet_user = nullptr;
    int32_t video_packet_waited = 0;
    /* The decoding thread's: asked between the packets of a read of a picture. */
    FFReadBreakCallback read_break_cb = nullptr;
    void *read_break_user = nullptr;
    FFMcio *mcio = nullptr;
    /* The reader thread reopens with these while the caller may replace the cookie:
     * url, user_agent, cookie and referer are read and written under header_lock. */
    std::mutex header_lock;
    std::string url, user_agent, cookie, referer, cache_path; /* empty: none */
    int64_t cache_budget = 0;
    int32_t cache_read_only = 0;
    /* The open's network read time-out (microseconds, <= 0: FFmpeg's), used again by reopen. */
    int64_t rw_timeout = 0;
    int32_t reopen_attempts = 0;
    /* Under queue_lock: a reopen succeeded and its input has queued no packet since (a seek
     * clears it: what follows a seek is not the rebuilt input going further). Only a reopen
     * whose input goes on past where the old one stopped gives the attempts back, so an input
     * that ends at the same place again (a cut file) uses them up. */
    int32_t reopen_unproven = 0;
    /* Set while the reader rebuilds its input under demux_lock (a disc image's byte source
     * too): a caller's abort, which only breaks a read to get the lock, then waits for the
     * rebuild instead of breaking it (a broken rebuild leaves no input at all). A stop still
     * breaks it. */
    std::atomic<int32_t> reopening{0};
    double demuxed_until = NAN;
    double start_offset = 0;
    double last_video_ts = NAN, last_audio_ts = NAN, last_subtitle_ts = NAN;
    int32_t skip_video_dup = 0, skip_audio_dup = 0, skip_subtitle_dup = 0;
    char last_error[kFFLastErrorSize] = {};
    /* What last_error describes (FFFailureKind) and, for an HTTP status, the status. */
    int32_t last_failure = FF_FAILURE_NONE;
    int32_t last_http_status = 0;
    /* From a seek to the picture it gives, the steps are marked by ffcore_phase. */
    std::atomic<int32_t> phase_marks{0};
};

/* ---- errors ---- */
/* "%s: %s (%d)" with FFmpeg's text for the code, and the failure's kind the code tells: data
 * FFmpeg finds invalid, a status the server answered, or anything else. */
void ffcore_set_error(FFSession *s, const char *step, int code);
/* The same for a step that fails only on what the medium holds (the analysis of its streams, the
 * set-up of a decoder for one): the medium is unreadable whatever the code, unless the server
 * refused it. */
void ffcore_set_media_error(FFSession *s, const char *step, int code);
/* A text of the core's own, with the failure's kind. */
void ffcore_set_error_text(FFSession *s, FFFailureKind kind, const char *format, ...) __attribute__((format(printf, 3, 4)));
/* No failure recorded: the text empty, the kind FF_FAILURE_NONE. */
void ffcore_clear_error(FFSession *s);
/* One "[ffcore-diag] " line on stderr; the format carries its own newline. */
void ffcore_diag(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* The same line through FFmpeg's log at warning level. */
void ffcore_diag_warning(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* The same line through FFmpeg's log at info level. */
void ffcore_diag_info(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* ---- session ---- */
void ffcore_close(FFSession *s);
int ffcore_interrupt_cb(void *opaque);
/* The format context for a query: locks demux_lock while the reader runs. */
AVFormatContext *ffcore_lock_format(FFSession *s);
void ffcore_unlock_format(FFSession *s);
/* Abort handshake: breaks a blocking read of the reader, then holds demux_lock. */
void ffcore_take_demux_lock(FFSession *s);
void ffcore_release_demux_lock(FFSession *s);
bool ffcore_header_value_ok(const char *value);
/* "Cookie: ...\r\nReferer: ...\r\n" in at most 8192 bytes; empty when both are empty. */
std::string ffcore_build_header_block(const std::string &cookie, const std::string &referer);
/* What a fresh connection of the session sends, taken together under header_lock: the user
 * agent (the default when none is set), the header block, and the cache path. */
struct FFRequestSnapshot {
    std::string user_agent;
    std::string headers;
    std::string cache_path;
};
FFRequestSnapshot ffcore_request_snapshot(FFSession *s);

/* ---- open ---- */
int ffcore_open_decoder(FFSession *s, int stream_index, bool is_video, AVCodecContext **out);
/* Threads of a steady software video decoder (`count` as ffcore_steady_decoder_threads gives);
 * before avcodec_open2. */
void ffcore_use_decoder_threads(AVCodecContext *ctx, int count);
bool ffcore_is_playlist_url(const char *url);
/* A format context whose blocking calls end on the session's abort or stop; NULL when
 * out of memory. */
AVFormatContext *ffcore_new_format_context(FFSession *s);
/* The container's start time in seconds, which every reported time is taken from; 0 when
 * unknown or not positive. */
double ffcore_start_offset(const AVFormatContext *fmt);

/* ---- reader ---- */
void ffcore_start_reader(FFSession *s);
void ffcore_stop_reader(FFSession *s);
int ffcore_demux_one(FFSession *s, bool for_video);
/* Reader thread, holding no lock: rebuilds the input on a fresh address (a disc image's byte
 * source only). `read_generation`: the generation the failed read noted. 0 or a negative code. */
int ffcore_reopen(FFSession *s, const char *url, int32_t read_generation);
/* A packet's time by its stream in the input: for the reader's own thread (a reopen replaces
 * the input there). */
double ffcore_packet_time(FFSession *s, const AVPacket *pkt);
/* Puts a packet read from the input in the queue of its stream (video, audio, or the selected
 * subtitles; duplicates after a reopen and other streams are freed), with the queue accounting
 * and the last-queued times; true when it was a video packet. The caller holds queue_lock and
 * has checked that no seek or switch came since the read. */
bool ffcore_queue_read_packet(FFSession *s, AVPacket *pkt);
/* Pops under queue_lock with the reader (lowering queued_bytes and waking the reader),
 * plainly without it. */
AVPacket *ffcore_pop_packet(FFSession *s, FFPacketQueue *q);
/* Frees every packet of the queue and lowers queued_bytes by them; the caller holds
 * queue_lock. */
void ffcore_drop_queued(FFSession *s, FFPacketQueue *q);

/* ---- seek ---- */
int ffcore_seek_internal(FFSession *s, double seconds);
void ffcore_flush_after_seek(FFSession *s);
/* Before the reader demuxes (it is not started yet, or the caller holds demux_lock after a seek):
 * queues the packets up to the first video one on the calling thread, so that the decoding
 * thread finds its first packet at once rather than waiting for the reader thread to wake and
 * take the demuxer (some milliseconds on a busy machine). Only for an input on this machine,
 * which no network read stalls; whatever else the input gives (its end, an error) is left to the
 * reader, which reads on from there. */
void ffcore_queue_first_video_packet(FFSession *s);
/* The picture of a seek has come (or the pictures ended): the reader reads ahead as far as its
 * cap again. The decoding thread. */
void ffcore_picture_arrived(FFSession *s);

/* ---- video ---- */
int ffcore_fallback_to_software(FFSession *s);
/* Sends a video packet to video_dec (a reference to it kept while video_first);
 * avcodec_send_packet's result. */
int ffcore_send_video_packet(FFSession *s, AVPacket *pkt);
/* While video_first (at the read after the first picture, or at a seek): puts the
 * frame-threaded decoder in video_dec's place, given the packets again when `replay` (after a
 * seek they are stale and dropped). `wait`: waits for the decoder's opener to finish; without
 * it, false while the opener is still at work (video_dec then stays). The decoding thread; the
 * reader thread never reads video_dec. */
bool ffcore_end_first_picture_decoder(FFSession *s, bool replay, bool wait);
/* At a seek while the frame-threaded decoder is still being opened: the first decoder goes on,
 * from the new position, keeping what it is sent from there (the caller flushes it), until the
 * frame threads are ready and take over, even before the first picture at the target. */
void ffcore_restart_first_picture_decoder(FFSession *s);
/* Starts opening the frame-threaded decoder in the background, once (while video_first). */
void ffcore_start_frame_threads(FFSession *s);
/* Joins the opener and frees what the first-picture decoder kept; for close. */
void ffcore_drop_first_picture_state(FFSession *s);
enum AVPixelFormat ffcore_get_format_hw(AVCodecContext *ctx, const enum AVPixelFormat *formats);

/* ---- subtitles ---- */
void ffcore_free_ass(FFSession *s);

#endif
