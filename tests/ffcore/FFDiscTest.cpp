// Disc images: the byte reader's sector cache, the ISO 9660 walk, DVD title sets joined
// across their VOB files, the Blu-ray main title through libbluray, and broken images.
#include "FFTempDir.h"
#include "FFTestSupport.h"

#include "ffcore/disc/FFDiscSources.h"
#include "ffcore/disc/FFIsoWalk.h"
#include "ffcore/mcio/FFMcio.h"
#include "ffcore/session/FFSessionPrivate.h"
#include "ffcore/support/FFWaitClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace fftest;

namespace {

// `o{}` zeroes what is not set here, so a test that needs a further field, such as `cache_path`,
// sets it on the returned copy. The test that calls the stream's callbacks by hand passes false
// for `threaded`.
FFOpenOptions discOptions(bool threaded = true)
{
    FFOpenOptions o{};
    o.is_iso = 1;
    o.threaded = threaded ? 1 : 0;
    return o;
}

// Every video frame to the end: their times.
std::vector<double> playVideo(FFSession *s)
{
    std::vector<double> times;
    // The limit ends the loop even if no end is ever reported; the 4 s DVD image at 25 fps has
    // about 100 frames, far below it.
    for (int i = 0; i < 2000; ++i) {
        double t = 0;
        int status = -1;
        Pixbuf f = nextFrame(s, &t, &status);
        // A decoding error ends the list just as the end of the stream does, so callers have to
        // check the count and the last time.
        if (status != 0)
            break;
        if (!std::isnan(t)) // the decoder's last frame may come without a time
            times.push_back(t);
    }
    return times;
}

// A directory extent built record by record, for the walker.
struct Image {
    // Must be sized before the first record: `record` writes through a raw pointer and does not
    // grow it.
    std::vector<uint8_t> bytes;
    void record(int64_t sector, int &off, const std::string &name, bool dir, uint32_t extent, uint32_t length,
                int forceLength = 0)
    {
        // 33 fixed bytes plus the name, padded to an even length: "VIDEO_TS" gives 33 + 8 + 1 =
        // 42, a one-byte name 34 without padding. `forceLength` replaces the sum to make a
        // malformed record.
        const int l = forceLength ? forceLength : 33 + static_cast<int>(name.size()) + (name.size() % 2 == 0 ? 1 : 0);
        uint8_t *r = bytes.data() + sector * 2048 + off;
        r[0] = static_cast<uint8_t>(l);
        // ISO 9660 stores these numbers twice, little-endian first. Just that first half is
        // filled, in the host's byte order, so the builder relies on a little-endian machine.
        memcpy(r + 2, &extent, 4);
        memcpy(r + 10, &length, 4);
        r[25] = dir ? 2 : 0;
        r[32] = static_cast<uint8_t>(name.size());
        // A name that would run over the sector's end is left out, or it would overwrite the first
        // record of the next sector. At offset 2008 a 20-character name would end at 2008 + 33 +
        // 20 = 2061, so just the fixed part is written.
        if (off + 33 + static_cast<int>(name.size()) <= 2048)
            memcpy(r + 33, name.data(), name.size());
        off += l;
    }
    // Serves whole sectors and fails outside the image: with three sectors, offset 6144 gives 6144
    // + 2048 > 6144 and so -1.
    static int read(void *ctx, int64_t offset, uint8_t *dst)
    {
        auto *image = static_cast<Image *>(ctx);
        if (offset < 0 || offset + 2048 > static_cast<int64_t>(image->bytes.size()))
            return -1;
        memcpy(dst, image->bytes.data() + offset, 2048);
        return 0;
    }
};

struct Seen {
    std::vector<std::string> names;
    // The name is copied by its length because directory names carry no terminator. Returning 0
    // lets the walk go on to the next entry.
    static int visit(void *ctx, const char *name, int length, int, int64_t, int64_t)
    {
        static_cast<Seen *>(ctx)->names.emplace_back(name, static_cast<size_t>(length));
        return 0;
    }
};

} // namespace

