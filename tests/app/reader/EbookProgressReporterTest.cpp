// The progress reporter of an open book against the stand-in's book_reader: the init data
// when the book opens, debounced saves on a manual clock, and the saves it leaves out.
#include "tests/kit/files/FileServiceFixture.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "Quorvel/features/reader/EbookProgressReporter.h"

using namespace quorvel;
using czk::BookLocator;
using czk::LocatorFormat;
using czk::LocatorScope;

namespace {

const QString kPick = QStringLiteral("pcbook1");
const QString kPath = QStringLiteral("/multimedia/book_reader");

// A book at a settable place.
class FakeBook : public EbookProgressSource {
public:
    QString fileExtension() const override { return extension; }
    std::optional<QString> shareId() const override { return std::nullopt; }
    czk::BookReaderService *readerService() const override { return service; }
    bool assetsAvailable() const override { return available; }
    bool readsInScrollMode() const override { return scroll; }
    bool isFixedLayout() const override { return fixedLayout; }
    qint64 currentChapterIndex() const override { return chapter; }
    qint64 currentPageInChapter() const override { return page; }
    qint64 pageCountOfCurrentChapter() const override { return chapterPages; }
    QString currentChapterTitle() const override { return QStringLiteral("第一章"); }
    std::optional<BookLocator> currentLocator() const override
    {
        // An offset of 0 is a place like any other; only an empty one means that the book has
        // none.
        if (!offset)
            return std::nullopt;
        return BookLocator::point(fixedLayout ? LocatorFormat::pdf : LocatorFormat::epub,
                                  fixedLayout ? LocatorScope{LocatorScope::Page{page}} : LocatorScope::spine("c1"), *offset);
    }
    std::pair<qint64, qint64> bookProgress() const override { return {bookPage, bookPages}; }
    qint64 absolutePageNumber() const override { return bookPage; }
    // Setting the flag here is what ends the wait in open() when the opening succeeds.
    void applyInitData(const czk::ReaderInitData &data) override
    {
        initData = data;
        available = true;
    }
    void markAssetsUnavailable(const QString &message) override { unavailable = message; }

    // Leaves the page within the chapter alone; a test that needs another one sets it itself.
    void moveTo(qint64 newOffset, qint64 newBookPage)
    {
        offset = newOffset;
        bookPage = newBookPage;
    }

    QString extension = QStringLiteral("epub");
    // Not owned: the fixture creates the service and keeps it alive.
    czk::BookReaderService *service = nullptr;
    bool available = false;
    bool scroll = false;
    bool fixedLayout = false;
    qint64 chapter = 0;
    qint64 page = 0;
    qint64 chapterPages = 10;
    std::optional<qint64> offset = 0;
    qint64 bookPage = 1;
    qint64 bookPages = 100;
    std::optional<czk::ReaderInitData> initData;
    std::optional<QString> unavailable;
};

class EbookProgressReporterTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        // Has to run first, as the service below is built on the base fixture's client.
        FileServiceTest::SetUp();
        m_service = std::make_unique<czk::BookReaderService>(*m_client);
        m_book.service = m_service.get();
        m_reporter = std::make_unique<EbookProgressReporter>(&m_book, m_readerClock);
    }
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/book_reader/describe"), json);
    }
    // Opens the book and waits for its init data.
    void open()
    {
        m_reporter->start(kPick);
        // Ends on success and on failure alike; a test that cares has to check which one it was.
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return m_book.available || m_book.unavailable; }));
    }
    std::vector<quorvel::test::LoggedRequest> saves() const
    {
        std::vector<quorvel::test::LoggedRequest> result;
        for (auto &r : requests(kPath)) {
            // The fetch at opening uses the same path but is no POST, so it does not count as a
            // save.
            if (r.method == "POST")
                result.push_back(r);
        }
        return result;
    }
    // Moves the reporter's clock and lets woken saves reach the service.
    void pass(double seconds, size_t expectedSaves)
    {
        m_readerClock->advance(seconds);
        // The result is ignored on purpose, so the caller's expectations decide. While a save
        // still sleeps, the condition stays false and the full 300 ms pass, which gives a wrong
        // early save time to show up.
        quorvel::test::waitUntil([&] { return saves().size() >= expectedSaves && m_readerClock->pendingSleepers() == 0; },
                                 std::chrono::milliseconds(300));
        QCoreApplication::processEvents();
    }

    std::shared_ptr<platform::ManualClock> m_readerClock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<czk::BookReaderService> m_service;
    FakeBook m_book;
    // Declared last and so destroyed first, before the book it points to and the service behind
    // that book.
    std::unique_ptr<EbookProgressReporter> m_reporter;
};

} // namespace

TEST_F(EbookProgressReporterTest, OpeningFetchesTheInitDataOnce)
{
    open();
    ASSERT_TRUE(m_book.initData.has_value());
    EXPECT_EQ(m_book.initData->file.fileName, QStringLiteral("book.epub"));
    // A second start, even with another pick code, changes nothing: the first code stays and no
    // new request goes out.
    m_reporter->start(QStringLiteral("pcother"));
    EXPECT_EQ(m_reporter->pickCode(), kPick);
    EXPECT_EQ(requests(kPath).size(), 1u);
}

