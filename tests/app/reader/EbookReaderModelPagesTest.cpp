// Pages of the reader model: moves over pages, spreads and chapters, saved places applied when
// they can be, relayout after a change of settings or page size, page counting, the locators of
// the reading position, page images and turning. Books are TXT files whose every line is one
// paragraph, on pages made to hold a known number of lines, so page counts are exact.
#include "EbookReaderFixture.h"
#include "tests/kit/ebook/ZipBuilder.h"

#include "CoreZarnKit/ebook/EbookImageBook.h"
#include "Quorvel/features/reader/EbookPageCurlHost.h"

#include <QRandomGenerator>
#include <QSignalSpy>

using namespace quorvel;
using namespace readertest;

namespace {

// Pages of one and two lines (measured once the application, and with it the fonts, exists).
QSizeF linePage(int lines)
{
    return {300, pageHeightForLines(lines)};
}

// Chapters of the given page counts on one-line pages (the heading line is a page too).
QByteArray bookOfPages(const QList<int> &pages)
{
    QList<QStringList> chapters;
    for (int count : pages)
        chapters.append(shortLines(count - 1));
    return txtBook(chapters);
}

class EbookReaderPagesTest : public EbookReaderTest {
protected:
    void setColumns(EbookReaderModel &model, EbookColumns columns, EbookPageMode mode = EbookPageMode::slide)
    {
        EbookSettings settings = model.settings();
        settings.columns = columns;
        settings.pageMode = mode;
        model.setSettings(settings);
        model.settingsDidChange();
    }
    static std::pair<qint64, qint64> place(const EbookReaderModel &model)
    {
        return {model.currentChapterIndex(), model.currentPageInChapter()};
    }
};

class FakeCurlHost : public EbookPageCurlHost {
public:
    bool isCurling() const override { return curling; }
    bool beginCurl(bool, QPointF) override { return false; }
    void updateCurl(double) override {}
    void endCurl(bool) override {}
    bool turnPageWithCurl(bool forward) override
    {
        asked.append(forward);
        return starts;
    }
    void completeCurlNow() override
    {
        ++completed;
        curling = false;
    }
    bool curling = false;
    bool starts = true;
    QList<bool> asked;
    int completed = 0;
};

} // namespace

TEST_F(EbookReaderPagesTest, PagesAndChaptersFollowOneAnotherAndTheEndStaysPut)
{
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({3, 2})), linePage(1));
    setColumns(*model, EbookColumns::single);
    ASSERT_EQ(model->pageCountOfCurrentChapter(), 3);
    const std::pair<qint64, qint64> expected[] = {{0, 1}, {0, 2}, {1, 0}, {1, 1}};
    for (const auto &step : expected) {
        model->nextPage();
        EXPECT_EQ(place(*model), step);
    }
    EXPECT_FALSE(model->canGoForward());
    QSignalSpy moves(model.get(), &EbookReaderModel::positionChanged);
    model->nextPage();
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{1, 1}));
    EXPECT_EQ(moves.count(), 0);
    model->previousPage();
    model->previousPage();
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{0, 2}));
}

TEST_F(EbookReaderPagesTest, BackFromAChapterStartInASpreadLandsOnTheLastEvenPage)
{
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({5, 4, 3})), linePage(1));
    ASSERT_TRUE(model->isTwoUp());
    const struct {
        qint64 from;
        std::pair<qint64, qint64> landing;
    } rows[] = {{1, {0, 4}}, {2, {1, 2}}};
    for (const auto &row : rows) {
        model->goToChapter(row.from, 0);
        model->previousPage();
        EXPECT_EQ(place(*model), row.landing) << row.from;
        // Scroll mode would open the chapter at the landing page.
        EXPECT_EQ(model->scrollCharIndex(), model->layout(row.landing.first)->characterRange(row.landing.second)->location);
    }
}

TEST_F(EbookReaderPagesTest, PageLocatorsOfAPdfLandInsideTheBookAndOnASpread)
{
    auto model = opened(serveBook(QStringLiteral("pdf"), pdfOfPages(10)));
    ASSERT_NE(model->pdfDoc(), nullptr);
    const struct {
        EbookColumns columns;
        qint64 page;
        qint64 landing;
    } rows[] = {{EbookColumns::single, 12, 9}, {EbookColumns::single, -3, 0}, {EbookColumns::double_, 5, 4}};
    for (const auto &row : rows) {
        setColumns(*model, row.columns);
        EXPECT_TRUE(model->navigate(czk::BookLocator::page(czk::LocatorFormat::pdf, czk::LocatorScope::page(row.page), std::nullopt)));
        EXPECT_EQ(model->currentPageInChapter(), row.landing) << row.page;
    }
    // Places of another kind of book are not taken.
    EXPECT_FALSE(model->navigate(czk::BookLocator::point(czk::LocatorFormat::epub, czk::LocatorScope::spine("c1"), 0)));
    EXPECT_FALSE(model->navigate(czk::BookLocator::point(czk::LocatorFormat::txt, czk::LocatorScope::whole(), 0)));
}

TEST_F(EbookReaderPagesTest, WholeBookLocatorsFindTheirChapterByOffset)
{
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({3, 3, 3})), linePage(1));
    const auto &chapters = model->document()->chapters;
    const qint64 third = chapters.at(2).sourceBaseOffset;
    const struct {
        qint64 offset;
        qint64 chapter;
    } rows[] = {{-1, 0}, {0, 0}, {third - 1, 1}, {third, 2}, {third + 1'000'000, 2}};
    for (const auto &row : rows) {
        EXPECT_TRUE(model->navigate(czk::BookLocator::point(czk::LocatorFormat::txt, czk::LocatorScope::whole(), row.offset)));
        EXPECT_EQ(model->currentChapterIndex(), row.chapter) << row.offset;
    }
    EXPECT_FALSE(model->navigate(czk::BookLocator::point(czk::LocatorFormat::pdf, czk::LocatorScope::page(2), 0)));
}

