// Chapter layout: Qt's page breaking cut into page ranges that tile the text, the source range of
// a page, the page of a character, marks kept inside the text and their geometry line by line.
#include "Quorvel/features/reader/EbookChapterLayout.h"

#include "CoreZarnKit/ebook/HTMLTextExtractor.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace quorvel;

namespace {

// Checks a chapter's layout through its public results, from offsets to pages to painted pixels.
// laidOut() sends a title and body through the text extractor and the typesetter into a layout of
// its own for each call, and the tests compare its character ranges, source ranges and mark pieces
// with one another. Glyph sizes depend on the fonts installed, so several tests first measure a
// probe layout, or compare proportions, instead of expecting fixed heights. The last test reads
// the underlying text document line by line and then compares the page as drawn with the region
// said to be visible.
constexpr QSizeF kPage{300, 200};

// sourceBase is the source offset at which the body begins; the title isn't part of the source.
// Default settings throughout, so results differ only by text and page size.
std::unique_ptr<EbookChapterLayout> laidOut(const QString &title, const QString &body, QSizeF page = kPage,
                                            qint64 sourceBase = 0)
{
    return std::make_unique<EbookChapterLayout>(
        page, EbookTypesetter::compose(title, czk::HTMLTextExtractor::extractPlainText(body, sourceBase), EbookSettings{}));
}

// Each paragraph is 44 characters or more, too long for one line of kPage, so page breaks can also
// fall inside a paragraph.
QString paragraphs(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("第%1段，").arg(i) + QString(40, QChar(u'字')));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST(EbookChapterLayout, AnEmptyChapterHasOnePageWithoutSource)
{
    const auto layout = laidOut({}, {});
    EXPECT_EQ(layout->pageCount(), 1);
    EXPECT_EQ(layout->characterRange(0), (EbookTextRange{0, 0}));
    EXPECT_EQ(layout->sourceRange(0), std::nullopt);
    EXPECT_EQ(layout->characterRange(1), std::nullopt);
    EXPECT_EQ(layout->pageIndex(0), 0);
    // An offset past the text belongs to the last page, here the only one.
    EXPECT_EQ(layout->pageIndex(10), 0);
}

TEST(EbookChapterLayout, PagesTileTheTextAndHoldTheirLinesInside)
{
    const auto layout = laidOut(QStringLiteral("第一章"), paragraphs(30));
    const qint64 pages = layout->pageCount();
    ASSERT_GT(pages, 3);
    // Where the next page has to start. Equality with each page's location rules out both gaps and
    // overlaps, and the check after the loop that the last page reaches the text's end.
    qint64 next = 0;
    for (qint64 page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        const EbookTextRange range = *layout->characterRange(page);
        EXPECT_EQ(range.location, next);
        EXPECT_GT(range.length, 0);
        next = range.end();
        EXPECT_EQ(layout->pageIndex(range.location), page);
        EXPECT_EQ(layout->pageIndex(range.end() - 1), page);
        const auto pieces = layout->markPieces(range, page);
        ASSERT_FALSE(pieces.isEmpty());
        // Half a point of tolerance for rounding in the line positions.
        EXPECT_GE(pieces.first().box.top(), -0.5);
        EXPECT_LE(pieces.last().box.bottom(), kPage.height() + 0.5);
    }
    EXPECT_EQ(next, layout->text().size());
    EXPECT_EQ(layout->characterRange(pages), std::nullopt);
    EXPECT_EQ(layout->pageIndex(layout->text().size() + 50), pages - 1);
    // A negative offset also gives the last page, not the first.
    EXPECT_EQ(layout->pageIndex(-1), pages - 1);
}

TEST(EbookChapterLayout, ALinePushedPastAPageLeavesNoEmptyPage)
{
    // A paragraph's spacing runs on into the next page, so on pages a little lower than a
    // paragraph's pitch the lines drift down until one crosses a page's end and moves on.
    const auto probe = laidOut({}, QStringLiteral("字\n字"), {300, 1000});
    // Characters 0 and 2 are the two letters, with the line break between them at 1; the distance
    // of their baselines is one paragraph's pitch. The probe page is high enough to hold both.
    const double pitch = probe->markPieces({2, 1}, 0).at(0).baseline - probe->markPieces({0, 1}, 0).at(0).baseline;
    // With a pitch of 30.6, say, pages would be 26 high and each line would sit 4.6 lower on its
    // page than the one before, until one no longer fits.
    const auto layout = laidOut({}, QStringLiteral("字\n").repeated(39) + QStringLiteral("字"), {300, std::floor(pitch) - 4});
    EXPECT_EQ(layout->pageCount(), 40);
    for (qint64 page = 0; page < layout->pageCount(); ++page) {
        // A letter and its line break make two characters a page, so page 7 starts at 14; an empty
        // page in between would shift every later start.
        EXPECT_EQ(layout->characterRange(page)->location, 2 * page);
        const auto pieces = layout->markPieces(*layout->characterRange(page), page);
        ASSERT_EQ(pieces.size(), 1) << page;
        EXPECT_GE(pieces[0].box.top(), -0.5) << page;
        EXPECT_LE(pieces[0].box.bottom(), layout->pageSize().height() + 0.5) << page;
    }
}

TEST(EbookChapterLayout, AChapterOfSixThousandPagesShowsItsFirst5001)
{
    // One page's worth of single-letter lines, measured first.
    const auto probe = laidOut({}, QStringLiteral("a\n").repeated(200), {300, 60});
    // Each line is a letter and a line break, so half the characters of a full page are its lines.
    const qint64 linesPerPage = probe->characterRange(0)->length / 2;
    ASSERT_GE(linesPerPage, 1);
    // Enough lines for 6000 full pages, which is more than the layout keeps.
    const QString body = QStringLiteral("a\n").repeated(6000 * linesPerPage);
    const auto layout = laidOut({}, body, {300, 60});
    ASSERT_EQ(layout->pageCount(), EbookChapterLayout::kMaxPages);
    const EbookTextRange last = *layout->characterRange(EbookChapterLayout::kMaxPages - 1);
    EXPECT_LT(last.end(), body.size());
    // The kept pages are all full. With two lines to a page, 5001 pages would end at character
    // 20004 of 24000.
    EXPECT_EQ(last.end(), EbookChapterLayout::kMaxPages * linesPerPage * 2);
}

TEST(EbookChapterLayout, ASourceRangeTakesTheTitleLineOff)
{
    const auto layout = laidOut(QStringLiteral("T"), QStringLiteral("word ").repeated(600), kPage, 1000);
    // The title's one letter and its line break.
    ASSERT_EQ(layout->titlePrefixLength(), 2);
    ASSERT_GT(layout->pageCount(), 1);
    const EbookTextRange first = *layout->characterRange(0);
    const EbookTextRange second = *layout->characterRange(1);
    // The title's two characters are taken off a page's start, which doesn't go below the body's
    // beginning, and the length stays as it is. If the first page had 300 characters, it would
    // give 1000 to 1300 and the second would start at 1298.
    EXPECT_EQ(layout->sourceRange(0), (czk::SourceOffsetMap::SourceRange{1000, 1000 + first.length}));
    EXPECT_EQ(layout->sourceRange(1),
              (czk::SourceOffsetMap::SourceRange{1000 + second.location - 2, 1000 + second.location - 2 + second.length}));
    EXPECT_EQ(layout->sourceRange(layout->pageCount()), std::nullopt);
}

TEST(EbookChapterLayout, MarksOutsideTheTextAreDroppedWholeAndOldMarksAreRedrawn)
{
    const auto layout = laidOut({}, QStringLiteral("0123456789"));
    const QColor red(Qt::red);
    // Ends at 10, exactly the text's length, which is still inside.
    const EbookTextDecoration atEnd{{5, 5}, EbookTextDecoration::Note{}, red};
    // Ends at 11, one past the text: the mark is left out, not shortened to fit.
    const EbookTextDecoration pastEnd{{5, 6}, EbookTextDecoration::Highlight{czk::HighlightStyle::wavy}, red};
    const EbookTextDecoration before{{-1, 2}, EbookTextDecoration::Highlight{}, red};
    const EbookTextDecoration first{{0, 3}, EbookTextDecoration::Highlight{czk::HighlightStyle::underline}, red};

    // The result lists the ranges to repaint, and dropped marks aren't among them.
    EXPECT_EQ(layout->apply({atEnd, pastEnd, before, first}), (QList<EbookTextRange>{{5, 5}, {0, 3}}));
    EXPECT_EQ(layout->decorations(), (QList<EbookTextDecoration>{atEnd, first}));
    // Nothing new: the previous marks are redrawn away.
    EXPECT_EQ(layout->apply({}), (QList<EbookTextRange>{{5, 5}, {0, 3}}));
    EXPECT_TRUE(layout->decorations().isEmpty());
    EXPECT_TRUE(layout->highlightRanges().isEmpty());
}

TEST(EbookChapterLayout, AWavyMarkIsHalfWavesOfFourAndAHalfPointsFirstUp)
{
    // From x 100 to 110 at height 50: two whole half waves reach 109 and the last covers the 1
    // point left.
    const auto curves = EbookChapterLayout::wavyCurves(100, 110, 50);
    ASSERT_EQ(curves.size(), 3);
    const double widths[] = {4.5, 4.5, 1};
    // The control points lie 3.2 above and below the line in turn; y grows downwards, so 46.8 is
    // up. The cut-off last half wave keeps the full 3.2.
    const double bulges[] = {46.8, 53.2, 46.8};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(curves[i].to.x() - curves[i].from.x(), widths[i]);
        EXPECT_DOUBLE_EQ(curves[i].control.y(), bulges[i]);
        EXPECT_DOUBLE_EQ(curves[i].control.x(), (curves[i].from.x() + curves[i].to.x()) / 2);
    }
    EXPECT_DOUBLE_EQ(curves.last().to.x(), 110);
    EXPECT_TRUE(EbookChapterLayout::wavyCurves(100, 100, 50).isEmpty());
}

