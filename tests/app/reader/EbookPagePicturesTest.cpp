// Typeset pages drawn as the reader draws them, in every theme at the smallest-but-one and the
// largest text size, written as PNG files to look at: a title, a heading, a list item, a quote,
// a picture, the four marks and a read-aloud highlight. The checks find each on the page.
#include "Quorvel/features/reader/EbookChapterLayout.h"

#include "CoreZarnKit/ebook/EbookDocument.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// In points. The width returns below as the width expected of the picture.
constexpr QSizeF kPage{388, 688};
const QColor kPictureColour(0x2E, 0x7D, 0x32);
// Red leads the greater of green and blue by 229 - 57 = 172, which showsReddish relies on.
const QColor kMarkColour(0xE5, 0x39, 0x35);

// Positions count from the start of the body, without the chapter title that the layout puts in
// front; the test shifts them before use.
struct Sample {
    czk::ExtractedText text;
    czk::EbookDocument book;
    // Where each mark stands in the body.
    EbookTextRange background, underline, wavy, note, highlight;
};

Sample sample()
{
    using Kind = czk::StyleSpan::Kind;
    Sample s;
    const QStringList lines = {
        QStringLiteral("一、江南的雨"),
        QStringLiteral("江南的雨总是细细的，落在青石板上，像一首没有写完的诗。"),
        QStringLiteral("撑伞的人走过小桥"),
        QStringLiteral("雨停了，檐下还滴着水。"),
        QString(QChar::ObjectReplacementCharacter),
        QStringLiteral("远处传来卖花的声音，一声一声，隔着雨帘。"),
    };
    s.text.text = lines.join(QLatin1Char('\n'));
    // Start of a line in the joined text: the lengths of the lines before it, plus one newline
    // each. The first line has 6 characters, so at(1) is 7; the second has 27, so at(2) is 7 + 28
    // = 35.
    const auto at = [&](int line) {
        qint64 offset = 0;
        for (int i = 0; i < line; ++i)
            offset += lines[i].size() + 1;
        return offset;
    };
    // These spans give start and end, while the mark ranges further down give start and length.
    // The bold one covers 7 to 11, four characters.
    s.text.styles = {
        {Kind::heading(2), {at(0), at(0) + lines[0].size()}},
        {{Kind::Case::listItem}, {at(2), at(2) + lines[2].size()}},
        {{Kind::Case::blockquote}, {at(3), at(3) + lines[3].size()}},
        {{Kind::Case::bold}, {at(1), at(1) + 4}},
    };
    // The position is that of the object replacement character, which has a line to itself, and
    // the path must equal the key under which the PNG is stored.
    s.text.images = {{at(4), QStringLiteral("images/rain.png"), {}}};
    // Wider than the page on purpose: the layout has to shrink it to the full 388 points.
    QImage picture(1200, 500, QImage::Format_RGB32);
    picture.fill(kPictureColour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Stays after the save, which is what fills the byte array.
    s.book.resources.insert(QStringLiteral("images/rain.png"), png);
    // The two marks on this line do not overlap: characters 5 to 10 here and 14 to 18 for the
    // underline, so each can be looked for by itself.
    s.background = {at(1) + 5, 6};
    s.underline = {at(1) + 14, 5};
    s.wavy = {at(5) + 0, 6};
    s.note = {at(5) + 9, 8};
    s.highlight = {at(3), lines[3].size()};
    return s;
}

QImage drawn(const EbookChapterLayout &layout, EbookTheme theme)
{
    QImage page(kPage.toSize(), QImage::Format_ARGB32_Premultiplied);
    // Laid out in points, drawn at one pixel a point.
    page.setDotsPerMeterX(2835);
    // 2835 dots a metre times 0.0254 is about 72 dots an inch, and an inch has 72 points. At
    // another resolution text sizes could stop matching the layout's boxes.
    page.setDotsPerMeterY(2835);
    // A new QImage holds undefined pixels, so the paper has to be filled in before anything is
    // drawn.
    page.fill(paperColor(theme));
    QPainter painter(&page);
    // Only the first page is drawn, which is why the checks skip whatever a larger text size moved
    // further on.
    layout.drawPage(painter, 0);
    return page;
}

// Whether some pixel of the area is near the colour.
bool showsColour(const QImage &image, QRectF area, QColor colour, int tolerance = 40)
{
    // Rounded outwards, then cut to the image so that no pixel outside it is read. An area wholly
    // outside leaves nothing to scan and gives false.
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The differences of the three channels are added up: a tolerance of 12 allows 4 in
            // each, or 12 in a single one.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

// Tests the hue and not an exact colour, because a thin stroke mixes with the paper. The mark
// colour at one third over white still leads by about 57, above the 50 asked for.
bool showsReddish(const QImage &image, QRectF area)
{
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() - std::max(c.green(), c.blue()) > 50)
                return true;
        }
    }
    return false;
}

