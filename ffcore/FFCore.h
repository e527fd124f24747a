/* The native playback core: one opened medium per session, demuxed on its own reader
 * thread, decoded into video frames with their colour description, interleaved float audio
 * and subtitle cues. A flat C interface: functions ffcore_*, records FF*.
 *
 * Conventions: results are 0 or a count on success, a negative FFmpeg error code
 * (AVERROR) on failure; read functions report a status of 0 (data), 1 (end), 2 (nothing
 * yet) or -1 (error); every function accepts a NULL session and returns a fixed result;
 * times are seconds, NaN for unknown, relative to the container's start time.
 * Diagnostics are single lines on stderr beginning "[ffcore-diag] ".
 *
 * Threads: a session is driven from one caller thread at a time. ffcore_abort and
 * ffcore_clear_abort may come from any thread; ffcore_set_cookie may be called while the
 * reader thread runs. The URL-refresh callback runs on the reader thread. */
#ifndef FFCORE_FFCORE_H
#define FFCORE_FFCORE_H

#include <stddef.h>
#include <stdint.h>

#include "ffcore/FFClock.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FFSession FFSession;

typedef struct FFOpenOptions {
    const char *user_agent;        /* empty or NULL: "Mozilla/5.0" */
    const char *cookie;            /* value of a "Cookie: " header; empty: none */
    const char *referer;           /* value of a "Referer: " header; empty: none */
    double start_at;               /* start position in seconds, applied when > 0.5 */
    int32_t threaded;              /* run the demux reader thread; also allows the cached reader */
    const char *cache_path;        /* cache file of the cached HTTP reader; empty: none */
    int32_t is_iso;                /* disc image: run the disc chain, never fall back to a plain open */
    int32_t prefer_sacd;           /* in the disc chain, probe SACD before Blu-ray */
    int64_t cache_budget;          /* bytes, 0: unlimited */
    int32_t cache_read_only;       /* read-only cache overlay; also allows the cached reader unthreaded */
    int64_t probesize;             /* <= 0: 8388608 */
    int64_t analyzeduration;       /* microseconds, <= 0: 3000000 */
    int32_t force_software_decode; /* never use hardware decoding */
    int32_t use_multiple_requests; /* "multiple_requests" instead of "reconnect_streamed" (not for playlists) */
    int64_t rw_timeout;            /* network timeout in microseconds; <= 0: FFmpeg's default */
    int32_t defer_reader;          /* with threaded: the reader thread starts at ffcore_start_reading,
                                    * not in the open. The reader holds the demuxer while it waits on
                                    * the network, so what the caller reads of the medium (its tracks,
                                    * chapters, duration) is read before, never behind a stalled read */
} FFOpenOptions;

/* Called on the reader thread with a reason ("premature_eof" or "read_error"); returns a
 * fresh URL for the same medium, or NULL / "" to decline. The text is copied at once. */
typedef const char *(*FFUrlRefreshCallback)(void *user, const char *reason);
/* Called on the reader thread, once, after ffcore_read_video_frame answered that no packet had
 * come yet (status 2): when the next video packet is queued, or the input ends or fails. */
typedef void (*FFVideoPacketCallback)(void *user);
/* Called on the thread that reads pictures, before a read of a picture takes the frame threads
 * over or sends its decoder another packet: nonzero when the caller has newer work for the
 * decoder (a seek waits for the read), so that the read ends there without a picture (status 2)
 * rather than decoding one that the seek drops. */
typedef int (*FFReadBreakCallback)(void *user);

/* ---- Pixel buffers ------------------------------------------------------------------ */

/* Four-character pixel format codes, as the display layer knows them. */
#define FF_PIXFMT_NV12 0x34323076u /* '420v': 8-bit 4:2:0, Y plane + interleaved CbCr, video range */
#define FF_PIXFMT_P010 0x78343230u /* 'x420': 10-bit in the high bits of 16-bit words, same layout */
#define FF_PIXFMT_YUV420P10 0x79333130u /* 'y310': 10-bit 4:2:0, Y, Cb and Cr planes of 16-bit little-endian
                                         * words with the value in the low bits: the layout of the
                                         * decoder's own planes (ffcore_pixbuf_source_planes) */