TEST_F(EbookReaderPagesTest, ASavedPlaceBeforeThePageSizeIsAppliedWhenPagesExist)
{
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({4, 6})));
    const qint64 chapterStart = model->document()->chapters.at(1).sourceBaseOffset;
    // Without a page size, going to a chapter answers false and waits on its first page.
    EXPECT_FALSE(model->goTo(1, chapterStart));
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{1, 0}));

    czk::ReaderInitData data;
    czk::ReadingProgress progress;
    // The fourth line of the second chapter ("第2章\n" and three lines before it).
    progress.locator = czk::BookLocator::point(czk::LocatorFormat::txt, czk::LocatorScope::whole(),
                                               chapterStart + QByteArray("第2章\n").size() + 3 * (kLineWidthText.toUtf8().size() + 1));
    data.progress = progress;
    model->applyInitData(data);
    ASSERT_TRUE(model->pendingRestore());

    setColumns(*model, EbookColumns::single);
    model->updatePageSize(linePage(1).width(), linePage(1).height());
    EXPECT_FALSE(model->pendingRestore());
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{1, 4}));
}

TEST_F(EbookReaderPagesTest, SpreadsNeedColumnsRoomAndPagedTextOrAFixedLayout)
{
    auto text = opened(serveBook(QStringLiteral("txt"), bookOfPages({3})), linePage(1));
    auto pdf = opened(serveBook(QStringLiteral("pdf"), pdfOfPages(4)));
    const struct {
        EbookReaderModel *model;
        EbookPageMode mode;
        bool allowed;
        bool twoUp;
    } rows[] = {
        {text.get(), EbookPageMode::slide, true, true},
        {text.get(), EbookPageMode::scroll, true, false},
        {text.get(), EbookPageMode::flip, false, false},
        {pdf.get(), EbookPageMode::scroll, true, true},
    };
    for (const auto &row : rows) {
        setColumns(*row.model, EbookColumns::double_, row.mode);
        row.model->setTwoUpAllowed(row.allowed);
        EXPECT_EQ(row.model->isTwoUp(), row.twoUp);
    }
}

TEST_F(EbookReaderPagesTest, AnOverlayReachesEveryLaidOutChapter)
{
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({3, 3, 3})), linePage(1));
    for (qint64 chapter = 0; chapter < 3; ++chapter)
        ASSERT_NE(model->layout(chapter), nullptr);
    const auto covered = [&] {
        QList<bool> flags;
        for (qint64 chapter = 0; chapter < 3; ++chapter)
            flags.append(model->layout(chapter)->readerOverlayPresented());
        return flags;
    };
    model->setShowSettings(true);
    EXPECT_EQ(covered(), (QList<bool>{true, true, true}));
    model->setActivePanel(ReaderPanel::toc);
    model->setShowSettings(false);
    EXPECT_EQ(covered(), (QList<bool>{true, true, true}));
    model->setActivePanel(std::nullopt);
    EXPECT_EQ(covered(), (QList<bool>{false, false, false}));
}

TEST_F(EbookReaderPagesTest, ScrollModeStartsAtItsCharacterAndChapterTextsOutsideAreEmpty)
{
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({3})), linePage(1));
    setColumns(*model, EbookColumns::single, EbookPageMode::scroll);
    EbookChapterLayout &layout = *model->layout(0);
    model->setScrollCharIndex(-5);
    EXPECT_EQ(model->visibleRenderedStart(layout), 0);
    model->setScrollCharIndex(7);
    EXPECT_EQ(model->visibleRenderedStart(layout), 7);
    EXPECT_EQ(model->visiblePageRange(), std::nullopt);

    const qsizetype cached = model->extractedCacheSize();
    EXPECT_TRUE(model->extractedText(5).text.isEmpty());
    EXPECT_TRUE(model->extractedText(-1).text.isEmpty());
    EXPECT_EQ(model->extractedCacheSize(), cached);
}

TEST_F(EbookReaderPagesTest, ARelayoutKeepsTheReaderAtTheSameShareOfTheChapter)
{
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({20, 13, 5, 1})), linePage(2));
    setColumns(*model, EbookColumns::single);
    ASSERT_EQ(model->pageCountOfCurrentChapter(), 10);
    for (int i = 0; i < 5; ++i)
        model->nextPage();
    model->updatePageSize(linePage(1).width(), linePage(1).height());
    EXPECT_EQ(model->pageCountOfCurrentChapter(), 20);
    EXPECT_EQ(model->currentPageInChapter(), 10);

    // The share of the old count on the new one, rounded half away from zero, in the chapter,
    // and on a spread's even page.
    const struct {
        qint64 chapter;
        double fraction;
        EbookColumns columns;
        qint64 page;
    } rows[] = {
        {1, 0.4, EbookColumns::double_, 4},
        {2, 0.9, EbookColumns::single, 4},
        {3, 0.9, EbookColumns::single, 0},
        {1, 0, EbookColumns::single, 0},
    };
    for (const auto &row : rows) {
        setColumns(*model, row.columns);
        model->goToChapter(row.chapter, 0);
        model->restorePage(row.fraction);
        EXPECT_EQ(model->currentPageInChapter(), row.page) << row.chapter << " " << row.fraction;
    }
}

