/* Disc-image sources (Blu-ray, DVD, SACD) as the open sequence, the seeks, the audio path
 * and the reopen see them. Each source keeps its state in its own group inside the
 * session: the byte reader of the image (its own connection, or the cached reader's
 * stream, which the cached reader owns), the lock that guards every seek-and-read on it
 * and its replacement, and a small sector cache with growing read-ahead. */
#ifndef FFCORE_DISC_FFDISCSOURCES_H
#define FFCORE_DISC_FFDISCSOURCES_H

#include "ffcore/sacd/FFSacdReader.h"

#include <cstdint>
#include <mutex>

struct AVIOContext;
struct FFSession;

inline constexpr int kFFSectorSize = 2048;
inline constexpr int kFFSectorSlots = 4;
inline constexpr int kFFSectorSlotSize = 1048576;
inline constexpr int kFFDvdMaxSegments = 9;
inline constexpr int kFFDiscReaderBufferSize = 262144;

struct FFSectorCache {
    struct Slot {
        uint8_t *buffer = nullptr; /* 1 MiB, allocated on first use */
        int64_t start = 0;
        int32_t length = 0;        /* 0: empty */
        int64_t stamp = 0;
    };
    Slot slots[kFFSectorSlots];
    int64_t clock = 0;
    int64_t next_offset = 0;
    int32_t readahead = 0;
    int32_t hits = 0, misses = 0;
    int64_t fetched = 0;
    /* Frees the slot buffers and zeroes the bookkeeping and counters. */
    void reset();
};

struct FFDiscIO {
    AVIOContext *byte_reader = nullptr;
    AVIOContext *custom = nullptr;     /* the stream handed to the demuxer */
    std::mutex lock;
    FFSectorCache cache;
};

struct FFBlurayIO : FFDiscIO {
    void *bluray = nullptr;            /* libbluray handle */
    void *title = nullptr;             /* the selected main title's information */
    int32_t time_seekable = 0;         /* every clip has a usable entry-point map */
};

struct FFDvdIO : FFDiscIO {
    struct Segment {
        int64_t start_sector = 0;
        int64_t size = 0;
    };
    Segment segments[kFFDvdMaxSegments];
    int32_t segment_count = 0;
    int64_t total_size = 0;
    int64_t position = 0;
};

struct FFSacdIO : FFDiscIO {
    int32_t active = 0;                /* the SACD source is in use */
    int32_t dst = 0;                   /* the area is DST-coded: frames are fed by the audio path */
    FFSacdReader reader;
};

/* ---- byte access (shared by the three sources) ---- */

/* Copies `length` bytes of the image at `offset` through the group's sector cache. 0,
 * AVERROR_EXIT or AVERROR(EIO). */
int disc_read(FFSession *s, FFDiscIO *io, int64_t offset, uint8_t *dst, int length);
/* One read from the byte reader, retried and reconnected: bytes (at least `minimum`),
 * AVERROR_EXIT or AVERROR(EIO). */
int disc_fetch(FFSession *s, FFDiscIO *io, int64_t offset, uint8_t *dst, int maximum, int minimum);
/* Opens the image URL with the session's user agent, cookie and referer; offset -1: none. */
int disc_source_open(FFSession *s, const char *url, int64_t offset, AVIOContext **out);
/* The byte source of a source: the cached reader's stream when the session has one, else
 * a connection of its own. 0 or a negative code. */
int disc_attach_byte_reader(FFSession *s, FFDiscIO *io);
/* Puts a connection of the source's own in place of the group's byte reader, closing the
 * old one unless the cached reader owns it. */
void disc_replace_byte_reader(FFSession *s, FFDiscIO *io, AVIOContext *fresh);
/* Closes the group's byte reader unless the cached reader owns it, and empties its cache. */
void disc_release_byte_reader(FFSession *s, FFDiscIO *io);
/* A read-only custom reader with the callbacks and a buffer of the size, or NULL. */
AVIOContext *disc_custom_reader(void *opaque, int (*read)(void *, uint8_t *, int),
                                int64_t (*seek)(void *, int64_t, int), int buffer_size = kFFDiscReaderBufferSize);
void disc_free_custom_reader(AVIOContext **reader);
/* The demuxer of a source over its custom reader, which stays the source's to free: the
 * named input format (NULL: probed) with the probe size (bytes) and analysis time
 * (microseconds). 0 with the session's format context set, or a negative code. */
int disc_open_demuxer(FFSession *s, AVIOContext *reader, const char *format, int64_t probesize, int64_t analyzeduration);

/* ---- open steps of the disc chain ---- */

/* Blu-ray step: byte source, title scan, main title, format context over the title
 * stream. 0 with the session's format context set, or a negative code. */
int ffcore_open_bluray(FFSession *s);
/* DVD step: the main title set's VOB files read through the "mpeg" demuxer. */
int ffcore_open_dvd(FFSession *s);
/* SACD step; may write last_error for failures no fallback should hide. */
int ffcore_sacd_open(FFSession *s, const char *url);

void ffcore_close_bluray(FFSession *s);
void ffcore_close_dvd(FFSession *s);
void ffcore_close_sacd(FFSession *s);

/* Blu-ray main title facts; each returns 0 when no title is selected. */
int ffcore_bluray_active(FFSession *s);
double ffcore_bluray_duration(FFSession *s);            /* seconds, 0 unknown */
int ffcore_bluray_chapter_count(FFSession *s);
int ffcore_bluray_chapter_info(FFSession *s, int index, double *start, double *end);
/* Time seek inside the title: the byte position to seek the title stream to, or -5. */
int64_t ffcore_bluray_seek_time(FFSession *s, double seconds);
/* Fills missing "language" tags of audio and subtitle streams from the title's clips. */
void ffcore_bluray_complete_languages(FFSession *s);

int ffcore_dvd_active(FFSession *s);

/* The SACD source restarts its area and skips whole frames up to the time; always 0. */
int ffcore_sacd_seek(FFSession *s, double seconds);
/* Next DST frame: 1 with the frame's bytes and the frame counter, 0 at the end, or a
 * negative code. The bytes stay valid until the next call. */
int ffcore_sacd_next_dst_frame(FFSession *s, const uint8_t **data, int *size, int64_t *counter);

/* Reopen of a Blu-ray or DVD image on a fresh URL: only the byte source under the disc
 * reader is replaced. Called by the reader's reopen holding demux_lock, with `reopening` set.
 * 0 or a negative code. */
int ffcore_disc_reopen(FFSession *s, const char *url);

#endif
