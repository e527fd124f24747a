// The reader view: the measures it takes of the reading area (two pages or one, the page size,
// the sheets, where a spread stands), the footer's texts, and what it shows offscreen for text
// books in every theme, while loading and after a failure.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "Quorvel/features/reader/EbookAutoTurnController.h"
#include "Quorvel/features/reader/EbookSpeechController.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/EbookScrollView.h"

#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/QTest>

namespace {

using quorvel::EbookMargin;
using quorvel::EbookBookInfoModel;
using quorvel::EbookReaderFooter;
using quorvel::EbookReaderPages;
using quorvel::EbookReaderViewModel;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

const QUrl kView(QStringLiteral("qrc:/Quorvel/features/reader/EbookReaderView.qml"));

TEST(EbookReaderViewMeasures, PageSizes)
{
    struct Case {
        QSizeF area;
        EbookMargin margin;
        bool twoUp;
        QSizeF page;
    };
    // With the medium margin 84 points go on each side, 56 between two pages and 72 from the
    // height: (1000 - 168 - 56) / 2 = 388 and 700 - 72 = 628, or 832 wide for one page. The last
    // two rows reach the lower limits: 300 points leave less than 160 beside a large margin, and
    // 150 - 72 = 78 is raised to 120.
    const Case cases[] = {
        {{1000, 700}, EbookMargin::medium, true, {388, 628}},
        {{1000, 700}, EbookMargin::medium, false, {832, 628}},
        {{420, 700}, EbookMargin::medium, false, {252, 628}},
        {{300, 700}, EbookMargin::large, false, {160, 628}},
        {{1000, 150}, EbookMargin::small, false, {896, 120}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EbookReaderViewModel::pageSizeFor(c.area, c.margin, c.twoUp), c.page) << c.area.width() << " " << c.twoUp;
}

TEST(EbookReaderViewMeasures, SheetSizesAndSpreadOrigins)
{
    // A sheet is the area less 160 by 120, held between 520 × 380 and 860 × 720. The three rows
    // meet the upper limit, the lower limit and the plain case, 900 - 160 = 740 and 700 - 120 =
    // 580.
    EXPECT_EQ(EbookReaderViewModel::sheetSizeFor({1100, 900}), QSizeF(860, 720));
    EXPECT_EQ(EbookReaderViewModel::sheetSizeFor({600, 400}), QSizeF(520, 380));
    EXPECT_EQ(EbookReaderViewModel::sheetSizeFor({900, 700}), QSizeF(740, 580));

    // The spread is centred as a whole: 388 + 56 + 388 = 832 leaves 168, so the left page starts
    // at 84 and the right one at 84 + 388 + 56 = 528.
    EXPECT_EQ(EbookReaderPages::spreadOrigins(1000, 388, 388, 56, true), std::pair(84.0, 528.0));
    EXPECT_EQ(EbookReaderPages::spreadOrigins(1000, 832, std::nullopt, 0, false).first, 84);
    // A left page alone in a spread keeps its place beside the missing right one.
    EXPECT_EQ(EbookReaderPages::spreadOrigins(1000, 388, std::nullopt, 56, true).first, 84);
    // Pages wider than the view start at its left edge.
    EXPECT_EQ(EbookReaderPages::spreadOrigins(700, 832, std::nullopt, 0, false).first, 0);

    quorvel::EbookSettings settings;
    settings.fontSize = 18;
    // Only the part before the first dash is compared, the font size with one decimal; the rest of
    // the key may change without touching this check.
    EXPECT_EQ(EbookReaderViewModel::layoutKey(settings).section(QLatin1Char('-'), 0, 0), QStringLiteral("18.0"));
    EXPECT_EQ(EbookReaderFooter::percentFor(1, 200), QStringLiteral("0.5%"));
    EXPECT_EQ(EbookReaderFooter::percentFor(1, 1), QStringLiteral("100.0%"));
}

// Extends the book-serving fixture with a view model that stays alive for the whole test. Each
// test makes its own model and harness, so book, settings and window size can differ from case to
// case.
class EbookReaderViewTest : public readertest::EbookReaderTest {
protected:
    // Every chapter repeats one sentence, so the number of lines alone decides how many pages
    // there are. Tests that turn pages or scroll need enough lines to fill more than one view.
    czk::FileItem textBook(int chapters, int lines)
    {
        QList<QStringList> content;
        for (int i = 0; i < chapters; ++i)
            content.append(readertest::shortLines(lines, QStringLiteral("山川草木，一行一行地写下去。")));
        return serveBook(QStringLiteral("txt"), readertest::txtBook(content));
    }

    // The view over a model, in a window of `size`; the book opens as the view shows.
    QQuickItem *show(ScreenHarness &harness, quorvel::EbookReaderModel &model, QSize size, ScreenOptions options = {})
    {
        // The loaded QML keeps using this object after show() returns, so it is stored in the
        // fixture instead of a local. A second call would replace the view model under a window
        // still open.
        m_view = std::make_unique<EbookReaderViewModel>(&model);
        options.size = size;
        QQuickItem *root = harness.load(kView, {{QStringLiteral("view"), QVariant::fromValue(m_view.get())}}, options);
        // Loading has already begun when load returns, so waiting for it to end cannot pass too
        // early. EXPECT is used because GoogleTest's fatal assertions need a function returning
        // void.
        EXPECT_TRUE(quorvel::test::waitUntil([&] { return !model.isLoading(); }));
        harness.settle();
        return root;
    }

    std::unique_ptr<EbookReaderViewModel> m_view;
};

TEST_F(EbookReaderViewTest, TheAreaDecidesTwoPagesAndThePageSize)
{
    auto model = makeModel(textBook(1, 40));
    EbookReaderViewModel view(model.get());
    quorvel::EbookSettings settings = model->settings();
    settings.columns = quorvel::EbookColumns::double_;
    model->setSettings(settings);
    // 900 is the narrowest area that still takes two pages, (900 - 168 - 56) / 2 = 338 wide each.
    // Half a point less falls back to one page, whose 899.5 - 168 = 731.5 is rounded down to 731.
    view.applyContainerSize(900, 700);
    EXPECT_TRUE(model->twoUpAllowed());
    EXPECT_EQ(model->pageSize(), QSizeF(338, 628));
    view.applyContainerSize(899.5, 700);
    EXPECT_FALSE(model->twoUpAllowed());
    EXPECT_EQ(model->pageSize(), QSizeF(731, 628));

    // Scroll mode still gives the model one page's size, so the book has a layout to keep its place by.
    settings.pageMode = quorvel::EbookPageMode::scroll;
    // Double columns are still set and the area is wide enough for them, yet the expected width is
    // the single page's 1000 - 168 = 832.
    model->setSettings(settings);
    view.applyContainerSize(1000, 700);
    EXPECT_EQ(model->pageSize(), QSizeF(832, 628));
}

TEST_F(EbookReaderViewTest, ATextBookShowsItsPagesAndTheFooter)
{
    auto model = makeModel(textBook(2, 200));
    ScreenHarness harness;
    show(harness, *model, {1100, 716});
    ASSERT_FALSE(model->errorMessage().has_value());
    QQuickItem *left = harness.require(QStringLiteral("readerLeftPage"));
    QQuickItem *right = harness.require(QStringLiteral("readerRightPage"));
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    // In numbers, each page is 438 wide, the left one starts at 84 and the right one at 578. These
    // are the same measures the static functions give, now read from the items on screen.
    EXPECT_EQ(left->width(), (1100 - 168 - 56) / 2);
    EXPECT_EQ(left->x(), 84);
    EXPECT_EQ(right->x(), 84 + left->width() + 56);
    // Book progress counts from 1, whereas pages within a chapter count from 0. That is why the
    // footer starts at page 1 and a single turn of the spread leads to page 2 on the left and 3 on
    // the right.
    const auto [current, total] = model->bookProgress();
    EXPECT_EQ(current, 1);
    EXPECT_EQ(harness.require(QStringLiteral("readerPageNumber"))->property("text").toString(),
              QStringLiteral("第1页 / 共%1页").arg(total));
    EXPECT_EQ(harness.require(QStringLiteral("readerPercent"))->property("text").toString(),
              EbookReaderFooter::percentFor(1, total));
    EXPECT_FALSE(harness.require(QStringLiteral("readerPreviousPage"))->isEnabled());

    harness.click(harness.require(QStringLiteral("readerNextPage")));
    EXPECT_EQ(model->currentPageInChapter(), 2);
    EXPECT_EQ(left->property("page").toInt(), 2);
    EXPECT_EQ(right->property("page").toInt(), 3);
    harness.writeVariants(QStringLiteral("reader-spread"), {}, {QStringLiteral("zh-Hans")});

    // A click on the progress bar's far end jumps to the book's last pages.
    QQuickItem *bar = harness.require(QStringLiteral("readerProgressBar"));
    // One point inside the right edge, since a click at the full width would miss the bar. The
    // book has two chapters, so landing near its end means chapter index 1.
    harness.click(bar, QPointF(bar->width() - 1, 1));
    EXPECT_EQ(model->currentChapterIndex(), 1);
}

TEST_F(EbookReaderViewTest, EveryThemeInOnePage)
{
    auto model = makeModel(textBook(1, 80));
    quorvel::EbookSettings settings = model->settings();
    // One column keeps the right page hidden, which is checked before the themes are gone through.
    settings.columns = quorvel::EbookColumns::single;
    model->setSettings(settings);
    ScreenHarness harness;
    show(harness, *model, {800, 600});
    EXPECT_FALSE(harness.require(QStringLiteral("readerRightPage"))->isVisible());
    for (quorvel::EbookTheme theme : quorvel::kAllEbookThemes) {
        settings.theme = theme;
        // The new settings are stored first and then announced; the pixel is read only after the
        // window has settled, or it could still show the previous theme.
        model->setSettings(settings);
        model->settingsDidChange();
        harness.settle();
        // The point lies near the paper's corner, clear of the text, so the colour read is the
        // paper's own and not that of a letter.
        EXPECT_EQ(harness.pixel(harness.require(QStringLiteral("readerPaper")), QPointF(40, 40)), quorvel::paperColor(theme));
        harness.writeVariants(QStringLiteral("reader-theme-") + quorvel::toRaw(theme), {}, {QStringLiteral("zh-Hans")});
    }
}

TEST_F(EbookReaderViewTest, LoadingWithoutATotalSpinsWithoutCancel)
{
    // The book's answer is held until the case has swept the loading state: a delay of 1.5 s was
    // outlasted by the sweep's variants on a busy machine, and the veil went mid-sweep.
    const QString held = QStringLiteral("readerLoadingHeld");
    auto model = makeModel(serveBook(QStringLiteral("txt"), readertest::txtBook({readertest::shortLines(10)}), {}, held));
    ScreenHarness harness;
    // Set up by hand because show() waits for loading to end, which cannot happen while the book's
    // answer is held.
    m_view = std::make_unique<EbookReaderViewModel>(model.get());
    harness.load(kView, {{QStringLiteral("view"), QVariant::fromValue(m_view.get())}}, ScreenOptions{.size = {900, 600}});
    ASSERT_TRUE(model->isLoading());
    EXPECT_TRUE(harness.require(QStringLiteral("readerLoading"))->isVisible());
    EXPECT_TRUE(harness.require(QStringLiteral("readerSpinner"))->isVisible());
    EXPECT_FALSE(harness.require(QStringLiteral("readerCancelLoading"))->isVisible());
    harness.writeVariants(QStringLiteral("reader-loading"), {}, {QStringLiteral("zh-Hans")});
    // Cancelling comes before the gate is opened, so the book's answer arrives late. The veil has
    // to be gone and the cancellation message to stand in spite of it.
    model->cancelLoading();
    service().openGate(held);
    harness.settle();
    EXPECT_FALSE(harness.require(QStringLiteral("readerLoading"))->isVisible());
    // The message is shown as it is, never used as a format.
    EXPECT_EQ(harness.require(QStringLiteral("readerErrorText"))->property("text").toString(), QStringLiteral("已取消加载"));
    harness.writeVariants(QStringLiteral("reader-error"), {}, {QStringLiteral("zh-Hans")});
}

TEST_F(EbookReaderViewTest, PanelsDismissByTheirCloseButtonAndTheDimmedPages)
{
    auto model = makeModel(textBook(1, 40));
    ScreenHarness harness;
    show(harness, *model, {1000, 700});
    model->setShowSettings(true);
    // The panel must have finished moving before its button is clicked, because the click goes to
    // the place where the item is at that moment.
    EXPECT_TRUE(harness.settleAnimations());
    harness.click(harness.require(QStringLiteral("readerSettingsPanelClose")));
    EXPECT_FALSE(model->showSettings());

    model->setActivePanel(quorvel::ReaderPanel::toc);
    EXPECT_TRUE(harness.settleAnimations());
    EXPECT_EQ(harness.require(QStringLiteral("readerSidePanelBody"))->width(), 360);
    // The side panel covers 360 of the 1000 points, and this point lies on the dimmed pages beside
    // it, so the click closes the panel.
    harness.click(harness.require(QStringLiteral("readerPaper")), QPointF(100, 100));
    EXPECT_FALSE(model->activePanel().has_value());

    model->showToast(quorvel::UiText::key("已添加书签"), quorvel::EbookToastKind::success);
    EXPECT_TRUE(harness.settleAnimations());
    harness.writeVariants(QStringLiteral("reader-toast"), {}, {QStringLiteral("zh-Hans")});
}

} // namespace

namespace {

using Row = EbookBookInfoModel::Row;

class EbookBookInfoTest : public EbookReaderViewTest {
protected:
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/book_reader/describe"), json);
    }
    // An empty optional means the row is absent, which the tests keep apart from a row that shows
    // a dash for an unknown value. If a label occurred twice, the first row would win.
    static std::optional<QString> value(const QList<Row> &rows, const QString &label)
    {
        for (const Row &row : rows) {
            if (row.label == label)
                return row.value;
        }
        return std::nullopt;
    }
};

TEST_F(EbookBookInfoTest, APdfListsItsFormatAndNoChapters)
{
    auto model = opened(serveBook(QStringLiteral("pdf"), readertest::pdfOfPages(2)));
    const QList<Row> rows = EbookBookInfoModel::rowsOf(*model);
    // First and last are compared as whole rows, which fixes the order of the list as well as the
    // texts. The chapter row stays, with a dash, while the author row is left out altogether.
    EXPECT_EQ(rows.first(), (Row{QStringLiteral("格式"), QStringLiteral("PDF")}));
    EXPECT_EQ(rows.last(), (Row{QStringLiteral("章节数"), QStringLiteral("—")}));
    EXPECT_FALSE(value(rows, QStringLiteral("作者")));
}

TEST_F(EbookBookInfoTest, TheServerRecordReplacesTheHintWhenItArrives)
{
    // The pick code is written out here and must equal the one serveBook gives the book; otherwise
    // the assets would load and the assertion below would end the test.
    describe(R"({"pick_code":"pcbook1","fail":["html"]})");
    auto model = opened(textBook(3, 5));
    ASSERT_FALSE(model->assetsAvailable());
    EbookReaderViewModel view(model.get());
    view.bookInfo()->setShown(true);
    ScreenHarness harness;
    // Shows the information view alone inside a bare item. The outer property is reached through
    // the id r, because a plain "view: view" would bind the inner property to itself.
    harness.loadQml("import QtQuick\nimport Quorvel\nItem { id: r; required property EbookReaderViewModel view\n"
                    "EbookBookInfoView { view: r.view } }",
                    {{QStringLiteral("view"), QVariant::fromValue(&view)}}, ScreenOptions{.size = {600, 480}});
    const QList<Row> before = EbookBookInfoModel::rowsOf(*model);
    EXPECT_EQ(value(before, QStringLiteral("提示")), QStringLiteral("阅读资产暂不可用，仅显示本地信息"));
    EXPECT_EQ(value(before, QStringLiteral("章节数")), QStringLiteral("3"));
    EXPECT_FALSE(value(before, QStringLiteral("创建时间")));
    harness.writeVariants(QStringLiteral("reader-book-info-local"), {}, {QStringLiteral("zh-Hans")});

    // The record is built here and handed straight to the model, as if the service had answered
    // after all. Zero size and zero creation time stand for unknown values, and the tab and line
    // break in the name have to vanish from the title.
    czk::ReaderInitData data;
    data.file.fileName = QStringLiteral("书名\t第二行\n");
    data.file.fileSha1 = QStringLiteral("ab12");
    data.file.fileSize = 0;
    data.file.createTime = 0;
    data.file.updateTime = 1'700'000'000;
    data.file.path = {QStringLiteral("a"), QStringLiteral("b")};
    model->applyInitData(data);
    harness.settle();
    const QList<Row> after = EbookBookInfoModel::rowsOf(*model);
    EXPECT_FALSE(value(after, QStringLiteral("提示")));
    EXPECT_EQ(value(after, QStringLiteral("大小")), QStringLiteral("-"));
    EXPECT_EQ(value(after, QStringLiteral("位置")), QStringLiteral("a / b"));
    EXPECT_EQ(value(after, QStringLiteral("创建时间")), QStringLiteral("—"));
    // This time falls on 14 November 2023 in UTC and may be the 15th in local time, so the prefix
    // stops before the day's last digit.
    EXPECT_TRUE(value(after, QStringLiteral("修改时间")).value_or(QString()).startsWith(QStringLiteral("2023-11-1")));
    // No time of last opening was set in the record, so the row is missing, unlike the creation
    // time, whose explicit zero shows as a dash.
    EXPECT_FALSE(value(after, QStringLiteral("上次打开")));
    EXPECT_EQ(view.bookInfo()->title(), QStringLiteral("书名第二行"));
    EXPECT_EQ(harness.require(QStringLiteral("bookInfoTitle"))->property("text").toString(), QStringLiteral("书名第二行"));
    harness.writeVariants(QStringLiteral("reader-book-info"), {}, {QStringLiteral("zh-Hans")});
    harness.click(harness.require(QStringLiteral("bookInfoClose")));
    // The close button is clicked in the window but the result is read from the view model, which
    // shows that the button changes the shared state and not just the item.
    EXPECT_FALSE(view.bookInfo()->shown());
}

} // namespace

