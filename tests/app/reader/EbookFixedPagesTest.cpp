// PDF and image books in the reader view: the pages in the reader's colours, the boxes they are
// fitted into, the page index a PDF shows, and the offsets of a PDF page's text.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "Quorvel/features/reader/EbookFixedPageItem.h"
#include "Quorvel/features/reader/EbookPdfText.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/EbookSelectionController.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

namespace {

using quorvel::EbookFixedPageItem;
using quorvel::EbookReaderPages;
using quorvel::EbookReaderViewModel;
using quorvel::EbookTextRange;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

// White takes the paper's colour and black stays black on a light paper, so a page's own
// background gives way to the theme while its text stays dark. With the last argument true the
// colours are inverted instead, and the paper passed in doesn't show.
TEST(EbookFixedPages, PdfPagesTakeTheReadersColours)
{
    // One row of four pixels is enough, as the asserts read each result pixel by the place of its
    // source: 0 white, 1 black, 2 grey.
    QImage rendered(4, 1, QImage::Format_ARGB32);
    rendered.setPixelColor(0, 0, Qt::white);
    rendered.setPixelColor(1, 0, Qt::black);
    rendered.setPixelColor(2, 0, QColor(128, 128, 128));
    rendered.setPixelColor(3, 0, Qt::white);
    const QColor sepia = quorvel::paperColor(quorvel::EbookTheme::sepia);
    const QImage paper = EbookFixedPageItem::themed(rendered, sepia, false);
    EXPECT_EQ(paper.pixelColor(0, 0), sepia);
    EXPECT_EQ(paper.pixelColor(1, 0), QColor(Qt::black));
    const QImage dark = EbookFixedPageItem::themed(rendered, sepia, true);
    // White comes out black though sepia was passed: in the dark case the result is the inverse of
    // the source, not a tint.
    EXPECT_EQ(dark.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(dark.pixelColor(1, 0), QColor(Qt::white));
    // Each channel is 255 less its value, so 255 - 128 = 127. A grey just above the middle lands
    // just below it, which tells a true inversion from a swap of black and white alone.
    EXPECT_EQ(dark.pixelColor(2, 0), QColor(127, 127, 127));
}

TEST(EbookFixedPages, IndicesBoxesAndTextOffsets)
{
    // Page indices start at 0, so the last of 10 pages is 9. An index past either end is brought
    // to the nearest page and not refused.
    EXPECT_EQ(EbookFixedPageItem::clampedPdfPage(12, 10), 9);
    EXPECT_EQ(EbookFixedPageItem::clampedPdfPage(-3, 10), 0);

    // Side by side, each page has half the width less a margin of 12 on every side: 1000 / 2 =
    // 500, 500 - 24 = 476 wide, 700 - 24 = 676 high. The right box starts at 500 + 12 = 512.
    const auto [left, right] = EbookReaderPages::fixedPageBoxes({1000, 700}, true);
    EXPECT_EQ(left, QRectF(12, 12, 476, 676));
    EXPECT_EQ(right, QRectF(512, 12, 476, 676));
    // A page alone is held to 525 here, three quarters of the height of 700, and centred: (1000 -
    // 525) / 2 = 237.5. In the narrow reader below the margins decide instead: 300 - 24 = 276,
    // which is less than 525.
    EXPECT_EQ(EbookReaderPages::fixedPageBoxes({1000, 700}, false).first, QRectF(237.5, 12, 525, 676));
    EXPECT_EQ(EbookReaderPages::fixedPageBoxes({300, 700}, false).first, QRectF(12, 12, 276, 676));

    // The characters take 2, 1, 3, 4 and 1 bytes in UTF-8, 11 in all, but 1, 1, 1, 2 and 1 units
    // in UTF-16, 6 in all. Every width is present, so a mix-up of the two counts shows in some
    // case.
    const QString text = QStringLiteral("éa中😀b");
    struct Case {
        // The two sides are written differently: a start and a length in UTF-16 units, but a start
        // and an end, the end excluded, in UTF-8 bytes.
        EbookTextRange utf16;
        std::pair<qint64, qint64> utf8;
    };
    // The third case is the emoji: units 3 and 4 are its surrogate pair, and before it come 2 + 1
    // + 3 = 6 bytes, so {3, 2} is bytes 6 to 10. The case before it covers two characters of
    // different widths, 1 + 3 bytes from byte 2 to 6.
    const Case cases[] = {{{0, 1}, {0, 2}}, {{1, 2}, {2, 6}}, {{3, 2}, {6, 10}}, {{5, 1}, {10, 11}}};
    for (const Case &c : cases) {
        // Both directions are checked on the same pair, so that a saved place leads back to the
        // characters it was made from.
        EXPECT_EQ(quorvel::pdfPageUtf8Offsets(text, c.utf16), c.utf8) << c.utf16.location;
        EXPECT_EQ(quorvel::pdfPageCharacterRange(text, c.utf8.first, c.utf8.second), c.utf16) << c.utf16.location;
    }
    // Inside a character, a place moves to the next character's start.
    EXPECT_EQ(quorvel::pdfPageCharacterRange(text, 1, 3), (EbookTextRange{1, 1}));
    // Units 5 and 6 are asked for, but the text ends after unit 5. A range that runs over the end
    // gives no value; it isn't cut to fit.
    EXPECT_FALSE(quorvel::pdfPageUtf8Offsets(text, {5, 2}));
    EXPECT_FALSE(quorvel::pdfPageUtf8Offsets(QString(), {0, 1}));
    // Start and end are equal, so there are no characters to give.
    EXPECT_FALSE(quorvel::pdfPageCharacterRange(text, 4, 4));
    // Byte 11 is the end of the text, so nothing starts there and the end at 20 can't help.
    EXPECT_FALSE(quorvel::pdfPageCharacterRange(text, 11, 20));
}

// Builds an annotation on one PDF page, with start and end as UTF-8 offsets of that page's text
// and the page counted from 0. Style and colour may be left out, to reach the defaults that the
// drawing picks by type.
czk::BookAnnotation pdfAnnotation(QString id, czk::AnnotationType type, qint64 page, qint64 start, qint64 end,
                                  std::optional<czk::HighlightStyle> style, std::optional<czk::HighlightColor> color)
{
    czk::BookAnnotation annotation;
    annotation.id = std::move(id);
    annotation.type = type;
    annotation.locator = czk::BookLocator::range(czk::LocatorFormat::pdf, czk::LocatorScope::page(page), start, end);
    annotation.style = style;
    annotation.color = color;
    return annotation;
}

// Highlights and notes drawn on the seeded PDF's first page, from UTF-8 offsets of its text.
TEST(EbookFixedPages, PdfHighlightsAndNotesByTheirStylesAndColours)
{
    QPdfDocument pdf;
    // The path is built from an environment variable, so the test needs QUORVEL_SOURCE_ROOT set to
    // the source tree. A failed load stops the test here, before the page's text is read.
    ASSERT_EQ(pdf.load(qEnvironmentVariable("QUORVEL_SOURCE_ROOT") + QStringLiteral("/tests/fixtures/ebooks/textlayer.pdf")),
              QPdfDocument::Error::None);
    const QString text = pdf.getAllText(0).text();
    // The annotations below cover bytes 0 to 4, so the page must have text enough for them to fall
    // on real characters.
    ASSERT_GT(text.size(), 8);
    using czk::AnnotationType;
    using czk::HighlightColor;
    using czk::HighlightStyle;
    const QList<czk::BookAnnotation> annotations{
        pdfAnnotation(QStringLiteral("w"), AnnotationType::highlight, 0, 0, 4, HighlightStyle::wavy, HighlightColor::blue),
        pdfAnnotation(QStringLiteral("h"), AnnotationType::highlight, 0, 0, 4, std::nullopt, std::nullopt),
        pdfAnnotation(QStringLiteral("n"), AnnotationType::note, 0, 0, 4, HighlightStyle::underline, std::nullopt),
        // Drawn by none: a start not below the end, a page outside the document.
        pdfAnnotation(QStringLiteral("e"), AnnotationType::highlight, 0, 4, 4, std::nullopt, std::nullopt),
        pdfAnnotation(QStringLiteral("o"), AnnotationType::highlight, pdf.pageCount(), 0, 4, std::nullopt, std::nullopt)};
    // Marks come in the order of the annotations, and those that can't be drawn leave no gap. The
    // asserts by index below rely on both: 0 is the wavy one, 1 the plain highlight, 2 the note.
    const QList<quorvel::EbookPdfMark> marks = EbookFixedPageItem::pdfMarksOf(pdf, annotations);
    ASSERT_EQ(marks.size(), 3) << "one line each";
    EXPECT_TRUE(marks[0].underline);
    // A wavy style is drawn as a dashed underline, so it sets both flags; the plain underline of
    // the note sets the first alone.
    EXPECT_TRUE(marks[0].dashed);
    EXPECT_EQ(marks[0].color, QColor(0x27, 0x77, 0xF8));
    EXPECT_FALSE(marks[1].underline);
    // With neither style nor colour a highlight is not an underline and takes a default colour of
    // its own. The note below, also without a colour, takes a different default.
    EXPECT_EQ(marks[1].color, QColor(0xF0, 0x44, 0x38));
    EXPECT_TRUE(marks[2].underline);
    EXPECT_FALSE(marks[2].dashed);
    EXPECT_EQ(marks[2].color, QColor(0xFF, 0xC1, 0x07));
    EXPECT_FALSE(marks[0].rect.isEmpty());
    // The signature joins id, style and colour with dashes, and the annotations with commas. A
    // missing style or colour leaves its place empty but keeps its dash, hence "h--", so a change
    // in either gives another string.
    EXPECT_EQ(quorvel::pdfMarkSignature(annotations.mid(0, 2)), QStringLiteral("w-wavy-blue,h--"));
}

class EbookFixedPagesViewTest : public readertest::EbookReaderTest {
protected:
    // Puts the whole reader view on the screen for a model that may still be loading, and returns
    // once the book has loaded and the screen is still. Tests can then ask for pdfDoc() or
    // imageBook() at once.
    QQuickItem *show(ScreenHarness &harness, quorvel::EbookReaderModel &model, QSize size)
    {
        m_view = std::make_unique<EbookReaderViewModel>(&model);
        QQuickItem *root = harness.load(QUrl(QStringLiteral("qrc:/Quorvel/features/reader/EbookReaderView.qml")),
                                        {{QStringLiteral("view"), QVariant::fromValue(m_view.get())}}, ScreenOptions{.size = size});
        // An EXPECT and not an ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a timeout the test goes on, and its own asserts on the model stop
        // it.
        EXPECT_TRUE(quorvel::test::waitUntil([&] { return !model.isLoading(); }));
        harness.settle();
        return root;
    }
    void setTheme(quorvel::EbookReaderModel &model, quorvel::EbookTheme theme)
    {
        // The settings are a copy, so changing the theme has no effect until they are put back,
        // and settingsDidChange() then tells the model to act on them.
        quorvel::EbookSettings settings = model.settings();
        settings.theme = theme;
        model.setSettings(settings);
        model.settingsDidChange();
    }

    // The QML is handed a bare pointer to this object, so the fixture keeps it past the end of
    // show(). A second show() in one test would replace it under the first view.
    std::unique_ptr<EbookReaderViewModel> m_view;
};

TEST_F(EbookFixedPagesViewTest, APdfShowsItsPagesOnThePaperOfTheTheme)
{
    auto model = makeModel(serveBook(QStringLiteral("pdf"), readertest::pdfOfPages(3)));
    ScreenHarness harness;
    show(harness, *model, {1000, 700});
    ASSERT_TRUE(model->pdfDoc());
    QQuickItem *left = harness.require(QStringLiteral("readerFixedLeft"));
    QQuickItem *right = harness.require(QStringLiteral("readerFixedRight"));
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible()) << "two pages beside each other in a wide reader";
    EXPECT_FALSE(harness.require(QStringLiteral("readerLeftPage"))->isVisible());
    for (quorvel::EbookTheme theme : {quorvel::EbookTheme::sepia, quorvel::EbookTheme::dark}) {
        setTheme(*model, theme);
        harness.settle();
        // The dark theme expects plain black and not its paper colour, since the white of a PDF
        // page is inverted there. The other theme tints the white to its paper.
        const QColor paper = theme == quorvel::EbookTheme::dark ? QColor(Qt::black) : quorvel::paperColor(theme);
        // The middle of the page, away from its number.
        EXPECT_EQ(harness.pixel(left, QPointF(left->width() / 2, left->height() * 0.8)), paper) << quorvel::toRaw(theme).toStdString();
        harness.writeVariants(QStringLiteral("reader-pdf-") + quorvel::toRaw(theme), {}, {QStringLiteral("zh-Hans")});
    }
    harness.click(harness.require(QStringLiteral("readerNextPage")));
    // Pages 0 and 1 were side by side, so one click moves on by two, to page 2, the last of the
    // three.
    EXPECT_EQ(model->currentPageInChapter(), 2);
    EXPECT_FALSE(right->isVisible()) << "the last page stands alone";
}

TEST_F(EbookFixedPagesViewTest, AComicShowsItsPicturesAndSaysWhyAPageCannotBeShown)
{
    // Page 1 is no picture; page 2 claims 60,000 pixels square, past any picture kept in memory.
    auto model = makeModel(serveBook(QStringLiteral("cbz"), ebooktest::buildZip({ebooktest::stored("p0.png", readertest::pngOfColour(Qt::green)),
                                                                                 ebooktest::stored("p1.png", "not a picture"),
                                                                                 ebooktest::stored("p2.png", readertest::pngClaiming(60000, 60000))})));
    ScreenHarness harness;
    show(harness, *model, {800, 600});
    ASSERT_TRUE(model->imageBook());
    QQuickItem *left = harness.require(QStringLiteral("readerFixedLeft"));
    QQuickItem *failure = harness.require(QStringLiteral("readerFixedLeftFailure"));
    EXPECT_FALSE(harness.require(QStringLiteral("readerFixedRight"))->isVisible());
    // The expected colour is read from the decoded picture itself, so the check holds whatever the
    // encoding does to the green.
    EXPECT_EQ(harness.pixel(left), model->image(0)->pixelColor(0, 0));
    EXPECT_FALSE(failure->isVisible());
    harness.writeVariants(QStringLiteral("reader-comic"), {}, {QStringLiteral("zh-Hans")});
    struct Row {
        const char *chinese;
        const char *english;
    };
    // The rows are in page order: the loop turns one page before each row, so the first row meets
    // page 1 and the second page 2.
    const Row rows[] = {{"此页图片无法读取", "This page's picture cannot be read"}, {"此页图片过大，无法显示", "This page's picture is too large to show"}};
    for (const Row &row : rows) {
        harness.click(harness.require(QStringLiteral("readerNextPage")));
        harness.settle();
        SCOPED_TRACE(model->currentPageInChapter());
        EXPECT_FALSE(model->image(model->currentPageInChapter()));
        EXPECT_TRUE(failure->isVisible());
        EXPECT_EQ(failure->property("text").toString(), QString::fromUtf8(row.chinese));
        EXPECT_TRUE(harness.accessibleTree().shown.contains(QString::fromUtf8(row.chinese)));
        // The language changes while the failure is on screen, so the text has to follow without a
        // page turn. It's set back at the end of the pass because the next row checks the Chinese
        // first.
        harness.setLanguage(QStringLiteral("en"));
        EXPECT_EQ(failure->property("text").toString(), QString::fromUtf8(row.english));
        harness.setLanguage(QStringLiteral("zh-Hans"));
    }
    harness.writeVariants(QStringLiteral("reader-comic-too-large"), {}, {QStringLiteral("zh-Hans"), QStringLiteral("en")});
    // Back on a picture, the text goes.
    harness.click(harness.require(QStringLiteral("readerPreviousPage")));
    harness.click(harness.require(QStringLiteral("readerPreviousPage")));
    harness.settle();
    EXPECT_EQ(model->currentPageInChapter(), 0);
    EXPECT_FALSE(failure->isVisible());
}

// On a dark paper (the window's at night) a comic page of line art on transparency is drawn on a
// light page of its own, its dark strokes contrasting with what is under them; a coloured picture
// on transparency keeps the dark paper around it, and on a light paper line art keeps that paper.
TEST_F(EbookFixedPagesViewTest, OnADarkPaperAPageOfDarkLineArtOnTransparencyIsDrawnOnALightPage)
{
    // Makes a 100 x 100 picture that is transparent but for an upright stripe, 10 wide, from x =
    // 45 to 55. The stripe crosses the centre, so the tests below can find it there at any scale.
    const auto transparentPng = [](QColor colour) {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(QRect(45, 0, 10, 100), colour);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    const QColor ink(10, 10, 10);
    const QColor yellow(255, 200, 0);
    auto model = opened(serveBook(QStringLiteral("cbz"), ebooktest::buildZip({ebooktest::stored("p0.png", transparentPng(ink)),
                                                                             ebooktest::stored("p1.png", transparentPng(yellow))})));
    ASSERT_TRUE(model->imageBook());
    const QColor night = quorvel::paperColor(quorvel::EbookTheme::dark);
    const QColor light = quorvel::paperColor(quorvel::EbookTheme::white);
    const QColor sepia = quorvel::paperColor(quorvel::EbookTheme::sepia);
    struct Case {
        int page;
        QColor paper;
        QColor stroke;
        QColor around;
    };
    // The first two cases differ in the stroke and the first and last in the paper, so the light
    // page is shown to need both a dark stroke and a dark paper.
    const Case cases[] = {{0, night, ink, light}, {1, night, yellow, night}, {0, sepia, ink, sepia}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        SCOPED_TRACE(c.paper.name().toStdString());
        QImage drawn(300, 200, QImage::Format_ARGB32);
        QPainter painter(&drawn);
        EbookFixedPageItem::drawPage(painter, *model, c.page, QRectF(0, 0, 300, 200), c.paper, 1);
        painter.end();
        // The picture fills the middle 200 x 200: its stroke at the centre, transparency beside.
        EXPECT_EQ(drawn.pixelColor(150, 100), c.stroke);
        // The picture is drawn at twice its size from x = 50 to 250, so its stripe covers 140 to
        // 160. At x = 90 is the picture's own column 20, which is transparent, and x = 20 lies
        // outside it.
        EXPECT_EQ(drawn.pixelColor(90, 100), c.around);
        EXPECT_EQ(drawn.pixelColor(20, 100), c.paper) << "outside the picture, the paper";
        EXPECT_GT(std::abs(c.stroke.lightness() - c.around.lightness()), 80) << "the strokes stand out";
    }
}

TEST_F(EbookFixedPagesViewTest, AStripIsShownAtItsWidthAndTheTurnsMoveThroughItBeforeThePage)
{
    // Pages 0 and 2 are ordinary; page 1 is a strip: red at its top, blue at its bottom.
    QImage strip(700, 7000, QImage::Format_RGB32);
    // The two halves have their own colours so that one pixel tells which part of the strip is on
    // screen.
    strip.fill(Qt::red);
    for (int y = 3500; y < 7000; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(strip.scanLine(y)), 700, qRgb(0, 0, 255));
    QByteArray stripBytes;
    QBuffer buffer(&stripBytes);
    buffer.open(QIODevice::WriteOnly);
    strip.save(&buffer, "PNG");
    auto model = makeModel(serveBook(QStringLiteral("cbz"), ebooktest::buildZip({ebooktest::stored("p0.png", readertest::pngOfColour(Qt::green, {60, 80})),
                                                                                 ebooktest::stored("p1.png", stripBytes),
                                                                                 ebooktest::stored("p2.png", readertest::pngOfColour(Qt::green, {60, 80}))})));
    ScreenHarness harness;
    show(harness, *model, {800, 600});
    ASSERT_TRUE(model->imageBook());
    quorvel::EbookSettings settings = model->settings();
    settings.pageMode = quorvel::EbookPageMode::slide;
    model->setSettings(settings);
    model->settingsDidChange();
    harness.settle();
    QQuickItem *left = harness.require(QStringLiteral("readerFixedLeft"));
    // The width of an ordinary page, fitted whole into the view, is taken before the turn to
    // compare the strip with.
    const double ordinary = left->width();
    model->turnPage(true);
    harness.settle();
    ASSERT_EQ(model->currentPageInChapter(), 1);
    EXPECT_GT(left->width(), ordinary) << "a strip is not shrunk into the page's box";
    EXPECT_GE(left->width(), 600);
    EXPECT_EQ(harness.pixel(left, QPointF(left->width() / 2, 10)), QColor(Qt::red));

    // The turns move a screen at a time down the strip, to its end, and then to the next page.
    int turns = 0;
    // The limit of 50 ends the loop if a turn stops moving down the strip. The turn that leaves
    // for page 2 is counted too.
    while (model->currentPageInChapter() == 1 && turns < 50) {
        model->turnPage(true);
        ++turns;
    }
    harness.settle();
    EXPECT_EQ(model->currentPageInChapter(), 2);
    const double screen = 600 - 2 * quorvel::EbookReaderModel::kStripInset;
    // At 600 wide or more, a strip ten times as high as wide is at least 6000 high against a
    // screen of under 600. The bound of 5 leaves room for a change in how far a turn moves.
    EXPECT_GE(turns, 5) << "a strip of about ten screens";
    EXPECT_DOUBLE_EQ(model->stripOffset(), 0);
    // Back on the strip, a turn back moves up it.
    model->turnPage(false);
    ASSERT_EQ(model->currentPageInChapter(), 1);
    for (int i = 0; i < 3; ++i)
        model->turnPage(true);
    harness.settle();
    // Three turns forward still leave the reader on the strip, so coming back from page 2 didn't
    // land at its end, where the first of them would have left it again.
    EXPECT_GT(model->stripOffset(), screen);
    model->turnPage(false);
    EXPECT_EQ(model->currentPageInChapter(), 1) << "back up the strip before the page turns back";
    // Its lower half, scrolled into view, is drawn where the screen shows it.
    while (model->stripOffset() < 0.6 * model->stripSize()->height())
        model->turnPage(true);
    // The blue starts at half the strip's height and the offset is now at least 0.6 of it, so a
    // point 10 below the top of the view must be blue.
    harness.settle();
    EXPECT_EQ(harness.pixel(left, QPointF(left->width() / 2, 10)), QColor(Qt::blue));
}

} // namespace

namespace {

// A drag over the seeded PDF's text layer selects its text by UTF-8 offsets of the page's text.
TEST_F(EbookFixedPagesViewTest, ADragSelectsPdfTextByItsUtf8Offsets)
{
    QFile pdf(qEnvironmentVariable("QUORVEL_SOURCE_ROOT") + QStringLiteral("/tests/fixtures/ebooks/textlayer.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    auto model = makeModel(serveBook(QStringLiteral("pdf"), pdf.readAll()));
    quorvel::EbookSettings settings = model->settings();
    // One column, so the page is alone in the left item. The settings are put in before the view
    // is loaded, so no settingsDidChange() is called.
    settings.columns = quorvel::EbookColumns::single;
    model->setSettings(settings);
    ScreenHarness harness;
    show(harness, *model, {800, 700});
    ASSERT_TRUE(model->pdfDoc());
    auto *page = qobject_cast<EbookFixedPageItem *>(harness.require(QStringLiteral("readerFixedLeft")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->selectionStart(), -1);

    // From the first character of the page to its last: everything of its text.
    QPdfDocument &document = *model->pdfDoc();
    const QString text = document.getAllText(0).text();
    ASSERT_FALSE(text.isEmpty());
    const QSizeF points = document.pagePointSize(0);
    const QRectF placed = EbookFixedPageItem::fitted(points, QRectF(0, 0, page->width(), page->height()));
    // Turns a character of the page into a point on the item. The fitted page keeps its
    // proportions, so one scale serves both axes: with a page 600 points wide placed 300 wide, a
    // character centred 100 points in lies 50 from the placed page's left edge.
    const auto onItem = [&](qsizetype character) {
        const QRectF box = document.getSelectionAtIndex(0, int(character), 1).boundingRectangle();
        return placed.topLeft() + box.center() * (placed.width() / points.width());
    };
    harness.press(page, onItem(0));
    // The move between press and release makes this a drag and not a click.
    harness.moveTo(page, onItem(text.size() / 2));
    harness.release(page, onItem(text.size() - 1));
    EXPECT_EQ(page->selectionStart(), 0);
    // The end is in bytes, so the text is turned to UTF-8 before it's measured. The release is on
    // the middle of the last character, which may fall in or out, so the bound asks for everything
    // before it.
    EXPECT_GE(page->selectionEnd(), text.left(text.size() - 1).toUtf8().size());
    // Line breaks of the page are not passed on, so the excerpt held below is a single line.
    EXPECT_FALSE(page->selectedText().contains(QLatin1Char('\n')));
    // The selection controller holds it for the pop-up: the page's UTF-8 offsets, its index, and
    // where it shows in the window.
    const auto &held = model->selection().selection();
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->pdfPageIndex, 0);
    EXPECT_EQ(held->sourceStart, page->selectionStart());
    EXPECT_EQ(held->sourceEnd, page->selectionEnd());
    EXPECT_EQ(held->excerpt, page->selectedText());
    EXPECT_TRUE(page->mapRectToScene(QRectF(0, 0, page->width(), page->height())).contains(held->rect.center()));
    harness.writeVariants(QStringLiteral("reader-pdf-selection"), {}, {QStringLiteral("zh-Hans")});

    // Another press drops it; a turn clears the page's.
    harness.press(page, onItem(0));
    // Checked before the release: the press alone drops the selection.
    EXPECT_FALSE(model->selection().selection().has_value());
    harness.release(page, onItem(0));
    // The press above left nothing selected, so the same drag is made again to give the page turn
    // something to clear.
    harness.press(page, onItem(0));
    harness.moveTo(page, onItem(text.size() / 2));
    harness.release(page, onItem(text.size() - 1));
    model->nextPage();
    harness.settle();
    EXPECT_EQ(page->selectionStart(), -1);
    EXPECT_FALSE(model->selection().selection().has_value());
}

} // namespace
