/*
 * Feeds Super Audio CD images into a session: sectors come in through the session's disc byte
 * reader, and audio leaves by one of two routes. A plain DSD area is shown to FFmpeg's dsf demuxer
 * as a synthetic DSF stream behind a custom AVIO context. A DST area gets a hand-built format
 * context with one stream, and its frames are handed out singly. The open picks the route and
 * records it in active and dst, which the seek and the frame call check before they touch the
 * reader.
 */
#include "ffcore/disc/FFDiscSources.h"
#include "ffcore/session/FFSessionPrivate.h"

#include <cinttypes>

namespace {

constexpr int kDsfReaderSize = 65536;
constexpr int64_t kDsfProbeSize = 262144;
constexpr int64_t kDsfAnalyzeDuration = 1000000;
// Counts DSD bytes per channel, not bits: 75 frames × 4704 bytes = 352800 per second.
constexpr int kDstSampleRate = 352800;

int readSacdSector(void *ctx, int64_t sector, uint8_t *dst)
{
    auto *s = static_cast<FFSession *>(ctx);
    return disc_read(s, &s->sacd_io, sector * kFFSectorSize, dst, kFFSectorSize);
}

int dsfRead(void *opaque, uint8_t *buf, int n)
{
    auto *s = static_cast<FFSession *>(opaque);
    return sacd_dsf_read(&s->sacd_io.reader, buf, n);
}

int64_t dsfSeek(void *opaque, int64_t offset, int whence)
{
    auto *s = static_cast<FFSession *>(opaque);
    return sacd_dsf_seek(&s->sacd_io.reader, offset, whence);
}

// Undoes a half-finished open and passes the code through. Once the byte reader is attached, each
// failing exit has to go this way.
int giveUp(FFSession *s, int code)
{
    ffcore_close_sacd(s);
    return code;
}

} // namespace

int ffcore_sacd_open(FFSession *s, const char *)
{
    FFSacdIO &io = s->sacd_io;
    int r = disc_attach_byte_reader(s, &io);
    if (r < 0)
        return r;
    io.reader.read_sector = readSacdSector;
    io.reader.ctx = s;

    uint8_t sector[kFFSectorSize];
    int64_t areaSector = 0;
    int area = 0;
    // A read error here is reported as AVERROR_INVALIDDATA too, just like a disc that is no SACD.
    if (readSacdSector(s, kFFSacdMasterTocSector, sector) != 0 || sacd_master_toc(sector, &areaSector, &area) != kFFSacdTocOk)
        return giveUp(s, AVERROR_INVALIDDATA);
    if (readSacdSector(s, areaSector, sector) != 0)
        return giveUp(s, AVERROR_INVALIDDATA);
    FFSacdArea a;
    const int toc = sacd_area_toc(sector, area, &a);
    if (toc == kFFSacdTocUnknownFormat) {
        // The message needs a.frame_format, so sacd_area_toc must fill it in even when it refuses
        // the area.
        ffcore_set_error_text(s, FF_FAILURE_UNREADABLE, "SACD 未知 DSD 帧格式 %d", a.frame_format);
        return giveUp(s, AVERROR_INVALIDDATA);
    }
    if (toc == kFFSacdTocDstChannels) {
        ffcore_set_error_text(s, FF_FAILURE_UNREADABLE, "FFmpeg DST 解码器最多支持 6 声道");
        return giveUp(s, AVERROR_PATCHWELCOME);
    }
    if (toc != kFFSacdTocOk)
        return giveUp(s, AVERROR_INVALIDDATA);
    if (!sacd_reader_init(&io.reader, a))
        return giveUp(s, AVERROR(ENOMEM));
    io.dst = a.dst() ? 1 : 0;
    io.active = 1;

    if (io.dst) {
        AVFormatContext *fmt = ffcore_new_format_context(s);
        AVStream *st = fmt ? avformat_new_stream(fmt, nullptr) : nullptr;
        if (!st) {
            // The context is not yet in s->fmt, so giveUp would not free it; a null fmt is fine
            // here.
            avformat_free_context(fmt);
            return giveUp(s, AVERROR(ENOMEM));
        }
        st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        st->codecpar->codec_id = AV_CODEC_ID_DST;
        st->codecpar->sample_rate = kDstSampleRate;
        av_channel_layout_default(&st->codecpar->ch_layout, a.channels);
        st->time_base = {1, 75};
        st->duration = a.total_frames;
        // Microseconds, multiplied before dividing to keep the fraction: 100 frames give 1333333.
        fmt->duration = a.total_frames * 1000000 / 75;
        s->fmt = fmt;
        ffcore_diag("SACD DST open: area=%d channels=%d frames=%" PRIu64 " lsn=%lld..%lld\n", a.area, a.channels,
                    static_cast<uint64_t>(a.total_frames), static_cast<long long>(a.track_start),
                    static_cast<long long>(a.track_end));
        return 0;
    }

    io.custom = disc_custom_reader(s, dsfRead, dsfSeek, kDsfReaderSize);
    if (!io.custom)
        return giveUp(s, AVERROR(ENOMEM));
    // The demuxer must not jump by itself; ffcore_sacd_seek moves the reader and corrects the
    // context to match.
    io.custom->seekable = 0;
    r = disc_open_demuxer(s, io.custom, "dsf", kDsfProbeSize, kDsfAnalyzeDuration);
    if (r < 0)
        return giveUp(s, r);
    ffcore_diag("SACD DSD open: area=%d channels=%d frames=%" PRIu64 " lsn=%lld..%lld\n", a.area, a.channels,
                static_cast<uint64_t>(a.total_frames), static_cast<long long>(a.track_start),
                static_cast<long long>(a.track_end));
    return 0;
}

