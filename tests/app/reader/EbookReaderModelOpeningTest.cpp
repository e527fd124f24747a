// Opening a book in the reader model over the stand-in: the refusals made before any request,
// download progress of large files, cancelling, the failure texts, a PDF, and toasts.
#include "EbookReaderFixture.h"

#include "tests/kit/ebook/EbookFixtures.h"

#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/download/RealMZarn.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/ThemedPdfPages.h"

#include <QFileInfo>
#include <QThreadPool>

#include <QPdfDocument>

using namespace quorvel;
using namespace readertest;

namespace {

// Adds nothing to the shared fixture; a type of its own gives these tests their own suite name.
// GoogleTest builds a fresh fixture for every test, so the pick code serial, the preview cache
// folder and the saved settings start anew each time.
class EbookReaderOpeningTest : public EbookReaderTest {};

} // namespace

TEST_F(EbookReaderOpeningTest, RefusedFilesAskNothing)
{
    czk::FileItem noPick;
    noPick.name = QStringLiteral("书.txt");
    noPick.ext = QStringLiteral("txt");
    // A copy of the entry without a pick code, so each row has one reason to be refused. The size
    // is one byte past the limit; a size of exactly the limit loads, as the next test shows.
    czk::FileItem tooLarge = noPick;
    tooLarge.pickCode = QStringLiteral("pclarge");
    tooLarge.size = EbookReaderModel::kSizeLimit + 1;
    const struct {
        czk::FileItem item;
        QString message;
    } rows[] = {
        {noPick, QStringLiteral("无法打开：缺少提取码")},
        {tooLarge, QStringLiteral("文件较大（500MB），请下载后查看")},
    };
    for (const auto &row : rows) {
        auto model = makeModel(row.item);
        model->openBook();
        // Read before the event loop has turned: the refusal is made inside openBook itself, not
        // by a task that finishes later.
        EXPECT_FALSE(model->isLoading());
        EXPECT_EQ(model->errorMessage(), row.message);
        // Gives a request that was merely queued its chance to go out while the model still lives;
        // without it the empty request list at the end would prove less.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(EbookReaderOpeningTest, LargeFilesShowTheirDownloadFromTwentyMebibytes)
{
    // The sizes sit on both sides of 20 MiB: 20 × 1024 × 1024 = 20,971,520, so one byte less shows
    // no progress and exactly that many does.
    const struct {
        qint64 size;
        bool progress;
    } rows[] = {{20'971'519, false}, {20'971'520, true}, {EbookReaderModel::kSizeLimit, true}};
    for (const auto &row : rows) {
        czk::FileItem item = serveBook(QStringLiteral("txt"), QByteArray("第1章\n正文"));
        // Overrides the few bytes serveBook filled in. The declared size alone decides on the
        // progress, so no large body has to be served.
        item.size = row.size;
        auto model = makeModel(item);
        model->openBook();
        // Nothing here runs the event loop after openBook, so these checks see the load just
        // begun, with 0 bytes received out of the declared size.
        EXPECT_TRUE(model->isLoading()) << row.size;
        EXPECT_EQ(model->errorMessage(), std::nullopt) << row.size;
        EXPECT_EQ(model->loadProgress().has_value(), row.progress) << row.size;
        if (row.progress)
            EXPECT_EQ(*model->loadProgress(), (std::pair<qint64, qint64>{0, row.size}));
        // The load is still under way at this point, so it is ended before the next row starts its
        // own.
        model->teardown();
    }
}

TEST_F(EbookReaderOpeningTest, CancellingThenTheResultLeavesNoBook)
{
    // The book's answer waits at a gate until the load is cancelled, and a second reader of the
    // same book keeps the shared download going: the result does arrive after the cancel, once
    // the second reader has the book (a delay of the answer raced the cancel and the wait on a
    // busy machine).
    const QString held = QStringLiteral("cancelledBookHeld");
    const czk::FileItem item = serveBook(QStringLiteral("txt"), txtBook({shortLines(3)}), {}, held);
    auto model = makeModel(item);
    auto other = makeModel(item);
    model->openBook();
    other->openBook();
    // Comes while the gate is still shut, so the cancel is certain to precede the answer.
    model->cancelLoading();
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("已取消加载"));
    service().openGate(held);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return other->document().has_value(); }));
    // The other reader may get the book a turn earlier than the cancelled one would; this turn
    // lets a late result reach the cancelled model before its state is checked.
    QCoreApplication::processEvents();
    // The scripted answer is good for five requests, so a second download would have succeeded
    // unnoticed but for this count.
    EXPECT_EQ(cdnRequests(), 1) << "the two readers shared one download";
    EXPECT_FALSE(model->document());
    EXPECT_FALSE(model->hasAssetLease());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("已取消加载"));
}