TEST_F(EbookReaderPagesTest, PageSizesAreTakenWholeAndSmallChangesIgnored)
{
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({3})));
    model->updatePageSize(800.4, 600.2);
    EXPECT_EQ(model->pageSize(), QSizeF(800, 600));
    const EbookChapterLayout *first = model->layout(0);
    model->updatePageSize(800.9, 600.8);
    EXPECT_EQ(model->layout(0), first);
    model->updatePageSize(30, 600);
    EXPECT_EQ(model->pageSize(), QSizeF(800, 600));
    model->updatePageSize(800, 601);
    EXPECT_EQ(model->pageSize(), QSizeF(800, 601));
    EXPECT_EQ(model->layout(0)->pageSize(), QSizeF(800, 601));
}

TEST_F(EbookReaderPagesTest, SettingsDropThePagesAndOnlyAScriptChangeTheTexts)
{
    auto model = opened(serveBook(QStringLiteral("txt"), QStringLiteral("第1章\n这里的书说话").toUtf8()), linePage(1));
    model->layout(0);
    ASSERT_EQ(model->extractedCacheSize(), 1);
    EbookSettings settings = model->settings();
    settings.theme = EbookTheme::green;
    model->setSettings(settings);
    model->settingsDidChange();
    EXPECT_EQ(model->layoutCount(), 1);
    EXPECT_EQ(model->extractedCacheSize(), 1);
    EXPECT_EQ(EbookSettings::load(m_defaults).theme, EbookTheme::green);

    settings.chineseVariant = czk::ChineseVariant::traditional;
    model->setSettings(settings);
    model->settingsDidChange();
    EXPECT_EQ(model->layout(0)->text(), QStringLiteral("第1章\n這裡的書說話"));
}

TEST_F(EbookReaderPagesTest, AnotherTextSizeKeepsTheTextReadInView)
{
    auto model = opened(serveBook(QStringLiteral("txt"), txtBook({shortLines(160)})), linePage(6));
    setColumns(*model, EbookColumns::single);
    for (int i = 0; i < 9; ++i)
        model->nextPage();
    // The text at the top of the page read, through every step.
    const EbookChapterLayout *before = model->layout(0);
    const qint64 shown = before->characterRange(model->currentPageInChapter())->location;
    const qint64 source = before->sourceMap().sourceOffset(shown - before->titlePrefixLength());
    for (const int step : {6, -10, 4}) {
        EbookSettings settings = model->settings();
        settings.fontSize += step;
        model->setSettings(settings);
        model->settingsDidChange();
        const EbookChapterLayout *after = model->layout(0);
        const qint64 rendered = after->sourceMap().renderedOffset(source) + after->titlePrefixLength();
        const quorvel::EbookTextRange page = *after->characterRange(model->currentPageInChapter());
        EXPECT_GE(rendered, page.location) << step;
        EXPECT_LT(rendered, page.location + page.length) << step;
    }
}

TEST_F(EbookReaderPagesTest, UnlaidChaptersCountAsTheirCharactersOrTheAverage)
{
    m_measuresPages = false;
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({12, 3, 3})), linePage(1));
    setColumns(*model, EbookColumns::single);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->chapterCharCounts().size() == 3; }));
    EXPECT_EQ(model->averageLaidOutPageCount(), 12);
    // Only chapter 0 is laid out; the others count their characters.
    const qint64 perPage = EbookTypesetter::estimatedCharactersPerPage(model->settings(), linePage(1).width(), linePage(1).height());
    const qint64 other = (model->chapterCharCounts().at(1) + perPage - 1) / perPage;
    EXPECT_EQ(model->bookProgress(), (std::pair<qint64, qint64>{1, 12 + 2 * other}));
    model->goToChapter(1, 0);
    model->nextPage();
    model->nextPage();
    EXPECT_EQ(model->bookProgress(), (std::pair<qint64, qint64>{15, 12 + 3 + other}));
    EXPECT_EQ(model->pagesLeftInChapterText(), QStringLiteral("本章还剩0页"));

    model->goToFraction(0);
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{0, 0}));
    // Once the last chapter's real count is known, the end of the slider is its last spread.
    setColumns(*model, EbookColumns::double_);
    model->layout(2);
    model->goToFraction(1);
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{2, 2}));
    EXPECT_EQ(model->scrollCharIndex(), model->layout(2)->characterRange(2)->location);
}

// A book whose lines are far shorter than the lines of its pages, so that the estimate from its
// characters is far from its real pages: every open of it at the same settings, and every turn
// through it, shows one total, the sum of the chapters' real pages.
TEST_F(EbookReaderPagesTest, ThePageTotalIsTheSameOnEveryOpenAndTurn)
{
    QList<QStringList> chapters;
    for (int lines : {40, 7, 23, 61, 12})
        chapters.append(shortLines(lines));
    const czk::FileItem book = serveBook(QStringLiteral("txt"), txtBook(chapters));
    std::optional<qint64> total;
    for (int open = 0; open < 3; ++open) {
        auto model = opened(book, linePage(5));
        setColumns(*model, EbookColumns::single);
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->measuredPageCounts().size() == 5; }));
        if (!total)
            total = model->bookProgress().second;
        ASSERT_EQ(model->bookProgress(), (std::pair<qint64, qint64>{1, *total})) << "open " << open;
        for (qint64 page = 2; page <= *total; ++page) {
            model->nextPage();
            ASSERT_EQ(model->bookProgress(), (std::pair<qint64, qint64>{page, *total})) << "open " << open;
        }
        // The turns laid every chapter out: their pages are the total.
        qint64 real = 0;
        for (qint64 chapter = 0; chapter < 5; ++chapter)
            real += model->chapterPageCounts().at(chapter);
        EXPECT_EQ(real, *total);
        EXPECT_FALSE(model->canGoForward());
    }
    // Other settings count again, to their own total, the same from the first page to the last.
    auto model = opened(book, linePage(5));
    EbookSettings larger = model->settings();
    larger.fontSize += 6;
    model->setSettings(larger);
    model->settingsDidChange();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->measuredPageCounts().size() == 5; }));
    const qint64 largerTotal = model->bookProgress().second;
    EXPECT_GT(largerTotal, *total);
    model->goToFraction(1);
    EXPECT_EQ(model->bookProgress().second, largerTotal);
}

