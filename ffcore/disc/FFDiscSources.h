/* Disc-image sources (Blu-ray, DVD, SACD) as the open sequence, the seeks, the audio path
 * and the reopen see them. Each source keeps its state in its own group inside the
 * session; the groups grow the members their readers need (sector cache, custom reader,
 * libbluray handle, segment list, SACD frame state).
 *
 * Until the disc readers exist every probe answers AVERROR_INVALIDDATA, so the disc chain
 * runs its fallbacks and an explicit disc image fails with the disc error text. */
#ifndef FFCORE_DISC_FFDISCSOURCES_H
#define FFCORE_DISC_FFDISCSOURCES_H

#include <cstdint>
#include <mutex>

struct AVIOContext;
struct FFSession;

/* What every disc source has: the byte reader of the image (its own connection or the
 * cached reader's stream) and the lock that guards each seek-and-read on it and its swap. */
struct FFDiscIO {
    AVIOContext *byte_reader = nullptr;
    std::mutex lock;
};

struct FFBlurayIO : FFDiscIO {
    AVIOContext *custom = nullptr;     /* the title stream handed to the demuxer */
    void *bluray = nullptr;            /* libbluray handle */
    void *title = nullptr;             /* the selected main title's information */
};

struct FFDvdIO : FFDiscIO {
    AVIOContext *custom = nullptr;
    int32_t segment_count = 0;
    int64_t total_size = 0;
    int64_t position = 0;
};

struct FFSacdIO : FFDiscIO {
    AVIOContext *custom = nullptr;
    int32_t active = 0;                /* the SACD source is in use */
    int32_t dst = 0;                   /* the area is DST-coded: frames are fed by the audio path */
    int64_t frames_out = 0;
};

/* Blu-ray step of the disc chain: byte source, title scan, main title, format context over
 * the title stream. 0 with the session's format context set, or a negative code after
 * releasing what it made. */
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
 * reader is replaced. 0 or a negative code. */
int ffcore_disc_reopen(FFSession *s, const char *url);

#endif