TEST_F(EbookProgressReporterTest, AFailedOpeningLeavesTheAssetsUnavailableAndNothingIsSaved)
{
    // Comes before open(), so that it is the fetch of the init data that fails.
    describe(R"({"pick_code":"pcbook1","fail":["html"]})");
    open();
    EXPECT_EQ(m_book.unavailable, QStringLiteral("阅读器数据解析失败"));
    m_book.moveTo(50, 5);
    m_reporter->scheduleSave();
    // Five seconds is well past the saving delay, and the flush after it does not wait for the
    // delay at all; neither may send anything.
    pass(5, 0);
    run(m_reporter->flush());
    EXPECT_TRUE(saves().empty());
}

TEST_F(EbookProgressReporterTest, ABookWithoutLocatorsAsksNothing)
{
    m_book.extension = QStringLiteral("docx");
    m_reporter->start(kPick);
    // Gives a request that was wrongly started the chance to go out before the log is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests(kPath).empty());
    EXPECT_FALSE(m_book.available);
}

TEST_F(EbookProgressReporterTest, ABurstOfTurnsSavesOnceThreeSecondsAfterTheLast)
{
    open();
    for (int turn = 1; turn <= 10; ++turn) {
        m_book.moveTo(turn * 100, turn + 1);
        m_reporter->scheduleSave();
        // Shorter than the delay, so every turn puts the save off again.
        m_readerClock->advance(0.2);
        QCoreApplication::processEvents();
    }
    // The loop ended 0.2 seconds after the last turn, so this makes 2.9, and the 0.1 below
    // completes the 3 seconds. Counted from the first turn, the delay would be long over.
    pass(2.7, 0);
    EXPECT_TRUE(saves().empty());
    pass(0.1, 1);
    ASSERT_EQ(saves().size(), 1u);
    const auto form = saves()[0].formItems();
    EXPECT_EQ(form.value("locator"), m_book.currentLocator()->jsonString());
    EXPECT_EQ(form.value("page_no"), QStringLiteral("11"));
    // Page 11 of 100. The chapter's share is 10.000, because the page index stays at 0 and is
    // counted as the first of 10 pages.
    EXPECT_EQ(form.value("progress"), QStringLiteral("11.000"));
    EXPECT_EQ(form.value("chapter_progress"), QStringLiteral("10.000"));
    EXPECT_EQ(form.value("reading_mode"), QStringLiteral("paged"));

    // Away and back within the delay: the saved place is not sent again.
    m_book.moveTo(2000, 12);
    m_reporter->scheduleSave();
    // The place of the tenth turn, which has just been saved.
    m_book.moveTo(1000, 11);
    m_reporter->scheduleSave();
    // Asks for a second save that should not come, so the wait runs its full time and a repeated
    // one would be seen.
    pass(3, 2);
    EXPECT_EQ(saves().size(), 1u);
}

TEST_F(EbookProgressReporterTest, AFailedSaveIsTriedAgainAtTheSamePlace)
{
    open();
    // Given only after the book is open, so the failure meets the save and not the fetch at
    // opening.
    describe(R"({"pick_code":"pcbook1","fail":[710106]})");
    m_book.moveTo(300, 3);
    m_reporter->scheduleSave();
    pass(3, 1);
    EXPECT_FALSE(m_reporter->lastSavedSignature().has_value());
    // The book has not moved. The save goes out again because the failed one left no signature of
    // a saved place.
    m_reporter->scheduleSave();
    pass(3, 2);
    EXPECT_EQ(saves().size(), 2u);
    // The stand-in logs the save before its answer reaches the reporter.
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return m_reporter->lastSavedSignature().has_value(); }));
}

TEST_F(EbookProgressReporterTest, APdfPageSavesItsPageNumberAndShares)
{
    open();
    m_book.fixedLayout = true;
    // Counted from 0, so it is saved as page 8. Both shares come to 8 / 20 = 40.000.
    m_book.page = 7;
    m_book.chapterPages = 20;
    m_book.moveTo(0, 8);
    m_book.bookPages = 20;
    m_book.scroll = true;
    // Saves at once; the clock is not moved in this test.
    run(m_reporter->flush());
    ASSERT_EQ(saves().size(), 1u);
    const auto form = saves()[0].formItems();
    EXPECT_EQ(form.value("page_no"), QStringLiteral("8"));
    EXPECT_EQ(form.value("chapter_index"), QStringLiteral("0"));
    EXPECT_EQ(form.value("progress"), QStringLiteral("40.000"));
    EXPECT_EQ(form.value("chapter_progress"), QStringLiteral("40.000"));
    EXPECT_EQ(form.value("reading_mode"), QStringLiteral("scroll"));
}

TEST_F(EbookProgressReporterTest, NoPlaceOrAStoppedReporterSavesNothing)
{
    open();
    // Without an offset there is no locator, so even a direct flush has nothing to send.
    m_book.offset.reset();
    run(m_reporter->flush());
    m_book.moveTo(10, 2);
    m_reporter->scheduleSave();
    // Stopped before the delay is over, so the save just scheduled must not go out when the clock
    // passes it.
    m_reporter->stop();
    pass(5, 0);
    EXPECT_TRUE(saves().empty());
    // A reporter whose book is gone ends its pending save quietly.
    m_reporter->scheduleSave();
    m_reporter.reset();
    // The clock outlives the reporter, so moving it on wakes whatever still sleeps there after its
    // owner is gone.
    pass(5, 0);
    EXPECT_TRUE(saves().empty());
}
