// The per-user listing cache against real files in a temporary folder.
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::CachedFileList;
using czk::FileListCache;
using czk::FileListCacheKey;

namespace {

// Must agree with the 42 in the file name that userFile() builds.
constexpr qint64 kUser = 42;

czk::FileItem entry(const QString &id)
{
    czk::FileItem item;
    item.id = id;
    item.name = QStringLiteral("名字 ") + id;
    return item;
}

// savedAt is fixed instead of taken from the clock, so two pages built from the same arguments are
// equal. Its 250 ms check that the stored time keeps its fraction.
CachedFileList pageOf(QList<czk::FileItem> items, qint64 total)
{
    CachedFileList p;
    p.items = std::move(items);
    p.totalCount = total;
    p.path = {{QStringLiteral("0"), QStringLiteral("根目录")}};
    p.serverUtime = 1700000000;
    p.savedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC);
    return p;
}

// The total is independent of the number of ids, as a page may hold only part of its folder.
CachedFileList page(std::initializer_list<const char *> ids, qint64 total = 0)
{
    QList<czk::FileItem> items;
    for (const char *id : ids)
        items.append(entry(QString::fromUtf8(id)));
    return pageOf(std::move(items), total);
}

// `count` entries from `first` on, of a folder holding `total`.
CachedFileList grownPage(int first, int count, qint64 total)
{
    QList<czk::FileItem> items;
    for (int i = first; i < first + count; ++i)
        items.append(entry(QString::number(i)));
    return pageOf(std::move(items), total);
}

// With the defaults, folder 12 gets the storage key 12|file_name|1|1, the form written out in the
// tests below.
FileListCacheKey key(const QString &folder, const char *field = "file_name", bool asc = true, bool folderFirst = true)
{
    return {folder, QString::fromUtf8(field), asc, folderFirst};
}