TEST_F(EbookReaderPagesTest, TheReadingPositionAsLocators)
{
    const QString preface = QStringLiteral("开篇的话");
    auto model = opened(serveBook(QStringLiteral("txt"), (preface + QStringLiteral("\n") + QString(txtBook({shortLines(6)}))).toUtf8()), linePage(1));
    setColumns(*model, EbookColumns::double_);
    EbookChapterLayout &layout = *model->layout(0);
    ASSERT_GT(layout.titlePrefixLength(), 0);
    // The title line opens the first page's excerpt; the position is the body's first byte.
    EXPECT_TRUE(model->pageExcerpt(200).startsWith(model->document()->chapters.at(0).title));
    EXPECT_EQ(model->currentLocator(), czk::BookLocator::point(czk::LocatorFormat::txt, czk::LocatorScope::whole(), 0));
    EXPECT_EQ(model->pageLocator()->block, 0);
    // The first page holds the title line only; the body starts on the second.
    ASSERT_TRUE(model->secondPageRangeLocator());
    EXPECT_EQ(model->secondPageRangeLocator()->start, 0);

    // A selection longer than the cap is cut to it.
    const auto selection = model->locator(10, 2'000'010);
    ASSERT_TRUE(selection);
    EXPECT_EQ(*selection->end - *selection->start, 1'048'576);
    EXPECT_EQ(model->locator(10, 10), std::nullopt);
    EXPECT_EQ(model->excerpt(0, QByteArray("开篇").size(), 10), QStringLiteral("开篇"));

    // On the last page of a spread there is no second page.
    model->goToChapter(1, 0);
    const qint64 last = model->pageCountOfCurrentChapter() - 1;
    while (model->currentPageInChapter() + 2 <= last)
        model->nextPage();
    if (model->currentPageInChapter() + 1 > last) {
        EXPECT_EQ(model->secondPageLocator(), std::nullopt);
        EXPECT_EQ(model->secondPageRangeLocator(), std::nullopt);
    }

    // Scroll mode sees the next 3,000 characters.
    setColumns(*model, EbookColumns::single, EbookPageMode::scroll);
    auto prose = opened(serveBook(QStringLiteral("txt"), QStringLiteral("第1章\n%1").arg(QString(5000, QLatin1Char('x'))).toUtf8()), linePage(1));
    setColumns(*prose, EbookColumns::single, EbookPageMode::scroll);
    prose->layout(0);
    prose->setScrollCharIndex(100);
    const auto visible = prose->pageRangeLocator();
    ASSERT_TRUE(visible);
    EXPECT_EQ(*visible->end - *visible->start, 3000);
}

TEST_F(EbookReaderPagesTest, FixedLayoutsGiveTheirOwnLocators)
{
    auto pdf = opened(serveBook(QStringLiteral("pdf"), pdfOfPages(5)));
    setColumns(*pdf, EbookColumns::single);
    pdf->nextPage();
    EXPECT_EQ(pdf->pageLocator(), czk::BookLocator::page(czk::LocatorFormat::pdf, czk::LocatorScope::page(1), std::nullopt));
    EXPECT_EQ(pdf->pageRangeLocator(), std::nullopt);
    EXPECT_EQ(pdf->locator(3, 9, 4), czk::BookLocator::range(czk::LocatorFormat::pdf, czk::LocatorScope::page(4), 3, 9));
    EXPECT_EQ(pdf->pageExcerpt(50), QStringLiteral("第 2 页"));

    auto comic = opened(serveBook(QStringLiteral("cbz"), cbzOfPages(3)));
    ASSERT_TRUE(comic->imageBook());
    EXPECT_EQ(comic->pageLocator(), czk::BookLocator::page(czk::LocatorFormat::cbz, czk::LocatorScope::imagePage(0), std::nullopt));
    EXPECT_EQ(comic->pageRangeLocator(), std::nullopt);
    EXPECT_EQ(comic->locator(0, 5), std::nullopt);
    EXPECT_EQ(comic->availablePanels(), QList<ReaderPanel>{ReaderPanel::bookmarks});

}

TEST_F(EbookReaderPagesTest, PageImagesStayWithinFourOfTheLastOneOnceNineAreKept)
{
    auto model = opened(serveBook(QStringLiteral("cbz"), cbzOfPages(14, 13)));
    ASSERT_TRUE(model->imageBook());
    const auto pages = [](qint64 from, qint64 to) {
        QList<qint64> list;
        for (qint64 page = from; page <= to; ++page)
            list.append(page);
        return list;
    };
    for (qint64 page = 0; page <= 7; ++page)
        ASSERT_TRUE(model->image(page));
    EXPECT_EQ(model->cachedImagePages(), pages(0, 7));
    model->image(8);
    EXPECT_EQ(model->cachedImagePages(), pages(4, 8));
    for (qint64 page = 9; page <= 11; ++page)
        model->image(page);
    EXPECT_EQ(model->cachedImagePages(), pages(4, 11));
    model->image(12);
    EXPECT_EQ(model->cachedImagePages(), pages(8, 12));
    EXPECT_EQ(model->image(13), std::nullopt);
    EXPECT_EQ(model->image(14), std::nullopt);
    EXPECT_EQ(model->cachedImagePages(), pages(8, 12));
}