namespace {

TEST_F(EbookReaderViewTest, TheAutoTurnBarFollowsAutomaticReading)
{
    auto model = makeModel(textBook(1, 80));
    ScreenHarness harness;
    show(harness, *model, {1000, 700});
    QQuickItem *bar = harness.require(QStringLiteral("readerAutoTurnBar"));
    EXPECT_FALSE(bar->isVisible());
    model->autoTurn().start();
    harness.settle();
    // The bar fades in, so its full opacity is awaited before its button is used; visibility alone
    // would be true too early.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return bar->opacity() == 1; }));
    QQuickItem *pause = harness.require(QStringLiteral("autoTurnPause"));
    EXPECT_EQ(ScreenHarness::accessibleName(pause), QStringLiteral("暂停自动阅读"));
    harness.click(pause);
    EXPECT_TRUE(model->autoTurn().isPaused());
    EXPECT_EQ(ScreenHarness::accessibleName(pause), QStringLiteral("继续自动阅读"));

    struct Case {
        double slider;
        qint64 speed;
    };
    // Slider values are rounded and then held between 1 and 9: 4.5 becomes 5, 12 becomes 9, -1
    // becomes 1 and 3.4 becomes 3. The order matters, as the label checked afterwards shows the
    // speed the last case leaves.
    for (const Case &c : {Case{4.5, 5}, Case{12, 9}, Case{-1, 1}, Case{3.4, 3}}) {
        m_view->autoTurn()->setSpeed(c.slider);
        EXPECT_EQ(model->autoTurn().speed(), c.speed) << c.slider;
    }
    harness.settle();
    EXPECT_EQ(harness.require(QStringLiteral("autoTurnStep"))->property("text").toString(), QStringLiteral("3 档"));
    EXPECT_TRUE(model->autoTurn().isPaused()) << "a new speed restarts nothing";
    harness.writeVariants(QStringLiteral("reader-auto-turn-bar"), {}, {QStringLiteral("zh-Hans")});
    harness.click(harness.require(QStringLiteral("autoTurnStop")));
    EXPECT_FALSE(model->autoTurn().isRunning());
    // Automatic reading stops at once, but the bar is still fading out, so its disappearance has
    // to be waited for.
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return !bar->isVisible(); }));
}

} // namespace

