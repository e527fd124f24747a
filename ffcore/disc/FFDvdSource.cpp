/*
 * Presents the main title set of a DVD image as one continuous MPEG stream. ffcore_open_dvd walks
 * the ISO directories through readDvdSector, picks a title set and records its VOB files as
 * segments in the session's dvd_io. dvdRead and dvdSeek then map a single position over those
 * segments, and the demuxer pulls its data through them. The segment table must be complete before
 * the demuxer is opened, since probing reads at once.
 */
#include "ffcore/disc/FFDiscSources.h"
#include "ffcore/disc/FFIsoWalk.h"
#include "ffcore/session/FFSessionPrivate.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// ISO 9660 puts its first volume descriptor in sector 16, at byte 32768.
constexpr int64_t kPvdOffset = 16 * kFFSectorSize;

int readDvdSector(void *ctx, int64_t offset, uint8_t *dst)
{
    auto *s = static_cast<FFSession *>(ctx);
    return disc_read(s, &s->dvd_io, offset, dst, kFFSectorSize);
}

// The VOB segments concatenated; a read never crosses into the next segment.
int dvdRead(void *opaque, uint8_t *buf, int n)
{
    auto *s = static_cast<FFSession *>(opaque);
    FFDvdIO &d = s->dvd_io;
    if (d.position >= d.total_size)
        return AVERROR_EOF;
    int64_t base = 0;
    int index = 0;
    // With segments of 4096 and 6144 bytes, position 5000 gives base 4096, index 1 and offset 904.
    // A position exactly on a boundary belongs to the next segment.
    while (index < d.segment_count && d.position >= base + d.segments[index].size) {
        base += d.segments[index].size;
        ++index;
    }
    if (index >= d.segment_count)
        return AVERROR_EOF;
    const FFDvdIO::Segment &seg = d.segments[index];
    const int64_t off = d.position - base;
    const int64_t want = std::min<int64_t>(seg.size - off, n);
    if (want <= 0)
        return AVERROR(EIO);
    uint8_t sector[kFFSectorSize];
    int64_t copied = 0;
    int64_t sectorIndex = seg.start_sector + off / kFFSectorSize;
    // Just the first sector can start part-way in: offset 904 copies up to 1144 bytes from it, and
    // the following sectors are copied from their first byte.
    int64_t within = off % kFFSectorSize;
    while (copied < want) {
        // Bytes copied before a failed sector are still returned. The position then stands at that
        // sector, so the next call tries it again and reports the error if nothing can be copied.
        if (disc_read(s, &d, sectorIndex * kFFSectorSize, sector, kFFSectorSize) != 0)
            break;
        const int64_t k = std::min<int64_t>(kFFSectorSize - within, want - copied);
        memcpy(buf + copied, sector + within, static_cast<size_t>(k));
        copied += k;
        within = 0;
        ++sectorIndex;
    }
    if (copied == 0)
        return AVERROR(EIO);
    d.position += copied;
    return static_cast<int>(copied);
}

int64_t dvdSeek(void *opaque, int64_t offset, int whence)
{
    auto *s = static_cast<FFSession *>(opaque);
    FFDvdIO &d = s->dvd_io;
    if (whence == AVSEEK_SIZE)
        return d.total_size;
    whence &= ~AVSEEK_FORCE;
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target = d.position + offset;
    else if (whence == SEEK_END)
        target = d.total_size + offset;
    // Targets outside the stream are pulled to its nearest end instead of failing. At total_size
    // the next read reports the end.
    d.position = std::clamp<int64_t>(target, 0, d.total_size);
    return d.position;
}

} // namespace

int ffcore_open_dvd(FFSession *s)
{
    FFDvdIO &d = s->dvd_io;
    int r = disc_attach_byte_reader(s, &d);
    if (r < 0)
        return r;
    uint8_t pvd[kFFSectorSize];
    int64_t rootStart = 0, rootSize = 0;
    if (disc_read(s, &d, kPvdOffset, pvd, kFFSectorSize) != 0 || !iso_root_directory(pvd, &rootStart, &rootSize))
        return AVERROR_INVALIDDATA;

    FFIsoFind videoTs;
    videoTs.name = "VIDEO_TS";
    videoTs.name_length = 8;
    videoTs.is_directory = 1;
    if (iso_walk_dir(readDvdSector, s, rootStart, rootSize, iso_find_entry, &videoTs) != 0 || !videoTs.found)
        return AVERROR_STREAM_NOT_FOUND;

    std::unique_ptr<FFDvdTitleSets> sets(new (std::nothrow) FFDvdTitleSets);
    if (!sets)
        return AVERROR(ENOMEM);
    if (iso_walk_dir(readDvdSector, s, videoTs.start_sector, videoTs.size, dvd_collect_vobs, sets.get()) != 0)
        return AVERROR_STREAM_NOT_FOUND;
    const int main = dvd_main_title_set(*sets);
    if (main < 0)
        return AVERROR_STREAM_NOT_FOUND;

    // Cleared first, so a repeated open does not append to an earlier table.
    d.segment_count = 0;
    d.total_size = 0;
    // Part 0 of a title set holds menus and is left out. Nine parts at most match the nine places
    // in `segments`, and skipping empty parts leaves no gaps.
    for (int part = 1; part <= 9; ++part) {
        const FFDvdTitleSets::Entry &e = sets->entries[main][part];
        if (e.size <= 0)
            continue;
        d.segments[d.segment_count++] = {e.start_sector, e.size};
        d.total_size += e.size;
    }
    ffcore_diag("DVD open: VTS_%02d main, %d VOB segs, %.1f MB\n", main, d.segment_count,
                static_cast<double>(d.total_size) / 1000000.0);
    if (d.segment_count == 0)
        return AVERROR_STREAM_NOT_FOUND;

    d.position = 0;
    d.custom = disc_custom_reader(s, dvdRead, dvdSeek);
    if (!d.custom)
        return AVERROR(ENOMEM);
    return disc_open_demuxer(s, d.custom, "mpeg", kFFDefaultProbeSize, kFFDefaultAnalyzeDuration);
}

// The custom reader goes first because its callbacks read through the byte reader released after
// it.
void ffcore_close_dvd(FFSession *s)
{
    FFDvdIO &d = s->dvd_io;
    disc_free_custom_reader(&d.custom);
    disc_release_byte_reader(s, &d);
    d.segment_count = 0;
    d.total_size = 0;
    d.position = 0;
}

int ffcore_dvd_active(FFSession *s)
{
    // Having a custom reader is not enough: the session's format context must be reading through
    // it, so a failed open does not count as active.
    return s->dvd_io.custom && s->fmt && s->fmt->pb == s->dvd_io.custom ? 1 : 0;
}