TEST_F(EbookReaderPagesTest, PagePicturesAreDecodedNoLargerThanShownAndTheCacheKeepsToItsBytes)
{
    // Pages of 1200 x 1600 shown at most 300 x 400 keep 480,000 bytes each: the budget holds two.
    m_imageCacheBudget = 1'000'000;
    std::vector<ebooktest::ZipEntryLayout> entries;
    for (int page = 0; page < 6; ++page)
        entries.push_back(ebooktest::stored(QStringLiteral("p%1.png").arg(page).toUtf8(), pngOfColour(QColor::fromHsv(page * 40, 200, 200), {1200, 1600})));
    // A strip is bound by its width alone and keeps its proportions.
    entries.push_back(ebooktest::stored("p6.png", pngOfColour(Qt::red, {600, 3000})));
    // 6000 x 6000: past Qt's allocation limit whole, shown all the same.
    entries.push_back(ebooktest::stored("p7.png", flatPng(6000, 6000, Qt::blue)));
    auto model = opened(serveBook(QStringLiteral("cbz"), ebooktest::buildZip(entries)));
    ASSERT_TRUE(model->imageBook());
    model->setPageImageBound({300, 400});
    for (qint64 page = 0; page < 6; ++page) {
        const std::optional<QImage> picture = model->image(page);
        ASSERT_TRUE(picture) << page;
        EXPECT_EQ(picture->size(), QSize(300, 400)) << page;
        EXPECT_EQ(picture->pixelColor(150, 200).rgb(), QColor::fromHsv(int(page) * 40, 200, 200).rgb()) << page;
        EXPECT_LE(model->cachedImageBytes(), m_imageCacheBudget) << page;
    }
    EXPECT_EQ(model->cachedImagePages(), (QList<qint64>{4, 5}));
    // Going back, the page farthest from the one asked for goes first.
    model->image(3);
    EXPECT_EQ(model->cachedImagePages(), (QList<qint64>{3, 4}));
    model->image(0);
    EXPECT_EQ(model->cachedImagePages(), (QList<qint64>{0, 3}));
    EXPECT_EQ(model->image(6)->size(), QSize(300, 1500));
    EXPECT_EQ(model->cachedImagePages(), QList<qint64>{6}) << "the page asked for stays, alone past the budget";
    const std::optional<QImage> large = model->image(7);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->size(), QSize(300, 300));
    EXPECT_EQ(large->pixelColor(150, 150), QColor(Qt::blue));
    EXPECT_LE(model->cachedImageBytes(), m_imageCacheBudget);
}

// One budget holds the decoded pictures and the pages' files the book keeps: a page that cannot
// be shown keeps neither, and the files give way to the pictures.
TEST_F(EbookReaderPagesTest, APageThatCannotBeShownKeepsNothingAndThePagesFilesShareThePictureBudget)
{
    const QByteArray first = pngOfColour(Qt::red, {1200, 1600});
    const QByteArray second = pngOfColour(Qt::blue, {1200, 1600});
    // Pictures shown at 300 x 400 keep 480,000 bytes: room for one and the second page's file.
    constexpr qint64 kPicture = 300 * 400 * 4;
    m_imageCacheBudget = kPicture + second.size() + 100;
    ASSERT_GT(first.size(), 100);
    // A picture too large to show whose file is damaged past its head: refused by its head, it
    // is not read whole (which would call it unreadable).
    QByteArray noise(300'000, '\0');
    for (char &byte : noise)
        byte = char(QRandomGenerator::global()->generate());
    ebooktest::ZipEntryLayout cut = ebooktest::deflated("p3.png", pngClaiming(60000, 60000) + noise);
    cut.payload.chop(cut.payload.size() / 2);
    auto model = opened(serveBook(QStringLiteral("cbz"), ebooktest::buildZip({ebooktest::stored("p0.png", QByteArray(5000, 'x')),
                                                                             ebooktest::stored("p1.png", first), ebooktest::stored("p2.png", second), cut})));
    ASSERT_TRUE(model->imageBook());
    const czk::EbookImageBook &book = *model->imageBook();
    model->setPageImageBound({300, 400});
    EXPECT_EQ(model->image(0), std::nullopt);
    EXPECT_EQ(book.recentPages(), QList<qint64>{}) << "the file of a page that is no picture is not kept";
    EXPECT_EQ(model->cachedImageBytes(), 0);
    ASSERT_TRUE(model->image(1));
    EXPECT_EQ(model->cachedImageBytes(), kPicture + first.size());
    ASSERT_TRUE(model->image(2));
    EXPECT_EQ(model->cachedImagePages(), QList<qint64>{2});
    EXPECT_EQ(book.recentPages(), QList<qint64>{2}) << "the first page's file gave way";
    EXPECT_EQ(model->cachedImageBytes(), kPicture + second.size());
    EXPECT_LE(model->cachedImageBytes(), m_imageCacheBudget);
    EXPECT_EQ(model->pageFailureText(3), QStringLiteral("此页图片过大，无法显示"));
    EXPECT_EQ(book.recentPages(), QList<qint64>{2});
}

// A valid picture too large to decode whole, of a kind that Qt's reader reads whole however small
// it is asked for, is told as too large, not as unreadable; one of a kind it scales as it reads
// is shown.
TEST_F(EbookReaderPagesTest, AValidPictureTooLargeToDecodeIsToldAsTooLarge)
{
    struct Page {
        const char *kind;
        QByteArray png;
        bool shown;
    };
    const Page cases[] = {
        {"grey 16000 x 16000", zeroPng(16000, 16000, 0, 8), false},
        {"palette 8000 x 8000", zeroPng(8000, 8000, 3, 8), false},
        {"grey of 16-bit samples 6000 x 6000", zeroPng(6000, 6000, 0, 16), false},
        {"colour with alpha 16000 x 16000", zeroPng(16000, 16000, 6, 8), true},
    };
    std::vector<ebooktest::ZipEntryLayout> entries;
    for (qsizetype page = 0; page < qsizetype(std::size(cases)); ++page)
        entries.push_back(ebooktest::stored(QStringLiteral("p%1.png").arg(page).toUtf8(), cases[page].png));
    auto model = opened(serveBook(QStringLiteral("cbz"), ebooktest::buildZip(entries)));
    ASSERT_TRUE(model->imageBook());
    model->setPageImageBound({300, 400});
    for (qsizetype page = 0; page < qsizetype(std::size(cases)); ++page) {
        SCOPED_TRACE(cases[page].kind);
        const std::optional<QImage> picture = model->image(page);
        ASSERT_EQ(picture.has_value(), cases[page].shown);
        if (picture)
            EXPECT_EQ(picture->size(), QSize(300, 300));
        else
            EXPECT_EQ(model->pageFailureText(page), QStringLiteral("此页图片过大，无法显示"));
    }
}

TEST_F(EbookReaderPagesTest, TurnsShowTheNextPagesAndGoThroughTheCurlInFlipMode)
{
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({3, 3, 4, 2})), linePage(1));
    setColumns(*model, EbookColumns::single, EbookPageMode::flip);
    model->nextPage();
    model->nextPage();
    using Ref = EbookReaderModel::PageRef;
    EXPECT_EQ(model->adjacentPages(true), (std::pair<Ref, std::optional<Ref>>{{1, 0}, std::nullopt}));
    setColumns(*model, EbookColumns::double_, EbookPageMode::flip);
    model->goToChapter(3, 0);
    EXPECT_EQ(model->adjacentPages(true), std::nullopt);
    EXPECT_EQ(model->adjacentPages(false), (std::pair<Ref, std::optional<Ref>>{{2, 2}, Ref{2, 3}}));

    FakeCurlHost host;
    model->setCurlHost(&host);
    model->goToChapter(0, 0);
    model->turnPage(true);
    EXPECT_EQ(host.asked, QList<bool>{true});
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{0, 0}));
    host.curling = true;
    model->turnPage(true);
    EXPECT_EQ(host.completed, 1);
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{0, 2}));
    setColumns(*model, EbookColumns::double_, EbookPageMode::slide);
    model->turnPage(true);
    EXPECT_EQ(host.asked.size(), 1);
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{1, 0}));
}

