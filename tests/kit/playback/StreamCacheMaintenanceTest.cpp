/*
 * Drives the static stream-cache maintenance against real sparse files in a temporary folder, with
 * a manual clock and a scripted free-space figure in place of the machine's own. The fixture
 * configures that shared state before a test and clears it afterwards; a test then lays out cache
 * files with their block maps and dates, runs a trim, a maintenance pass or a clearing, and
 * compares allocated blocks, map bytes and dates. The order of calls matters throughout: claims
 * are taken before the files exist because claiming itself runs maintenance, and a release has to
 * be followed by a wait for the queued run before its effect can be read.
 */
#include "CoreZarnKit/playback/StreamCacheMaintenance.h"
#include "platform/async/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using czk::StreamCacheMaintenance;
constexpr qint64 kMiB = StreamCacheMaintenance::kMiB;
constexpr qint64 kGiB = StreamCacheMaintenance::kGiB;

namespace {

// Measures what a file really occupies rather than its length, since the cache files are sparse
// and a trim frees blocks without shortening them. A file that can't be read gives -1, so a
// comparison with a real figure also proves that the file exists.
qint64 allocated(const QString &path)
{
    // st_blocks counts units of 512 bytes whatever block size the file system uses, hence the
    // fixed factor.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

// Sets the modification time alone: UTIME_OMIT leaves the access time as it was. Fractions of a
// second are dropped, so dates that are compared later must fall on whole seconds.
void setMTime(const QString &path, const QDateTime &date)
{
    struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(date.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QDateTime mtime(const QString &path)
{
    return QFileInfo(path).lastModified().toUTC();
}

// A cache file of `length` bytes holding real data in the given 4 MiB blocks, and its map.
void makeVideo(const QString &cache, qint64 length, const std::vector<int> &blocks, const QDateTime &played)
{
    // The order here matters: ftruncate first gives the file its full length as one hole, and the
    // writes then allocate just the listed blocks. Each listed block must lie wholly inside the
    // length, because a whole block is written and one past the end would make the file longer.
    const int fd = ::open(QFile::encodeName(cache).constData(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, length), 0);
    const QByteArray data(int(StreamCacheMaintenance::kBlockBytes), 'x');
    // The map is the four magic bytes, the length as eight little-endian bytes, then one bit per
    // block with the lowest bit first. Block 20 is therefore bit 4 of byte 12 + 2 = 14.
    QByteArray map("MVC3");
    for (int i = 0; i < 8; ++i)
        map.append(char((quint64(length) >> (8 * i)) & 0xff));
    // Rounds up to whole bytes with room for a partial last block. For 90 MiB the division gives
    // 22, and (22 + 8) / 8 = 3 bytes hold the bits of its 23 blocks.
    map.append(QByteArray(int((length / StreamCacheMaintenance::kBlockBytes + 8) / 8), '\0'));
    for (const int block : blocks) {
        ASSERT_EQ(::pwrite(fd, data.constData(), size_t(data.size()), off_t(block) * data.size()), data.size());
        map[12 + block / 8] = char(quint8(map[12 + block / 8]) | (1 << (block % 8)));
    }
    ::close(fd);
    QFile out(cache + QStringLiteral(".map"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(map);
    out.close();
    // Dates are set last, since any later write would move them to the present.
    setMTime(cache, played);
    setMTime(cache + QStringLiteral(".map"), played);
}

// Holds a fresh folder and clock for each test. The maintenance class keeps its configuration in
// static state, so the fixture must both set it and take it away again.
class StreamCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A whole-second start keeps clock dates equal to file dates after setMTime has dropped
        // the fractions.
        m_clock = std::make_shared<platform::ManualClock>(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
        configureFree(500 * kGiB);
        QDir().mkpath(StreamCacheMaintenance::cacheFolder());
    }
    // Drops the configured folder and callbacks, which would otherwise point at this test's
    // deleted directory.
    void TearDown() override { StreamCacheMaintenance::configure({}); }

    // May be called again in the middle of a test to change the free space: the folder and clock
    // stay the same, and claims already taken survive it.
    void configureFree(std::optional<qint64> free)
    {
        StreamCacheMaintenance::configure({m_dir.path(), {}, [free] { return free; }, m_clock});
    }
    QString cache(const QString &key) const { return StreamCacheMaintenance::cacheFolder() + u'/' + key + ".cache"; }
    // Counts back from the manual clock, not from real time, so an age falls exactly on a limit
    // and stays there however long the test runs.
    QDateTime daysAgo(double days) const { return m_clock->now().addMSecs(-qint64(days * 86400 * 1000)); }

    QTemporaryDir m_dir;
    std::shared_ptr<platform::ManualClock> m_clock;
};

} // namespace

TEST_F(StreamCacheTest, KeysComeFromTheFirstPathPieceOnly)
{
    const QString k16 = QStringLiteral("abcdefghij012345");
    const QString k64 = QString(QStringLiteral("a")).repeated(64);
    struct Case {
        QString url;
        std::optional<QString> key;
    };
    // A key is the first path piece after percent-decoding, 16 to 64 characters long: 15 and 65
    // are refused. Host, port, query and later pieces play no part. Decoding comes before the
    // check, so an encoded space or slash is refused like a plain one, while the two encoded
    // Chinese characters count as letters and make a key of 18 characters. An upper-case scheme,
    // another scheme or a local path gives no key.
    const std::vector<Case> cases = {
        {QStringLiteral("http://h/") + k16 + QStringLiteral("/v.mp4?x=1"), k16},
        {QStringLiteral("https://other.example:8443/") + k16 + QStringLiteral("/b/c"), k16},
        {QStringLiteral("http://h/") + k64, k64},
        {QStringLiteral("http://h/") + k16.left(15), std::nullopt},
        {QStringLiteral("http://h/") + k64 + QStringLiteral("a"), std::nullopt},
        {QStringLiteral("http://h/abcdefgh.ijklmnop"), std::nullopt},
        {QStringLiteral("http://h/abcdefgh%20ijklmnop"), std::nullopt},
        {QStringLiteral("http://h/%E8%A7%86%E9%A2%91_-abcdefghijklmn"), QStringLiteral("视频_-abcdefghijklmn")},
        {QStringLiteral("http://h/..%2F..%2Fabcdefghijklmnopq"), std::nullopt},
        {QStringLiteral("HTTP://h/") + k16, std::nullopt},
        {QStringLiteral("ftp://h/") + k16, std::nullopt},
        {QStringLiteral("http://h/"), std::nullopt},
        {QStringLiteral("/local/") + k16, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto path = StreamCacheMaintenance::cachePath(c.url);
        EXPECT_EQ(path, c.key ? std::optional<QString>(cache(*c.key)) : std::nullopt) << c.url.toStdString();
    }
}

TEST_F(StreamCacheTest, BudgetsFollowTheFreeSpace)
{
    // Pairs of free space and budget, with both sides of the steps at 15 and 30 GiB: one byte
    // under 15 GiB means no budget, and exactly 15 GiB gives 10. An unknown free space gives no
    // budget either.
    const std::vector<std::pair<std::optional<qint64>, std::optional<qint64>>> cases = {
        {std::nullopt, std::nullopt},         {15 * kGiB - 1, std::nullopt}, {15 * kGiB, 10 * kGiB},
        {30 * kGiB - 1, 10 * kGiB},           {30 * kGiB, 20 * kGiB},        {200 * kGiB, 50 * kGiB},
        {1000 * kGiB, 100 * kGiB},
    };
    for (const auto &[free, budget] : cases) {
        configureFree(free);
        EXPECT_EQ(StreamCacheMaintenance::diskBudget(), budget) << (free ? *free : -1);
    }
    // A session's budget leaves out the other files, never its own.
    configureFree(200 * kGiB);
    makeVideo(cache(QStringLiteral("aaaaaaaaaaaaaaaa")), 8 * kMiB, {0, 1}, m_clock->now());
    makeVideo(cache(QStringLiteral("bbbbbbbbbbbbbbbb")), 4 * kMiB, {0}, m_clock->now());
    // The other video's allocated size is what comes off, read from the disk because it may differ
    // from the bytes written. Its map isn't part of the expected figure.
    const qint64 other = allocated(cache(QStringLiteral("aaaaaaaaaaaaaaaa")));
    EXPECT_EQ(StreamCacheMaintenance::sessionBudget(cache(QStringLiteral("bbbbbbbbbbbbbbbb"))), 50 * kGiB - other);
    configureFree(20 * kGiB); // 10 GiB: the floor of min(budget, 20 GiB) is the whole budget
    EXPECT_EQ(StreamCacheMaintenance::sessionBudget(cache(QStringLiteral("bbbbbbbbbbbbbbbb"))), 10 * kGiB);
    // Without a disk budget there is no session budget either: the floor doesn't bring one back.
    configureFree(1 * kGiB);
    EXPECT_EQ(StreamCacheMaintenance::sessionBudget(cache(QStringLiteral("bbbbbbbbbbbbbbbb"))), std::nullopt);
}

TEST_F(StreamCacheTest, TrimKeepsTheHeadTheMapLengthAndItsDate)
{
    const QString file = cache(QStringLiteral("trimtrimtrimtrim"));
    const QString map = file + ".map";
    // The head is the first 64 MiB, blocks 0 to 15. Blocks 15 and 16 sit on either side of its
    // end, so of the four blocks 16 and 20 must go: 8 MiB.
    makeVideo(file, 90 * kMiB, {0, 15, 16, 20}, daysAgo(1));
    QFile mapFile(map);
    ASSERT_TRUE(mapFile.open(QIODevice::ReadOnly));
    const QByteArray before = mapFile.readAll();
    mapFile.close();
    const QDateTime date = mtime(map);
    const qint64 allocatedBefore = allocated(file);

    const qint64 freed = StreamCacheMaintenance::trimToHead(file, map);
    EXPECT_EQ(freed, 2 * StreamCacheMaintenance::kBlockBytes);
    EXPECT_EQ(allocated(file), allocatedBefore - freed);
    // The length stays at 90 MiB though two blocks are gone: the space is given back as holes.
    EXPECT_EQ(QFileInfo(file).size(), 90 * kMiB);
    ASSERT_TRUE(mapFile.open(QIODevice::ReadOnly));
    const QByteArray after = mapFile.readAll();
    mapFile.close();
    ASSERT_EQ(after.size(), before.size());
    // Fourteen bytes are the 12-byte header and the two bitmap bytes for blocks 0 to 15. The one
    // byte left covers blocks 16 to 22 and must be zero, or the map would claim data that is now a
    // hole.
    EXPECT_EQ(after.left(14), before.left(14));
    EXPECT_EQ(after.mid(14), QByteArray(after.size() - 14, '\0'));
    // The map's date tells when the video was last played, so rewriting the map must not make the
    // video look newly played.
    EXPECT_EQ(mtime(map), date);

    // Nothing beyond the head, or a video within it: untouched, date and all.
    setMTime(map, daysAgo(2));
    EXPECT_EQ(StreamCacheMaintenance::trimToHead(file, map), 0);
    EXPECT_EQ(mtime(map), daysAgo(2));
    const QString small = cache(QStringLiteral("smallsmallsmall1"));
    // 64 MiB is exactly the head: block 15 is the last one and there is nothing behind it to free.
    makeVideo(small, 64 * kMiB, {0, 15}, daysAgo(3));
    EXPECT_EQ(StreamCacheMaintenance::trimToHead(small, small + ".map"), 0);
    EXPECT_EQ(mtime(small + ".map"), daysAgo(3));
    // A damaged map: nothing.
    QFile bad(small + ".map");
    // Opening for writing empties the file, so the map is left with four bytes of another magic
    // and no length.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("MVC2");
    bad.close();
    EXPECT_EQ(StreamCacheMaintenance::trimToHead(small, small + ".map"), 0);
}

TEST_F(StreamCacheTest, MaintenanceAgesFilesAndSparesThoseInUse)
{
    // Two sessions of the same video claim its file (each claim runs maintenance first).
    const QString used = cache(QStringLiteral("inuseandold00000"));
    // Claimed before any file is made: the maintenance run inside a claim would otherwise already
    // trim or delete the aged files below. The path needn't exist to be claimed, and a second
    // claim raises a count.
    ASSERT_TRUE(StreamCacheMaintenance::claimSessionCache(used));
    ASSERT_TRUE(StreamCacheMaintenance::claimSessionCache(used));
    const qint64 length = 70 * kMiB;
    // Each video has one block in the head and one behind it, so 8 MiB whole and 4 MiB once
    // trimmed. The ages straddle two limits: over 5 days a file is cut to its head, over 10 days
    // it is deleted with its map. Exactly 5 days is still whole, exactly 10 days is still kept.
    makeVideo(cache(QStringLiteral("exactly10days000")), length, {0, 16}, daysAgo(10.0));
    makeVideo(cache(QStringLiteral("overtendays00000")), length, {0, 16}, daysAgo(10.0).addSecs(-1));
    makeVideo(cache(QStringLiteral("exactly5days0000")), length, {0, 16}, daysAgo(5.0));
    makeVideo(cache(QStringLiteral("sixdaysold000000")), length, {0, 16}, daysAgo(6));
    makeVideo(cache(QStringLiteral("inuseandold00000")), length, {0, 16}, daysAgo(30));
    QFile orphan(StreamCacheMaintenance::cacheFolder() + "/orphanorphan0000.cache.map");
    ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
    orphan.close();

    StreamCacheMaintenance::markPlayed(used);
    EXPECT_EQ(mtime(used + ".map"), m_clock->now());
    // Puts the old date back after markPlayed, so that the claim and not a recent date is what
    // spares the file.
    setMTime(used + ".map", daysAgo(30));

    // Taken before the run as the yardstick for all the videos, which share one length and one set
    // of blocks.
    const qint64 whole = allocated(cache(QStringLiteral("exactly5days0000")));
    StreamCacheMaintenance::runMaintenance();
    EXPECT_TRUE(QFile::exists(cache(QStringLiteral("exactly10days000"))));
    EXPECT_EQ(allocated(cache(QStringLiteral("exactly10days000"))), whole - StreamCacheMaintenance::kBlockBytes);
    EXPECT_FALSE(QFile::exists(cache(QStringLiteral("overtendays00000"))));
    EXPECT_FALSE(QFile::exists(cache(QStringLiteral("overtendays00000")) + ".map"));
    EXPECT_EQ(allocated(cache(QStringLiteral("exactly5days0000"))), whole);
    EXPECT_EQ(allocated(cache(QStringLiteral("sixdaysold000000"))), whole - StreamCacheMaintenance::kBlockBytes);
    EXPECT_EQ(allocated(used), whole);
    // A map without its video is left by maintenance; clearing the cache further down removes it.
    EXPECT_TRUE(orphan.exists());

    // Without a budget every file not in use is cut to its head, whatever its age; one
    // session closing leaves the other's file alone.
    configureFree(1 * kGiB);
    // The first of two releases lowers the count to 1, so the file stays in use. The run that
    // follows is queued, which is why the sizes are read only after the wait.
    StreamCacheMaintenance::releaseSessionCache(used);
    StreamCacheMaintenance::waitForQueuedRuns();
    EXPECT_EQ(allocated(cache(QStringLiteral("exactly5days0000"))), whole - StreamCacheMaintenance::kBlockBytes);
    EXPECT_EQ(allocated(used), whole);
    EXPECT_EQ(StreamCacheMaintenance::inUsePaths().at(used), 1);
    qint64 maps = 0;
    // Map sizes are summed before the clearing, as the files are gone afterwards. The expected
    // total is three trimmed videos plus their maps: the one over ten days old was deleted
    // earlier, the claimed one is spared and the empty orphan adds nothing.
    for (const char *key : {"exactly10days000", "exactly5days0000", "sixdaysold000000"})
        maps += allocated(cache(QString::fromLatin1(key)) + ".map");
    EXPECT_EQ(StreamCacheMaintenance::clearVideoCache(), 3 * (whole - StreamCacheMaintenance::kBlockBytes) + maps);
    EXPECT_FALSE(orphan.exists());
    EXPECT_TRUE(QFile::exists(used));
    EXPECT_TRUE(QFile::exists(used + ".map"));
    StreamCacheMaintenance::releaseSessionCache(used);
    StreamCacheMaintenance::waitForQueuedRuns();
    EXPECT_TRUE(StreamCacheMaintenance::inUsePaths().empty());
    // With the last claim gone the file is cut to its head. It is still there, since allocated
    // would give -1 for a missing one.
    EXPECT_EQ(allocated(used), whole - StreamCacheMaintenance::kBlockBytes);
}

TEST_F(StreamCacheTest, ClearingTemporaryFilesFollowsNoLink)
{
    QTemporaryDir outside;
    QFile keep(outside.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write(QByteArray(5000, 'k'));
    keep.close();

    const QString temp = StreamCacheMaintenance::temporaryDirectory();
    const QString legacy = StreamCacheMaintenance::legacyPlayerFolder();
    QDir().mkpath(temp + "/sub/deeper");
    QDir().mkpath(legacy);
    for (const QString &path : {temp + "/a.bin", temp + "/sub/deeper/b.bin", legacy + "/c.bin"}) {
        QFile f(path);
        // The file closes at the end of each pass, so its bytes are on disk before the clearing
        // counts them.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    // One link to a folder and one to a file, each leading outside. The links themselves must go
    // while their targets stay.
    ASSERT_TRUE(QFile::link(outside.path(), temp + "/link-to-outside"));
    ASSERT_TRUE(QFile::link(keep.fileName(), legacy + "/link-to-file"));

    // A lower bound, because allocation may round up and other entries may add to the sum.
    EXPECT_GE(StreamCacheMaintenance::clearTemporaryFiles(), 3 * 8192);
    // The hidden and system filters make leftover dot files and broken links count as entries too.
    EXPECT_TRUE(QDir(temp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(legacy).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(temp).exists());
    EXPECT_TRUE(keep.exists());

    // The temporary folder is itself a link: left alone.
    QDir(temp).removeRecursively();
    // The link can be made only once the real folder of that name has been removed.
    ASSERT_TRUE(QFile::link(outside.path(), temp));
    StreamCacheMaintenance::clearTemporaryFiles();
    EXPECT_TRUE(keep.exists());
    // A folder's allocated size is the sum for the files in it, without the folder's own blocks.
    EXPECT_EQ(StreamCacheMaintenance::allocatedSize(outside.path()), allocated(keep.fileName()));
}