TEST(FFIsoWalk, FindsNamesWithoutRegardToCaseAndVersion)
{
    Image image;
    image.bytes.assign(3 * 2048, 0);
    int off = 0;
    // One-byte names 0 and 1 are the ISO 9660 entries for the directory itself and its parent.
    image.record(0, off, std::string(1, '\0'), true, 0, 4096);
    image.record(0, off, std::string(1, '\1'), true, 0, 4096);
    image.record(0, off, "VIDEO_TS;1", true, 7, 2048);
    image.record(0, off, "vts_01_1.vob", false, 20, 4096);
    image.record(0, off, "VTS_01_2.VOB;1", false, 30, 8192);
    image.record(0, off, "BROKEN", false, 1, 1, 30); // too short for its fixed part: skipped
    // A record that would cross the sector's end ends this sector; the walk goes on.
    off = 2048 - 40;
    image.record(0, off, "CROSSING_THE_END.VOB", false, 1, 1);
    int off1 = 0;
    image.record(1, off1, "VIDEO_TS", true, 9, 2048);

    Seen seen;
    EXPECT_EQ(iso_walk_dir(Image::read, &image, 0, 4096, Seen::visit, &seen), 0);
    // The self and parent entries and three names from sector 0, then VIDEO_TS from sector 1. The
    // two malformed records add nothing.
    EXPECT_EQ(seen.names.size(), 6u);
    EXPECT_EQ(seen.names.back(), "VIDEO_TS");

    struct Case {
        const char *name;
        bool dir;
        int64_t sector; // -1: not found
    };
    // VIDEO_TS must give 9, the plain name in the second sector, and not 7, the extent of the
    // directory recorded as "VIDEO_TS;1". For files the version suffix does not matter, but the
    // rest has to match in full: neither a missing extension nor a shorter prefix is enough.
    for (const Case &c : {Case{"VIDEO_TS", true, 9}, Case{"VTS_01_1.VOB", false, 20}, Case{"vts_01_2.vob", false, 30},
                          Case{"VTS_01_2", false, -1}, Case{"VIDEO_T", true, -1}}) {
        FFIsoFind find;
        find.name = c.name;
        find.name_length = static_cast<int>(strlen(c.name));
        find.is_directory = c.dir;
        ASSERT_EQ(iso_walk_dir(Image::read, &image, 0, 4096, iso_find_entry, &find), 0);
        EXPECT_EQ(find.found ? find.start_sector : -1, c.sector) << c.name;
    }
    // A sector that cannot be read fails the walk.
    EXPECT_EQ(iso_walk_dir(Image::read, &image, 2, 4096, Seen::visit, &seen), -1);
    // An empty directory reads no sector and succeeds, while 4096 bytes from the same start need
    // sector 3 of an image that ends after sector 2.
    EXPECT_EQ(iso_walk_dir(Image::read, &image, 2, 0, Seen::visit, &seen), 0);
}

TEST(FFIsoWalk, TitleSetsCollectParts1To9AndPickTheLargest)
{
    FFDvdTitleSets sets;
    struct Vob {
        const char *name;
        int64_t size;
    };
    // Set 1 adds up to 100 + 200 = 300 and set 2 to 300. The names that must be ignored are all
    // larger, so counting one by mistake would change a total or the chosen set: set number 00, a
    // one-digit set number, the disc's own menu and an IFO file.
    for (const Vob &v : {Vob{"VTS_01_0.VOB;1", 5000}, Vob{"VTS_01_1.VOB;1", 100}, Vob{"vts_01_2.vob", 200},
                         Vob{"VTS_02_1.VOB", 300}, Vob{"VTS_00_1.VOB", 900}, Vob{"VTS_1_1.VOB", 900},
                         Vob{"VIDEO_TS.VOB", 900}, Vob{"VTS_03_1.IFO", 900}})
        dvd_collect_vobs(&sets, v.name, static_cast<int>(strlen(v.name)), 0, 10, v.size);
    EXPECT_EQ(sets.totals[1], 300); // part 0, the menu, is never collected
    EXPECT_EQ(sets.totals[2], 300);
    // Entries are indexed by title set, then by part number.
    EXPECT_EQ(sets.entries[1][2].size, 200);
    EXPECT_EQ(dvd_main_title_set(sets), 1); // equal totals: the lower number
    FFDvdTitleSets none;
    // Without a collected part there is no main title, which is told apart from set numbers by -1.
    EXPECT_EQ(dvd_main_title_set(none), -1);
}