TEST_F(EbookReaderPagesTest, ChapterStepsLandOnFirstPages)
{
    auto model = opened(serveBook(QStringLiteral("txt"), bookOfPages({3, 3, 9})), linePage(1));
    setColumns(*model, EbookColumns::single);
    EXPECT_FALSE(model->canGoBack());
    model->goToChapter(2, 0);
    for (int i = 0; i < 7; ++i)
        model->nextPage();
    ASSERT_EQ(place(*model), (std::pair<qint64, qint64>{2, 7}));
    EXPECT_FALSE(model->hasNextChapter());
    model->previousChapter();
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{1, 0}));
    EXPECT_TRUE(model->canGoBack());

    auto comic = opened(serveBook(QStringLiteral("cbz"), cbzOfPages(3)));
    EXPECT_FALSE(comic->canGoBack());
    comic->nextPage();
    EXPECT_TRUE(comic->canGoBack());
}

TEST_F(EbookReaderPagesTest, TheReportedProgressOfAPdfPage)
{
    auto model = opened(serveBook(QStringLiteral("pdf"), pdfOfPages(20)));
    ASSERT_TRUE(model->assetsAvailable());
    setColumns(*model, EbookColumns::single);
    ASSERT_TRUE(model->navigate(czk::BookLocator::page(czk::LocatorFormat::pdf, czk::LocatorScope::page(7), std::nullopt)));
    run(model->progressReporter().flush());
    const auto saves = requests(kReaderPath);
    ASSERT_FALSE(saves.empty());
    const auto &save = saves.back();
    EXPECT_EQ(save.method, "POST");
    EXPECT_EQ(save.formItems().value(QStringLiteral("page_no")), QStringLiteral("8"));
    EXPECT_EQ(save.formItems().value(QStringLiteral("progress")), QStringLiteral("40.000"));
    EXPECT_EQ(save.formItems().value(QStringLiteral("chapter_progress")), QStringLiteral("40.000"));
}

TEST_F(EbookReaderPagesTest, ALongChapterShowsItsFirstPagesAtOnceAndTheRestOnceLaidOutWhole)
{
    // 100,000 characters: laid out whole off the main thread, its first pages at once.
    auto model = opened(serveBook(QStringLiteral("txt"), txtBook({shortLines(25'000), shortLines(3)})), linePage(10));
    setColumns(*model, EbookColumns::single);
    const EbookChapterLayout *first = model->currentLayout();
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->isComplete());
    const qint64 firstPages = first->pageCount();
    ASSERT_GT(firstPages, 5);
    const QList<EbookTextRange> firstRanges = first->pageRanges();
    EXPECT_EQ(model->chapterPageCounts().count(0), 0u) << "the first pages are no count of the chapter's";

    // Its last first page turns nowhere yet: not into the next chapter.
    model->goToChapter(0, 0);
    for (qint64 i = 1; i < firstPages; ++i)
        model->nextPage();
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{0, firstPages - 1}));
    EXPECT_TRUE(model->canGoForward());
    model->nextPage();
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{0, firstPages - 1}));

    // A place past them shows the chapter's start until the chapter is laid out whole.
    const qint64 target = 60'000;
    model->goToChapter(0, target);
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{0, 0}));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->currentLayout()->isComplete(); }));
    const EbookChapterLayout *whole = model->currentLayout();
    EXPECT_GT(whole->pageCount(), 4 * firstPages);
    EXPECT_EQ(model->chapterPageCounts().at(0), whole->pageCount());
    EXPECT_EQ(whole->pageRanges().mid(0, firstPages), firstRanges) << "the first pages are the whole layout's";
    EXPECT_EQ(model->currentPageInChapter(), *whole->pageIndex(target + whole->titlePrefixLength()));
    const std::optional<EbookTextRange> shown = whole->characterRange(model->currentPageInChapter());
    ASSERT_TRUE(shown);
    EXPECT_LE(shown->location, target + whole->titlePrefixLength());

    // Back from the next chapter after a relayout lands on the last page, once it is known; a
    // move of the reader's own meanwhile stands.
    model->goToChapter(1, 0);
    model->updatePageSize(300, pageHeightForLines(9));
    model->previousPage();
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{0, 0}));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->currentLayout()->isComplete(); }));
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{0, model->currentLayout()->pageCount() - 1}));
    model->goToChapter(1, 0);
    model->updatePageSize(300, pageHeightForLines(8));
    model->previousPage();
    model->nextPage();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->currentLayout()->isComplete(); }));
    EXPECT_EQ(place(*model), (std::pair<qint64, qint64>{0, 1}));
}