#define FF_PIXFMT_BGRA 0x42475241u /* 'BGRA': premultiplied, one plane */

/* Colour attachments of a buffer; 0 means "not attached". */
enum {
    FF_PRIMARIES_ITU_R_709_2 = 1,
    FF_PRIMARIES_EBU_3213 = 2,
    FF_PRIMARIES_SMPTE_C = 3,
    FF_PRIMARIES_ITU_R_2020 = 4
};
enum {
    FF_TRANSFER_ITU_R_709_2 = 1,
    FF_TRANSFER_ITU_R_2020 = 2,
    FF_TRANSFER_SMPTE_ST_2084_PQ = 3,
    FF_TRANSFER_ITU_R_2100_HLG = 4
};
enum {
    FF_MATRIX_ITU_R_709_2 = 1,
    FF_MATRIX_ITU_R_601_4 = 2,
    FF_MATRIX_ITU_R_2020 = 3
};

/* A reference-counted picture. Fields are read-only for holders; the pixels may be
 * written only by whoever holds the one reference of a buffer just handed out. */
typedef struct FFPixelBuffer {
    uint32_t format;      /* FF_PIXFMT_* */
    int32_t width, height;
    int32_t plane_count;  /* 2 for NV12/P010, 3 for YUV420P10, 1 for BGRA */
    uint8_t *planes[3];
    int32_t strides[3];   /* bytes per row */
    int32_t primaries, transfer, matrix; /* FF_PRIMARIES_*, FF_TRANSFER_*, FF_MATRIX_* or 0 */
    void *priv;           /* owned by the core */
} FFPixelBuffer;

FFPixelBuffer *ffcore_pixbuf_retain(FFPixelBuffer *buffer);
/* Drops one reference; safe from any thread; NULL is ignored. */
void ffcore_pixbuf_release(FFPixelBuffer *buffer);

/* Buffers made by callers (converted pictures, subtitle canvases). A cleared (all zero)
 * buffer with one reference, or NULL for a size outside 1...16384. */
FFPixelBuffer *ffcore_pixbuf_create(uint32_t format, int width, int height);
/* A pool recycles buffers of one format and size: a released buffer goes back to it (which
 * it keeps alive) up to a few idle ones. */
typedef struct FFPixelBufferPool FFPixelBufferPool;
FFPixelBufferPool *ffcore_pool_create(uint32_t format, int width, int height);
/* Drops the owner's hold; buffers still out are freed when released. */
void ffcore_pool_release(FFPixelBufferPool *pool);
/* A buffer with one reference (contents undefined), or NULL. */
FFPixelBuffer *ffcore_pool_get(FFPixelBufferPool *pool);
/* Makes a buffer's planes readable. A software-decoded 10-bit picture is handed out as P010
 * with the decoder's own planes behind it; its P010 planes are written out from them at its
 * first lock, on the locking thread. Whoever reads `planes` locks first; safe from any thread
 * and at once for every other buffer. 0, or -1 for NULL. */
int ffcore_pixbuf_lock(FFPixelBuffer *buffer);
/* The decoder's own planes behind such a P010 picture (Y, Cb and Cr a plane each of 16-bit
 * words, the 10-bit values in the low bits), for a renderer that converts them itself and so
 * needs no lock: 1 with `planes` and `strides` filled, valid while the buffer is held; 0 when
 * the buffer has none. */
int ffcore_pixbuf_source_planes(const FFPixelBuffer *buffer, const uint8_t *planes[3], int32_t strides[3]);

/* ---- Colour description of a video frame -------------------------------------------- */

typedef struct FFReshapeCurve {
    int32_t num_pivots;          /* 2...9; 0 when the component has no curve */
    float pivots[9];             /* normalised by 2^bd - 1 */
    int32_t method[8];           /* per piece: 0 polynomial, 1 MMR */
    float poly[8][3];
    int32_t mmr_order[8];
    float mmr_const[8];
    float mmr_coef[8][3][7];
    float lo, hi;
} FFReshapeCurve;

