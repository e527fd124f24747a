// SACD images: the tables of contents, frame reassembly from sector packets, the DSF stream
// of a plain DSD area and the DST frames of a DST area.
#include "FFTempDir.h"
#include "FFTestSupport.h"

#include "ffcore/sacd/FFSacdReader.h"
#include "ffcore/session/FFSessionPrivate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

using namespace fftest;

namespace {

// Stores the value most significant byte first, with shifts of 24, 16, 8 and 0, so 600 (0x258)
// becomes 00 00 02 58. The sector fields of both kinds of table are written this way.
void put32be(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Fills one 2048-byte sector with the fields the area parser is tested on and leaves the rest
// zero. The signature must have at least eight characters, because exactly eight are copied,
// without a terminator. Nothing is checked here, so callers can build invalid tables on purpose.
std::vector<uint8_t> areaToc(const char *signature, int format, int channels, int m, int s, int f, uint32_t start,
                             uint32_t end)
{
    std::vector<uint8_t> t(2048, 0);
    memcpy(t.data(), signature, 8);
    t[21] = static_cast<uint8_t>(format);
    t[32] = static_cast<uint8_t>(channels);
    t[64] = static_cast<uint8_t>(m);
    t[65] = static_cast<uint8_t>(s);
    t[66] = static_cast<uint8_t>(f);
    put32be(t.data() + 72, start);
    put32be(t.data() + 76, end);
    return t;
}

// Sectors in memory for the frame reader.
struct Sectors {
    std::map<int64_t, std::vector<uint8_t>> data;
    // Has the shape of the reader's read_sector callback, with ctx carrying the Sectors object. A
    // sector that was never stored fails with EIO, so a test gets a read error by leaving one out.
    // Stored vectors must hold at least 2048 bytes.
    static int read(void *ctx, int64_t sector, uint8_t *dst)
    {
        auto *self = static_cast<Sectors *>(ctx);
        const auto it = self->data.find(sector);
        if (it == self->data.end())
            return AVERROR(EIO);
        memcpy(dst, it->second.data(), 2048);
        return 0;
    }
    // One audio packet per sector; `start` marks a frame start with its DST sector count.
    void audio(int64_t sector, int length, bool start, int dstSectors, uint8_t fill)
    {
        std::vector<uint8_t> s(2048, 0);
        const int infos = start ? 1 : 0;
        // The packet count sits in the top three bits and the frame-start count in bits 2 to 4. A
        // sector that starts a frame gets 0x25, a continuation 0x21.
        s[0] = static_cast<uint8_t>(1 << 5 | infos << 2 | 1);
        // The length takes the low 11 bits, so it must stay at or below 2047 or it would spill
        // into the type value 2 above it. A starting packet of 1000 bytes gives 0x93E8, stored as
        // 93 E8.
        const uint16_t entry = static_cast<uint16_t>((start ? 0x8000 : 0) | 2 << 11 | length);
        s[1] = static_cast<uint8_t>(entry >> 8);
        s[2] = static_cast<uint8_t>(entry);
        int header = 3;
        // A frame start adds a four-byte record after the three header bytes, so the payload
        // begins at 7 instead of 3. The sector count is shifted up by one bit: 3 is stored as 6.
        if (start) {
            s[6] = static_cast<uint8_t>(dstSectors << 1);
            header += 4;
        }
        // The fill is cut at the sector's end while the entry keeps the full length. That lets a
        // test declare 2045 bytes although only 2041 fit after a seven-byte header.
        memset(s.data() + header, fill, static_cast<size_t>(std::min(length, 2048 - header)));
        data[sector] = s;
    }
};

// Ties init and free of a reader to a scope. The reader keeps a raw pointer to the sectors, so
// they must be declared first and thereby outlive it.
struct Reader {
    FFSacdReader r;
    Reader(Sectors *sectors, const FFSacdArea &area)
    {
        r.read_sector = Sectors::read;
        r.ctx = sectors;
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(sacd_reader_init(&r, area));
    }
    ~Reader() { sacd_reader_free(&r); }
};

// Works on a copy so one loaded image can serve several cases. The offset must lie inside the
// image, as the index is not checked.
std::string patched(const std::string &image, size_t offset, uint8_t value)
{
    std::string copy = image;
    copy[offset] = static_cast<char>(value);
    return copy;
}

} // namespace

TEST(FFSacd, TablesOfContents)
{
    std::vector<uint8_t> master(2048, 0);
    memcpy(master.data(), "SACDMTOC", 8);
    int64_t sector = 0;
    int area = 0;
    EXPECT_EQ(sacd_master_toc(master.data(), &sector, &area), kFFSacdTocInvalid); // no area at all
    // The multichannel area is entered alone first, giving area 2. Adding the two-channel entry
    // afterwards shows that it wins even though the other is still present.
    put32be(master.data() + 72, 600);
    master[87] = 5;
    ASSERT_EQ(sacd_master_toc(master.data(), &sector, &area), kFFSacdTocOk);
    EXPECT_EQ(sector, 600);
    EXPECT_EQ(area, 2);
    put32be(master.data() + 64, 540);
    master[85] = 5;
    ASSERT_EQ(sacd_master_toc(master.data(), &sector, &area), kFFSacdTocOk);
    EXPECT_EQ(sector, 540); // both areas: the two-channel one
    EXPECT_EQ(area, 1);
    // Both area entries are still valid here, so the damaged signature alone must cause the
    // refusal.
    master[0] = 'X';
    EXPECT_EQ(sacd_master_toc(master.data(), &sector, &area), kFFSacdTocInvalid);

    FFSacdArea a;
    // The play time counts 75 frames a second: (74 × 60 + 30) × 75 + 12 = 335262.
    ASSERT_EQ(sacd_area_toc(areaToc("TWOCHTOC", 2, 2, 74, 30, 12, 600, 700).data(), 1, &a), kFFSacdTocOk);
    EXPECT_EQ(a.total_frames, 335262);
    EXPECT_EQ(a.track_start, 600);
    EXPECT_FALSE(a.dst());
    struct Case {
        const char *signature;
        int area, format, channels;
        uint32_t start, end;
        int status;
    };
    // The refused cases keep a play time of one second, so a zero length cannot be what rejects
    // them. The last three mark the channel limit: seven channels fail with format 0 and six pass,
    // while eight pass with format 3.
    for (const Case &c : {Case{"MULCHTOC", 1, 2, 2, 600, 700, kFFSacdTocInvalid}, Case{"TWOCHTOC", 1, 1, 2, 600, 700, kFFSacdTocUnknownFormat},
                          Case{"TWOCHTOC", 1, 4, 2, 600, 700, kFFSacdTocUnknownFormat}, Case{"TWOCHTOC", 1, 2, 9, 600, 700, kFFSacdTocInvalid},
                          Case{"TWOCHTOC", 1, 2, 0, 600, 700, kFFSacdTocInvalid}, Case{"TWOCHTOC", 1, 2, 2, 0, 700, kFFSacdTocInvalid},
                          Case{"TWOCHTOC", 1, 2, 2, 700, 600, kFFSacdTocInvalid}, Case{"MULCHTOC", 2, 0, 7, 600, 700, kFFSacdTocDstChannels},
                          Case{"MULCHTOC", 2, 0, 6, 600, 700, kFFSacdTocOk}, Case{"MULCHTOC", 2, 3, 8, 600, 700, kFFSacdTocOk}}) {
        EXPECT_EQ(sacd_area_toc(areaToc(c.signature, c.format, c.channels, 0, 1, 0, c.start, c.end).data(), c.area, &a), c.status)
            << c.signature << " format " << c.format << " channels " << c.channels;
    }
    EXPECT_EQ(sacd_area_toc(areaToc("TWOCHTOC", 2, 2, 0, 0, 0, 600, 700).data(), 1, &a), kFFSacdTocInvalid); // no play time
}

TEST(FFSacd, SyntheticDsfHeader)
{
    FFSacdArea a;
    a.channels = 2;
    a.total_frames = 75;
    // 75 frames of 4704 bytes are 352800 bytes per channel, which need 87 blocks of 4096. Two
    // channels make 87 × 4096 × 2 = 712704, padding included.
    EXPECT_EQ(sacd_dsf_data_bytes(a), 712704);
    uint8_t h[92];
    sacd_dsf_header(a, h);
    // Reads a little-endian field. The cast to 64 bits comes before the shift because eight-byte
    // fields shift by up to 56. The buffer is captured by reference, so the lambda also sees the
    // headers rewritten in the loop below.
    auto le = [&](int off, int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(h[off + i]) << (8 * i);
        return v;
    };
    EXPECT_EQ(memcmp(h, "DSD ", 4), 0);
    EXPECT_EQ(le(4, 8), 28u);
    // The file size is the padded data plus the 92 header bytes, which are chunks of 28, 52 and
    // 12.
    EXPECT_EQ(le(12, 8), 712796u);
    EXPECT_EQ(le(20, 8), 0u);
    EXPECT_EQ(memcmp(h + 28, "fmt ", 4), 0);
    EXPECT_EQ(le(32, 8), 52u);
    EXPECT_EQ(le(40, 4), 1u);
    EXPECT_EQ(le(44, 4), 0u);
    EXPECT_EQ(le(48, 4), 2u);
    EXPECT_EQ(le(52, 4), 2u);
    EXPECT_EQ(le(56, 4), 2822400u);
    EXPECT_EQ(le(60, 4), 1u);
    // The sample count leaves out the padding: 37632 is 4704 bytes × 8 one-bit samples per frame
    // and channel.
    EXPECT_EQ(le(64, 8), 75u * 37632u);
    EXPECT_EQ(le(72, 4), 4096u);
    EXPECT_EQ(memcmp(h + 80, "data", 4), 0);
    // The data chunk's size includes its own 12-byte header.
    EXPECT_EQ(le(84, 8), 712704u + 12u);
    for (const auto &[channels, type] : std::vector<std::pair<int, uint64_t>>{{1, 1}, {3, 7}, {6, 7}}) {
        a.channels = channels;
        sacd_dsf_header(a, h);
        EXPECT_EQ(le(48, 4), type) << channels << " channels";
    }
}

// The payloads of 1000, 1000 and 500 bytes must join into one frame of 2500. The declared count of
// three sectors lets the reader finish without looking at sector 103, where the next frame starts.
TEST(FFSacd, DstFrameSpanningThreeSectorsComesAfterItsThirdPacket)
{
    Sectors sectors;
    sectors.audio(100, 1000, true, 3, 0x11);
    sectors.audio(101, 1000, false, 0, 0x22);
    sectors.audio(102, 500, false, 0, 0x33);
    sectors.audio(103, 700, true, 1, 0x44);
    FFSacdArea area;
    area.frame_format = 0;
    area.channels = 2;
    area.track_start = 100;
    area.track_end = 103;
    area.total_frames = 10;
    Reader reader(&sectors, area);
    FFSacdReader &r = reader.r;
    ASSERT_EQ(sacd_next_frame(&r), 1);
    EXPECT_EQ(r.frame_length, 2500);
    EXPECT_EQ(r.next_sector, 103); // three sectors read
    // Indexes 999 and 1000 straddle the first packet seam, so a lost or repeated byte would show
    // here.
    EXPECT_EQ(r.frame[999], 0x11);
    EXPECT_EQ(r.frame[1000], 0x22);
    EXPECT_EQ(r.frame[2499], 0x33);
    // The caller marks the frame as consumed by clearing its length before asking for the next
    // one.
    r.frame_length = 0;
    ASSERT_EQ(sacd_next_frame(&r), 1);
    EXPECT_EQ(r.frame_length, 700);
    EXPECT_EQ(r.frames_out, 2);
    r.frame_length = 0;
    // Track_end is inclusive: sector 103 was still delivered. The area ends there although
    // total_frames allows ten frames.
    EXPECT_EQ(sacd_next_frame(&r), 0);
}

TEST(FFSacd, MalformedSectorsAreRefused)
{
    FFSacdArea area;
    area.frame_format = 2;
    area.channels = 2;
    area.track_start = 10;
    area.track_end = 11;
    area.total_frames = 5;
    {
        Sectors sectors;
        // An all-zero header byte means a packet count of zero.
        sectors.data[10] = std::vector<uint8_t>(2048, 0); // no packets
        Reader reader(&sectors, area);
        EXPECT_EQ(sacd_next_frame(&reader.r), AVERROR_INVALIDDATA);
    }
    {
        Sectors sectors;
        sectors.audio(10, 2045, true, 0, 1); // 7 header bytes + 2045 reach past the sector
        Reader reader(&sectors, area);
        EXPECT_EQ(sacd_next_frame(&reader.r), AVERROR_INVALIDDATA);
        // The error ends the area: a later call must not copy the bad packet after all.
        EXPECT_EQ(sacd_next_frame(&reader.r), 0);
        uint8_t buf[256];
        // The header is built from the area's fields, not from sectors, so it is still delivered
        // after the error. The following read then reports the end of the stream.
        EXPECT_EQ(sacd_dsf_read(&reader.r, buf, sizeof buf), 92); // the header alone
        EXPECT_EQ(sacd_dsf_read(&reader.r, buf, sizeof buf), AVERROR_EOF);
    }
    {
        Sectors sectors;
        // Both sectors start a frame, so the first frame is left with just its own 1000 bytes.
        sectors.audio(10, 1000, true, 0, 1);
        sectors.audio(11, 1000, true, 0, 1); // a DSD frame of 1000 bytes, not 2 × 4704
        Reader reader(&sectors, area);
        EXPECT_EQ(sacd_next_frame(&reader.r), AVERROR_INVALIDDATA);
    }
    {
        Sectors sectors; // the sector cannot be read
        Reader reader(&sectors, area);
        // The callback's error code must come through unchanged, and the next call reports the end
        // instead of trying again.
        EXPECT_EQ(sacd_next_frame(&reader.r), AVERROR(EIO));
        EXPECT_EQ(sacd_next_frame(&reader.r), 0);
    }
}

TEST(FFSacd, DsdAreaPlaysThroughTheSyntheticDsfStream)
{
    Session s = makeSession();
    FFOpenOptions o{};
    o.is_iso = 1;
    o.threaded = 1;
    o.prefer_sacd = 1;
    ASSERT_EQ(ffcore_open(s.get(), discPath("sacd_dsd.iso").c_str(), &o), 0) << ffcore_last_error(s.get());
    FFSacdIO &io = s->sacd_io;
    ASSERT_EQ(io.active, 1);
    EXPECT_EQ(io.dst, 0);
    EXPECT_EQ(io.reader.area.area, 1); // both areas: the two-channel one
    EXPECT_EQ(ffcore_audio_channels(s.get()), 2);
    // Twelve frames last 0.16 s. The 896 padding bytes per channel add about 0.0025 s, which stays
    // within the tolerance.
    EXPECT_NEAR(ffcore_duration(s.get()), 12.0 / 75.0, 0.01);
    EXPECT_EQ(ffcore_has_video(s.get()), 0);
    std::vector<float> out(4096 * 2);
    int64_t total = 0;
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // With a reader thread, zero samples and status 0 can mean that data has not arrived yet, so
    // the loop sleeps and retries. The deadline keeps a stalled reader from hanging the test;
    // status is then still 0 and the check below fails.
    while (status != 1 && status != -1 && std::chrono::steady_clock::now() < giveUp) {
        double t = 0;
        const int n = ffcore_read_audio(s.get(), out.data(), 4096, &t, &status);
        total += n;
        if (n == 0 && status == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(status, 1);
    EXPECT_GE(total, 12 * 4704); // one sample per DSD byte per channel (the last group is padding)
}

TEST(FFSacd, DsfStreamBytes)
{
    Session s = makeSession();
    FFOpenOptions o{};
    o.is_iso = 1;
    o.prefer_sacd = 1;
    ASSERT_EQ(ffcore_open(s.get(), discPath("sacd_dsd.iso").c_str(), &o), 0) << ffcore_last_error(s.get());
    FFSacdReader &r = s->sacd_io.reader;
    // Opening the session may already have read from this stream, so it is rewound before the
    // bytes are collected.
    ASSERT_EQ(sacd_dsf_seek(&r, 0, SEEK_SET), 0);
    EXPECT_EQ(sacd_dsf_seek(&r, 92, SEEK_SET), -1);
    // AVSEEK_SIZE asks for the size and must not move the position, since the loop below still
    // expects to start at the header. 12 × 4704 bytes per channel fill 14 blocks of 4096.
    EXPECT_EQ(sacd_dsf_seek(&r, 0, AVSEEK_SIZE), 92 + 2 * 14 * 4096);
    std::vector<uint8_t> all;
    // 5000 is not a multiple of the block size, so reads cross from the header into the data and
    // from one channel's block into the next.
    uint8_t buf[5000];
    for (;;) {
        const int n = sacd_dsf_read(&r, buf, sizeof buf);
        if (n <= 0)
            break;
        all.insert(all.end(), buf, buf + n);
    }
    ASSERT_EQ(all.size(), 92u + 2 * 14 * 4096);
    EXPECT_EQ(memcmp(all.data(), "DSD ", 4), 0);
    // Frame 0's bytes are j % 256 spread over two channels: byte 2 (channel 0, value 1)
    // arrives bit-reversed as 0x80 at position 1 of channel 0's first block.
    EXPECT_EQ(all[92 + 1], 0x80);
    EXPECT_EQ(all[92 + 4096 + 0], 0xF8); // channel 1 starts at value 31: 00011111 reversed
    // The last group is zero-padded after 12 × 4704 bytes per channel.
    const size_t lastGroup = 92 + 2 * 13 * 4096;
    // 56448 − 53248 = 3200 bytes of the last block are real. The byte before that edge must be
    // nonzero and the remaining 896 zero, which pins the exact start of the padding.
    const size_t used = 12 * 4704 - 13 * 4096;
    EXPECT_NE(all[lastGroup + used - 1], 0);
    for (size_t i = lastGroup + used; i < lastGroup + 4096; ++i)
        ASSERT_EQ(all[i], 0) << i;
}

TEST(FFSacd, DstAreaDecodesFrameByFrame)
{
    Session s = makeSession();
    FFOpenOptions o{};
    o.is_iso = 1;
    o.threaded = 1;
    ASSERT_EQ(ffcore_open(s.get(), discPath("sacd_dst.iso").c_str(), &o), 0) << ffcore_last_error(s.get());
    ASSERT_EQ(s->sacd_io.dst, 1);
    EXPECT_EQ(s->reader_running, 0); // the audio path pulls the frames itself
    EXPECT_NEAR(ffcore_duration(s.get()), 6.0 / 75.0, 0.001);
    std::vector<float> out(8192 * 2);
    int64_t total = 0;
    int status = 0;
    double first = -1;
    // No sleep is needed, because each call does its own reading and decoding. The limit of 100
    // rounds stops a decoder that never reports the end.
    for (int i = 0; i < 100 && status == 0; ++i) {
        double t = 0;
        const int n = ffcore_read_audio(s.get(), out.data(), 8192, &t, &status);
        if (n > 0 && first < 0)
            first = t;
        total += n;
    }
    EXPECT_EQ(status, 1) << ffcore_last_error(s.get());
    EXPECT_EQ(s->sacd_io.reader.frames_out, 6);
    EXPECT_GT(total, 0);
    // A seek replays the area up to the frame.
    ASSERT_EQ(ffcore_seek(s.get(), 4.0 / 75.0), 0);
    EXPECT_EQ(s->sacd_io.reader.frames_out, 4);
    const int n = ffcore_read_audio(s.get(), out.data(), 8192, nullptr, &status);
    EXPECT_GT(n, 0);
}

TEST(FFSacd, MultichannelOnlyDiscAndRefusedAreas)
{
    {
        Session s = makeSession();
        FFOpenOptions o{};
        o.is_iso = 1;
        o.prefer_sacd = 1;
        ASSERT_EQ(ffcore_open(s.get(), discPath("sacd_mch.iso").c_str(), &o), 0) << ffcore_last_error(s.get());
        EXPECT_EQ(s->sacd_io.reader.area.area, 2);
        EXPECT_EQ(ffcore_audio_channels(s.get()), 6);
    }
    TempDir dir;
    const std::string dst = readFile(discPath("sacd_dst.iso"));
    // The image's area table is in sector 520; bytes 21 and 32 within it are the format and
    // channel count, as in areaToc.
    const size_t toc = 520 * 2048;
    struct Case {
        const char *name;
        std::string image;
        int result;
        const char *error;
    };
    // One byte is changed per case, so the rest of the disc stays readable and the error can be
    // tied to that field. The two refusals must differ in both result code and message.
    for (const Case &c : {Case{"format.iso", patched(dst, toc + 21, 1), AVERROR_INVALIDDATA, "SACD 未知 DSD 帧格式 1"},
                          Case{"seven.iso", patched(dst, toc + 32, 7), AVERROR_PATCHWELCOME, "FFmpeg DST 解码器最多支持 6 声道"}}) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is opened below.
        std::ofstream(dir.file(c.name), std::ios::binary) << c.image;
        Session s = makeSession();
        FFOpenOptions o{};
        o.is_iso = 1;
        EXPECT_EQ(ffcore_open(s.get(), dir.file(c.name).c_str(), &o), c.result) << c.name;
        EXPECT_STREQ(ffcore_last_error(s.get()), c.error);
    }
}