// Text size steps taken one after another, in a long chapter laid out whole off the main thread
// and in a short one, with or without the whole layout arriving between the steps, keep the text
// read before in view: the place a step waits to show is the one the next step keeps, not the
// chapter's start shown meanwhile.
TEST_F(EbookReaderPagesTest, TextSizeStepsKeepTheTextReadBeforeInView)
{
    QStringList paragraphs;
    for (int i = 0; i < 400; ++i)
        paragraphs.append(QStringLiteral("第%1段。灯塔守望者独自记下了这一夜的风暴，花游在处缆花绳水浪缆。").arg(i) +
                          QStringLiteral("Compass night sail rope ocean mast silence night harbour lantern crew ship ocean. ").repeated(3));
    const struct {
        int paragraphs;
        bool waitBetween;
    } rows[] = {{400, false}, {400, true}, {60, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.paragraphs << " paragraphs, wait " << row.waitBetween);
        auto model = opened(serveBook(QStringLiteral("txt"), txtBook({paragraphs.mid(0, row.paragraphs), shortLines(3)})), QSizeF(520, 560));
        setColumns(*model, EbookColumns::double_);
        const qint64 target = model->layout(0)->text().indexOf(QStringLiteral("第%1段").arg(row.paragraphs * 2 / 3));
        model->goToChapter(0, target);
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->currentLayout()->isComplete(); }));
        // The text jumped to is the text read.
        const qint64 source = model->currentLayout()->sourceMap().sourceOffset(target);

        for (int step = 0; step < 3; ++step) {
            EbookSettings settings = model->settings();
            settings.fontSize += 2;
            model->setSettings(settings);
            model->settingsDidChange();
            if (row.waitBetween)
                ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->currentLayout()->isComplete(); }));
        }
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->currentLayout()->isComplete(); }));
        const EbookChapterLayout *after = model->currentLayout();
        const qint64 rendered = after->sourceMap().renderedOffset(source) + after->titlePrefixLength();
        const qint64 page = model->currentPageInChapter();
        EXPECT_EQ(page % 2, 0) << "a spread's first page";
        EXPECT_EQ(page, *after->pageIndex(rendered) - *after->pageIndex(rendered) % 2)
            << "the spread that shows character " << source << " of the chapter, of " << after->pageCount() << " pages";
    }
}

namespace {

// Paragraphs that wrap over several lines, each named by its number ("第N段"), so that pages
// begin inside paragraphs and a place is told by the paragraph it shows.
QStringList namedParagraphs(int count)
{
    QStringList paragraphs;
    for (int i = 0; i < count; ++i)
        paragraphs.append(QStringLiteral("第%1段。灯塔守望者独自记下了这一夜的风暴，花游在处缆花绳水浪缆。").arg(i) +
                          QStringLiteral("Compass night sail rope ocean mast silence night harbour lantern crew ship ocean. ").repeated(2));
    return paragraphs;
}

// The place of a reader as a person tells it: the page (or the scroll's character) and the text
// the page or the scroll begins with.
std::pair<qint64, QString> shownPlace(EbookReaderModel &model)
{
    if (model.settings().pageMode == EbookPageMode::scroll)
        return {model.scrollCharIndex(), model.currentLayout()->text().mid(model.scrollCharIndex(), 20)};
    return {model.currentPageInChapter(), model.pageExcerpt(20)};
}

// The spread (or page) of the current layout that shows a rendered offset.
qint64 spreadShowing(EbookReaderModel &model, qint64 rendered)
{
    const qint64 page = *model.currentLayout()->pageIndex(rendered);
    return model.isTwoUp() ? page - page % 2 : page;
}

} // namespace

// Closed and reopened three times in a row, a book opens each time on the place it was closed
// at, with the same first text: the window opens at another size before it is maximised again,
// so the saved place is applied at one size and kept through the relayout to the other.
TEST_F(EbookReaderPagesTest, ABookReopensOnThePlaceItWasClosedAtEveryTime)
{
    const QSizeF maximised(520, 560);
    const QSizeF opening(430, 500);
    const struct {
        EbookColumns columns;
        EbookPageMode mode;
    } rows[] = {{EbookColumns::double_, EbookPageMode::slide}, {EbookColumns::single, EbookPageMode::slide},
                {EbookColumns::single, EbookPageMode::scroll}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "columns " << int(row.columns) << ", mode " << int(row.mode));
        const czk::FileItem book = serveBook(QStringLiteral("txt"), txtBook({namedParagraphs(90), shortLines(3)}));
        auto model = opened(book, maximised);
        ASSERT_TRUE(model->assetsAvailable());
        setColumns(*model, row.columns, row.mode);
        if (row.mode == EbookPageMode::scroll) {
            // Scrolled down to the start of a line inside a paragraph, as the scroll view reports it.
            const EbookChapterLayout *laidOut = model->currentLayout();
            model->setScrollCharIndex(laidOut->characterRange(13)->location);
            model->positionDidChange();
        } else {
            for (int i = 0; i < 6; ++i)
                model->nextPage();
        }
        const std::pair<qint64, QString> closedAt = shownPlace(*model);
        ASSERT_GT(closedAt.first, 5);
        run(model->progressReporter().flush());
        model.reset();

        for (int reopening = 0; reopening < 3; ++reopening) {
            SCOPED_TRACE(testing::Message() << "reopening " << reopening + 1);
            model = makeModel(book);
            model->updatePageSize(opening.width(), opening.height());
            model->openBook();
            ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading() && model->assetsAvailable(); }));
            model->updatePageSize(maximised.width(), maximised.height());
            EXPECT_EQ(shownPlace(*model), closedAt);
            run(model->progressReporter().flush());
            model.reset();
        }
    }
}