// The opaque colour that a translucent one gives on paper, channel by channel. The mark colour at
// 0.34 on white comes to about 246, 188, 186.
QColor blended(QColor over, double alpha, QColor under)
{
    return QColor::fromRgbF(over.redF() * alpha + under.redF() * (1 - alpha), over.greenF() * alpha + under.greenF() * (1 - alpha),
                            over.blueF() * alpha + under.blueF() * (1 - alpha));
}

} // namespace

TEST(EbookPagePictures, TypesetPagesInEveryThemeAndTwoSizes)
{
    const Sample s = sample();
    const QString folder = QStringLiteral(QUORVEL_SCREENSHOT_DIR) + QStringLiteral("/reader");
    // Saving an image does not create missing folders.
    QDir().mkpath(folder);
    for (double size : {18.0, 30.0}) {
        for (EbookTheme theme : kAllEbookThemes) {
            SCOPED_TRACE(toRaw(theme).toStdString() + " " + std::to_string(int(size)));
            EbookSettings settings;
            settings.fontSize = size;
            settings.theme = theme;
            // Composed anew for each size and theme, so no marks or highlight carry over; the
            // sample itself is only read.
            EbookChapterLayout layout(kPage, EbookTypesetter::compose(QStringLiteral("第三章 雨巷"), s.text, settings, &s.book, kPage));
            const qint64 title = layout.titlePrefixLength();
            // Moves a body range past the title; its length stays the same.
            const auto moved = [title](EbookTextRange range) { return EbookTextRange{range.location + title, range.length}; };
            using Highlight = EbookTextDecoration::Highlight;
            layout.apply({
                {moved(s.background), Highlight{czk::HighlightStyle::background}, kMarkColour},
                {moved(s.underline), Highlight{czk::HighlightStyle::underline}, kMarkColour},
                {moved(s.wavy), Highlight{czk::HighlightStyle::wavy}, kMarkColour},
                {moved(s.note), EbookTextDecoration::Note{}, kMarkColour},
            });
            // The read-aloud colours: white over the dark theme, yellow over the others.
            const QColor readingBase = theme == EbookTheme::dark ? QColor(Qt::white) : QColor(0xFF, 0xCC, 0x00);
            const double readingAlpha = theme == EbookTheme::dark ? 0.22 : 0.38;
            QColor reading = readingBase;
            reading.setAlphaF(float(readingAlpha));
            // Marks and highlight must both be set before the page is drawn, since the checks read
            // the finished pixels.
            layout.setParagraphHighlight(EbookPaintSelection{moved(s.highlight), reading});
            const QImage page = drawn(layout, theme);
            const QString path = folder + QStringLiteral("/typeset-%1-%2.png").arg(toRaw(theme)).arg(int(size));
            EXPECT_TRUE(page.save(path)) << path.toStdString();

            // The title's first glyph is in the text colour.
            const auto titlePieces = layout.markPieces({0, 1}, 0);
            // Unshifted: position 0 of the layout is the title's first character.
            ASSERT_FALSE(titlePieces.isEmpty());
            EXPECT_TRUE(showsColour(page, titlePieces[0].box, textColor(theme), 120));
            // Each mark shows where its line is, whichever page the size pushed it onto.
            const auto onPage = [&](EbookTextRange range) { return layout.pageIndex(moved(range).location) == 0; };
            if (onPage(s.background)) {
                // Only the first piece is checked. One pixel of plain background between the
                // glyphs is enough, hence the narrow tolerance.
                const auto box = layout.markPieces(moved(s.background), 0).at(0).box;
                EXPECT_TRUE(showsColour(page, box, blended(kMarkColour, 0.34, paperColor(theme)), 12));
            }
            for (const EbookTextRange &range : {s.underline, s.wavy, s.note}) {
                if (!onPage(range))
                    continue;
                const auto piece = layout.markPieces(moved(range), 0).at(0);
                // Thin strokes are antialiased into the paper: some clearly red pixel below the line.
                EXPECT_TRUE(showsReddish(page, QRectF(piece.box.left(), piece.baseline + 1, piece.box.width(), 7)))
                    << range.location;
            }
            if (onPage(s.highlight)) {
                const auto box = layout.markPieces(moved(s.highlight), 0).at(0).box;
                EXPECT_TRUE(showsColour(page, box, blended(readingBase, readingAlpha, paperColor(theme)), 12));
            }
            const qint64 picture = moved({s.text.images[0].renderedIndex, 1}).location;
            if (layout.pageIndex(picture) == 0) {
                // Already shifted above; passing it through moved again would add the title's
                // length twice.
                const auto box = layout.markPieces({picture, 1}, 0).at(0).box;
                EXPECT_EQ(box.width(), 388);
                // Compared exactly, which works because the picture is one flat colour and PNG
                // loses nothing.
                EXPECT_EQ(page.pixelColor(box.center().toPoint()), kPictureColour);
            }
        }
    }
}