typedef struct FFVideoColor {
    int32_t mode;                /* 0 SDR, 1 HDR10/HLG/BT.2020, 2 Dolby Vision */
    int32_t trc;                 /* FFmpeg transfer characteristic code */
    float sig_scale;
    float src_peak_pq;
    float src_min_pq;
    float l2_slope, l2_offset, l2_power;
    float nonlinear[9];
    float nl_offset[3];
    float lms2rgb[9];
    FFReshapeCurve curve[3];
} FFVideoColor;

/* ---- Subtitle cue ------------------------------------------------------------------- */

typedef struct FFSubtitleCue {
    double start;
    double end;
    int32_t is_image;            /* 1: the returned picture replaces the shown one (none: clear) */
    char text[2052];             /* text cue, lines joined by '\n', at most 2046 bytes used */
} FFSubtitleCue;

/* ---- Session ------------------------------------------------------------------------ */

FFSession *ffcore_create(void);
void ffcore_destroy(FFSession *s);
void ffcore_set_url_refresh_callback(FFSession *s, FFUrlRefreshCallback cb, void *user);
/* Before ffcore_open. */
void ffcore_set_video_packet_callback(FFSession *s, FFVideoPacketCallback cb, void *user);
/* Before ffcore_open, on the thread that reads pictures. */
void ffcore_set_read_break_callback(FFSession *s, FFReadBreakCallback cb, void *user);
/* NULL or "" clears the cookie. A value holding CR or LF is refused (the old one stays). */
void ffcore_set_cookie(FFSession *s, const char *cookie);
int ffcore_open(FFSession *s, const char *url, const FFOpenOptions *options);
/* Starts the reader thread an open with defer_reader left waiting; nothing otherwise. */
void ffcore_start_reading(FFSession *s);
void ffcore_abort(FFSession *s);
void ffcore_clear_abort(FFSession *s);
int ffcore_is_eagain(int code);
const char *ffcore_last_error(FFSession *s);

/* What the failure that ffcore_last_error describes was, for a caller that chooses its own
 * words by it: the text is a line for logs, in FFmpeg's wording, which may change. Recorded
 * with the text and cleared with it (at the start of ffcore_open). */
typedef enum FFFailureKind {
    FF_FAILURE_NONE = 0,        /* nothing recorded */
    FF_FAILURE_OTHER = 1,       /* the network, the system, the core's resources or limits */
    FF_FAILURE_UNREADABLE = 2,  /* the medium's data: invalid, no playable stream, no decoder for it */
    FF_FAILURE_HTTP_STATUS = 3, /* the server answered an error status, which FFmpeg named */
    FF_FAILURE_DISC_IMAGE = 4   /* a disc image that opens as none of SACD, Blu-ray and DVD */
} FFFailureKind;

/* The FFFailureKind of the last failure; FF_FAILURE_NONE for NULL. With FF_FAILURE_HTTP_STATUS
 * *http_status is the status (400, 401, 403 or 404: FFmpeg tells no other status but by its class,
 * which counts as FF_FAILURE_OTHER), else 0; http_status may be NULL. */
int ffcore_last_failure(FFSession *s, int *http_status);

double ffcore_duration(FFSession *s);
int ffcore_has_video(FFSession *s);
double ffcore_video_fps(FFSession *s);
int ffcore_chapter_count(FFSession *s);
int ffcore_chapter_info(FFSession *s, int index, double *start, double *end, char *title, int title_len);
int ffcore_last_frame_is_hw(FFSession *s);
int64_t ffcore_bytes_read(FFSession *s);
int ffcore_video_index_entry_count(FFSession *s);
double ffcore_demuxed_until(FFSession *s);
/* 1 once the reader's input has ended well before the duration (more than 10 s short of it)
 * and no fresh address took it further: the medium's data is cut short, so the end that the
 * reads then report is not the medium's own. 0 otherwise (and for a NULL session); a seek
 * clears it. */
int ffcore_input_ended_early(FFSession *s);
/* With BENCH_PHASES set in the environment: one "phase <ms> <what>" line on stderr, the time
 * on the monotonic clock, for benchmarks that time the steps of an open or a seek. Nothing
 * otherwise. */
