// Automatic reading on a reader model, on the model's manual clock: the page time of a speed,
// the shares of the paragraphs, the highlight painted over the layout, turning on, the end of
// the book, pages without text, pausing and moves made by hand.
#include "EbookReaderFixture.h"

#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookAutoTurnController.h"

using namespace quorvel;
using namespace readertest;

namespace {

// Drives automatic reading without real waiting: each test builds a model, starts its turner,
// steps the manual clock with pass() and checks the cursor, the highlighted range and the sleeps
// asked for. book() lays a text book out with a chosen number of lines to the page and empties the
// sleep log, so shares() afterwards holds the waits of reading alone. The clock, its log and the
// turner's state are shared by the steps of a test, so their order matters: a wait has to be
// requested before a step of the clock can end it.
class EbookAutoTurnTest : public EbookReaderTest {
protected:
    // Moves the model's time on and lets woken cycles run.
    void pass(double seconds)
    {
        // The extra microsecond keeps rounding in the summed times from leaving a sleep just short
        // of its end.
        m_readerClock->advance(seconds + 1e-6);
        // Several rounds, since a cycle woken in one round can post work that only runs in the
        // next.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    // Columns and page size are set before the book opens, so its first layout already uses them.
    // The wide default keeps even a paragraph of 60 characters on one line, which lets
    // linesPerPage count paragraphs.
    std::unique_ptr<EbookReaderModel> book(const QList<QStringList> &chapters, int linesPerPage, double width = 1600)
    {
        auto model = makeModel(serveBook(QStringLiteral("txt"), txtBook(chapters)));
        EbookSettings settings = model->settings();
        settings.columns = EbookColumns::single;
        model->setSettings(settings);
        model->updatePageSize(width, pageHeightForLines(linesPerPage));
        model->openBook();
        EXPECT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading(); }));
        // Opening the book has waits of its own; cleared here, they can't be taken for a
        // paragraph's share.
        m_readerClock->clearSleepLog();
        return model;
    }
    // The sleeps that ask for a paragraph's or a page's time (the model's and the annotation
    // store's own waits left out).
    std::vector<double> shares() const
    {
        std::vector<double> result;
        for (double seconds : m_readerClock->sleepLog()) {
            // The comparison is exact, so a share is dropped only if it equals one of these delays
            // to the last bit.
            if (seconds != EbookReaderModel::kPrewarmDelaySeconds && seconds != EbookProgressReporter::kSaveDelaySeconds &&
                seconds != EbookAnnotationStore::kPositionDelaySeconds)
                result.push_back(seconds);
        }
        return result;
    }
};

} // namespace

TEST_F(EbookAutoTurnTest, SpeedsAreStepsOneToNineOfTwoSeconds)
{
    auto model = makeModel(serveBook(QStringLiteral("txt"), QByteArray("x")));
    EbookAutoTurnController &turner = model->autoTurn();
    EXPECT_EQ(turner.speed(), 5);
    EXPECT_EQ(EbookAutoTurnController::pageSeconds(turner.speed()), 12);
    // Written and read back: values outside 1 to 9 are clamped to the nearer end, so 12 reads as 9
    // and -4 as 1.
    const std::pair<qint64, qint64> rows[] = {{12, 9}, {0, 1}, {-4, 1}, {7, 7}};
    for (const auto &[written, read] : rows) {
        turner.setSpeed(written);
        EXPECT_EQ(turner.speed(), read);
    }
    // Each step up takes two seconds off: 20 at speed 1, 12 at 5, 4 at 9.
    EXPECT_EQ(EbookAutoTurnController::pageSeconds(1), 20);
    EXPECT_EQ(EbookAutoTurnController::pageSeconds(9), 4);
}

TEST_F(EbookAutoTurnTest, ParagraphsShareThePageTimeByLengthThenThePageTurns)
{
    auto model = book({{QStringLiteral("甲"), QStringLiteral("乙"), QString(10, QChar(u'字')), QString(30, QChar(u'字')),
                        QString(60, QChar(u'字')), QStringLiteral("丙")}},
                      3);
    // The second page holds the paragraphs of 10, 30 and 60 characters, 100 in all, which makes
    // their shares plain tenths.
    model->nextPage();
    ASSERT_EQ(model->currentPageInChapter(), 1);
    EbookAutoTurnController &turner = model->autoTurn();
    turner.start();
    ASSERT_TRUE(turner.isRunning());
    EbookChapterLayout &layout = *model->layout(0);
    const qint64 first = layout.characterRange(1)->location;
    EXPECT_EQ(turner.highlightedRange(), (EbookTextRange{first, 10}));
    ASSERT_TRUE(layout.paragraphHighlight());
    EXPECT_EQ(layout.paragraphHighlight()->color, model->readAloudHighlightColor());

    // Each paragraph gets 0.35 s, and the 12 - 3 × 0.35 = 10.95 s left are split by length: 1.445,
    // 3.635 and 6.92 s.
    pass(0.35 + 10.95 * 0.1);
    EXPECT_EQ(turner.paragraphCursor(), 1);
    pass(0.35 + 10.95 * 0.3);
    pass(0.35 + 10.95 * 0.6);
    const std::vector<double> page = shares();
    ASSERT_GE(page.size(), 3u);
    EXPECT_NEAR(page[0], 0.35 + 10.95 * 0.1, 1e-9);
    EXPECT_NEAR(page[1], 0.35 + 10.95 * 0.3, 1e-9);
    EXPECT_NEAR(page[0] + page[1] + page[2], 12, 1e-9);
    // The page turned by itself and reading goes on at its first paragraph.
    EXPECT_EQ(model->currentPageInChapter(), 2);
    EXPECT_TRUE(turner.isRunning());
    EXPECT_EQ(turner.paragraphCursor(), 0);
    EXPECT_EQ(turner.highlightedRange(), (EbookTextRange{layout.characterRange(2)->location, 1}));
}