// Each test gets a new fixture and with it an empty temporary folder, so no cache file carries
// over from one test to the next.
class FileListCacheTest : public ::testing::Test {
protected:
    QString userFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("fileListCache_42.json")); }
    QByteArray fileBytes() const
    {
        // Saves are queued, so the queue has to run dry first; otherwise the file could still be
        // missing or hold the previous state. A file that cannot be opened reads as empty bytes.
        FileListCache::flushQueue();
        QFile file(userFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Goes past the cache and replaces the whole file. A save still in the queue could land
    // afterwards and overwrite these bytes, so let the queue finish before calling this.
    void writeFile(const QByteArray &bytes)
    {
        QFile file(userFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileListCacheTest, KeysAndRoundTripThroughTheUsersFile)
{
    // The key joins folder, field, ascending and folders first with bars, flags as 1 or 0:
    // descending with folders first ends in 0|1.
    EXPECT_EQ(key(QStringLiteral("0"), "user_ptime", false, true).storageKey(), QStringLiteral("0|user_ptime|0|1"));
    {
        FileListCache cache(m_dir.path());
        cache.load(kUser);
        EXPECT_EQ(cache.filePath(), userFile());
        cache.put(key(QStringLiteral("12")), page({"1", "2"}, 7));
    }
    const QByteArray bytes = fileBytes();
    const auto stored = nlohmann::json::parse(bytes.constData());
    EXPECT_EQ(stored["order"], nlohmann::json::array({"12|file_name|1|1"}));
    // Stored times count from 2001, so this one is 721,692,800.25.
    EXPECT_DOUBLE_EQ(stored["entries"]["12|file_name|1|1"]["savedAt"].get<double>(), 1'700'000'000.25 - 978'307'200);
    EXPECT_FALSE(bytes.contains('\n'));

    // A second instance has nothing in memory, so what it returns must come from the file.
    FileListCache again(m_dir.path());
    again.load(kUser);
    const auto hit = again.get(key(QStringLiteral("12")));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(*hit, page({"1", "2"}, 7));
    // The sort field is part of the key: the same folder listed by size is another page and a
    // miss.
    EXPECT_FALSE(again.get(key(QStringLiteral("12"), "file_size")).has_value());
    EXPECT_EQ(again.order(), QStringList{"12|file_name|1|1"});
}

TEST_F(FileListCacheTest, EvictsTheLeastRecentlyUsedPage)
{
    FileListCache cache(m_dir.path());
    cache.load(kUser);
    // Fills the cache exactly to its limit, with page 0 the oldest, so that the next new key
    // forces one page out.
    for (int i = 0; i < FileListCache::kMaxPages; ++i)
        cache.put(key(QString::number(i)), page({"x"}));
    // reading page 0 makes it the most recent; page 1 is now the oldest
    ASSERT_TRUE(cache.get(key(QStringLiteral("0"))).has_value());
    cache.put(key(QStringLiteral("new")), page({"y"}));
    EXPECT_EQ(cache.pageCount(), FileListCache::kMaxPages);
    EXPECT_TRUE(cache.get(key(QStringLiteral("0"))).has_value());
    EXPECT_FALSE(cache.get(key(QStringLiteral("1"))).has_value());
    // storing under an existing key replaces it, keeps the count and makes it the newest
    cache.put(key(QStringLiteral("2")), page({"z"}));
    EXPECT_EQ(cache.pageCount(), FileListCache::kMaxPages);
    // The order runs from the oldest use to the newest, so the page just stored is at its end.
    EXPECT_EQ(cache.order().last(), QStringLiteral("2|file_name|1|1"));
    EXPECT_EQ(cache.get(key(QStringLiteral("2")))->items[0].id, QStringLiteral("z"));
}

TEST_F(FileListCacheTest, InvalidationAndPatchesSpareOtherFolders)
{
    FileListCache cache(m_dir.path());
    cache.load(kUser);
    // The ids 12, 123 and the 1 used below are prefixes of one another, so a match on the start of
    // the key without its bar would hit the wrong folder. The repeated a shows how many matches
    // within a page are patched.
    cache.put(key(QStringLiteral("12")), page({"a", "b", "a"}));
    cache.put(key(QStringLiteral("12"), "user_ptime", false), page({"b", "a"}));
    cache.put(key(QStringLiteral("123")), page({"a"}));
    const QByteArray before = fileBytes();

    // nothing matches: nothing is written
    cache.updateItem(QStringLiteral("12"), QStringLiteral("missing"), [](czk::FileItem &i) { i.name = "x"; });
    cache.invalidate(QStringLiteral("1"));
    EXPECT_EQ(fileBytes(), before);

    const QStringList orderBefore = cache.order();
    cache.updateItem(QStringLiteral("12"), QStringLiteral("a"), [](czk::FileItem &i) { i.isStarred = true; });
    // Patching a record does not count as using its page, so it must not shield the page from
    // eviction. The order is compared before the get calls below, which do count as use.
    EXPECT_EQ(cache.order(), orderBefore);
    const auto byName = cache.get(key(QStringLiteral("12")));
    // The patch reaches both sort orders of folder 12 but only the first match in each page: item
    // 0 changes, its duplicate at index 2 does not.
    EXPECT_TRUE(byName->items[0].isStarred);
    EXPECT_FALSE(byName->items[2].isStarred);
    // The patch leaves the save time alone, so a page does not look freshly fetched because one
    // record changed.
    EXPECT_EQ(byName->savedAt, page({}).savedAt);
    EXPECT_TRUE(cache.get(key(QStringLiteral("12"), "user_ptime", false))->items[1].isStarred);
    EXPECT_FALSE(cache.get(key(QStringLiteral("123")))->items[0].isStarred);
    EXPECT_NE(fileBytes(), before);

    cache.invalidate(QStringLiteral("12"));
    EXPECT_EQ(cache.pageCount(), 1);
    EXPECT_TRUE(cache.get(key(QStringLiteral("123"))).has_value());
    EXPECT_EQ(cache.order(), QStringList{"123|file_name|1|1"});
}

TEST_F(FileListCacheTest, DamagedFilesLoadEmptyAndAreReplaced)
{
    FileListCache cache(m_dir.path());
    cache.load(kUser);
    cache.put(key(QStringLiteral("7")), page({"1"}));
    const QByteArray good = fileBytes();

    // The cases are a file cut in half, binary data, a wrong top level, missing members, a page
    // without savedAt and a record with a mistyped flag. The binary one needs its explicit length
    // of 10, since it starts with a zero byte that would otherwise end it.
    const QList<QByteArray> damaged = {
        good.left(good.size() / 2), QByteArray("\x00\xff garbage", 10), QByteArray("[]"), QByteArray("{}"),
        QByteArray(R"({"entries":{"7|file_name|1|1":{"items":[],"totalCount":0,"path":[],"serverUtime":0}},"order":[]})"),
        QByteArray(good).replace("\"isShared\":false", "\"isShared\":0"),
    };
    for (const auto &bytes : damaged) {
        writeFile(bytes);
        // The same cache is loaded each time, so a failed load must also drop the page that memory
        // held before; one bad record costs the whole file, not just its page.
        cache.load(kUser);
        EXPECT_EQ(cache.pageCount(), 0) << bytes.left(60).toStdString();
    }
    // Storing after a failed load overwrites the damaged file, and the load that follows waits for
    // that write.
    cache.put(key(QStringLiteral("8")), page({"2"}));
    FileListCache reader(m_dir.path());
    reader.load(kUser);
    EXPECT_EQ(reader.pageCount(), 1);

    // an order naming a missing page drops that name; a page no order names stays
    writeFile(QByteArray(R"({"entries":{"a|file_name|1|1":{"items":[],"totalCount":0,"path":[],"serverUtime":0,"savedAt":0}},"order":["gone","a|file_name|1|1","a|file_name|1|1"]})"));
    reader.load(kUser);
    EXPECT_EQ(reader.pageCount(), 1);
    // The repeated name is kept, so the order can be longer than the number of pages; pageCount()
    // counts the entries.
    EXPECT_EQ(reader.order(), (QStringList{"a|file_name|1|1", "a|file_name|1|1"}));
}

TEST_F(FileListCacheTest, MemoryOnlyStateWritesNothingAndLoadWaitsForQueuedSaves)
{
    FileListCache cache(m_dir.path());
    // No user has been loaded, so there is no file to write to. Each kind of change is tried once,
    // and page 2 is stored after the invalidation so that updateItem has a record to change.
    cache.put(key(QStringLiteral("1")), page({"1"}));
    cache.invalidate(QStringLiteral("1"));
    cache.put(key(QStringLiteral("2")), page({"1"}));
    cache.updateItem(QStringLiteral("2"), QStringLiteral("1"), [](czk::FileItem &i) { i.score = 3; });
    cache.clear();
    FileListCache::flushQueue();
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());

    // a big save queued for user 42 and a load right after it see the whole file
    cache.load(kUser);
    CachedFileList big;
    for (int i = 0; i < 3000; ++i) {
        czk::FileItem item;
        item.id = QString::number(i);
        big.items.append(item);
    }
    big.savedAt = QDateTime::currentDateTimeUtc();
    cache.put(key(QStringLiteral("big")), big);
    // No flush stands between the store and this load: load() itself has to wait for the queued
    // save, or it would find no file or only part of one.
    FileListCache other(m_dir.path());
    other.load(kUser);
    ASSERT_EQ(other.pageCount(), 1);
    EXPECT_EQ(other.get(key(QStringLiteral("big")))->items.size(), 3000);

    cache.clear();
    // Clearing with a user loaded writes an empty cache and keeps the file, so the old pages do
    // not return with the next load.
    EXPECT_EQ(nlohmann::json::parse(fileBytes().constData()), nlohmann::json::parse(R"({"entries":{},"order":[]})"));
    // Loading without a user takes the cache back to memory only, with no file path.
    cache.load(std::nullopt);
    EXPECT_FALSE(cache.filePath().has_value());
    EXPECT_EQ(cache.pageCount(), 0);
}

// A page growing chunk by chunk (scroll mode) is written when the cache holds twice what it last
// wrote, when the page is complete, with any other change, and when the cache goes; in between
// the growth waits, and is there to read.
TEST_F(FileListCacheTest, AGrowingPageIsWrittenWhenItDoublesOrIsCompleteAndOtherwiseWaits)
{
    // Counts what has reached the disk, not what the cache holds, because fileBytes() flushes
    // first. The key must exist in the file: looking up a missing one in a const json object is
    // undefined.
    const auto storedCount = [&](const char *keyText) {
        const auto stored = nlohmann::json::parse(fileBytes().constData());
        return stored["entries"][keyText]["items"].size();
    };
    const CachedFileList twenty = grownPage(0, 20, 100);
    {
        FileListCache cache(m_dir.path());
        cache.load(kUser);
        EXPECT_FALSE(cache.append(key(QStringLiteral("13")), twenty.items, 100, twenty.path, 1, twenty.savedAt))
            << "no page to grow";
        EXPECT_EQ(cache.pageCount(), 0);
        cache.put(key(QStringLiteral("13")), twenty);
        EXPECT_EQ(storedCount("13|file_name|1|1"), 20u);
        // The last write held 20 items and the cache now holds 40, exactly twice as many, so this
        // append is written.
        ASSERT_TRUE(cache.append(key(QStringLiteral("13")), grownPage(20, 20, 100).items, 100, twenty.path, 2, twenty.savedAt));
        EXPECT_EQ(storedCount("13|file_name|1|1"), 40u) << "twice what was written";
        // 60 items are less than twice the 40 last written, so the file stays behind while get()
        // already returns them.
        ASSERT_TRUE(cache.append(key(QStringLiteral("13")), grownPage(40, 20, 100).items, 100, twenty.path, 3, twenty.savedAt));
        EXPECT_EQ(storedCount("13|file_name|1|1"), 40u) << "the growth waits";
        EXPECT_EQ(cache.get(key(QStringLiteral("13")))->items.size(), 60) << "and is there to read";
        EXPECT_EQ(cache.get(key(QStringLiteral("13")))->serverUtime, 3);
        // Forces out the waiting growth and sets a new mark of 60 items, so the 80 reached by the
        // next append are again too few to be written by themselves.
        cache.writeWaitingGrowth();
        EXPECT_EQ(storedCount("13|file_name|1|1"), 60u);
        ASSERT_TRUE(cache.append(key(QStringLiteral("13")), grownPage(60, 20, 100).items, 100, twenty.path, 4, twenty.savedAt));
        cache.put(key(QStringLiteral("14")), page({"x"}));
        EXPECT_EQ(storedCount("13|file_name|1|1"), 80u) << "written with another change";
        // Page 14 doubles from 1 item to 2 but is not written: the measure is the whole cache,
        // which goes from 81 items to 82.
        ASSERT_TRUE(cache.append(key(QStringLiteral("14")), grownPage(1, 1, 100).items, 100, twenty.path, 5, twenty.savedAt));
        EXPECT_EQ(storedCount("14|file_name|1|1"), 1u);
        // This brings page 13 to its total of 100. Completeness alone triggers the write, as the
        // cache holds 102 items, far below twice the 81 last written.
        ASSERT_TRUE(cache.append(key(QStringLiteral("13")), grownPage(80, 20, 100).items, 100, twenty.path, 6, twenty.savedAt));
        EXPECT_EQ(storedCount("13|file_name|1|1"), 100u) << "the complete page is written at once";
        // Leaves growth waiting on purpose when the scope ends, so that only the destructor can
        // bring the third item to the file.
        ASSERT_TRUE(cache.append(key(QStringLiteral("14")), grownPage(2, 1, 100).items, 100, twenty.path, 7, twenty.savedAt));
    }
    EXPECT_EQ(storedCount("14|file_name|1|1"), 3u) << "the cache wrote its growth when it went";
}

// Each chunk comes after the previous write ended (a network slower than the disk), so that no
// write is merged with the next: a folder listed in 200 chunks costs at most three times its
// final file in writes (written whole with every chunk it would be about a hundred times).
TEST_F(FileListCacheTest, AFolderListedChunkByChunkCostsAtMostThreeTimesItsFileInWrites)
{
    // 4000 entries in chunks of 20 make 200 chunks: one put and 199 appends.
    constexpr int kChunk = 20;
    constexpr int kTotal = 4000;
    {
        FileListCache cache(m_dir.path());
        cache.load(kUser);
        // A second folder in the file makes the cost cover the whole cache, as each write carries
        // these 80 entries too.
        cache.put(key(QStringLiteral("other")), grownPage(0, 80, 80));
    }
    // The write of the other folder must finish before the counter is read, or its bytes would
    // count against the listing. bytesWritten() belongs to the class and not to one cache, hence
    // the difference taken below.
    FileListCache::flushQueue();
    const qint64 bytesBefore = FileListCache::bytesWritten();
    FileListCache cache(m_dir.path());
    cache.load(kUser);
    const CachedFileList first = grownPage(0, kChunk, kTotal);
    cache.put(key(QStringLiteral("12")), first);
    for (int from = kChunk; from < kTotal; from += kChunk) {
        ASSERT_TRUE(cache.append(key(QStringLiteral("12")), grownPage(from, kChunk, kTotal).items, kTotal, first.path,
                                 from, first.savedAt));
        FileListCache::flushQueue();
    }
    const qint64 finalBytes = QFileInfo(userFile()).size();
    const qint64 written = FileListCache::bytesWritten() - bytesBefore;
    // Counted in items, writes fall at 100, 200, 400, 800, 1600 and 3200 held, and at 4080 when
    // the page is complete. That is 10,380 items for a file of 4080, about 2.5 times, which leaves
    // some room below 3.
    EXPECT_LE(written, 3 * finalBytes) << written << " bytes written for a file of " << finalBytes;

    FileListCache reader(m_dir.path());
    reader.load(kUser);
    const auto grown = reader.get(key(QStringLiteral("12")));
    ASSERT_TRUE(grown.has_value());
    ASSERT_EQ(grown->items.size(), kTotal);
    EXPECT_EQ(grown->items.last().id, QString::number(kTotal - 1));
    // Each append replaces serverUtime with its own value, here the chunk's start, so the last
    // chunk leaves 3980.
    EXPECT_EQ(grown->serverUtime, kTotal - kChunk);
    EXPECT_EQ(reader.get(key(QStringLiteral("other")))->items.size(), 80);
}