TEST(FFDisc, SectorCacheReadsAheadAndHits)
{
    Session s = makeSession();
    FFSession *session = s.get();
    {
        // The byte reader is attached here without `ffcore_open`, so the test has to fill in the
        // URL itself, under the lock that guards it.
        std::lock_guard<std::mutex> guard(session->header_lock);
        session->url = discPath("dvd.iso");
    }
    FFDiscIO &io = session->dvd_io;
    ASSERT_EQ(disc_attach_byte_reader(session, &io), 0);
    uint8_t sector[2048];
    ASSERT_EQ(disc_read(session, &io, 0, sector, 2048), 0);
    ASSERT_EQ(disc_read(session, &io, 2048, sector, 2048), 0);
    // The first read misses and fetches 256 KiB, which already holds the sector at 2048, so the
    // second read is the hit.
    EXPECT_EQ(io.cache.misses, 1);
    EXPECT_EQ(io.cache.hits, 1);
    EXPECT_EQ(io.cache.fetched, 262144);
    // Sequential misses grow the read-ahead: 512 KiB next; a jump starts again at 128 KiB.
    ASSERT_EQ(disc_read(session, &io, 262144, sector, 2048), 0);
    // The second fetch would reach 262144 + 524288 = 786432, past the image's 612352 bytes, so it
    // is cut at the end and the total equals the image size.
    EXPECT_EQ(io.cache.fetched, 262144 + 524288 - 0 > 612352 ? 612352 : 262144 + 524288);
    // An unaligned read inside one sector, at 204807, still counts as one hit. This read and the
    // one at 32768 lie in the first 256 KiB, so they also show that the second fetch did not push
    // the first out.
    ASSERT_EQ(disc_read(session, &io, 100 * 2048 + 7, sector, 100), 0);
    EXPECT_EQ(io.cache.hits, 2);
    ASSERT_EQ(disc_read(session, &io, 32768, sector, 2048), 0);
    EXPECT_EQ(io.cache.hits, 3);
    // Past the image's end nothing can come, and no round reopens the source to retry.
    AVIOContext *const reader = io.byte_reader;
    // The first 1024 of these bytes exist and the rest do not; the read fails as a whole and does
    // not return a short count.
    EXPECT_EQ(disc_read(session, &io, 612352 - 1024, sector, 2048), AVERROR(EIO));
    EXPECT_EQ(io.byte_reader, reader);
    disc_release_byte_reader(session, &io);
    EXPECT_EQ(io.cache.fetched, 0);
}

TEST(FFDisc, DvdTitleSetIsJoinedAcrossItsVobFiles)
{
    Session s = makeSession();
    const FFOpenOptions o = discOptions();
    ASSERT_EQ(ffcore_open(s.get(), discPath("dvd.iso").c_str(), &o), 0) << ffcore_last_error(s.get());
    FFDvdIO &d = s->dvd_io;
    ASSERT_EQ(d.segment_count, 3); // parts 1, 2 and 4; never the menu
    EXPECT_EQ(d.total_size, d.segments[0].size + d.segments[1].size + d.segments[2].size);
    EXPECT_EQ(ffcore_has_video(s.get()), 1);
    EXPECT_NEAR(ffcore_duration(s.get()), 4.0, 0.2);
    const std::vector<double> times = playVideo(s.get());
    // 100 frames are expected; the margin of five leaves room for frames that come without a time
    // and are not in the list.
    ASSERT_GE(times.size(), 95u); // 4 s at 25 fps, across all three files
    // Frames are 0.04 s apart, so a step of 0.1 s means that at least two are missing, as when
    // data is lost where one VOB file meets the next.
    for (size_t i = 1; i < times.size(); ++i)
        ASSERT_LT(times[i] - times[i - 1], 0.1) << "a gap at " << times[i - 1];
    // The hundredth frame starts at 99 x 0.04 = 3.96 s.
    EXPECT_NEAR(times.back(), 3.96, 0.1);
}