// In scroll mode the page the footer counts is the one that holds the text the view rested with
// at its top; in a long chapter shown by its first pages while the whole is laid out, a place
// past them moves the page once the whole layout is there (the first pages cannot tell it).
TEST_F(EbookReaderPagesTest, AScrollAtRestMovesThePageToTheOneThatHoldsTheTopText)
{
    // 100,000 characters: the chapter is shown by its first pages while it is laid out whole.
    auto model = opened(serveBook(QStringLiteral("txt"), txtBook({shortLines(25'000), shortLines(3)})), linePage(10));
    setColumns(*model, EbookColumns::single, EbookPageMode::scroll);
    const EbookChapterLayout *firstPages = model->currentLayout();
    ASSERT_FALSE(firstPages->isComplete());
    ASSERT_GT(firstPages->pageCount(), 4);
    const qint64 near = firstPages->characterRange(3)->location + 2;
    model->scrolledTo(near);
    EXPECT_EQ(model->scrollCharIndex(), near);
    EXPECT_EQ(model->currentPageInChapter(), 3);

    const qint64 far = firstPages->shownEnd() + 40'000;
    model->scrolledTo(far);
    EXPECT_EQ(model->scrollCharIndex(), far);
    EXPECT_EQ(model->currentPageInChapter(), 3) << "not the last of the first pages";
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->currentLayout()->isComplete(); }));
    EXPECT_EQ(model->currentPageInChapter(), *model->currentLayout()->pageIndex(far));
    EXPECT_GT(model->currentPageInChapter(), 1000);
    EXPECT_EQ(model->scrollCharIndex(), far) << "the place stays the text at the top";
}

// A relayout after the reader arrived somewhere (a search hit, a mark, a restored place; a
// contents entry's anchor and a link go where a mark does) keeps the text arrived at in view, through three steps up and three down.
TEST_F(EbookReaderPagesTest, TextSizeStepsAfterAJumpKeepTheTextJumpedTo)
{
    const QStringList paragraphs = namedParagraphs(120);
    enum class Arrival { search, mark, restore };
    for (const Arrival arrival : {Arrival::search, Arrival::mark, Arrival::restore}) {
        SCOPED_TRACE(testing::Message() << "arrival " << int(arrival));
        auto model = opened(serveBook(QStringLiteral("txt"), txtBook({paragraphs, shortLines(3)})), QSizeF(520, 560));
        EbookSettings settings = model->settings();
        settings.fontSize = 18;
        model->setSettings(settings);
        setColumns(*model, EbookColumns::double_);
        // A paragraph that begins near the end of a spread's right page: the spread's start lies
        // nearly two pages before it.
        const EbookChapterLayout *laidOut = model->currentLayout();
        qint64 paragraph = -1;
        qint64 rendered = -1;
        for (int n = 40; n < 100 && paragraph < 0; ++n) {
            const qint64 at = laidOut->text().indexOf(QStringLiteral("第%1段").arg(n));
            const qint64 page = *laidOut->pageIndex(at);
            const EbookTextRange range = *laidOut->characterRange(page);
            if (page % 2 == 1 && at > range.location + range.length / 2) {
                paragraph = n;
                rendered = at;
            }
        }
        ASSERT_GE(paragraph, 0);
        const QString word = QStringLiteral("第%1段").arg(paragraph);
        const qint64 source = laidOut->sourceMap().sourceOffset(rendered - laidOut->titlePrefixLength());
        switch (arrival) {
        case Arrival::search: {
            model->setSearchQuery(word);
            model->performSearch();
            ASSERT_EQ(model->searchResults().size(), 1);
            model->goToChapter(model->searchResults().at(0).chapterIndex, model->searchResults().at(0).charOffset);
            break;
        }
        case Arrival::mark:
            model->navigate(czk::BookLocator::range(czk::LocatorFormat::txt, czk::LocatorScope::whole(), source, source + 9));
            model->positionDidChange();
            break;
        case Arrival::restore: {
            czk::ReaderInitData data;
            czk::ReadingProgress progress;
            progress.locator = czk::BookLocator::point(czk::LocatorFormat::txt, czk::LocatorScope::whole(), source);
            data.progress = progress;
            model->applyInitData(data);
            break;
        }
        }
        ASSERT_EQ(model->currentPageInChapter(), spreadShowing(*model, rendered));
        for (const int step : {2, 2, 2, -2, -2, -2}) {
            settings = model->settings();
            settings.fontSize += step;
            model->setSettings(settings);
            model->settingsDidChange();
            const EbookChapterLayout *after = model->currentLayout();
            const qint64 now = after->text().indexOf(word);
            EXPECT_EQ(model->currentPageInChapter(), spreadShowing(*model, now))
                << "at " << settings.fontSize << " px, the spread that shows " << word.toStdString();
        }
    }
}
