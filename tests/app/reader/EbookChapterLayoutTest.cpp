// Chapter layout: Qt's page breaking cut into page ranges that tile the text, the source range of
// a page, the page of a character, marks kept inside the text and their geometry line by line.
#include "Quorvel/features/reader/EbookChapterLayout.h"

#include "CoreZarnKit/ebook/HTMLTextExtractor.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

constexpr QSizeF kPage{300, 200};

std::unique_ptr<EbookChapterLayout> laidOut(const QString &title, const QString &body, QSizeF page = kPage,
                                            qint64 sourceBase = 0)
{
    return std::make_unique<EbookChapterLayout>(
        page, EbookTypesetter::compose(title, czk::HTMLTextExtractor::extractPlainText(body, sourceBase), EbookSettings{}));
}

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
    EXPECT_EQ(layout->pageIndex(10), 0);
}

TEST(EbookChapterLayout, PagesTileTheTextAndHoldTheirLinesInside)
{
    const auto layout = laidOut(QStringLiteral("第一章"), paragraphs(30));
    const qint64 pages = layout->pageCount();
    ASSERT_GT(pages, 3);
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
        EXPECT_GE(pieces.first().box.top(), -0.5);
        EXPECT_LE(pieces.last().box.bottom(), kPage.height() + 0.5);
    }
    EXPECT_EQ(next, layout->text().size());
    EXPECT_EQ(layout->characterRange(pages), std::nullopt);
    EXPECT_EQ(layout->pageIndex(layout->text().size() + 50), pages - 1);
    EXPECT_EQ(layout->pageIndex(-1), pages - 1);
}

TEST(EbookChapterLayout, ALinePushedPastAPageLeavesNoEmptyPage)
{
    // A paragraph's spacing runs on into the next page, so on pages a little lower than a
    // paragraph's pitch the lines drift down until one crosses a page's end and moves on.
    const auto probe = laidOut({}, QStringLiteral("字\n字"), {300, 1000});
    const double pitch = probe->markPieces({2, 1}, 0).at(0).baseline - probe->markPieces({0, 1}, 0).at(0).baseline;
    const auto layout = laidOut({}, QStringLiteral("字\n").repeated(39) + QStringLiteral("字"), {300, std::floor(pitch) - 4});
    EXPECT_EQ(layout->pageCount(), 40);
    for (qint64 page = 0; page < layout->pageCount(); ++page) {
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
    const qint64 linesPerPage = probe->characterRange(0)->length / 2;
    ASSERT_GE(linesPerPage, 1);
    const QString body = QStringLiteral("a\n").repeated(6000 * linesPerPage);
    const auto layout = laidOut({}, body, {300, 60});
    ASSERT_EQ(layout->pageCount(), EbookChapterLayout::kMaxPages);
    const EbookTextRange last = *layout->characterRange(EbookChapterLayout::kMaxPages - 1);
    EXPECT_LT(last.end(), body.size());
    EXPECT_EQ(last.end(), EbookChapterLayout::kMaxPages * linesPerPage * 2);
}

TEST(EbookChapterLayout, ASourceRangeTakesTheTitleLineOff)
{
    const auto layout = laidOut(QStringLiteral("T"), QStringLiteral("word ").repeated(600), kPage, 1000);
    ASSERT_EQ(layout->titlePrefixLength(), 2);
    ASSERT_GT(layout->pageCount(), 1);
    const EbookTextRange first = *layout->characterRange(0);
    const EbookTextRange second = *layout->characterRange(1);
    EXPECT_EQ(layout->sourceRange(0), (czk::SourceOffsetMap::SourceRange{1000, 1000 + first.length}));
    EXPECT_EQ(layout->sourceRange(1),
              (czk::SourceOffsetMap::SourceRange{1000 + second.location - 2, 1000 + second.location - 2 + second.length}));
    EXPECT_EQ(layout->sourceRange(layout->pageCount()), std::nullopt);
}

TEST(EbookChapterLayout, MarksOutsideTheTextAreDroppedWholeAndOldMarksAreRedrawn)
{
    const auto layout = laidOut({}, QStringLiteral("0123456789"));
    const QColor red(Qt::red);
    const EbookTextDecoration atEnd{{5, 5}, EbookTextDecoration::Note{}, red};
    const EbookTextDecoration pastEnd{{5, 6}, EbookTextDecoration::Highlight{czk::HighlightStyle::wavy}, red};
    const EbookTextDecoration before{{-1, 2}, EbookTextDecoration::Highlight{}, red};
    const EbookTextDecoration first{{0, 3}, EbookTextDecoration::Highlight{czk::HighlightStyle::underline}, red};

    EXPECT_EQ(layout->apply({atEnd, pastEnd, before, first}), (QList<EbookTextRange>{{5, 5}, {0, 3}}));
    EXPECT_EQ(layout->decorations(), (QList<EbookTextDecoration>{atEnd, first}));
    // Nothing new: the previous marks are redrawn away.
    EXPECT_EQ(layout->apply({}), (QList<EbookTextRange>{{5, 5}, {0, 3}}));
    EXPECT_TRUE(layout->decorations().isEmpty());
    EXPECT_TRUE(layout->highlightRanges().isEmpty());
}

TEST(EbookChapterLayout, AWavyMarkIsHalfWavesOfFourAndAHalfPointsFirstUp)
{
    const auto curves = EbookChapterLayout::wavyCurves(100, 110, 50);
    ASSERT_EQ(curves.size(), 3);
    const double widths[] = {4.5, 4.5, 1};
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
    const auto pieces = layout->markPieces({5, 20}, 0);
    ASSERT_EQ(pieces.size(), 2);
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