TEST(FFDisc, DvdStreamReadsEndAtSegmentBoundariesAndSeeksClamp)
{
    Session s = makeSession();
    FFOpenOptions o = discOptions(false);
    ASSERT_EQ(ffcore_open(s.get(), discPath("dvd.iso").c_str(), &o), 0) << ffcore_last_error(s.get());
    // Calling the context's callbacks directly goes around its buffer, so the results below are
    // those of single reads and seeks.
    AVIOContext *stream = s->dvd_io.custom;
    ASSERT_TRUE(stream);
    const int64_t first = s->dvd_io.segments[0].size;
    // A target before the start or past the end is moved to the nearest valid position and is not
    // refused.
    EXPECT_EQ(stream->seek(stream->opaque, -1, SEEK_SET), 0);
    EXPECT_EQ(stream->seek(stream->opaque, 1LL << 40, SEEK_SET), s->dvd_io.total_size);
    EXPECT_EQ(stream->seek(stream->opaque, 0, AVSEEK_SIZE), s->dvd_io.total_size);
    EXPECT_EQ(stream->seek(stream->opaque, first - 1, SEEK_SET), first - 1);
    uint8_t buf[4096];
    // One byte is left in the first segment, so a request for 4096 returns 1. The next read
    // carries on in the second segment without a seek between them.
    EXPECT_EQ(stream->read_packet(stream->opaque, buf, sizeof buf), 1);
    EXPECT_EQ(stream->read_packet(stream->opaque, buf, 4), 4);
    // The second segment starts with an MPEG pack header.
    EXPECT_EQ(memcmp(buf, "\x00\x00\x01\xBA", 4), 0);
    EXPECT_EQ(stream->seek(stream->opaque, 0, SEEK_END), s->dvd_io.total_size);
    // At the end a read must return AVERROR_EOF: FFmpeg does not take a count of 0 from this
    // callback as the end of the stream.
    EXPECT_EQ(stream->read_packet(stream->opaque, buf, 4), AVERROR_EOF);
}