namespace {

TEST_F(EbookReaderViewTest, TheReadAloudBarFollowsReadingAloud)
{
    auto model = makeModel(textBook(1, 80));
    ScreenHarness harness;
    show(harness, *model, {1000, 700});
    QQuickItem *bar = harness.require(QStringLiteral("readerSpeechBar"));
    EXPECT_FALSE(bar->isVisible());
    quorvel::EbookSpeechController &speech = model->ensureSpeech();
    speech.start();
    // Reading aloud must be under way before the bar is waited for; if speech did not start, the
    // test ends here and not in a timeout further on.
    ASSERT_EQ(speech.state(), quorvel::EbookSpeechController::State::speaking);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return bar->opacity() == 1; }));
    QQuickItem *play = harness.require(QStringLiteral("speechPlayPause"));
    EXPECT_EQ(ScreenHarness::accessibleName(play), QStringLiteral("暂停"));
    EXPECT_EQ(ScreenHarness::accessibleName(harness.require(QStringLiteral("speechRate"))), QStringLiteral("语速 1.0倍"));
    // The sentence read is marked on the page.
    ASSERT_TRUE(speech.highlightedRange());
    harness.writeVariants(QStringLiteral("reader-speech-bar"), {}, {QStringLiteral("zh-Hans")});
    // The theme's text on the theme's paper, in the dark appearance too.
    harness.setScheme(quorvel::ColorScheme::dark);
    QQuickItem *capsule = harness.require(QStringLiteral("speechBarCapsule"));
    // The sample is taken 8 points from the capsule's left end at half its height, beside the
    // controls. Names are compared because QColor's equality also looks at the colour model and at
    // finer components than the eight bits a pixel keeps.
    EXPECT_EQ(harness.pixel(capsule, QPointF(8, capsule->height() / 2)).name(), m_view->paperColor().name());
    harness.setScheme(quorvel::ColorScheme::light);
    harness.click(play);
    EXPECT_EQ(speech.state(), quorvel::EbookSpeechController::State::paused);
    EXPECT_EQ(ScreenHarness::accessibleName(play), QStringLiteral("继续"));
    harness.click(harness.require(QStringLiteral("speechStop")));
    EXPECT_EQ(speech.state(), quorvel::EbookSpeechController::State::idle);
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return !bar->isVisible(); }));
}