TEST(EbookChapterLayout, AMarkOverTwoLinesIsDrawnLineByLineAsHighAsTheGlyphs)
{
    const auto layout = laidOut({}, QString(60, QChar(u'字')));
    // Characters 5 to 24 cross the first line's end, giving one piece for each line.
    const auto pieces = layout->markPieces({5, 20}, 0);
    ASSERT_EQ(pieces.size(), 2);
    // Only the piece that holds the mark's last character is flagged as its end.
    EXPECT_FALSE(pieces[0].endsMark);
    EXPECT_TRUE(pieces[1].endsMark);
    // The second piece starts at the text's left edge, one line lower; the line pitch (1.8 times
    // the size) is taller than the glyph box.
    EXPECT_DOUBLE_EQ(pieces[1].box.left(), 0);
    const double pitch = pieces[1].baseline - pieces[0].baseline;
    EXPECT_GT(pitch, pieces[0].box.height() * 1.3);
    EXPECT_NEAR(pieces[0].box.height(), pieces[1].box.height(), 0.01);
    EXPECT_LT(pieces[0].box.top(), pieces[0].baseline);
    EXPECT_GT(pieces[0].box.bottom(), pieces[0].baseline);
    // Outside the page's text, nothing.
    EXPECT_TRUE(layout->markPieces({5, 20}, 1).isEmpty());
}

