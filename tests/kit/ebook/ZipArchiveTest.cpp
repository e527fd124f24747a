/*
 * Checks how the ZIP reader opens archives, finds entries by name and inflates them, and whether
 * damage is refused when the archive is opened or when an entry is read. Archives are assembled as
 * bytes, opened through the fixture, and read back by name; refusals are turned into strings, so
 * the reader's messages are compared word for word. The parameterised cases run once from memory
 * and once from a temporary file. The cases at the end use files alone, because they need holes
 * about 4 GiB long, paths that cannot be opened, or a file that shrinks after opening.
 */
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EbookParsing.h"
#include "CoreZarnKit/ebook/ZipArchive.h"

#include "EbookFixtures.h"
#include "ZipBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <functional>

using czk::EbookParseError;
using czk::ZipArchive;
using namespace ebooktest;

namespace {

// The payload of the corrupted error that `action` throws, "<too large>" for a read refused
// for its size, or a note when it throws none.
QString failure(const std::function<void()> &action)
{
    try {
        // Only EbookParseError is caught; another exception type leaves this function and fails
        // the test in gtest itself.
        action();
    } catch (const EbookParseError &error) {
        if (error.kind() == EbookParseError::Case::tooLarge)
            return QStringLiteral("<too large>");
        // EXPECT rather than ASSERT: a wrong kind is recorded, and the payload is still returned
        // for the caller's own comparison.
        EXPECT_EQ(error.kind(), EbookParseError::Case::corrupted);
        return error.payload();
    }
    return QStringLiteral("<no error>");
}

QString readFailure(const ZipArchive &archive, const QString &name)
{
    // The bytes read are dropped, so a successful read shows up as "<no error>" and not as its
    // content.
    return failure([&] { archive.data(name); });
}

// The signature and 18 zero bytes make 22 bytes, the smallest end record there is. Tests patch it
// by position: the total entry count is at 10, the directory offset at 16 and the comment length
// at 20.
QByteArray emptyEocd() { return le32(0x06054b50) + QByteArray(18, 0); }

// Every case reads its archives both ways: handed over in memory, and read from a file entry by
// entry; both answer alike.
enum class Source { memory, file };

class ZipArchiveTest : public ::testing::TestWithParam<Source> {
protected:
    ZipArchive open(const QByteArray &bytes)
    {
        if (GetParam() == Source::memory)
            return ZipArchive(bytes);
        // The file stays on disk after this returns, so an archive that goes back to it for each
        // entry can still do so.
        return ZipArchive::fromFile(write(bytes));
    }
    QString openFailure(const QByteArray &bytes)
    {
        // The archive is a temporary here, so only damage noticed while opening is reported;
        // damage found on reading an entry needs readFailure.
        return failure([&] { open(bytes); });
    }
    QString write(const QByteArray &bytes)
    {
        // The counter gives 1.zip, 2.zip and so on. A test may hold several archives open at once,
        // and reusing a name would overwrite the file under an earlier one.
        QFile file(m_dir.filePath(QStringLiteral("%1.zip").arg(++m_files)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile closes as it goes out of scope, which flushes the bytes before the caller
        // opens the path.
        return file.fileName();
    }

    // Removed with the fixture, after the test body and its local archives are gone. gtest builds
    // a new fixture for each test and source, so no files carry over.
    QTemporaryDir m_dir;
    int m_files = 0;
};

INSTANTIATE_TEST_SUITE_P(Sources, ZipArchiveTest, ::testing::Values(Source::memory, Source::file),
                         [](const auto &info) { return info.param == Source::memory ? "inMemory" : "fromAFile"; });

} // namespace

TEST_P(ZipArchiveTest, ReadsArchivesWrittenByZip)
{
    const ZipArchive plain = open(fixtureBytes(QStringLiteral("plain.zip")));
    EXPECT_EQ(plain.entryNames(), (QStringList{QStringLiteral("mimetype"), QStringLiteral("folder/"), QStringLiteral("folder/text.txt")}));
    EXPECT_EQ(plain.data(QStringLiteral("mimetype")), QByteArray("application/epub+zip"));
    // A folder is listed as an entry of its own and reads as no bytes, not as a missing entry.
    EXPECT_EQ(plain.data(QStringLiteral("folder/")), QByteArray());
    const QString text = plain.text(QStringLiteral("folder/text.txt"));
    EXPECT_EQ(text, QStringLiteral("第一行 line one\n").repeated(200));

    // Written to a pipe: the local header holds no sizes, the central directory does.
    const ZipArchive streamed = open(fixtureBytes(QStringLiteral("streamed.zip")));
    EXPECT_EQ(streamed.entryNames(), QStringList{QStringLiteral("streamed.txt")});
    EXPECT_TRUE(streamed.text(QStringLiteral("streamed.txt")).startsWith(QStringLiteral("streamed through a pipe")));
}

TEST_P(ZipArchiveTest, StructuralDamageIsRefusedWithItsText)
{
    const QByteArray good = buildZip({stored("a.txt", "A")});
    QByteArray badDirectory = good;
    // The 4 is the length of the signature, not a search start. Overwriting its first byte spoils
    // the record while the end record still points at it.
    badDirectory[good.indexOf(QByteArray("PK\x01\x02", 4))] = 'X';
    // A directory record whose name would run past the end of the data.
    QByteArray longName = buildZip({stored("a.txt", "A")});
    // The name length sits 28 bytes into a directory record. 0xFFF0 claims 65,520 bytes, far more
    // than this small archive holds.
    longName.replace(longName.indexOf(QByteArray("PK\x01\x02", 4)) + 28, 2, le16(0xFFF0));

    struct Case {
        const char *what;
        QByteArray bytes;
        QString message;
    };
    // The sizes sit right at the limits. 21 bytes is one short of an end record. With 65,536 bytes
    // behind it, the record starts 65,558 bytes from the end, one more than the 22 + 65,535 that
    // the longest comment allows. The saturated count has no ZIP64 record to replace it, so it is
    // taken as 65,535 records, and the first is already missing.
    const std::vector<Case> cases = {
        {"empty", QByteArray(), QStringLiteral("ZIP 数据过短")},
        {"21 bytes", emptyEocd().left(21), QStringLiteral("ZIP 数据过短")},
        {"no end record", QByteArray(100, 'x'), QStringLiteral("ZIP 找不到中央目录结束记录(EOCD)")},
        {"end record too far from the end", emptyEocd() + QByteArray(65536, ' '), QStringLiteral("ZIP 找不到中央目录结束记录(EOCD)")},
        {"directory signature", badDirectory, QStringLiteral("ZIP 中央目录记录损坏")},
        {"count beyond the records", buildZip({stored("a.txt", "A")}, {.countOverride = 2}), QStringLiteral("ZIP 中央目录记录损坏")},
        {"name past the end", longName, QStringLiteral("ZIP 文件名越界")},
        {"saturated count, no ZIP64, no records", emptyEocd().replace(10, 2, le16(0xFFFF)), QStringLiteral("ZIP 中央目录记录损坏")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(openFailure(c.bytes), c.message) << c.what;

    // A ZIP64 locator pointing past the data, and one at an offset above the signed range.
    for (const quint64 recordOffset : {quint64(4096), quint64(0x8000000000000000ull)}) {
        // The locator takes 20 bytes and must stand directly before the end record. The end
        // record's saturated offset asks for ZIP64. 4096 lies beyond these 42 bytes, and
        // 0x8000000000000000 becomes negative as a qint64, so a check against the upper bound
        // alone would let it pass.
        const QByteArray bytes = le32(0x07064b50) + le32(0) + le64(recordOffset) + le32(1) + emptyEocd().replace(16, 4, le32(0xFFFFFFFFu));
        EXPECT_EQ(openFailure(bytes), QStringLiteral("ZIP 需要 Zip64 但无法解析")) << recordOffset;
    }
}

TEST_P(ZipArchiveTest, FindsTheEndRecordNearestTheEndWithinTheCommentWindow)
{
    // A lone end record with zero counts is a valid archive without entries, not a damaged one.
    EXPECT_TRUE(open(emptyEocd()).entryNames().isEmpty());

    // 65,535 is the longest comment a 16-bit length can give, so the end record starts 65,557
    // bytes from the end, the farthest place that has to be searched.
    const QByteArray maxComment = buildZip({stored("a.txt", "A")}, {.comment = QByteArray(65535, 'c')});
    EXPECT_EQ(open(maxComment).data(QStringLiteral("a.txt")), QByteArray("A"));

    // An empty end record hidden in the comment of a real one: the later one counts.
    const QByteArray withDecoy = buildZip({stored("a.txt", "A")}, {.comment = emptyEocd()});
    EXPECT_TRUE(open(withDecoy).entryNames().isEmpty()) << "the record in the comment is nearer the end";
}

TEST_P(ZipArchiveTest, NamesDuplicatesAndUnicodeForms)
{
    const QByteArray nfd = QStringLiteral("Cafe\u0301.txt").toUtf8();
    // A lone 0xE9 followed by a dot is not valid UTF-8, which is what makes the reader fall back
    // to Latin-1 for this name.
    const QByteArray latin1("caf\xe9.txt");
    const ZipArchive archive = open(buildZip({
        stored("dup.txt", "first"),
        stored(nfd, "decomposed"),
        stored(latin1, "legacy"),
        stored("dup.txt", "second"),
    }));
    // The list keeps directory order, both duplicates and the decomposed spelling. Normalising and
    // choosing among duplicates belong to the lookup: the last dup.txt wins there.
    EXPECT_EQ(archive.entryNames(), (QStringList{QStringLiteral("dup.txt"), QString::fromUtf8(nfd), QStringLiteral("caf\u00e9.txt"), QStringLiteral("dup.txt")}));
    EXPECT_EQ(archive.data(QStringLiteral("dup.txt")), QByteArray("second"));
    EXPECT_EQ(archive.data(QStringLiteral("Caf\u00e9.txt")), QByteArray("decomposed")) << "precomposed finds decomposed";
    EXPECT_EQ(archive.data(QString::fromUtf8(nfd)), QByteArray("decomposed"));
    EXPECT_EQ(archive.data(QStringLiteral("caf\u00e9.txt")), QByteArray("legacy")) << "a legacy name reads as Latin-1";
    EXPECT_EQ(readFailure(archive, QStringLiteral("DUP.txt")), QStringLiteral("ZIP 缺少条目：DUP.txt"));

    // The reverse: a precomposed stored name is found by its decomposed form.
    const ZipArchive composed = open(buildZip({stored(QStringLiteral("Caf\u00e9").toUtf8(), "x")}));
    EXPECT_EQ(composed.data(QStringLiteral("Cafe\u0301")), QByteArray("x"));

    // Names all ASCII: the first lookups walk the names, the later ones use the index; every
    // round answers alike (the later duplicate, letter case, a name whose NFC form is ASCII).
    const ZipArchive ascii = open(buildZip({stored("dup.txt", "first"), stored("K.txt", "kelvin"), stored("dup.txt", "second")}));
    // An empty expectation marks a name that must not be found. U+212A, the Kelvin sign,
    // normalises to the ASCII letter K, so a query needs normalising even when the stored names
    // are all ASCII. "dup.tx" catches a match on a mere prefix.
    const std::vector<std::pair<QString, QString>> lookups = {
        {QStringLiteral("dup.txt"), QStringLiteral("second")}, {QStringLiteral("K.txt"), QStringLiteral("kelvin")},
        {QStringLiteral("\u212A.txt"), QStringLiteral("kelvin")}, {QStringLiteral("k.txt"), QString()},
        {QStringLiteral("dup.tx"), QString()}};
    // Four rounds of five names make 20 contains calls and 12 data calls on one archive, so the
    // same questions are put before and after the switch to the index.
    for (int round = 0; round < 4; ++round) {
        for (const auto &[name, expected] : lookups) {
            EXPECT_EQ(ascii.contains(name), !expected.isEmpty()) << round << " " << name.toStdString();
            if (!expected.isEmpty())
                EXPECT_EQ(ascii.data(name), expected.toUtf8()) << round << " " << name.toStdString();
        }
    }
}

TEST_P(ZipArchiveTest, Zip64RecordsAndExtraFields)
{
    ZipEntryLayout big = stored("big.bin", "0123456789");
    big.compressedSize = 0xFFFFFFFFu;
    big.uncompressedSize = 0xFFFFFFFFu;
    big.localOffset = 0xFFFFFFFFu;
    // Another tag first, then the ZIP64 field with the three values in their order.
    big.centralExtra = le16(0x5455) + le16(1) + QByteArray(1, 'x') + le16(0x0001) + le16(24) + le64(10) + le64(10) + le64(0);
    const ZipArchive archive = open(buildZip({big}, {.zip64 = true}));
    EXPECT_EQ(archive.data(QStringLiteral("big.bin")), QByteArray("0123456789"));

    // A saturated size without a ZIP64 field keeps 4,294,967,295 and runs past the data.
    ZipEntryLayout saturated = stored("s.bin", "abc");
    saturated.compressedSize = 0xFFFFFFFFu;
    // The archive opens, and the error comes when the entry is read, so one impossible size does
    // not cost the other entries.
    EXPECT_EQ(readFailure(open(buildZip({saturated})), QStringLiteral("s.bin")), QStringLiteral("ZIP 数据越界：s.bin"));

    // A ZIP64 entry value above the signed range is a damaged record.
    ZipEntryLayout huge = stored("h.bin", "abc");
    huge.localOffset = 0xFFFFFFFFu;
    huge.centralExtra = le16(0x0001) + le16(8) + le64(0xFFFFFFFFFFFFFFF0ull);
    // As a qint64 the offset 0xFFFFFFFFFFFFFFF0 is -16. Unlike the oversized entry above, this
    // refuses the whole archive at opening.
    EXPECT_EQ(openFailure(buildZip({huge})), QStringLiteral("ZIP 中央目录记录损坏"));
}

namespace {

// Tiny pages, each holding its own number.
std::vector<ZipEntryLayout> numberedPages(int count)
{
    std::vector<ZipEntryLayout> entries;
    entries.reserve(size_t(count));
    for (int i = 1; i <= count; ++i)
        entries.push_back(stored(QByteArray::number(i).rightJustified(6, '0') + ".png", QByteArray::number(i)));
    return entries;
}

} // namespace

TEST_P(ZipArchiveTest, AnEndRecordWithoutZip64IsReadAsItsPlainValues)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        int entries;
    };
    // The count is corrected only when it is off by whole wraps: 70,000 - 65,536 = 4,464, so all
    // 70,000 are listed. With 3 records and a count of 1 the surplus is 2, and with 65,538 it is
    // 65,537; neither is a multiple of 65,536, so the count of 1 stands. A count from a ZIP64
    // record cannot have wrapped and is taken as it is.
    const std::vector<Case> cases = {
        // What Python's zipfile writes for exactly 65,535 entries.
        {"65,535 entries, count saturated", buildZip(numberedPages(65535)), 65535},
        {"70,000 entries, the count wrapped to 4,464", buildZip(numberedPages(70000)), 70000},
        {"a ZIP64 record counting fewer wins", buildZip(numberedPages(70000), {.zip64 = true, .countOverride = 65536}), 65536},
        {"directory size at its maximum", buildZip(numberedPages(2), {.sizeOverride = 0xFFFFFFFFu}), 2},
        {"a count short of the records by less than a wrap", buildZip(numberedPages(3), {.countOverride = 1}), 1},
        {"a count short by a wrap and one", buildZip(numberedPages(65538), {.countOverride = 1}), 1},
    };
    for (const Case &c : cases) {
        const ZipArchive archive = open(c.bytes);
        const QStringList names = archive.entryNames();
        // ASSERT stops the test here, because names.last() must not be called on an empty list.
        ASSERT_EQ(names.size(), c.entries) << c.what;
        const QString last = QString::number(c.entries).rightJustified(6, QLatin1Char('0')) + QStringLiteral(".png");
        EXPECT_EQ(names.last(), last) << c.what;
        EXPECT_EQ(archive.data(last), QByteArray::number(c.entries)) << c.what;
        EXPECT_EQ(archive.contains(QStringLiteral("000001.png")), true) << c.what;
    }
}

TEST_P(ZipArchiveTest, LocalHeadersPlaceTheData)
{
    ZipEntryLayout odd = deflated("odd.txt", QByteArray("text ").repeated(50));
    // The data starts after the local name and extra field, whose lengths differ from the central
    // ones. Here that is 30 + 28 + 7 = 65 bytes into the local header; the central lengths would
    // give 30 + 7 = 37 and land inside the name.
    odd.localName = "a-much-longer-local-name.txt";
    odd.localExtra = QByteArray(7, 'e');
    ZipEntryLayout described = deflated("dd.txt", "descriptor");
    // Zero sizes in the local header mean the central record has to supply them, or the entry
    // would read as empty.
    described.localSizesZero = true;
    ZipEntryLayout misplaced = stored("moved.txt", "m");
    // Offset 1 points into the first entry's header, one byte past its signature, so no signature
    // is found there.
    misplaced.localOffset = 1;
    ZipEntryLayout outside = stored("out.txt", "abc");
    // From the start of this entry's 3 bytes only 238 remain: the data, 213 bytes of directory and
    // the 22-byte end record. 400 therefore passes the end of the archive, not merely the end of
    // the entry.
    outside.compressedSize = 400;
    const ZipArchive archive = open(buildZip({odd, described, misplaced, outside}));
    EXPECT_EQ(archive.data(QStringLiteral("odd.txt")), QByteArray("text ").repeated(50));
    EXPECT_EQ(archive.data(QStringLiteral("dd.txt")), QByteArray("descriptor"));
    EXPECT_EQ(readFailure(archive, QStringLiteral("moved.txt")), QStringLiteral("ZIP 本地文件头损坏：moved.txt"));
    EXPECT_EQ(readFailure(archive, QStringLiteral("out.txt")), QStringLiteral("ZIP 数据越界：out.txt"));
    EXPECT_EQ(archive.data(QStringLiteral("odd.txt")).size(), 250) << "a failed read leaves the archive usable";
}

TEST_P(ZipArchiveTest, InflationFollowsTheDeclaredSizeAndRefusesWhatItCannotRead)
{
    const QByteArray content = QByteArray("abcdefgh").repeated(1000);

    ZipEntryLayout emptyFile = deflated("empty-deflated", QByteArray());
    ZipEntryLayout emptyStored = stored("empty-stored", QByteArray());
    ZipEntryLayout emptyPayload8 = stored("empty-payload-8", QByteArray());
    // Method 8 with no compressed bytes at all reads as empty. That differs from emptyFile, whose
    // payload is a real DEFLATE stream that produces nothing and is refused.
    emptyPayload8.method = 8;
    ZipEntryLayout shorter = deflated("shorter", content);
    shorter.uncompressedSize = 1'000'000;
    ZipEntryLayout longer = deflated("longer", content);
    longer.uncompressedSize = 100;
    ZipEntryLayout hugeDeclared = deflated("huge-declared", content);
    // Just below the ZIP64 marker 0xFFFFFFFF, so this is a plain size of 4,294,967,280 bytes.
    hugeDeclared.uncompressedSize = 0xFFFFFFF0u;
    ZipEntryLayout undeclared = deflated("undeclared", QByteArray(100'000, 'z'));
    undeclared.uncompressedSize = 0;
    ZipEntryLayout truncated = deflated("truncated", content);
    // The stream breaks off before its final block, so it fails, although "shorter" may also yield
    // fewer bytes than declared: that stream ends properly.
    truncated.payload.chop(truncated.payload.size() / 2);
    // The low three bits of the first 0xFF select block type 3, which DEFLATE reserves, so
    // inflating fails at once.
    ZipEntryLayout garbage = stored("garbage", QByteArray("\xff\xff\xff\xff\xff\xff", 6));
    garbage.method = 8;

    std::vector<ZipEntryLayout> entries = {emptyFile, emptyStored, emptyPayload8, shorter, longer, hugeDeclared, undeclared, truncated, garbage,
                                           stored("plain", content)};
    // An unsupported method does not stop the archive from opening; the entry is refused when it
    // is read, with its name and method number.
    for (const quint16 method : {12, 14, 99}) {
        ZipEntryLayout e = stored("m" + QByteArray::number(method), "x");
        e.method = method;
        entries.push_back(e);
    }
    const ZipArchive archive = open(buildZip(entries));

    EXPECT_EQ(readFailure(archive, QStringLiteral("empty-deflated")), QStringLiteral("ZIP DEFLATE 解压失败")) << "a stream that yields nothing";
    EXPECT_EQ(archive.data(QStringLiteral("empty-stored")), QByteArray());
    EXPECT_EQ(archive.data(QStringLiteral("empty-payload-8")), QByteArray());
    EXPECT_EQ(archive.data(QStringLiteral("shorter")), content) << "fewer bytes than declared are kept";
    EXPECT_EQ(archive.data(QStringLiteral("longer")), content.left(100)) << "output stops at the declared size";
    EXPECT_EQ(readFailure(archive, QStringLiteral("huge-declared")), QStringLiteral("<too large>"))
        << "a declared size beyond what one entry may hold is refused";
    // With a declared size of 0 the output is cut at eight times the compressed size, but not
    // below 4096. 100,000 equal bytes deflate to far fewer than 512, so the floor of 4096 decides
    // here.
    EXPECT_EQ(archive.data(QStringLiteral("undeclared")), QByteArray(100'000, 'z').left(std::max<qsizetype>(4096, 8 * undeclared.payload.size())));
    EXPECT_EQ(readFailure(archive, QStringLiteral("truncated")), QStringLiteral("ZIP DEFLATE 解压失败"));
    EXPECT_EQ(readFailure(archive, QStringLiteral("garbage")), QStringLiteral("ZIP DEFLATE 解压失败"));
    for (const int method : {12, 14, 99}) {
        const QString name = QStringLiteral("m%1").arg(method);
        EXPECT_EQ(readFailure(archive, name), QStringLiteral("ZIP 条目 %1 使用不支持的压缩方式 %2").arg(name).arg(method));
    }

    // The head of an entry: only as much as asked for is inflated, whatever the entry declares.
    EXPECT_EQ(archive.head(QStringLiteral("plain"), 10), content.left(10));
    EXPECT_EQ(archive.head(QStringLiteral("plain"), 1'000'000), content);
    EXPECT_EQ(archive.head(QStringLiteral("shorter"), 100), content.left(100));
    EXPECT_EQ(archive.head(QStringLiteral("longer"), 1000), content.left(100)) << "no further than the declared size";
    EXPECT_EQ(archive.head(QStringLiteral("huge-declared"), 100), content.left(100)) << "a head of an entry too large to read";
    EXPECT_EQ(archive.head(QStringLiteral("undeclared"), 300), QByteArray(300, 'z'));
    EXPECT_EQ(failure([&] { archive.head(QStringLiteral("m12"), 10); }), QStringLiteral("ZIP 条目 m12 使用不支持的压缩方式 12"));
}

TEST_P(ZipArchiveTest, ABudgetCapsWhatTheReadsOfOneBookMayInflate)
{
    const QByteArray page(6000, 'p');
    const ZipArchive archive = open(buildZip({deflated("1", page), deflated("2", page), stored("3", page)}));
    // The first page leaves 10,000 - 6000 = 4000, too little for the second page's 6000, which is
    // refused whole and not cut. The stored page passes with the same 4000 left because it is not
    // charged.
    ZipArchive::Budget budget(10'000);
    EXPECT_EQ(archive.data(QStringLiteral("1"), &budget), page);
    EXPECT_EQ(budget.remaining(), 4000);
    EXPECT_EQ(readFailure(archive, QStringLiteral("2")), QStringLiteral("<no error>")) << "without a budget only the entry cap applies";
    EXPECT_EQ(failure([&] { archive.data(QStringLiteral("2"), &budget); }), QStringLiteral("<too large>"));
    EXPECT_EQ(budget.remaining(), 4000) << "a refused read takes nothing";
    EXPECT_EQ(archive.data(QStringLiteral("3"), &budget), page) << "stored bytes are no expansion";
}

TEST_P(ZipArchiveTest, ACraftedEntryIsRefusedBeforeItInflatesPastTheBookBudget)
{
    // Archives of about 2 MB whose one entry inflates to 2 GiB, read with the budget of a book of
    // their size: what each read inflates is counted, refused reads included.
    const QByteArray bomb = deflatedZeros(2048);
    const qint64 undeclaredCut = 8 * qint64(bomb.size());
    // `read` is the expected length of the result and `inflated` what the budget must have
    // counted. Refusals rest on the declared size, so they cost 0. An entry that understates its
    // size, or gives none, is cut at its limit and charged for just that output.
    const struct {
        const char *what;
        quint32 declared;
        qint64 read; // -1: refused
        qint64 inflated;
    } cases[] = {
        {"declares its 2 GiB", 0x80000000u, -1, 0},
        {"declares 200 MiB, more than a 2 MB book may inflate to", 200u << 20, -1, 0},
        {"understates its size", 1u << 20, 1 << 20, 1 << 20},
        {"declares nothing", 0, undeclaredCut, undeclaredCut},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = buildZip({stored("mimetype", "application/epub+zip"), deflatedStream("c.xhtml", bomb, c.declared)});
        const ZipArchive archive = open(bytes);
        ZipArchive::Budget budget(czk::EbookParsing::expansionBudget(bytes.size()));
        QByteArray read;
        const QString error = failure([&] { read = archive.data(QStringLiteral("c.xhtml"), &budget); });
        EXPECT_EQ(error, c.read < 0 ? QStringLiteral("<too large>") : QStringLiteral("<no error>")) << c.what;
        // A refused read throws before the assignment, so `read` keeps its initial length of 0.
        EXPECT_EQ(read.size(), std::max<qint64>(c.read, 0)) << c.what;
        EXPECT_EQ(budget.inflated(), c.inflated) << c.what;
        // True after a refusal even with 0 bytes inflated: it tells that a read was turned away,
        // not that the budget was used up.
        EXPECT_EQ(budget.exhausted(), c.read < 0) << c.what;
    }

    // Entries that each fit but together pass the budget: the one that no longer fits is
    // refused before it is inflated.
    const QByteArray forty = deflatedZeros(40);
    const QByteArray bytes = buildZip({deflatedStream("1.xhtml", forty, 40u << 20), deflatedStream("2.xhtml", forty, 40u << 20)});
    const ZipArchive archive = open(bytes);
    ZipArchive::Budget budget(czk::EbookParsing::expansionBudget(bytes.size()));
    EXPECT_EQ(archive.data(QStringLiteral("1.xhtml"), &budget).size(), 40 << 20);
    EXPECT_EQ(failure([&] { archive.data(QStringLiteral("2.xhtml"), &budget); }), QStringLiteral("<too large>"));
    EXPECT_EQ(budget.inflated(), 40 << 20);
    EXPECT_TRUE(budget.exhausted());
}

TEST_P(ZipArchiveTest, TextIsUtf8ElseLatin1)
{
    // The choice is made for the whole text: 0xFC cannot begin a UTF-8 sequence, so latin.txt is
    // read as Latin-1 throughout.
    const ZipArchive archive = open(buildZip({
        stored("bom.txt", "\xEF\xBB\xBFhello"),
        stored("latin.txt", "gr\xFC\xDF"),
        deflated("utf8.txt", QStringLiteral("中文").toUtf8()),
    }));
    EXPECT_EQ(archive.text(QStringLiteral("bom.txt")), QStringLiteral("hello")) << "a leading byte-order mark is dropped";
    EXPECT_EQ(archive.text(QStringLiteral("latin.txt")), QStringLiteral("gr\u00fc\u00df"));
    EXPECT_EQ(archive.text(QStringLiteral("utf8.txt")), QStringLiteral("中文"));
}

TEST(ZipArchiveFile, EntriesPastFourGibibytesAreReadWithoutTheRestOfTheFile)
{
    // 4 GiB of nothing (a hole in the file) before the entries: their offsets are ZIP64's, and
    // only the directory and the entries asked for are read.
    QTemporaryDir dir;
    const quint64 start = (quint64(4) << 30) + 4096;
    const QByteArray page = QByteArray("page").repeated(1000);
    const QByteArray archiveBytes = buildZip({stored("1.jpg", page), deflated("2.jpg", page)}, {.startOffset = start});
    QFile file(dir.filePath(QStringLiteral("far.cbz")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Growing the file does not move the write position, so the seek is still needed. The entries
    // must land exactly at `start`, since their recorded offsets already include it.
    ASSERT_TRUE(file.resize(qint64(start)));
    ASSERT_TRUE(file.seek(qint64(start)));
    ASSERT_EQ(file.write(archiveBytes), archiveBytes.size());
    file.close();

    // ru_maxrss is the peak of the process so far and does not fall again, so a read of the whole
    // file would remain visible in the difference. On Linux it counts kB: the limit of 64 * 1024
    // is 64 MiB, against a file of over 4 GiB.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const ZipArchive archive = ZipArchive::fromFile(file.fileName());
    EXPECT_EQ(archive.size(), qint64(start) + archiveBytes.size());
    EXPECT_EQ(archive.data(QStringLiteral("1.jpg")), page);
    EXPECT_EQ(archive.data(QStringLiteral("2.jpg")), page);
    EXPECT_EQ(archive.head(QStringLiteral("2.jpg"), 8), QByteArray("pagepage"));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "the peak grew by that many kB: the file was read whole";
}

TEST(ZipArchiveFile, ADirectoryAtTheLargestPlainOffsetIsReadWithoutZip64)
{
    // The entry at the start, a hole, then the directory at exactly 4,294,967,295 with an end
    // record that says so and no ZIP64 record.
    QTemporaryDir dir;
    const QByteArray bytes = buildZip({stored("1.jpg", "first page")});
    // Everything before this point is written at the start of the file, so the local offset 0 in
    // the directory record stays true after the directory is moved.
    const qsizetype directory = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    QByteArray tail = bytes.mid(directory);
    // The directory offset is 16 bytes into the end record. 0xFFFFFFFF is also the ZIP64 marker,
    // so with no locator present the reader has to take it as a real position.
    tail.replace(tail.indexOf(QByteArray("PK\x05\x06", 4)) + 16, 4, le32(0xFFFFFFFFu));
    QFile file(dir.filePath(QStringLiteral("edge.cbz")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.left(directory)), directory);
    ASSERT_TRUE(file.seek(qint64(0xFFFFFFFFu)));
    ASSERT_EQ(file.write(tail), tail.size());
    file.close();

    const ZipArchive archive = ZipArchive::fromFile(file.fileName());
    EXPECT_EQ(archive.entryNames(), QStringList{QStringLiteral("1.jpg")});
    EXPECT_EQ(archive.data(QStringLiteral("1.jpg")), QByteArray("first page"));
}

TEST(ZipArchiveFile, AFileThatCannotBeReadFailsWithTheSystemsReason)
{
    QTemporaryDir dir;
    // One path does not exist and the other is a directory. Only the start of the message is
    // compared, because the reason after it comes from the system.
    for (const QString &path : {dir.filePath(QStringLiteral("missing.cbz")), dir.path()})
        EXPECT_TRUE(failure([&] { ZipArchive::fromFile(path); }).startsWith(QStringLiteral("无法读取文件："))) << path.toStdString();

    // Cut short after it was opened, inside the second entry's data: the reads past the cut
    // fail, the one before it still reads.
    const QByteArray bytes = buildZip({stored("1.png", "first"), deflated("2.png", QByteArray(5000, 'x')), stored("3.png", "third")});
    QFile file(dir.filePath(QStringLiteral("cut.cbz")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The archive must be opened before the cut: the directory lies at the end of the file and
    // would be gone afterwards.
    const ZipArchive archive = ZipArchive::fromFile(file.fileName());
    // The first "2.png" is the name in the second local header, at 70. Cutting at 80 keeps the 5
    // name bytes and 5 bytes of its compressed data; the third entry is lost entirely.
    ASSERT_TRUE(QFile::resize(file.fileName(), bytes.indexOf("2.png") + 10));
    EXPECT_EQ(archive.data(QStringLiteral("1.png")), QByteArray("first"));
    EXPECT_EQ(readFailure(archive, QStringLiteral("2.png")), QStringLiteral("无法读取文件：文件比打开时短"));
    EXPECT_EQ(readFailure(archive, QStringLiteral("3.png")), QStringLiteral("无法读取文件：文件比打开时短"));
}