TEST(FFDisc, BlurayMainTitleOpensWithChaptersAndLanguages)
{
    Session s = makeSession();
    const FFOpenOptions o = discOptions();
    ASSERT_EQ(ffcore_open(s.get(), discPath("bluray.iso").c_str(), &o), 0) << ffcore_last_error(s.get());
    EXPECT_EQ(ffcore_bluray_active(s.get()), 1);
    EXPECT_DOUBLE_EQ(ffcore_duration(s.get()), 200.0);
    ASSERT_EQ(ffcore_chapter_count(s.get()), 2);
    double start = -1, end = -1;
    // Starts as "x" so that the empty title below proves that the call wrote to the buffer.
    char title[16] = "x";
    ASSERT_EQ(ffcore_chapter_info(s.get(), 1, &start, &end, title, sizeof title), 0);
    EXPECT_DOUBLE_EQ(start, 100.0);
    // The last chapter has no follower to end it, so its end is the title's duration.
    EXPECT_DOUBLE_EQ(end, 200.0);
    EXPECT_STREQ(title, "");
    // Chapters count from 0, so with two of them index 2 is the first one out of range.
    EXPECT_EQ(ffcore_chapter_info(s.get(), 2, &start, &end, nullptr, 0), -1);
    // The transport stream does not name the audio language; the playlist does.
    ASSERT_GE(ffcore_audio_track_count(s.get()), 1);
    char language[8] = {};
    ASSERT_EQ(ffcore_audio_track_info(s.get(), 0, nullptr, 0, nullptr, language, sizeof language, nullptr, 0), 0);
    EXPECT_STREQ(language, "jpn");
    double t = -1;
    int status = -1;
    Pixbuf frame = nextFrame(s.get(), &t, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(t, 0, 1.1);
    // A time seek goes through the title's entry points.
    ASSERT_EQ(ffcore_seek(s.get(), 120), 0) << ffcore_last_error(s.get());
    frame = nextFrame(s.get(), &t, &status);
    ASSERT_EQ(status, 0);
    // The tolerance leaves room for landing on an entry point about a second away from the time
    // asked for.
    EXPECT_NEAR(t, 120, 1.1);
}

TEST(FFDisc, DiscImageOverHttpReadsThroughTheCache)
{
    VirtualWaits clock;
    LoopbackServer server;
    server.setRoute("/movie.iso", {readFile(discPath("dvd.iso"))});
    TempDir dir;
    // Declared after the server and the directory, so it is destroyed before them, while its
    // source and its cache file still exist.
    Session s = makeSession();
    FFOpenOptions o = discOptions();
    // A named string, since `cache_path` keeps a bare pointer into it that must be valid during
    // the open.
    const std::string cache = dir.file("movie.cache");
    o.cache_path = cache.c_str();
    ASSERT_EQ(ffcore_open(s.get(), (server.url("/movie.iso") + "?uc=8").c_str(), &o), 0) << ffcore_last_error(s.get());
    ASSERT_TRUE(s->mcio);
    // The disc code reads through the HTTP cache's own reader and not through a second connection
    // of its own.
    EXPECT_EQ(s->dvd_io.byte_reader, mcio_reader(s->mcio));
    EXPECT_EQ(mcio_worker_total(s->mcio), 2); // the disc cap
    EXPECT_GE(playVideo(s.get()).size(), 95u);
    EXPECT_GT(ffcore_bytes_read(s.get()), 0);
}

TEST(FFDisc, BrokenImagesFailWithTheDiscText)
{
    TempDir dir;
    const std::string dvd = readFile(discPath("dvd.iso"));
    std::string badRoot = dvd;
    // The volume descriptor is in sector 16 and its root directory record at byte 156; the extent
    // follows at +2, little-endian. Setting its lowest byte to FF and its highest to 7F gives a
    // sector number above two thousand million.
    badRoot[16 * 2048 + 156 + 2] = static_cast<char>(0xFF); // root directory far past the end
    badRoot[16 * 2048 + 156 + 5] = static_cast<char>(0x7F);
    struct Case {
        const char *name;
        std::string bytes;
    };
    // Each image fails at a different depth: no bytes at all, a cut in sector 19 after an intact
    // descriptor, enough bytes for sector 16 but no descriptor in them, and a good descriptor with
    // a bad root.
    for (const Case &c : {Case{"empty.iso", ""}, Case{"short.iso", dvd.substr(0, 40000)}, Case{"noise.iso", std::string(300000, '\x5a')},
                          Case{"badroot.iso", badRoot}}) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the open reads it.
        std::ofstream(dir.file(c.name), std::ios::binary) << c.bytes;
        // New for each case, so that the elapsed time checked below belongs to this open alone.
        VirtualWaits clock;
        Session s = makeSession();
        const FFOpenOptions o = discOptions();
        EXPECT_LT(ffcore_open(s.get(), dir.file(c.name).c_str(), &o), 0);
        EXPECT_STREQ(ffcore_last_error(s.get()), "光盘镜像打开失败（网络/直链问题），请重试");
        EXPECT_EQ(clock.elapsedMs(), 0) << "the open paused to retry";
    }
}