TEST(EbookChapterLayout, APanelOverThePageShowsOnlyTheWordsThatEndBeforeIt)
{
    const QString latin = QStringLiteral("Transcriber's note: a long road winds over the hills and far away, "
                                         "past rivers, meadows and extraordinarily quiet villages. ")
                              .repeated(6);
    const QString chinese = QString(QStringLiteral("江南的雨总是细细的，落在青石板上。")).repeated(30);
    // Half a pixel past 170, so the shown region must end at the last whole pixel before the
    // panel.
    const double cover = 170.5;
    for (const QString &body : {latin, chinese}) {
        SCOPED_TRACE(body.left(12).toStdString());
        const auto layout = laidOut({}, body, {300, 400});
        const QTextDocument &document = layout->document();
        const QRegion shown = EbookChapterLayout::shownBeside(document, QRectF(0, 0, 300, 400), cover);
        // QRect's right() is the last pixel inside, so one is added to get the edge.
        EXPECT_LE(shown.boundingRect().right() + 1, 170);
        int cut = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout *lines = block.layout();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                // A line's y counts from its block's layout, whose position gives the place in the
                // document.
                const double top = lines->position().y() + line.y();
                // The document runs on below the page; lines not wholly within its 400 points are
                // skipped.
                if (top + line.height() > 400)
                    continue;
                // Only rows well inside the line, so neighbouring lines can't widen the result: a
                // line from 20.3, 28.8 high, is checked in rows 22 to 47.
                const QRect band(0, int(std::ceil(top)) + 1, 300, int(line.height()) - 2);
                const int right = (shown & band).boundingRect().right() + 1;
                const QString text = block.text().mid(line.textStart(), line.textLength());
                if (lines->position().x() + line.naturalTextWidth() <= cover) {
                    EXPECT_EQ(right, 170) << "a line that ends before the panel is shown to it";
                    continue;
                }
                ++cut;
                // The ends of words (Latin) or of characters (Chinese) that lie before the panel;
                // the shown part ends at the last word end.
                double expected = 0;
                for (int k = 1; k <= text.size(); ++k) {
                    // k is the position after a character. In Latin text it ends a word if a space
                    // or the line's end follows and the character before it isn't a space; in
                    // Chinese every position counts.
                    const bool end = body != latin || ((k == text.size() || text.at(k) == QLatin1Char(' ')) && text.at(k - 1) != QLatin1Char(' '));
                    const double x = lines->position().x() + line.cursorToX(line.textStart() + k);
                    if (end && x <= cover)
                        expected = std::max(expected, x);
                }
                if (body == latin) {
                    // Rounded up, so the pixel column that holds the word's last fraction is shown
                    // too.
                    EXPECT_EQ(right, int(std::ceil(expected))) << text.toStdString();
                } else {
                    // Chinese breaks between characters, a comma or full stop kept with the one before.
                    EXPECT_LE(right, 170);
                    // When a comma doesn't fit, the character before it is hidden with it, so the
                    // cut may come earlier than the last character that fits; two font sizes allow
                    // for that.
                    EXPECT_GE(right, expected - 2 * EbookSettings{}.fontSize) << text.toStdString();
                }
            }
        }
        // Keeps the checks above from passing merely because no line reached the panel.
        EXPECT_GE(cut, 5) << "lines run under the panel";
        // Drawn with the panel's edge there, nothing is inked past the cut of a line.
        QImage page(300, 400, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        QPainter painter(&page);
        layout->drawPage(painter, 0, {}, cover);
        // Painting has to be finished before the pixels are read. On the white page any other
        // colour is ink, faint glyph edges included.
        painter.end();
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 300; ++x)
                if (page.pixelColor(x, y) != Qt::white)
                    ASSERT_TRUE(shown.contains(QPoint(x, y))) << x << "," << y;
    }
}