// A base of 0.35 s for 40 paragraphs would take 14 s, more than the 4 s of speed 9, so the page
// time is split evenly: 4 / 40 = 0.1 s. The chapter's title is the fortieth paragraph.
TEST_F(EbookAutoTurnTest, FortyParagraphsAtTheTopSpeedGetATenthOfASecondEach)
{
    auto model = book({shortLines(39, QStringLiteral("字"))}, 40, 300);
    ASSERT_EQ(model->pageCountOfCurrentChapter(), 1);
    EbookAutoTurnController &turner = model->autoTurn();
    turner.setSpeed(9);
    turner.start();
    for (int i = 0; i < 40; ++i)
        pass(0.1);
    const std::vector<double> page = shares();
    ASSERT_GE(page.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_NEAR(page[i], 0.1, 1e-9) << i;
}

TEST_F(EbookAutoTurnTest, TheEndOfTheBookStopsReadingWithAToast)
{
    auto model = book({{QStringLiteral("最后一行")}}, 3);
    EbookAutoTurnController &turner = model->autoTurn();
    turner.setSpeed(9);
    turner.start();
    // One step ends one wait: this ends the title's, and the wait of the only line starts at the
    // time already reached. The second step ends that one, and no page is left to turn to.
    pass(4);
    EXPECT_TRUE(turner.isRunning());
    pass(4);
    EXPECT_FALSE(turner.isRunning());
    EXPECT_EQ(turner.highlightedRange(), std::nullopt);
    EXPECT_FALSE(model->layout(0)->paragraphHighlight());
    EXPECT_EQ(model->toastMessage(), QStringLiteral("已到全书末尾，自动阅读已停止"));
    EXPECT_EQ(model->toastKind(), EbookToastKind::success);
}

TEST_F(EbookAutoTurnTest, PagesWithoutTextWaitThePageTimeUnmarked)
{
    auto pdf = opened(serveBook(QStringLiteral("pdf"), pdfOfPages(3)));
    EbookSettings settings = pdf->settings();
    settings.columns = EbookColumns::single;
    pdf->setSettings(settings);
    m_readerClock->clearSleepLog();
    EbookAutoTurnController &turner = pdf->autoTurn();
    turner.setSpeed(9);
    turner.start();
    // One wait for the whole page, 4 s at speed 9, since there are no paragraphs to share it.
    EXPECT_EQ(shares(), std::vector<double>{4});
    EXPECT_EQ(turner.highlightedRange(), std::nullopt);
    pass(4);
    EXPECT_EQ(pdf->currentPageInChapter(), 1);
}

TEST_F(EbookAutoTurnTest, PausingKeepsTheMarkAndAMoveByHandStartsThePageAgain)
{
    auto model = book({{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五")}}, 3);
    EbookAutoTurnController &turner = model->autoTurn();
    turner.start();
    // A second start while running must not begin a second cycle, hence the single share below.
    turner.start();
    EXPECT_EQ(shares().size(), 1u);
    // The page holds the three-character title and two lines of one character, so the title's
    // share is 0.35 + 10.95 × 3/5 = 6.92 s and seven seconds just pass it.
    pass(7);
    ASSERT_EQ(turner.paragraphCursor(), 1);
    const auto marked = turner.highlightedRange();
    turner.togglePause();
    EXPECT_TRUE(turner.isPaused());
    EXPECT_EQ(turner.highlightedRange(), marked);
    pass(20);
    EXPECT_EQ(turner.paragraphCursor(), 1);
    // Moved by hand while paused: nothing until resumed, then the remembered paragraph clamped
    // to the new page.
    model->nextPage();
    EXPECT_EQ(turner.paragraphCursor(), 1);
    m_readerClock->clearSleepLog();
    turner.togglePause();
    EXPECT_EQ(turner.paragraphCursor(), 1);
    // Resuming asks for one new wait; the new page has three paragraphs, so cursor 1 lies within
    // it.
    EXPECT_EQ(shares().size(), 1u);
    // Moved by hand while running: the new page from its first paragraph.
    model->previousPage();
    EXPECT_EQ(turner.paragraphCursor(), 0);
    // The first paragraph of the chapter is its title, three characters from offset 0.
    EXPECT_EQ(turner.highlightedRange(), (EbookTextRange{0, 3}));

    turner.stop();
    EXPECT_FALSE(turner.isRunning());
    EXPECT_EQ(turner.highlightedRange(), std::nullopt);
    // Toggling resumes only a paused reading; once stopped, it starts nothing.
    turner.togglePause();
    EXPECT_FALSE(turner.isRunning());
}
