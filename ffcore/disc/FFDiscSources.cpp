/*
 * Answers the disc calls with fixed results and leaves the session and output arguments untouched:
 * opens fail, activity checks and counts give 0, and closes do nothing.
 */
#include "ffcore/disc/FFDiscSources.h"

#include "ffcore/FFmpeg.h"

// No disc reader is built yet: every probe reports "not this kind of image".

int ffcore_open_bluray(FFSession *)
{
    return AVERROR_INVALIDDATA;
}

int ffcore_open_dvd(FFSession *)
{
    return AVERROR_INVALIDDATA;
}

int ffcore_sacd_open(FFSession *, const char *)
{
    return AVERROR_INVALIDDATA;
}

void ffcore_close_bluray(FFSession *) {}
void ffcore_close_dvd(FFSession *) {}
void ffcore_close_sacd(FFSession *) {}

int ffcore_bluray_active(FFSession *)
{
    return 0;
}

double ffcore_bluray_duration(FFSession *)
{
    return 0;
}

int ffcore_bluray_chapter_count(FFSession *)
{
    return 0;
}

int ffcore_bluray_chapter_info(FFSession *, int, double *, double *)
{
    return -1;
}

int64_t ffcore_bluray_seek_time(FFSession *, double)
{
    // Negative, because 0 would be taken for a valid byte position at the start of the title.
    return -5;
}

void ffcore_bluray_complete_languages(FFSession *) {}

int ffcore_dvd_active(FFSession *)
{
    return 0;
}

int ffcore_sacd_seek(FFSession *, double)
{
    return 0;
}

int ffcore_sacd_next_dst_frame(FFSession *, const uint8_t **, int *, int64_t *)
{
    // 0 means no more frames, so a caller's loop ends without looking at the outputs.
    return 0;
}

int ffcore_disc_reopen(FFSession *, const char *)
{
    return -1;
}