void ffcore_phase(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* ---- Seeking ------------------------------------------------------------------------ */

int ffcore_seek(FFSession *s, double seconds);
int ffcore_seek_preroll(FFSession *s, double seek_seconds, double target_seconds);
int ffcore_seek_accurate(FFSession *s, double seconds);
double ffcore_get_position(FFSession *s);
void ffcore_set_position(FFSession *s, double seconds);

/* ---- Video -------------------------------------------------------------------------- */

/* A retained buffer (status 0) or NULL; every out pointer may be NULL. */
FFPixelBuffer *ffcore_read_video_frame(FFSession *s, double *time, int *status, FFVideoColor *color);

/* ---- Audio -------------------------------------------------------------------------- */

int ffcore_audio_track_count(FFSession *s);
int ffcore_audio_track_info(FFSession *s, int index, char *layout, int layout_len, int *channels,
                            char *language, int language_len, char *title, int title_len);
int ffcore_select_audio_track(FFSession *s, int index);
int ffcore_audio_sample_rate(FFSession *s);
int ffcore_audio_channels(FFSession *s);
/* Interleaved float samples, at most max_frames frames of ffcore_audio_channels each. */
int ffcore_read_audio(FFSession *s, float *out, int max_frames, double *time, int *status);

/* ---- Embedded subtitles ------------------------------------------------------------- */

int ffcore_subtitle_count(FFSession *s);
int ffcore_subtitle_name(FFSession *s, int index, char *buffer, int length);
int ffcore_subtitle_is_bitmap(FFSession *s, int index);
int ffcore_select_subtitle(FFSession *s, int index);
FFPixelBuffer *ffcore_read_subtitle(FFSession *s, FFSubtitleCue *cue, int *status);

/* ---- External subtitle renderers ---------------------------------------------------
 * Independent of sessions; a handle is used from one thread at a time. A render returns a
 * premultiplied BGRA picture of the canvas (the caller releases it) or NULL, and sets
 * *changed (when not NULL): NULL with changed 1 means show nothing now, NULL with changed
 * 0 means keep what is shown. The bytes given to a create call are copied. */

typedef struct FFExternalASS FFExternalASS;
typedef struct FFExternalPGS FFExternalPGS;
typedef struct FFExternalVobSub FFExternalVobSub;

/* NULL for missing or empty bytes, a size below 1, or a script without events. */
FFExternalASS *ffcore_ass_create(const uint8_t *data, size_t size, int width, int height);
FFPixelBuffer *ffcore_ass_render(FFExternalASS *h, int64_t time_ms, int *changed);
void ffcore_ass_free(FFExternalASS *h);

/* A ".sup" file; NULL without a complete display set. The PGS and VobSub canvases take
 * the size the file names, each side capped at 3840 x 2160. */
FFExternalPGS *ffcore_pgs_create(const uint8_t *data, size_t size);
FFPixelBuffer *ffcore_pgs_render(FFExternalPGS *h, int64_t time_ms, int *changed);
void ffcore_pgs_free(FFExternalPGS *h);

/* A ".sub" file with its ".idx" text (which may be NULL); NULL without a subpicture. */
FFExternalVobSub *ffcore_vobsub_create(const uint8_t *sub, size_t sub_size, const char *idx, size_t idx_length);
FFPixelBuffer *ffcore_vobsub_render(FFExternalVobSub *h, int64_t time_ms, int *changed);
void ffcore_vobsub_free(FFExternalVobSub *h);

/* ---- Cached HTTP reader (read-only overlay sessions only) ------------------------- */

/* 1 with the cached and total block counts of the overlay's bitmap; 0 for a session
 * without a read-only cached reader. Either pointer may be NULL. */
int ffcore_mcio_cache_stats(FFSession *s, int64_t *cached, int64_t *total);
/* 1 when every block holding the media from t - before to t is in the cache file. */
int ffcore_mcio_range_cached(FFSession *s, double t, double before);

#ifdef __cplusplus
}
#endif

#endif