TEST_F(EbookReaderViewTest, ScrollModeShowsTheChapterWholeWithoutArrows)
{
    auto model = makeModel(textBook(2, 120));
    quorvel::EbookSettings settings = model->settings();
    settings.pageMode = quorvel::EbookPageMode::scroll;
    model->setSettings(settings);
    ScreenHarness harness;
    show(harness, *model, {1000, 700});
    QQuickItem *scroll = harness.require(QStringLiteral("readerScroll"));
    EXPECT_TRUE(scroll->isVisible());
    EXPECT_FALSE(harness.require(QStringLiteral("readerLeftPage"))->isVisible());
    EXPECT_FALSE(harness.require(QStringLiteral("readerNextPage"))->isVisible());
    // The content is higher than the 700-point window, so the chapter really runs on past the view
    // and is not cut to one page.
    EXPECT_GT(scroll->property("contentHeight").toDouble(), 700);
    harness.writeVariants(QStringLiteral("reader-scroll"), {}, {QStringLiteral("zh-Hans")});
}

// The box of the window's pixels of one colour (within a step of rounding), in the view's points.
QRectF boxOfColour(const QImage &grabbed, QColor colour)
{
    // The fixed 32-bit format is what allows each scan line to be read as an array of QRgb below.
    const QImage shot = grabbed.convertToFormat(QImage::Format_RGB32);
    const auto near = [&](QRgb pixel) {
        return std::abs(qRed(pixel) - colour.red()) <= 2 && std::abs(qGreen(pixel) - colour.green()) <= 2 &&
               std::abs(qBlue(pixel) - colour.blue()) <= 2;
    };
    // Starts as a null rectangle, which a union ignores, so the first matching pixel sets the box.
    // Without a match the width stays 0 and the caller's size checks fail. Every matching pixel
    // widens the box, so the colour must not occur elsewhere in the window.
    QRect box;
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if (near(line[x]))
                box |= QRect(x, y, 1, 1);
        }
    }
    // The image counts device pixels: at a ratio of 2 a picture 200 pixels wide is 100 points, the
    // unit of the page sizes it is compared with.
    const double ratio = shot.devicePixelRatio();
    return QRectF(box.x() / ratio, box.y() / ratio, box.width() / ratio, box.height() / ratio);
}

