/* Stream lookups shared by the track, subtitle and disc code: streams of one media type
 * are numbered among themselves (the n-th audio stream, the n-th subtitle stream). */
#ifndef FFCORE_SUPPORT_FFSTREAMS_H
#define FFCORE_SUPPORT_FFSTREAMS_H

#include "ffcore/FFmpeg.h"

/* The container index of the index-th stream of the type; -1 when there is none. */
int ffcore_nth_stream(const AVFormatContext *fmt, enum AVMediaType type, int index);
int ffcore_stream_count(const AVFormatContext *fmt, enum AVMediaType type);
/* The stream's metadata value for the key, or NULL. */
const char *ffcore_stream_tag(const AVStream *st, const char *key);
/* The tag's value (empty when missing) into a caller buffer; nothing without a buffer. */
void ffcore_copy_stream_tag(const AVStream *st, const char *key, char *buffer, int length);

#endif
