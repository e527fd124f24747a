// Comic books: which entries are pages and in what order, the title, failures, and the
// page cache of the image book.
#include "CoreZarnKit/ebook/CbzParser.h"
#include "CoreZarnKit/ebook/EbookParseError.h"

#include "EbookFixtures.h"
#include "ZipBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace czk;
using ebooktest::fixturePath;

namespace {

// Builds small ZIP archives or takes the fixture comic, parses them with CbzParser and checks the
// resulting image book. The tests start from what the parser decides, namely page order, title and
// errors. They go on to the book's page reads, its size limit per page and its cache. Page numbers
// are positions in the sorted list, so tests that read pages use entry names whose order is plain.
// The two helpers hide the temporary folder and turn a thrown parse error into a value.
class CbzParserTest : public ebooktest::BookFileTest {
protected:
    // Hides the base class's write to add a default name. The call has to be qualified, as an
    // unqualified one would find this method again and recurse without end. A second write under
    // the default name replaces the first file, so parse one book before writing the next.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("local-copy.cbz")) { return BookFileTest::write(bytes, name); }
    // Parses without a lease and gives back the EbookParseError, or nullopt if the parse succeeds.
    // An exception of another type is not caught here and fails the test.
    std::optional<EbookParseError> failure(const QString &path)
    {
        return ebooktest::thrownError<EbookParseError>([&] { CbzParser().parse(path, nullptr, QStringLiteral("x.cbz")); });
    }
};

} // namespace

TEST_F(CbzParserTest, PagesAreTheImagesInNaturalOrder)
{
    // Declared before the lease and the book because the release callback writes to it by
    // reference, and locals are destroyed in reverse order.
    bool released = false;
    auto lease = std::make_shared<PreviewAssetLease>(QUrl::fromLocalFile(fixturePath(QStringLiteral("comic.cbz"))), [&] { released = true; });
    std::shared_ptr<EbookImageBook> book = CbzParser().parse(fixturePath(QStringLiteral("comic.cbz")), lease, QStringLiteral("漫画 第1卷.cbz"));
    // A folder named __MACOSX is no reason to drop a page; punctuation sorts before letters.
    EXPECT_EQ(book->names(), (QStringList{QStringLiteral("__MACOSX/b/page.jpg"), QStringLiteral("b/1.png"), QStringLiteral("b/2.JPG"), QStringLiteral("b/10.jpg")}));
    EXPECT_EQ(book->pageCount(), 4);
    // The title is the display name without its extension, not the name of the fixture on disk.
    EXPECT_EQ(book->title(), QStringLiteral("漫画 第1卷"));
    // Page 1 is b/1.png, so the PNG signature shows that page numbers follow the sorted names.
    EXPECT_TRUE(book->pageData(1)->startsWith("\x89PNG"));

    // The book holds the lease for its whole life.
    lease.reset();
    // The reset above dropped the test's share alone. The book's share is the last one, so the
    // callback runs only when the book goes.
    EXPECT_FALSE(released);
    book.reset();
    EXPECT_TRUE(released);

    EXPECT_EQ(CbzParser().parse(write(ebooktest::buildZip({ebooktest::stored("a.png", "p")}), QStringLiteral("本地.cbz")), nullptr, QString())->title(),
              QStringLiteral("本地")) << "no display name: the local file's name";

    // Natural order: digit runs by value, letters without regard to case; ties keep archive order.
    const QByteArray mixed = ebooktest::buildZip({ebooktest::stored("Page10.png", "x"), ebooktest::stored("page9.png", "x"),
                                                  ebooktest::stored("PAGE9.png", "x"), ebooktest::stored("page1.png", "x")});
    // Compared as plain text, Page10 would come before page9, since 1 sorts before 9. By value the
    // order is 1, 9, 10. The two names with 9 are equal apart from case, so page9.png stays ahead
    // of PAGE9.png as in the archive.
    EXPECT_EQ(CbzParser().parse(write(mixed), nullptr, QStringLiteral("m.cbz"))->names(),
              (QStringList{QStringLiteral("page1.png"), QStringLiteral("page9.png"), QStringLiteral("PAGE9.png"), QStringLiteral("Page10.png")}));
}

TEST_F(CbzParserTest, BooksWithoutPagesOrWithoutArchive)
{
    // A readable archive with a text file and a folder but no image counts as empty, not as
    // corrupted.
    auto empty = failure(write(ebooktest::buildZip({ebooktest::stored("notes.txt", "x"), ebooktest::stored("dir/", "")})));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kind(), EbookParseError::Case::empty);

    auto notZip = failure(write("no archive here at all, none"));
    ASSERT_TRUE(notZip);
    EXPECT_EQ(notZip->payload(), QStringLiteral("ZIP 找不到中央目录结束记录(EOCD)"));

    // Nothing was written under this name, so opening the file fails before there are any bytes to
    // look at. Only the start of the message is compared.
    auto unreadable = failure(m_dir.filePath(QStringLiteral("missing.cbz")));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->kind(), EbookParseError::Case::corrupted);
    EXPECT_TRUE(unreadable->payload().startsWith(QStringLiteral("无法读取文件：")));
}

