/*
 * Supplies image bytes to the disc sources and wraps their streams for FFmpeg. disc_read serves a
 * request from the sector cache or calls disc_fetch, which seeks and reads under the group's lock
 * and reconnects through disc_source_open when it gets too little. The byte reader is either a
 * connection the group owns or the cached reader's stream, which is borrowed, so closing code
 * checks isMcioReader first. The lock covers the byte reader but not disc_read's work on the
 * cache, so reads on one group must not overlap.
 */
#include "ffcore/disc/FFDiscSources.h"

#include "ffcore/mcio/FFMcio.h"
#include "ffcore/session/FFSessionPrivate.h"
#include "ffcore/support/FFWaitClock.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMinReadahead = 131072;
// Doubling from exactly this value gives 1048576, the size of a slot, so read-ahead cannot outgrow
// the buffer it fills.
constexpr int kReadaheadDoubleUpTo = 524288;
constexpr int kFetchRounds = 3;
constexpr int kOpenAttempts = 5;
constexpr int64_t kFirstRetryPauseMs = 300;
constexpr int64_t kRetryPauseCeilingMs = 2000;

bool isMcioReader(FFSession *s, AVIOContext *reader)
{
    return reader && s->mcio && reader == mcio_reader(s->mcio);
}

} // namespace

void FFSectorCache::reset()
{
    for (Slot &slot : slots) {
        av_freep(&slot.buffer);
        slot = Slot{};
    }
    clock = 0;
    next_offset = 0;
    readahead = 0;
    hits = misses = 0;
    fetched = 0;
}

int disc_source_open(FFSession *s, const char *url, int64_t offset, AVIOContext **out)
{
    *out = nullptr;
    const FFRequestSnapshot request = ffcore_request_snapshot(s);
    AVIOInterruptCB cb{ffcore_interrupt_cb, s};
    int64_t wait = kFirstRetryPauseMs;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (ffcore_interrupt_cb(s))
            return AVERROR_EXIT;
        // Built anew for each attempt, because avio_open2 replaces the dictionary with the options
        // it did not use.
        AVDictionary *opts = nullptr;
        av_dict_set(&opts, "user_agent", request.user_agent.c_str(), 0);
        if (!request.headers.empty())
            av_dict_set(&opts, "headers", request.headers.c_str(), 0);
        // Both -1 and 0 leave the option out, and the image is opened from its start.
        if (offset > 0)
            av_dict_set_int(&opts, "offset", offset, 0);
        AVIOContext *io = nullptr;
        const int r = avio_open2(&io, url, AVIO_FLAG_READ, &cb, &opts);
        av_dict_free(&opts);
        if (r >= 0) {
            *out = io;
            return 0;
        }
        if (r == AVERROR_EXIT)
            return r;
        ffcore_pause_ms(wait);
        // Pauses run 300, 600, 1200 and then 2400 ms: 1200 is still under the limit and doubles
        // once more, after which the value stays.
        if (wait < kRetryPauseCeilingMs)
            wait *= 2;
    }
    return AVERROR(EIO);
}

// `maximum` is what the caller has room for and `minimum` what it must have. A result between the
// two is a success, which lets read-ahead run into the end of the image.
int disc_fetch(FFSession *s, FFDiscIO *io, int64_t offset, uint8_t *dst, int maximum, int minimum)
{
    for (int round = 0; round < kFetchRounds; ++round) {
        int got = 0;
        AVIOContext *reader;
        bool pastEnd = false;
        {
            std::lock_guard<std::mutex> guard(io->lock);
            reader = io->byte_reader;
            if (reader) {
                // Bytes past the image's end cannot come by reconnecting.
                const int64_t size = avio_size(reader);
                // Tested against `minimum`, not `maximum`: in an image of 10240 bytes, a read at
                // 8192 needing 2048 passes although 131072 were asked for. An unknown size skips
                // the test.
                if (size > 0 && (offset < 0 || offset + minimum > size)) {
                    pastEnd = true;
                } else if (avio_seek(reader, offset, SEEK_SET) >= 0) {
                    while (got < maximum) {
                        const int r = avio_read(reader, dst + got, maximum - got);
                        if (r <= 0)
                            break;
                        got += r;
                    }
                }
            }
        }
        if (pastEnd)
            return AVERROR(EIO);
        if (got >= minimum) {
            // The cached reader adds to this counter itself, so counting its bytes here would
            // count them twice.
            if (!isMcioReader(s, reader) && got > 0)
                s->bytes_read.fetch_add(got);
            return got;
        }
        if (ffcore_interrupt_cb(s))
            return AVERROR_EXIT;
        if (isMcioReader(s, reader))
            continue; // the cached reader retries on its own
        // The URL is copied afresh each round, so a changed address is picked up. The group's lock
        // is already released here, as disc_replace_byte_reader takes it again and it is not
        // recursive.
        std::string url;
        {
            std::lock_guard<std::mutex> guard(s->header_lock);
            url = s->url;
        }
        AVIOContext *fresh = nullptr;
        if (disc_source_open(s, url.c_str(), offset, &fresh) == 0 && fresh)
            disc_replace_byte_reader(s, io, fresh);
    }
    return AVERROR(EIO);
}