TEST_F(EbookReaderOpeningTest, BooksThatCannotBeShownSayWhy)
{
    // One row for each kind of parsing: text that is nothing but blanks, a PDF with a header and
    // no content, and an EPUB that is no archive. All three download well and fail afterwards.
    const struct {
        QString ext;
        QByteArray bytes;
        QString message;
    } rows[] = {
        {QStringLiteral("txt"), QByteArray("  \n\n "), QStringLiteral("电子书内容为空")},
        {QStringLiteral("pdf"), QByteArray("%PDF-1.4 not really"), QStringLiteral("PDF 解析失败或内容为空")},
        {QStringLiteral("epub"), QByteArray("not a zip"), QStringLiteral("电子书文件解析失败")},
    };
    for (const auto &row : rows) {
        auto model = opened(serveBook(row.ext, row.bytes));
        EXPECT_EQ(model->errorMessage(), row.message) << row.ext.toStdString();
        EXPECT_FALSE(model->isLoading());
        EXPECT_FALSE(model->document());
        EXPECT_EQ(model->pdfDoc(), nullptr);
    }
}

// A download the CDN refuses says so in the reader's language, not in the cache's own terms.
TEST_F(EbookReaderOpeningTest, ARefusedDownloadSaysSoInWords)
{
    // Scripted by hand because serveBook sets no status. The address lookup succeeds, so the
    // failure comes from the CDN, and five answers cover repeated attempts.
    quorvel::test::ScriptedAnswer refused;
    refused.path = QStringLiteral("/books/pcrefused.txt");
    refused.host = kCdn;
    refused.status = 404;
    refused.body = "gone";
    refused.times = 5;
    service().script(refused);
    czk::DownloadInfo info;
    info.url = QUrl(QStringLiteral("https://") + kCdn + refused.path);
    info.fileSize = 100;
    m_downloads->addresses[QStringLiteral("pcrefused")] = info;
    czk::FileItem item;
    item.name = QStringLiteral("被拒.txt");
    item.ext = QStringLiteral("txt");
    item.size = 100;
    item.pickCode = QStringLiteral("pcrefused");
    auto model = opened(item);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("取预览内容失败（HTTP 404）"));
    EXPECT_FALSE(model->document());
}

TEST_F(EbookReaderOpeningTest, ATextBookOpensOnceLaidOutAndCounted)
{
    const czk::FileItem item = serveBook(QStringLiteral("txt"), txtBook({shortLines(30), shortLines(5)}));
    auto model = opened(item, {300, 200});
    ASSERT_TRUE(model->document());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_TRUE(model->hasLayout(0));
    // Chapters are laid out as they are needed: opening at the first leaves the second without a
    // layout.
    EXPECT_FALSE(model->hasLayout(1));
    EXPECT_EQ(model->availablePanels(), QList<ReaderPanel>(kAllReaderPanels.begin(), kAllReaderPanels.end()));
    EXPECT_EQ(model->formatLabel(), QStringLiteral("TXT"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->chapterCharCounts().size() == 2; }));
    // The heading with its line break is 4 characters, five lines of 3 make 15, and the 4 breaks
    // between them bring it to 23. The book's last line has no break after it.
    EXPECT_EQ(model->chapterCharCounts().at(1), QStringLiteral("第2章\n").size() + 5 * 3 + 4);
    // The init data arrived beside the book.
    EXPECT_TRUE(model->assetsAvailable());

    // Opening a book that is already open must not fetch it again.
    model->openBook();
    EXPECT_EQ(cdnRequests(), 1);
    model->teardown();
    EXPECT_FALSE(model->hasAssetLease());
    // The text stays readable after the file is released.
    EXPECT_TRUE(model->document());
}