void ffcore_close_sacd(FFSession *s)
{
    FFSacdIO &io = s->sacd_io;
    // The custom context goes first, because its callbacks read through the reader and byte reader
    // released after it.
    disc_free_custom_reader(&io.custom);
    disc_release_byte_reader(s, &io);
    sacd_reader_free(&io.reader);
    io.active = 0;
    io.dst = 0;
}

int ffcore_sacd_seek(FFSession *s, double seconds)
{
    FFSacdIO &io = s->sacd_io;
    if (!io.active)
        return 0;
    const double frames = seconds * 75.0;
    // NaN, negative and huge times become frame 0; 2.5 s is 187.5 and becomes frame 187.
    const int64_t target = frames > 0 && frames < 9.0e18 ? static_cast<int64_t>(frames) : 0;
    sacd_skip_to(&io.reader, target, io.dst ? 0 : kFFSacdDsfHeaderSize);
    if (!io.dst && io.custom && s->fmt) {
        // The demuxer's buffered bytes belong to the old position; the stream restarts on a
        // block group boundary, at the group the skipped frames would have filled.
        io.custom->buf_ptr = io.custom->buf_end = io.custom->buffer;
        io.custom->eof_reached = 0;
        // The division rounds down to whole blocks: 75 frames are 352800 bytes per channel, or 86
        // blocks of 4096 = 352256. With two channels pos becomes 92 + 704512 = 704604.
        const int64_t perChannel = io.reader.frames_out * kFFSacdDsdFrameBytesPerChannel / kFFSacdDsfBlock * kFFSacdDsfBlock;
        io.custom->pos = kFFSacdDsfHeaderSize + perChannel * io.reader.area.channels;
        avformat_flush(s->fmt);
    }
    return 0;
}

// Returns 1 with a frame, 0 at the end or without an open DST area, negative on error. The data
// stays in the reader's buffer, so it must be used before the next call or seek; counter already
// includes this frame.
int ffcore_sacd_next_dst_frame(FFSession *s, const uint8_t **data, int *size, int64_t *counter)
{
    FFSacdIO &io = s->sacd_io;
    if (!io.active || !io.dst)
        return 0;
    io.reader.frame_length = 0; // the previous frame was taken
    const int r = sacd_next_frame(&io.reader);
    if (r == 1) {
        *data = io.reader.frame;
        *size = io.reader.frame_length;
        *counter = io.reader.frames_out;
    }
    return r;
}