TEST_F(CbzParserTest, ThePageCacheKeepsTheFiveLoadedLastFirstInFirstOut)
{
    // The names 0.png to 8.png sort as they were added, so a page's number is also the digit in
    // its name.
    std::vector<ebooktest::ZipEntryLayout> pages;
    for (int i = 0; i < 7; ++i)
        pages.push_back(ebooktest::stored(QByteArray::number(i) + ".png", "page" + QByteArray::number(i)));
    pages.push_back(ebooktest::stored("7.png", ""));
    ebooktest::ZipEntryLayout damaged = ebooktest::stored("8.png", "zz");
    // Changes the method in the entry's layout while the bytes stay as stored. The entry still
    // counts as a page, which makes nine, and fails only when it is read.
    damaged.method = 12;
    pages.push_back(damaged);
    const QString path = write(ebooktest::buildZip(pages));
    std::shared_ptr<EbookImageBook> book = CbzParser().parse(path, nullptr, QStringLiteral("c.cbz"));
    ASSERT_EQ(book->pageCount(), 9);
    EXPECT_EQ(book->pageData(-1), std::nullopt);
    EXPECT_EQ(book->pageData(9), std::nullopt);
    EXPECT_EQ(book->pageData(7), std::nullopt) << "an empty entry";
    EXPECT_EQ(book->pageData(8), std::nullopt) << "a damaged entry, every time";
    EXPECT_EQ(book->pageData(8), std::nullopt);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(book->pageData(i), "page" + QByteArray::number(i));
    // Five pages now fill the cache. This hit must not move page 0 to the back, or loading page 5
    // would push out page 1 instead.
    EXPECT_EQ(book->pageData(0), QByteArray("page0")) << "a hit";
    EXPECT_EQ(book->pageData(5), QByteArray("page5"));

    // Page 0 was loaded first and goes first, although it was read again since.
    EXPECT_EQ(book->recentPages(), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(book->pageData(0), QByteArray("page0")) << "read again from the archive";
    // Loading page 0 anew puts it at the back and drops page 1, now the oldest load. The pages
    // that could not be read never took a place.
    EXPECT_EQ(book->recentPages(), (QList<qint64>{2, 3, 4, 5, 0}));
}

TEST_F(CbzParserTest, APageThatDeclaresMoreThanAPageMayTakeIsNotRead)
{
    // A comic of 5 MB, whose whole book may inflate to 80 MiB: a page may still take 64 MiB at
    // most, however well it deflates, whatever the book's size.
    constexpr quint32 kLimit = quint32(EbookImageBook::kMaxPageBytes);
    // Holds five bytes, with both declared sizes set one byte above the limit, so the declared
    // size alone has to be enough to refuse it.
    ebooktest::ZipEntryLayout storedHuge = ebooktest::stored("4.png", "small");
    storedHuge.compressedSize = kLimit + 1;
    storedHuge.uncompressedSize = kLimit + 1;
    // The filler makes the archive large but is no image, so 1.png to 5.png become pages 0 to 4.
    // 2.png declares 65 MiB, which is above the page limit yet within the 80 MiB for the book, so
    // only the page limit can refuse it.
    const QString path = write(ebooktest::buildZip({
        ebooktest::stored("filler.bin", QByteArray(5 << 20, 'f')),
        ebooktest::stored("1.png", "page one"),
        ebooktest::deflatedStream("2.png", ebooktest::deflatedZeros(65), 65u << 20),
        ebooktest::deflatedStream("3.png", ebooktest::deflatedZeros(64), kLimit),
        storedHuge,
        ebooktest::deflatedStream("5.png", ebooktest::deflatedZeros(100), 100u << 20),
    }));
    std::shared_ptr<EbookImageBook> book = CbzParser().parse(path, nullptr, QStringLiteral("c.cbz"));
    ASSERT_EQ(book->pageCount(), 5);
    EXPECT_EQ(book->pageData(0), QByteArray("page one"));
    for (qint64 page : {1, 3, 4}) {
        EXPECT_TRUE(book->isTooLarge(page)) << page;
        EXPECT_EQ(book->pageData(page), std::nullopt) << page;
    }
    // The limit is inclusive: 3.png declares exactly 64 MiB and is read.
    EXPECT_FALSE(book->isTooLarge(2));
    EXPECT_EQ(book->pageData(2), QByteArray(64 << 20, '\0')) << "a page at the limit reads";
    EXPECT_EQ(book->recentPages(), (QList<qint64>{0, 2}));
    // The 8 bytes of "page one" plus 67,108,864 make 67,108,872. The three refused pages add
    // nothing.
    EXPECT_EQ(book->cachedBytes(), 8 + (64 << 20));
}

TEST_F(CbzParserTest, TheKeptPagesGiveWayToWhatTheReaderKeepsBesideThem)
{
    // The pages take 100, 200, 300 and 400 bytes, 1000 in all. Four pages stay below the limit of
    // five, so none is dropped for the count.
    std::vector<ebooktest::ZipEntryLayout> pages;
    for (int i = 0; i < 4; ++i)
        pages.push_back(ebooktest::stored(QByteArray::number(i) + ".png", QByteArray(100 * (i + 1), 'p')));
    std::shared_ptr<EbookImageBook> book = CbzParser().parse(write(ebooktest::buildZip(pages)), nullptr, QStringLiteral("c.cbz"));
    for (int i = 0; i < 4; ++i)
        book->pageData(i);
    EXPECT_EQ(book->cachedBytes(), 1000);
    book->forget(1);
    EXPECT_EQ(book->recentPages(), (QList<qint64>{0, 2, 3}));
    EXPECT_EQ(book->cachedBytes(), 800);
    // Those loaded first go first.
    book->keepWithin(700);
    EXPECT_EQ(book->recentPages(), (QList<qint64>{2, 3}));
    // Dropping page 2 leaves 400, still one byte too many, so page 3 goes too. The last page left
    // is not spared.
    book->keepWithin(399);
    EXPECT_EQ(book->recentPages(), QList<qint64>{});
    EXPECT_EQ(book->cachedBytes(), 0);
    EXPECT_EQ(book->pageData(3), QByteArray(400, 'p')) << "read again from the archive";
}