// A cover page that is a picture alone, under its title, and an introduction with a portrait
// between its paragraphs: each mode draws them where their chapter shows, at the size a page of
// the mode fits them to (a picture wider and higher than a page reduced, a small one as it is).
TEST_F(EbookReaderViewTest, EveryPageModeDrawsAChaptersPicturesAtThePagesSize)
{
    const QColor cover(0x2E, 0x7D, 0x32);
    const QColor portrait(0x15, 0x65, 0xC0);
    // Each picture is a single flat colour of its own, which lets boxOfColour find it. A page in
    // this window is at most 832 points wide, so the 1200 × 900 cover has to be reduced, while the
    // 100 × 50 portrait fits as it is.
    const QByteArray book = readertest::epubOfChapters(
        {ebooktest::stored("cover.xhtml", R"(<html><head><title>Cover</title></head><body><h1>Cover</h1>)"
                                          R"(<div><img src="images/cover.png" alt="Cover"/></div></body></html>)"),
         ebooktest::stored("intro.xhtml", R"(<html><body><h1>Introduction</h1><p>The painter in his youth.</p>)"
                                          R"(<figure><img src="images/portrait.png" alt="Portrait"/></figure>)"
                                          R"(<p>His later years.</p></body></html>)"),
         ebooktest::stored("images/cover.png", readertest::pngOfColour(cover, {1200, 900})),
         ebooktest::stored("images/portrait.png", readertest::pngOfColour(portrait, {100, 50}))},
        "Pictures");
    auto model = makeModel(serveBook(QStringLiteral("epub"), book));
    ScreenHarness harness;
    show(harness, *model, {1000, 700});
    ASSERT_FALSE(model->errorMessage().has_value());
    struct Picture {
        qint64 chapter;
        QColor colour;
        QSize size;
    };
    // One model and one window go through all three modes, so every change of mode also has to lay
    // out the pictures anew and not keep the size of the mode before.
    for (quorvel::EbookPageMode mode : {quorvel::EbookPageMode::slide, quorvel::EbookPageMode::flip, quorvel::EbookPageMode::scroll}) {
        quorvel::EbookSettings settings = model->settings();
        settings.pageMode = mode;
        model->setSettings(settings);
        model->settingsDidChange();
        harness.settle();
        for (const Picture &picture : {Picture{0, cover, {1200, 900}}, Picture{1, portrait, {100, 50}}}) {
            SCOPED_TRACE(quorvel::toRaw(mode).toStdString() + " chapter " + std::to_string(picture.chapter));
            model->goToChapter(picture.chapter, 0);
            harness.settle();
            const QRectF drawn = boxOfColour(harness.grab(), picture.colour);
            // The expected size is worked out from the model's page size at this moment, because
            // the page can change with the mode. One point of tolerance absorbs rounding to whole
            // pixels.
            const QSize fitted = quorvel::EbookTypesetter::fittedImageSize(picture.size, model->pageSize());
            EXPECT_NEAR(drawn.width(), fitted.width(), 1);
            EXPECT_NEAR(drawn.height(), fitted.height(), 1);
        }
    }
}

} // namespace

