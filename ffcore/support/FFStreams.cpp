/*
 * Finds streams and their tags by scanning the container's own arrays on each call, keeping no
 * state. A tag pointer belongs to the stream's metadata; the copying variant gives a text that
 * outlives it.
 */
#include "ffcore/support/FFStreams.h"

#include <cstdio>

int ffcore_nth_stream(const AVFormatContext *fmt, enum AVMediaType type, int index)
{
    if (!fmt || index < 0)
        return -1;
    int seen = 0;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        if (fmt->streams[i]->codecpar->codec_type != type)
            continue;
        // For video, audio, audio and audio index 1, the first match only raises seen to 1 and the
        // second returns 2.
        if (seen++ == index)
            return static_cast<int>(i);
    }
    return -1;
}

int ffcore_stream_count(const AVFormatContext *fmt, enum AVMediaType type)
{
    if (!fmt)
        return 0;
    int count = 0;
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        count += fmt->streams[i]->codecpar->codec_type == type ? 1 : 0;
    return count;
}

const char *ffcore_stream_tag(const AVStream *st, const char *key)
{
    const AVDictionaryEntry *e = av_dict_get(st->metadata, key, nullptr, 0);
    return e ? e->value : nullptr;
}

void ffcore_copy_stream_tag(const AVStream *st, const char *key, char *buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    const char *value = ffcore_stream_tag(st, key);
    // A longer value is cut to length - 1 bytes and still terminated.
    snprintf(buffer, static_cast<size_t>(length), "%s", value ? value : "");
}