TEST_F(EbookReaderOpeningTest, APdfOpensWithItsPagesAndFewerPanelsInTheTheme)
{
    EbookSettings dark;
    dark.theme = EbookTheme::dark;
    // Has to be saved before the model is made, since the model is handed these defaults and takes
    // its theme from them.
    dark.save(m_defaults);
    auto model = opened(serveBook(QStringLiteral("pdf"), pdfOfPages(3)));
    // The paper colour is static state of ThemedPdfPages, not of one document, so opening the book
    // must have set it.
    EXPECT_EQ(ThemedPdfPages::paperColor(), paperColor(EbookTheme::dark));
    EXPECT_TRUE(ThemedPdfPages::isDark());
    ASSERT_NE(model->pdfDoc(), nullptr);
    EXPECT_EQ(model->pdfDoc()->pageCount(), 3);
    EXPECT_TRUE(model->isFixedLayout());
    // A PDF counts as a single chapter holding all its pages.
    EXPECT_EQ(model->pageCountOfCurrentChapter(), 3);
    EXPECT_EQ(model->availablePanels(), (QList<ReaderPanel>{ReaderPanel::bookmarks, ReaderPanel::highlights, ReaderPanel::notes}));
    EXPECT_EQ(model->formatLabel(), QStringLiteral("PDF"));
    // The title is the file's name without its extension; the 1 is the serial of the first book
    // served in this test.
    EXPECT_EQ(model->bookTitle(), QStringLiteral("书1"));
}