int disc_read(FFSession *s, FFDiscIO *io, int64_t offset, uint8_t *dst, int length)
{
    FFSectorCache &c = io->cache;
    for (FFSectorCache::Slot &slot : c.slots) {
        // A hit needs the whole range inside one slot; a range spread over two slots is a miss.
        if (slot.length > 0 && offset >= slot.start && offset + length <= slot.start + slot.length) {
            memcpy(dst, slot.buffer + (offset - slot.start), static_cast<size_t>(length));
            slot.stamp = ++c.clock;
            c.hits++;
            return 0;
        }
    }
    // After a jump, successive misses that continue where the last fetch ended use 262144, 524288
    // and then 1048576 bytes. Hits leave next_offset alone, so small reads inside a slot do not
    // break the run.
    if (offset != c.next_offset)
        c.readahead = kMinReadahead;
    else if (c.readahead <= kReadaheadDoubleUpTo)
        c.readahead = std::max(c.readahead, kMinReadahead) * 2;
    else
        c.readahead = kFFSectorSlotSize;

    auto direct = [&](bool count) {
        const int r = disc_fetch(s, io, offset, dst, length, length);
        if (r < 0)
            return r == AVERROR_EXIT ? r : AVERROR(EIO);
        if (count) {
            c.misses++;
            c.fetched += r;
        }
        c.next_offset = offset + r;
        return 0;
    };
    // A request this large gains nothing from read-ahead and goes straight to the caller's buffer.
    // Past this point `length` is below the read-ahead, and so fits a slot.
    if (length >= c.readahead)
        return direct(true);

    FFSectorCache::Slot *victim = &c.slots[0];
    for (FFSectorCache::Slot &slot : c.slots) {
        // The lowest stamp is the least recently used slot. Unused slots have stamp 0 and are
        // taken first, since the clock is raised before each stamping.
        if (slot.stamp < victim->stamp)
            victim = &slot;
    }
    if (!victim->buffer)
        victim->buffer = static_cast<uint8_t *>(av_malloc(kFFSectorSlotSize));
    if (!victim->buffer)
        return direct(false);
    const int r = disc_fetch(s, io, offset, victim->buffer, c.readahead, length);
    if (r < 0) {
        // The failed fetch may have overwritten part of the buffer, so the slot's old range must
        // no longer match.
        victim->length = 0;
        return r == AVERROR_EXIT ? r : AVERROR(EIO);
    }
    victim->start = offset;
    victim->length = r;
    victim->stamp = ++c.clock;
    c.misses++;
    c.fetched += r;
    c.next_offset = offset + r;
    memcpy(dst, victim->buffer, static_cast<size_t>(length));
    return 0;
}

int disc_attach_byte_reader(FFSession *s, FFDiscIO *io)
{
    if (s->mcio) {
        std::lock_guard<std::mutex> guard(io->lock);
        io->byte_reader = mcio_reader(s->mcio);
        return 0;
    }
    std::string url;
    {
        std::lock_guard<std::mutex> guard(s->header_lock);
        url = s->url;
    }
    AVIOContext *reader = nullptr;
    const int r = disc_source_open(s, url.c_str(), -1, &reader);
    if (r < 0)
        return r;
    if (!reader)
        return AVERROR(EIO);
    std::lock_guard<std::mutex> guard(io->lock);
    io->byte_reader = reader;
    return 0;
}

void disc_replace_byte_reader(FFSession *s, FFDiscIO *io, AVIOContext *fresh)
{
    AVIOContext *old;
    {
        std::lock_guard<std::mutex> guard(io->lock);
        old = io->byte_reader;
        io->byte_reader = fresh;
    }
    // Closed after the lock is released, so a slow close does not hold up readers. None can still
    // be using it, because disc_fetch does its I/O under that lock.
    if (old && !isMcioReader(s, old))
        avio_closep(&old);
}

void disc_release_byte_reader(FFSession *s, FFDiscIO *io)
{
    std::lock_guard<std::mutex> guard(io->lock);
    if (io->byte_reader && !isMcioReader(s, io->byte_reader))
        avio_closep(&io->byte_reader);
    io->byte_reader = nullptr;
    io->cache.reset();
}

AVIOContext *disc_custom_reader(void *opaque, int (*read)(void *, uint8_t *, int), int64_t (*seek)(void *, int64_t, int),
                                int buffer_size)
{
    auto *buffer = static_cast<unsigned char *>(av_malloc(static_cast<size_t>(buffer_size)));
    if (!buffer)
        return nullptr;
    AVIOContext *reader = avio_alloc_context(buffer, buffer_size, 0, opaque, read, nullptr, seek);
    if (!reader)
        av_free(buffer);
    return reader;
}

void disc_free_custom_reader(AVIOContext **reader)
{
    if (!*reader)
        return;
    // Freed through the context because FFmpeg may have swapped the buffer for another, and
    // avio_context_free does not release it.
    av_freep(&(*reader)->buffer);
    avio_context_free(reader);
}

int disc_open_demuxer(FFSession *s, AVIOContext *reader, const char *format, int64_t probesize, int64_t analyzeduration)
{
    AVFormatContext *fmt = ffcore_new_format_context(s);
    if (!fmt)
        return AVERROR(ENOMEM);
    fmt->pb = reader;
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary *opts = nullptr;
    av_dict_set_int(&opts, "probesize", probesize, 0);
    av_dict_set_int(&opts, "analyzeduration", analyzeduration, 0);
    const int r = avformat_open_input(&fmt, nullptr, format ? av_find_input_format(format) : nullptr, &opts);
    av_dict_free(&opts);
    // avformat_open_input has already freed the context on failure, but not the custom reader,
    // which remains with the group.
    if (r < 0)
        return r;
    s->fmt = fmt;
    return 0;
}