namespace {

// Adds nothing to the base fixture and only gives the test a suite of its own. The view model is
// therefore a local of the test, declared before the harness so that the window goes first.
class EbookReaderViewLinksTest : public readertest::EbookReaderTest {};

// In the scrolling page mode a click on a link of the book, taken by the reader view over its
// scrolling area, goes to the chapter the link leads to.
TEST_F(EbookReaderViewLinksTest, AClickOnALinkInTheScrollingModeGoesWhereItLeads)
{
    auto model = makeModel(serveBook(QStringLiteral("epub"), readertest::bookWithLinks()));
    quorvel::EbookSettings settings = model->settings();
    settings.pageMode = quorvel::EbookPageMode::scroll;
    model->setSettings(settings);
    model->storeSettings();
    auto view = std::make_unique<EbookReaderViewModel>(model.get());
    ScreenHarness harness;
    harness.load(QUrl(QStringLiteral("qrc:/Quorvel/features/reader/EbookReaderView.qml")), {{QStringLiteral("view"), QVariant::fromValue(view.get())}},
                 ScreenOptions{.size = QSize(1000, 700)});
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading() && model->assetsAvailable(); }));
    harness.settle();
    auto *scroll = qobject_cast<quorvel::EbookScrollView *>(harness.require(QStringLiteral("readerScrollText")));
    ASSERT_TRUE(scroll && scroll->document());
    // One character into the link's text, so that the click falls within the link and not on its
    // edge. If the text were missing, indexOf would give -1 and the position would be 0, the start
    // of the document.
    const int character = int(scroll->document()->toPlainText().indexOf(QStringLiteral("Deep place"))) + 1;
    const QTextBlock block = scroll->document()->findBlock(character);
    // A text layout counts from the start of its block, so the block's position is taken off the
    // document position: character 120 in a block that starts at 100 is 20 here.
    const QTextLine line = block.layout()->lineForTextPosition(character - block.position());
    // Goes from the line to the item: three points right of the cursor and half a line down, plus
    // the insets around the text, less the distance already scrolled.
    const QPointF local(line.cursorToX(character - block.position()) + 3 + quorvel::EbookScrollView::marginInset(model->settings().margin),
                        block.layout()->position().y() + line.y() + line.height() / 2 + quorvel::EbookScrollView::kVerticalInset
                            - scroll->contentY());
    // The click is sent to the window, not to the text item, so it passes through the items lying
    // over the scrolling area as a user's click would.
    QTest::mouseClick(harness.window(), Qt::LeftButton, {}, scroll->mapToScene(local).toPoint());
    harness.settle();
    EXPECT_EQ(model->currentChapterIndex(), 1);
}

} // namespace
