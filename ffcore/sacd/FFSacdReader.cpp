/*
 * Turns the sectors of one SACD area into a DSF byte stream built on the fly. sacd_next_frame
 * gathers audio packets into r->frame, refill regroups those bytes into one block per channel, and
 * sacd_dsf_read hands out the header and then the blocks. All progress lives in FFSacdReader, so a
 * reader serves one sequential consumer. The table-of-contents parsers supply the FFSacdArea that
 * sacd_reader_init needs, and read_sector must be set before the first frame is requested. Going
 * back means a rewind to the start of the area, and sacd_skip_to reaches a later frame by reading
 * through those before it.
 */
#include "ffcore/sacd/FFSacdReader.h"

#include "ffcore/session/FFSessionPrivate.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <cstring>

namespace {

constexpr int kAudioPacket = 2;
constexpr int kMaxRefillFrames = 1024;

// Swaps nibbles, then bit pairs, then single bits: 0x12 becomes 0x21, 0x84 and finally 0x48. The
// DSF header written here declares the earliest sample in the lowest bit, while the disc keeps it
// in the highest.
uint8_t reverseBits(uint8_t b)
{
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

int dsdFrameBytes(const FFSacdReader *r)
{
    return r->area.channels * kFFSacdDsdFrameBytesPerChannel;
}

// A malformed or unreadable sector ends the area: later calls must not resume inside data
// that failed its checks.
int fail(FFSacdReader *r, int code)
{
    r->end = 1;
    // With no frame in progress, finish returns 0 from now on: the error code is reported once,
    // and later calls see a plain end.
    r->frame_length = 0;
    r->sector_loaded = 0;
    r->packet_parsed = 0;
    return code;
}

// Delivers the frame in progress at the end of the area, or reports that none is left.
int finish(FFSacdReader *r)
{
    if (r->frame_length <= 0)
        return 0;
    // A DSD frame has a fixed size, so a shorter remainder is a truncated frame. DST frames vary
    // in length and cannot be checked this way.
    if (!r->area.dst() && r->frame_length != dsdFrameBytes(r)) {
        ffcore_diag("SACD DSD final frame length invalid: got=%d expected=%d\n", r->frame_length, dsdFrameBytes(r));
        r->frame_length = 0;
        return AVERROR_INVALIDDATA;
    }
    r->frames_out++;
    return 1;
}

// Fills the next group of DSF blocks: 1 filled, 0 no more data, negative an error.
int refill(FFSacdReader *r)
{
    const int channels = r->area.channels;
    int usedUp = 0;
    for (;;) {
        if (r->frame_length == 0) {
            const int f = sacd_next_frame(r);
            if (f < 0)
                return f;
            if (f == 0) {
                // With nothing staged the stream ends on a block boundary. Otherwise the last
                // partial block is padded with zeros; frame_length is still 0, so the code below
                // copies nothing more and sends the block out.
                if (r->staged == 0)
                    return 0;
                for (int c = 0; c < channels; ++c)
                    memset(r->staging + c * 8192 + r->staged, 0, static_cast<size_t>(kFFSacdDsfBlock - r->staged));
                r->staged = kFFSacdDsfBlock;
            }
        }
        if (r->frame_length % channels != 0)
            return AVERROR_INVALIDDATA;
        const int perChannel = r->frame_length / channels;
        const int take = std::min(perChannel, kFFSacdDsfBlock - r->staged);
        const int bytes = take * channels;
        // Frame bytes alternate between channels, and each channel has its own 8192-byte stretch
        // of staging. In stereo, byte 5 goes to channel 1, two bytes past the staged position.
        for (int j = 0; j < bytes; ++j)
            r->staging[(j % channels) * 8192 + r->staged + j / channels] = reverseBits(r->frame[j]);
        r->staged += take;
        if (r->staged == kFFSacdDsfBlock) {
            for (int c = 0; c < channels; ++c)
                memcpy(r->group + c * kFFSacdDsfBlock, r->staging + c * 8192, kFFSacdDsfBlock);
            r->group_size = channels * kFFSacdDsfBlock;
            r->group_pos = 0;
            // The frame rarely ends where the block does. Its unused tail moves to the front, and
            // since frame_length stays above 0, the next call uses it before asking for another
            // frame.
            memmove(r->frame, r->frame + bytes, static_cast<size_t>(r->frame_length - bytes));
            r->frame_length -= bytes;
            r->staged = 0;
            return 1;
        }
        r->frame_length = 0;
        // Bounds the work of one call when frames are so small that they hardly fill a block.
        if (++usedUp >= kMaxRefillFrames)
            return AVERROR_INVALIDDATA;
    }
}

} // namespace

int sacd_master_toc(const uint8_t sector[2048], int64_t *area_sector, int *area)
{
    if (memcmp(sector, "SACDMTOC", 8) != 0)
        return kFFSacdTocInvalid;
    const uint32_t twoCh = AV_RB32(sector + 64), multiCh = AV_RB32(sector + 72);
    const uint16_t twoChLength = AV_RB16(sector + 84), multiChLength = AV_RB16(sector + 86);
    // The two-channel area wins whenever its address is nonzero, and then its own length decides
    // validity; the multichannel area is considered only when that address is 0.
    const bool useTwo = twoCh != 0;
    const uint32_t toc = useTwo ? twoCh : multiCh;
    const uint16_t length = useTwo ? twoChLength : multiChLength;
    if (toc == 0 || length == 0)
        return kFFSacdTocInvalid;
    *area_sector = toc;
    *area = useTwo ? 1 : 2;
    return kFFSacdTocOk;
}

int sacd_area_toc(const uint8_t sector[2048], int area, FFSacdArea *out)
{
    if (memcmp(sector, area == 1 ? "TWOCHTOC" : "MULCHTOC", 8) != 0)
        return kFFSacdTocInvalid;
    FFSacdArea a;
    a.area = area;
    a.frame_format = sector[21] & 0x0F;
    a.channels = sector[32];
    // Minutes, seconds and frames at 75 frames a second: 70:30:15 gives (70 * 60 + 30) * 75 + 15 =
    // 317265.
    a.total_frames = (static_cast<int64_t>(sector[64]) * 60 + sector[65]) * 75 + sector[66];
    a.track_start = AV_RB32(sector + 72);
    a.track_end = AV_RB32(sector + 76);
    // For an unsupported format or channel count the parsed area is still stored, so the caller
    // can tell what was found; kFFSacdTocInvalid leaves *out untouched.
    if (a.frame_format == 1 || a.frame_format > 3) {
        *out = a;
        return kFFSacdTocUnknownFormat;
    }
    if (a.channels < 1 || a.channels > 8 || a.track_start == 0 || a.track_end < a.track_start || a.total_frames == 0)
        return kFFSacdTocInvalid;
    if (a.dst() && a.channels > 6) {
        *out = a;
        return kFFSacdTocDstChannels;
    }
    *out = a;
    return kFFSacdTocOk;
}

int64_t sacd_dsf_data_bytes(const FFSacdArea &area)
{
    // Rounds each channel up to whole blocks, matching the padding refill adds at the end, so the
    // size in the header agrees with the bytes delivered for a complete area.
    const int64_t perChannel = (area.total_frames * kFFSacdDsdFrameBytesPerChannel + kFFSacdDsfBlock - 1) / kFFSacdDsfBlock;
    return area.channels * perChannel * kFFSacdDsfBlock;
}

void sacd_dsf_header(const FFSacdArea &area, uint8_t out[92])
{
    const int64_t d = sacd_dsf_data_bytes(area);
    memset(out, 0, kFFSacdDsfHeaderSize);
    memcpy(out, "DSD ", 4);
    AV_WL64(out + 4, 28);
    // The three chunks put the sample data at 28 + 52 + 12 = 92. The size of the data chunk
    // further down counts its own 12 header bytes, hence d + 12 there.
    AV_WL64(out + 12, static_cast<uint64_t>(d + kFFSacdDsfHeaderSize));
    AV_WL64(out + 20, 0);
    memcpy(out + 28, "fmt ", 4);
    AV_WL64(out + 32, 52);
    AV_WL32(out + 40, 1);
    AV_WL32(out + 44, 0);
    AV_WL32(out + 48, area.channels == 1 ? 1 : area.channels == 2 ? 2 : 7);
    AV_WL32(out + 52, static_cast<uint32_t>(area.channels));
    AV_WL32(out + 56, 2822400);
    AV_WL32(out + 60, 1);
    // Samples per channel: 2822400 a second over 75 frames a second is 37632 a frame.
    AV_WL64(out + 64, static_cast<uint64_t>(area.total_frames) * 37632);
    AV_WL32(out + 72, kFFSacdDsfBlock);
    AV_WL32(out + 76, 0);
    memcpy(out + 80, "data", 4);
    AV_WL64(out + 84, static_cast<uint64_t>(d + 12));
}

bool sacd_reader_init(FFSacdReader *r, const FFSacdArea &area)
{
    // Releases the buffers of an earlier use, so r must be value-initialised or previously
    // initialised. This also resets r->area, so the area argument must not refer to it.
    sacd_reader_free(r);
    r->area = area;
    r->frame = static_cast<uint8_t *>(av_malloc(kFFSacdMaxDstFrame));
    r->staging = static_cast<uint8_t *>(av_mallocz(static_cast<size_t>(area.channels) * 8192));
    r->group = static_cast<uint8_t *>(av_malloc(static_cast<size_t>(area.channels) * kFFSacdDsfBlock));
    if (!r->frame || !r->staging || !r->group) {
        sacd_reader_free(r);
        return false;
    }
    sacd_dsf_header(area, r->dsf_header);
    sacd_reader_rewind(r, 0);
    return true;
}

void sacd_reader_free(FFSacdReader *r)
{
    av_freep(&r->frame);
    av_freep(&r->staging);
    av_freep(&r->group);
    // The sector callback and its context survive the reset, which lets a caller set them before
    // sacd_reader_init.
    const FFSacdReader::ReadSector read = r->read_sector;
    void *ctx = r->ctx;
    *r = FFSacdReader{};
    r->read_sector = read;
    r->ctx = ctx;
}

// Clears the end mark too, so a reader that failed can start over. Buffers are kept; stale staging
// bytes do no harm because staged is 0. A header_pos of kFFSacdDsfHeaderSize leaves the header out
// of the next reads.
void sacd_reader_rewind(FFSacdReader *r, int header_pos)
{
    r->next_sector = r->area.track_start;
    r->sector_loaded = r->packet_count = r->packet_index = r->data_offset = r->consumed = 0;
    r->packet_length = r->packet_type = r->frame_start = r->packet_parsed = r->frame_info_index = 0;
    r->dst_sectors_left = r->frame_info_count = r->dst_coded = r->header_length = 0;
    r->frame_length = 0;
    r->staged = 0;
    r->group_pos = r->group_size = 0;
    r->header_pos = header_pos;
    r->frames_out = 0;
    r->end = 0;
}

// Returns 1 with a whole frame in r->frame, 0 at the end, or a negative error. The caller must set
// frame_length to 0 before the next call, or the old bytes count as a frame still in progress.
int sacd_next_frame(FFSacdReader *r)
{
    if (r->end)
        return finish(r);
    const bool dst = r->area.dst();
    for (;;) {
        if (r->frames_out >= r->area.total_frames) {
            r->end = 1;
            return finish(r);
        }
        if (!r->sector_loaded || r->packet_index >= r->packet_count) {
            r->sector_loaded = 0;
            if (r->next_sector > r->area.track_end) {
                r->end = 1;
                return finish(r);
            }
            if (!r->read_sector || r->read_sector(r->ctx, r->next_sector, r->sector) != 0)
                return fail(r, AVERROR(EIO));
            r->next_sector++;
            // For a first byte of 0x45 this gives 2 packets, 1 frame info entry and dst_coded 1,
            // so the header takes 1 + 2 * 2 + 1 * 4 = 9 bytes.
            r->packet_count = r->sector[0] >> 5;
            r->frame_info_count = (r->sector[0] >> 2) & 7;
            r->dst_coded = r->sector[0] & 1;
            if (r->packet_count == 0)
                return fail(r, AVERROR_INVALIDDATA);
            r->header_length = 1 + 2 * r->packet_count + r->frame_info_count * (3 + r->dst_coded);
            r->packet_index = 0;
            r->frame_info_index = 0;
            r->packet_parsed = 0;
            r->data_offset = r->header_length;
            r->sector_loaded = 1;
        }
        if (!r->packet_parsed) {
            // An entry of 0x9400 reads as frame start, type 2 (audio) and length 1024.
            const uint16_t entry = AV_RB16(r->sector + 1 + 2 * r->packet_index);
            r->frame_start = entry >> 15;
            r->packet_type = (entry >> 11) & 7;
            r->packet_length = entry & 0x7FF;
            r->consumed = 0;
            r->packet_parsed = 1;
            // Packets lie back to back after the header, so a packet starts at the header length
            // plus the lengths of those before it.
            int offset = r->header_length;
            for (int i = 0; i < r->packet_index; ++i)
                offset += AV_RB16(r->sector + 1 + 2 * i) & 0x7FF;
            r->data_offset = offset;
            if (offset < 0 || offset + r->packet_length > kFFSacdSectorSize)
                return fail(r, AVERROR_INVALIDDATA);
        }
        const bool audio = r->packet_type == kAudioPacket;
        if (audio && r->frame_start && r->consumed == 0) {
            // A DSD frame carries no length, so only the next start shows that it is complete. The
            // packet is left unconsumed.
            if (r->frame_length > 0) {
                if (!dst && r->frame_length != dsdFrameBytes(r)) {
                    ffcore_diag("SACD DSD frame length invalid at LSN %lld: got=%d expected=%d packets=%d\n",
                                static_cast<long long>(r->next_sector - 1), r->frame_length, dsdFrameBytes(r),
                                r->packet_count);
                    return fail(r, AVERROR_INVALIDDATA);
                }
                r->packet_parsed = 0; // this packet starts the next frame on the next call
                r->frames_out++;
                return 1;
            }
            const int entrySize = 3 + r->dst_coded;
            const int entry = 1 + 2 * r->packet_count + entrySize * r->frame_info_index;
            if (entry + entrySize > kFFSacdSectorSize)
                return fail(r, AVERROR_INVALIDDATA);
            // The count sits in bits 1 to 5 of the fourth byte: 0x0E gives 7.
            if (r->dst_coded)
                r->dst_sectors_left = (r->sector[entry + 3] >> 1) & 31;
            r->frame_info_index++;
        }
        if (!audio) {
            r->consumed = r->packet_length;
        } else {
            const int n = r->packet_length - r->consumed;
            const int limit = dst ? kFFSacdMaxDstFrame : dsdFrameBytes(r);
            // Checked before the copy, since packet lengths come from the disc and r->frame has a
            // fixed size.
            if (r->frame_length + n > limit) {
                ffcore_diag("SACD DSD packet exceeds frame at LSN %lld: current=%d packet=%d limit=%d type=%d start=%d\n",
                            static_cast<long long>(r->next_sector - 1), r->frame_length, n, limit, kAudioPacket,
                            r->frame_start);
                return fail(r, AVERROR_INVALIDDATA);
            }
            memcpy(r->frame + r->frame_length, r->sector + r->data_offset + r->consumed, static_cast<size_t>(n));
            r->frame_length += n;
            r->consumed = r->packet_length;
        }
        r->packet_index++;
        r->packet_parsed = 0;
        if (!dst)
            continue;
        // Only audio packets count towards the frame. Once none is left it is delivered at once,
        // without waiting for the next start.
        if (audio && r->dst_sectors_left > 0)
            r->dst_sectors_left--;
        if (r->frame_length > 0 && r->dst_sectors_left == 0) {
            r->frames_out++;
            return 1;
        }
    }
}

int sacd_dsf_read(FFSacdReader *r, uint8_t *buf, int n)
{
    int done = 0;
    while (done < n) {
        if (r->header_pos < kFFSacdDsfHeaderSize) {
            const int k = std::min(kFFSacdDsfHeaderSize - r->header_pos, n - done);
            memcpy(buf + done, r->dsf_header + r->header_pos, static_cast<size_t>(k));
            r->header_pos += k;
            done += k;
            continue;
        }
        if (r->group_pos < r->group_size) {
            const int k = std::min(r->group_size - r->group_pos, n - done);
            memcpy(buf + done, r->group + r->group_pos, static_cast<size_t>(k));
            r->group_pos += k;
            done += k;
            continue;
        }
        const int f = refill(r);
        if (f < 0) {
            ffcore_diag("SACD synthetic stream read failed: r=%d done=%d lsn=%lld frame=%d pending=%d emitted=%llu\n", f,
                        done, static_cast<long long>(r->next_sector), r->frame_length, r->staged,
                        static_cast<unsigned long long>(r->frames_out));
            // Bytes already copied are returned first; an error or the end is reported only by a
            // call that delivered nothing.
            return done > 0 ? done : f;
        }
        if (f == 0)
            return done > 0 ? done : AVERROR_EOF;
    }
    return n;
}

int64_t sacd_dsf_seek(FFSacdReader *r, int64_t offset, int whence)
{
    // The size is computed from the area, without reading a sector or moving the position.
    if (whence == AVSEEK_SIZE)
        return kFFSacdDsfHeaderSize + sacd_dsf_data_bytes(r->area);
    if ((whence & ~AVSEEK_FORCE) == SEEK_SET && offset == 0) {
        sacd_reader_rewind(r, 0);
        return 0;
    }
    // Other offsets are refused: a frame's sector is not known without reading up to it.
    return -1;
}

void sacd_skip_to(FFSacdReader *r, int64_t frame, int header_pos)
{
    sacd_reader_rewind(r, header_pos);
    while (r->frames_out < frame) {
        // An error or early end stops the skip without a report; frames_out then stays below
        // frame.
        if (sacd_next_frame(r) != 1)
            break;
        r->frame_length = 0;
    }
}