TEST_F(EbookReaderOpeningTest, AToastClearsAfterTwoAndAHalfSecondsUnlessReplaced)
{
    auto model = makeModel(serveBook(QStringLiteral("txt"), QByteArray("x")));
    // Moves the manual clock, then turns the event loop twice, so that work queued by the first
    // turn also runs before the checks.
    const auto pass = [&](double seconds) {
        m_readerClock->advance(seconds);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    model->showToast(UiText::key("一"), EbookToastKind::success);
    pass(2);
    model->showToast(UiText::key("二"), EbookToastKind::failure);
    // Now at 2.6 s, past the first toast's end at 2.5 s: its expiry must not take away the toast
    // that replaced it, which lasts until 4.5 s.
    pass(0.6);
    EXPECT_EQ(model->toastMessage(), QStringLiteral("二"));
    EXPECT_EQ(model->toastKind(), EbookToastKind::failure);
    pass(2);
    EXPECT_EQ(model->toastMessage(), std::nullopt);

    // The same text twice goes 2.5 s after its first showing.
    model->showToast(UiText::key("三"), EbookToastKind::success);
    pass(1);
    model->showToast(UiText::key("三"), EbookToastKind::success);
    // This is 2.6 s after the first showing but 1.6 s after the second; had the repeat restarted
    // the time, the toast would still be there.
    pass(1.6);
    EXPECT_EQ(model->toastMessage(), std::nullopt);
}

TEST_F(EbookReaderOpeningTest, TheHighlightOfReadingFollowsTheTheme)
{
    auto model = makeModel(serveBook(QStringLiteral("txt"), QByteArray("x")));
    EbookSettings settings = model->settings();
    settings.theme = EbookTheme::dark;
    model->setSettings(settings);
    // rgb() leaves the alpha out, so colour and opacity are checked apart. The tolerance on the
    // opacity takes in rounding to 8 bits: 0.22 × 255 is 56.1, and 56 / 255 is about 0.2196.
    EXPECT_EQ(model->readAloudHighlightColor().rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(model->readAloudHighlightColor().alphaF(), 0.22, 0.005);
    settings.theme = EbookTheme::sepia;
    model->setSettings(settings);
    EXPECT_NEAR(model->readAloudHighlightColor().alphaF(), 0.38, 0.005);
}

// The demo drive's books folder: real books behind the real download addressing.
TEST_F(EbookReaderOpeningTest, TheDemoDrivesBooksOpenThroughTheirDownloadAddresses)
{
    // Must come before the first model is made, because makeModel passes on whatever m_books holds
    // then. The cache stays the test's own.
    m_books = std::make_shared<czk::EbookService>(std::make_shared<czk::DownloadService>(*m_client, std::make_shared<czk::RealMZarn>(true)),
                                                  m_cache);
    const struct {
        const char *pick;
        const char *ext;
        QString fixture;
    } rows[] = {
        {"pc54741201", "epub", QStringLiteral("pandoc3.epub")},
        {"pc54741202", "txt", QStringLiteral("utf8.txt")},
        {"pc54741203", "mobi", QStringLiteral("mobi/combined.mobi")},
        {"pc54741204", "cbz", QStringLiteral("comic.cbz")},
        {"pc54741205", "pdf", QStringLiteral("textlayer.pdf")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.pick);
        czk::FileItem item;
        item.name = QStringLiteral("书.") + QString::fromLatin1(row.ext);
        item.ext = QString::fromLatin1(row.ext);
        item.pickCode = QString::fromLatin1(row.pick);
        item.size = QFileInfo(ebooktest::fixturePath(row.fixture)).size();
        auto model = opened(item, {300, 300});
        EXPECT_EQ(model->errorMessage(), std::nullopt);
        // A book ends up in one of three holders by its kind: text, pictures or PDF.
        EXPECT_TRUE(model->document() || model->imageBook() || model->pdfDoc());
        if (model->pdfDoc()) {
            EXPECT_EQ(model->pdfDoc()->pageCount(), 3);
            // Page indexes start at 0, so index 1 is the second page.
            EXPECT_TRUE(model->pdfDoc()->getAllText(1).text().contains(QStringLiteral("第2页")));
        }
    }
}

TEST_F(EbookReaderOpeningTest, WorkLeftRunningEndsQuietlyWhenTheModelGoes)
{
    // A load under way (its answer held at a gate, a second reader of the book keeping the
    // download going), and a book whose characters are being counted.
    const QString held = QStringLiteral("leftLoadHeld");
    const czk::FileItem item = serveBook(QStringLiteral("txt"), txtBook({shortLines(3)}), {}, held);
    auto loading = makeModel(item);
    auto keeper = makeModel(item);
    loading->openBook();
    keeper->openBook();
    auto counting = opened(serveBook(QStringLiteral("txt"), txtBook({shortLines(2000), shortLines(2000)})), {300, 300});
    counting->showToast(UiText::key("提示"), EbookToastKind::success);
    // opened() ran the event loop for the other book; this makes sure the held load did not end
    // meanwhile, or the reset below would test nothing.
    ASSERT_TRUE(loading->isLoading());
    loading.reset();
    counting.reset();
    // Passes the 2.5 s of the toast whose model has just gone, so its expiry comes due with no
    // model left.
    m_readerClock->advance(5);
    // The load's result comes to the model gone once the keeper has the book; the counts are
    // handed to it once the pool's work is done.
    service().openGate(held);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return keeper->document().has_value(); }));
    // Waiting for the pool alone is not enough: results it posted are delivered by the event loop
    // turn that follows.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // No state is left to compare; the test passes if the late load, counts and toast expiry find
    // their models gone without a crash.
    SUCCEED();
}
