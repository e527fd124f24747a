// Chapter typesetting: the title line, styles over the body, pictures fitted into the page, and
// the page estimate; positions of the document are the display text's offsets throughout.
#include "Quorvel/features/reader/EbookTypesetter.h"

#include "CoreZarnKit/ebook/EbookDocument.h"
#include "CoreZarnKit/ebook/Fb2Parser.h"
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"
#include "tests/kit/ebook/EbookFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>

using namespace quorvel;

namespace {

// The body as given, character for character.
EbookTypesetter::Rendered composed(const QString &title, const QString &body, const EbookSettings &settings = {})
{
    // Filled in directly instead of through HTMLTextExtractor, so leading newlines and runs of
    // spaces reach compose() untouched.
    czk::ExtractedText extracted;
    extracted.text = body;
    return EbookTypesetter::compose(title, extracted, settings);
}

// QTextCursor::charFormat() reports the character before the cursor, so the cursor goes one past
// `position`: asking for position 0 puts it at 1. `position` must name a character of the
// document, because setPosition() ignores a place outside it and the format read would then belong
// to position 0.
QTextCharFormat charFormatAt(const QTextDocument &document, int position)
{
    // QTextCursor takes a non-const document. The cast changes nothing in it, since the cursor is
    // only moved and read.
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// A block format belongs to the whole paragraph, so any position inside the paragraph gives the
// same answer; the tests often pass one from its middle.
QTextBlockFormat blockFormatAt(const QTextDocument &document, int position)
{
    return document.findBlock(position).blockFormat();
}

// The picture is encoded to real PNG bytes in memory, because a book's resources hold encoded
// files and the typesetter has to decode them. RGB32 has no transparency.
QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG header declaring 60,000 × 60,000 RGB pixels, with no picture data.
QByteArray hugePng()
{
    // One PNG chunk: a big-endian length, the four-letter kind, the data and a CRC. The length
    // counts the data alone.
    const auto chunk = [](const QByteArray &kind, const QByteArray &data) {
        QByteArray out;
        const quint32 length = quint32(data.size());
        out.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
        out.append(kind).append(data);
        // The CRC covers the kind and the data but not the length. crc32(0, nullptr, 0) gives
        // zlib's starting value. The joined temporary lives to the end of the full expression, so
        // the pointer into it stays valid for the call.
        const quint32 crc = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>((kind + data).constData()), uInt(kind.size() + data.size())));
        out.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
        return out;
    };
    const quint32 side = 60000;
    QByteArray header;
    // Width, then height, each as four big-endian bytes: 60,000 is 00 00 EA 60.
    for (int i = 0; i < 2; ++i)
        header.append(char(side >> 24)).append(char(side >> 16)).append(char(side >> 8)).append(char(side));
    // The rest of the 13-byte header: 8 bits a channel, colour type 2 (RGB), then compression,
    // filter and interlace, each 0.
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    // The signature's length is passed explicitly, so the bytes are taken as binary data rather
    // than as a C string. With valid checksums the header itself can be read, and the declared
    // size is what stands out: at 4 bytes a pixel it would need 14.4 GB.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IEND", {});
}

// The spans are offsets into the extracted text, while callers count them in `text`. The two agree
// only as long as the plain-text extraction leaves `text` as it was, so keep test strings free of
// anything it might tidy up.
czk::ExtractedText withStyles(const QString &text, QList<czk::StyleSpan> styles)
{
    czk::ExtractedText extracted = czk::HTMLTextExtractor::extractPlainText(text, 0);
    extracted.styles = std::move(styles);
    return extracted;
}

// The range is half-open: 5 to 9 in "Head bold" covers the four letters of "bold". Nothing is
// checked here, so a test can build empty, negative or overlong ranges on purpose.
czk::StyleSpan span(czk::StyleSpan::Kind kind, qint64 lower, qint64 upper)
{
    return {kind, {lower, upper}};
}

} // namespace

TEST(EbookTypesetter, ATitleThatTheBodyAlreadyPrintsAddsNoLine)
{
    struct Row {
        const char16_t *title;
        const char16_t *body;
        qint64 prefix;
    };
    // `prefix` is the number of characters put before the body: the title plus its newline, so 2
    // for "序", or 0 when no line is added. The first two rows match in spite of a different kind
    // or number of spaces and a different case. In the row with the body "\n序" the title stands on
    // the second line, which does not count as printed: the first line is what is compared.
    const Row rows[] = {
        {u"第一章 开始", u"第一章\u3000开始\n正文", 0},
        {u"chapter one", u"  CHAPTER   One \nbody", 0},
        {u"", u"正文", 0},
        {u"", u"", 0},
        {u"序", u"第一行\n第二行", 2},
        {u"序", u"\n序", 2},
        {u"序", u"", 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE((QString::fromUtf16(row.title) + QStringLiteral(" / ") + QString::fromUtf16(row.body)).toStdString());
        const auto rendered = composed(QString::fromUtf16(row.title), QString::fromUtf16(row.body));
        EXPECT_EQ(rendered.titlePrefixLength, row.prefix);
        // One document position per character of the typeset text.
        EXPECT_EQ(rendered.document->characterCount() - 1, rendered.text.size());
        // The comparison may ignore spaces and case, but the body itself must come out unchanged,
        // since a reader's stored offsets are counted in it.
        EXPECT_EQ(rendered.text.mid(rendered.titlePrefixLength), QString::fromUtf16(row.body));
    }
}

// The typeset text is "序\n第一行\n第二行": the title is at 0, the first body paragraph starts at 2 and
// the second at 6. The expected sizes are multiples of the font size of 20: title 26 (1.3), space
// under it 28 (1.4), first-line indent 40 (2), space after a paragraph 10 (0.5).
TEST(EbookTypesetter, TheTitleLineIsCentredBoldAndLargerThanTheBody)
{
    EbookSettings settings;
    settings.fontSize = 20;
    settings.theme = EbookTheme::dark;
    const auto rendered = composed(QStringLiteral("序"), QStringLiteral("第一行\n第二行"), settings);
    const QTextDocument &document = *rendered.document;
    EXPECT_EQ(document.characterAt(2), QChar(u'第'));
    EXPECT_EQ(charFormatAt(document, 0).fontPointSize(), 26);
    EXPECT_EQ(charFormatAt(document, 0).fontWeight(), QFont::Bold);
    // alignment() can also carry vertical flags; the mask leaves the horizontal part to compare.
    EXPECT_EQ(blockFormatAt(document, 0).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(blockFormatAt(document, 0).bottomMargin(), 28);

    const QTextCharFormat body = charFormatAt(document, 2);
    EXPECT_EQ(body.fontPointSize(), 20);
    EXPECT_EQ(body.foreground().color(), textColor(EbookTheme::dark));
    const QTextBlockFormat paragraph = blockFormatAt(document, 6);
    EXPECT_EQ(paragraph.textIndent(), 40);
    EXPECT_EQ(paragraph.bottomMargin(), 10);
    // Qt takes a proportional line height in percent, so a multiple of 1.8 is stored as 180.
    EXPECT_EQ(paragraph.lineHeight(), lineHeightMultiple(settings.lineSpacing) * 100);
    EXPECT_EQ(paragraph.lineHeightType(), QTextBlockFormat::ProportionalHeight);
}

TEST(EbookTypesetter, SpansStyleTheirRangesInOrderAndOutOfRangeSpansAreSkipped)
{
    using Kind = czk::StyleSpan::Kind;
    //                       0123456789012345678901234
    const QString text = QStringLiteral("Head bold\nitem\nquote\nmono x");
    // The order matters: the bold span comes before the heading that covers it, and the monospace
    // span before the italic inside it. Each later span has to add to the formats already there;
    // replacing them would lose the bold or the face. The offsets can be read off the ruler above
    // the text, with each newline taking one place: "item" starts at 10, "quote" at 15, "mono" at
    // 21 and "x" at 26.
    const auto extracted = withStyles(text, {
                                                span({Kind::Case::bold}, 5, 9),
                                                span(Kind::heading(2), 0, 9),
                                                span({Kind::Case::listItem}, 10, 14),
                                                span({Kind::Case::blockquote}, 15, 20),
                                                span({Kind::Case::monospace}, 21, 25),
                                                span({Kind::Case::italic}, 21, 23),
                                                span({Kind::Case::underline}, 26, 27),
                                                // Past the end, empty, negative: nothing.
                                                span({Kind::Case::strike}, 26, 28),
                                                span({Kind::Case::strike}, 3, 3),
                                                span({Kind::Case::strike}, -1, 2),
                                            });
    // With an empty title no line is put first, so the spans' offsets are also the document's
    // positions.
    const auto rendered = EbookTypesetter::compose({}, extracted, EbookSettings{});
    const QTextDocument &document = *rendered.document;

    // A bold run inside a heading stays at the heading's size.
    EXPECT_EQ(charFormatAt(document, 6).fontPointSize(), EbookTypesetter::headingPointSize(18, 2));
    EXPECT_EQ(charFormatAt(document, 6).fontWeight(), QFont::Bold);
    // EXPECT_EQ compares doubles exactly, so the expected margin is formed as a product; a typed
    // 14.4 could round differently.
    EXPECT_EQ(blockFormatAt(document, 0).topMargin(), 0.8 * 18);
    // A heading drops the first-line indent that an ordinary paragraph has.
    EXPECT_EQ(blockFormatAt(document, 0).textIndent(), 0);

    // A hanging indent at the default size of 18: the margin is 36 and the first line goes back by
    // 18, so it starts at 18 and wrapped lines at 36. The quote below has the same margin with no
    // hang.
    EXPECT_EQ(blockFormatAt(document, 11).leftMargin(), 36);
    EXPECT_EQ(blockFormatAt(document, 11).textIndent(), -18);
    EXPECT_EQ(blockFormatAt(document, 16).leftMargin(), 36);
    EXPECT_EQ(blockFormatAt(document, 16).textIndent(), 0);
    // QColor stores its channels as integers, so an alpha of 0.75 does not come back exactly.
    EXPECT_NEAR(charFormatAt(document, 16).foreground().color().alphaF(), 0.75, 0.01);

    // Italic over part of a monospace run keeps the run's face and size.
    EXPECT_EQ(charFormatAt(document, 21).fontPointSize(), 17);
    EXPECT_TRUE(charFormatAt(document, 21).fontItalic());
    // Position 24 is the last letter of "mono": past the italic, which ends before 23, but still
    // in the monospace run.
    EXPECT_FALSE(charFormatAt(document, 24).fontItalic());
    EXPECT_EQ(charFormatAt(document, 24).fontFamilies(), charFormatAt(document, 21).fontFamilies());
    EXPECT_TRUE(charFormatAt(document, 26).fontUnderline());
    // One position inside or at each rejected strike span: 0 for -1 to 2, 3 for the empty one, 26
    // for 26 to 28. Both 0 and 26 are real characters, so this also shows that a span reaching
    // outside the text is dropped whole and not clipped to it.
    for (int position : {0, 3, 26})
        EXPECT_FALSE(charFormatAt(document, position).fontStrikeOut()) << position;
}

TEST(EbookTypesetter, LinksAreUnderlinedInTheThemesLinkColour)
{
    const czk::ExtractedText extracted =
        czk::HTMLTextExtractor::extract(QStringLiteral(R"(<p>See <a href="#fn1">the note</a> here.</p>)"), 0);
    ASSERT_EQ(extracted.links.size(), 1);
    // An offset in the extracted text, usable as a document position because the empty title adds
    // no prefix.
    const qint64 inLink = extracted.links.first().renderedRange.lowerBound;
    for (const EbookTheme theme : kAllEbookThemes) {
        EbookSettings settings;
        settings.theme = theme;
        const auto rendered = EbookTypesetter::compose({}, extracted, settings);
        const QTextDocument &document = *rendered.document;
        const QTextCharFormat link = charFormatAt(document, int(inLink));
        EXPECT_TRUE(link.isAnchor());
        EXPECT_TRUE(link.fontUnderline());
        EXPECT_EQ(link.foreground().color(), linkColor(theme));
        // Were the two colours equal, the check above would pass even for a link left in the text
        // colour.
        EXPECT_NE(linkColor(theme), textColor(theme));
        EXPECT_FALSE(charFormatAt(document, 0).fontUnderline()) << "the text before the link";
        // Readable on the page: far from the paper in lightness.
        EXPECT_GT(std::abs(linkColor(theme).lightnessF() - paperColor(theme).lightnessF()), 0.25) << toRaw(theme).toStdString();
    }
}

TEST(EbookTypesetter, HeadingSizesFollowTheirLevel)
{
    // From 1.5 times the body size, each level takes off 1.5 points: 27 at level 1, 19.5 at level
    // 6, 18 at level 7. Level 8 stays at 18, as a heading is not set smaller than the body. These
    // values are exact in binary, so EXPECT_EQ is enough.
    const double expected[] = {27, 25.5, 24, 22.5, 21, 19.5, 18, 18};
    for (qint64 level = 1; level <= 8; ++level)
        EXPECT_EQ(EbookTypesetter::headingPointSize(18, level), expected[level - 1]) << level;
}

TEST(EbookTypesetter, PicturesAreOnlyEverReducedToFitThePage)
{
    struct Row {
        QSize image;
        QSizeF page;
        QSize shown;
    };
    // Worked rows: 2000 × 1000 on a page 500 wide is scaled by 0.25. On a 500 × 500 page the
    // height is held to 450, nine tenths of the page, so 400 × 1000 becomes 180 × 450. For 1200 ×
    // 500 at width 388 the height is 161.67 and comes out as 161, rounded down. Pages of 0 × 0 and
    // 1 × 1 are too small to be a limit: the results are held to 480 wide and 640 high instead.
    const Row rows[] = {
        {{2000, 1000}, {500, 700}, {500, 250}},
        {{100, 50}, {500, 700}, {100, 50}},
        {{1000, 1000}, {0, 0}, {480, 480}},
        {{100, 2000}, {1, 1}, {32, 640}},
        {{400, 1000}, {500, 500}, {180, 450}},
        {{1200, 500}, {388, 688}, {388, 161}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(EbookTypesetter::fittedImageSize(row.image, row.page), row.shown) << row.image.width() << "x" << row.image.height();
}

TEST(EbookTypesetter, APictureReplacesItsPlaceholderAndBadReferencesLeaveTheText)
{
    czk::EbookDocument book;
    book.resources.insert(QStringLiteral("images/wide.png"), pngOfSize(2000, 1000));
    book.resources.insert(QStringLiteral("images/broken.png"), QByteArray("not a picture"));
    // A picture that says it is 60,000 pixels square: over Qt's allocation limit, never decoded.
    book.resources.insert(QStringLiteral("images/huge.png"), hugePng());
    // In the body the placeholders are at 1, 3, 5 and 7. The title "T" and its newline shift
    // everything by 2, so in the document they are at 3, 5, 7 and 9, and "a" is at 2.
    czk::ExtractedText extracted = czk::HTMLTextExtractor::extractPlainText(QStringLiteral("a\uFFFCb\uFFFCc\uFFFCd\uFFFCe"), 0);
    // Image offsets are counted in the body, without the title's prefix; the typesetter has to add
    // it. The last two entries reuse a picture that decodes, so only their offsets can be the
    // reason they are refused.
    extracted.images = {
        {1, QStringLiteral("images/wide.png"), {}},
        {3, QStringLiteral("images/missing.png"), {}},
        {5, QStringLiteral("images/broken.png"), {}},
        {7, QStringLiteral("images/huge.png"), {}},
        // Not a placeholder there, and past the end.
        {0, QStringLiteral("images/wide.png"), {}},
        {40, QStringLiteral("images/wide.png"), {}},
    };
    const auto rendered = EbookTypesetter::compose(QStringLiteral("T"), extracted, EbookSettings{}, &book, {500, 700});
    const QTextDocument &document = *rendered.document;
    ASSERT_EQ(rendered.titlePrefixLength, 2);
    EXPECT_EQ(document.characterCount() - 1, rendered.text.size());

    const QTextCharFormat picture = charFormatAt(document, 3);
    ASSERT_TRUE(picture.isImageFormat());
    // In the 96-dpi pixels Qt sizes pictures in.
    EXPECT_DOUBLE_EQ(picture.toImageFormat().width(), 500 * 96.0 / 72);
    EXPECT_DOUBLE_EQ(picture.toImageFormat().height(), 250 * 96.0 / 72);
    // Decoded at the size it is set at, not whole (the test's screen has one pixel a point).
    const QImage kept = document.resource(QTextDocument::ImageResource, QUrl(picture.toImageFormat().name())).value<QImage>();
    EXPECT_EQ(kept.size(), QSize(500, 250));
    EXPECT_EQ(blockFormatAt(document, 3).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(blockFormatAt(document, 3).topMargin(), 8);
    EXPECT_EQ(blockFormatAt(document, 3).bottomMargin(), 8);
    // A proportional line height grows with the tallest thing on the line, so keeping it here
    // would add empty space in proportion to the picture's height.
    EXPECT_FALSE(blockFormatAt(document, 3).hasProperty(QTextFormat::LineHeight));
    // Position 2 is the "a" wrongly named as a placeholder; 5, 7 and 9 are the missing, broken and
    // huge pictures. Each keeps its character, so later offsets do not move.
    for (int position : {2, 5, 7, 9}) {
        EXPECT_FALSE(charFormatAt(document, position).isImageFormat()) << position;
        EXPECT_EQ(document.characterAt(position), position == 2 ? QChar(u'a') : QChar(QChar::ObjectReplacementCharacter));
    }
}

TEST(EbookTypesetter, AFictionBooksPicturesAreSetOnItsPage)
{
    const czk::EbookDocument book = czk::Fb2Parser().parse(ebooktest::fixturePath(QStringLiteral("pictures.fb2")), QStringLiteral("pictures.fb2"));
    const czk::ExtractedText extracted = EbookTypesetter::extractedBody(book.chapters[0]);
    const auto rendered = EbookTypesetter::compose(book.chapters[0].title, extracted, EbookSettings{}, &book, {500, 700});
    int pictures = 0;
    // A fragment is a run of characters sharing one format, so a picture inside a line forms its
    // own fragment. Two neighbouring pictures of identical format would merge and count once.
    for (QTextBlock block = rendered.document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            pictures += fragment.fragment().charFormat().isImageFormat() ? 1 : 0;
    }
    EXPECT_EQ(pictures, 2) << "the picture between paragraphs and the one inside a line";
}

// The picture a chapter of one picture (an SVG drawing of the spine is one) shows it as, in a
// theme; null when it shows none.
QImage pictureAsSet(const QByteArray &bytes, EbookTheme theme)
{
    // The resource's name has no suffix and serves SVG and PNG bytes alike, so the kind of picture
    // has to be found from the bytes.
    czk::EbookDocument book;
    book.resources.insert(QStringLiteral("images/figure"), bytes);
    czk::ExtractedText extracted = czk::HTMLTextExtractor::extractPlainText(QStringLiteral("a\uFFFCb"), 0);
    extracted.images = {{1, QStringLiteral("images/figure"), {}}};
    EbookSettings settings;
    settings.theme = theme;
    const auto rendered = EbookTypesetter::compose({}, extracted, settings, &book, {500, 700});
    const QTextCharFormat format = charFormatAt(*rendered.document, 1);
    // The null image has size 0 × 0, so the callers' size assertion stops the test before any
    // pixel is read.
    if (!format.isImageFormat())
        return {};
    // The format holds just a name; the decoded image is a resource of the document under that
    // name. It is fetched while `rendered` still owns the document, and the returned QImage keeps
    // its own hold on the pixels.
    return rendered.document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())).value<QImage>();
}

// WCAG's contrast of two opaque colours, 1 to 21.
double contrast(QColor a, QColor b)
{
    // Relative luminance: each sRGB channel is made linear first, then weighted. The weights add
    // up to 1, so white gives 1 and black 0.
    const auto luminance = [](QColor colour) {
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double x = luminance(a);
    const double y = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// An SVG picture mixing a drawing and text, on the night page: its dark text takes the night
// ink, whether the text sets its colour, inherits it or leaves it to the default; text light
// already, a picture with its own light page under its text, and every other theme keep the
// author's colours; the drawing keeps its own throughout.
TEST(EbookTypesetter, AnSvgPictureDrawsItsDarkTextInTheNightInk)
{
    // SVG paints in document order: `under` lies beneath the circle and `text` above it.
    const auto svg = [](const QString &under, const QString &text) {
        return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
                              R"(%1<circle cx="30" cy="50" r="20" fill="#d00000"/>%2</svg>)")
            .arg(under, text)
            .toUtf8();
    };
    // The %1 takes extra attributes for the text element; an empty string leaves the fill to be
    // inherited or defaulted.
    const QString mm = QStringLiteral(R"(<text x="70" y="80" font-size="60" %1>MM</text>)");
    struct Case {
        const char *what;
        QByteArray picture;
        EbookTheme theme;
        bool lightText;
    };
    // The row with a style uses the raw-string delimiter x because its text contains a closing
    // bracket followed by a quote, which would end a plain raw string early.
    const Case cases[] = {
        {"default fill", svg({}, mm.arg(QString())), EbookTheme::dark, true},
        {"inherited fill", svg({}, QStringLiteral("<g fill=\"#222\">%1</g>").arg(mm.arg(QString()))), EbookTheme::dark, true},
        {"fill in its style", svg({}, mm.arg(QStringLiteral(R"x(style="font-weight:bold;fill:rgb(10,10,10)")x"))), EbookTheme::dark, true},
        {"a dark span", svg({}, QStringLiteral(R"(<text x="70" y="80" font-size="60" fill="#fff"><tspan fill="black">MM</tspan></text>)")),
         EbookTheme::dark, true},
        {"light text", svg({}, mm.arg(QStringLiteral(R"(fill="#ffeeaa")"))), EbookTheme::dark, true},
        {"its own light page", svg(QStringLiteral(R"(<rect width="100%" height="100%" fill="white"/>)"), mm.arg(QString())),
         EbookTheme::dark, false},
        {"the white theme", svg({}, mm.arg(QString())), EbookTheme::white, false},
        {"the sepia theme", svg({}, mm.arg(QString())), EbookTheme::sepia, false},
    };
    for (const Case &c : cases) {
        const QImage picture = pictureAsSet(c.picture, c.theme);
        ASSERT_EQ(picture.size(), QSize(200, 100)) << c.what;
        // At 200 × 100 the picture fits the 500 × 700 page unreduced, so pixels and viewBox units
        // coincide and (30, 50) is the circle's centre.
        EXPECT_EQ(picture.pixelColor(30, 50), QColor(0xd0, 0, 0)) << c.what << ": the drawing keeps its colour";
        int dark = 0;
        int light = 0;
        // The box around the letters, which start at x 70 with their baseline at y 80. The circle
        // ends at x 50 and stays out of the counts.
        for (int y = 20; y < 80; ++y) {
            for (int x = 70; x < 200; ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                // Skips the transparent page and the soft edges of the letters, whose colour says
                // little about the ink. This is what lets the dark count be required to be exactly
                // 0.
                if (pixel.alpha() < 250)
                    continue;
                dark += pixel.lightness() < 80 ? 1 : 0;
                light += pixel.lightness() > 170 ? 1 : 0;
            }
        }
        // When the text should stay dark, light pixels are not counted against it: the picture
        // with its own white page is full of them.
        if (c.lightText) {
            EXPECT_EQ(dark, 0) << c.what;
            EXPECT_GT(light, 200) << c.what;
        } else {
            EXPECT_GT(dark, 200) << c.what;
        }
    }
}

// A title drawn as outlines on a transparent page (an SVG cover of the spine), line art with
// transparency, and the same beside dark text: on the night page their dark strokes would be
// lost, so they are drawn as made on a light page of their own, the text keeping its dark too.
// A coloured drawing on transparency, and any picture in a light theme, stay as they are.
TEST(EbookTypesetter, APictureWhoseDarkDrawingHasNoBackgroundIsDrawnOnALightPageAtNight)
{
    // "AB" as outlines: strokes of 4 pixels, no fill, nothing under them.
    const QString outlines = QStringLiteral(R"(<g fill="none" stroke="#000" stroke-width="4"><path d="M20 80 L40 20 L60 80 M28 56 H52"/>)"
                                            R"(<path d="M80 20 V80 H100 Q118 80 118 65 Q118 50 100 50 H80 M80 50 H98 Q112 50 112 35 Q112 20 98 20 H80"/></g>)");
    const auto svg = [](const QString &content) {
        return (QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)") + content
                + QStringLiteral("</svg>"))
            .toUtf8();
    };
    QImage art(200, 100, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    {
        // The bar covers x 78 to 81 and y 20 to 79, the place of B's stem in the outlines (a
        // stroke 4 wide centred on x 80), so one sample point serves both pictures. The inner
        // scope ends the painter before the image is saved.
        QPainter painter(&art);
        painter.fillRect(QRect(78, 20, 4, 60), QColor(20, 20, 30));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    art.save(&buffer, "PNG");

    struct Case {
        const char *what;
        QByteArray picture;
        EbookTheme theme;
        bool lightPage;
    };
    // Starts at x 130, clear of the B, which ends at about x 120.
    const QString text = QStringLiteral(R"(<text x="130" y="90" font-size="40">MM</text>)");
    const Case cases[] = {
        {"an outline title", svg(outlines), EbookTheme::dark, true},
        {"outlines beside dark text", svg(outlines + text), EbookTheme::dark, true},
        {"line art with transparency", png, EbookTheme::dark, true},
        {"a coloured drawing", svg(QStringLiteral(R"(<circle cx="150" cy="50" r="30" fill="#d00000"/>)")), EbookTheme::dark, false},
        {"the white theme", svg(outlines), EbookTheme::white, false},
        {"the sepia theme", svg(outlines), EbookTheme::sepia, false},
    };
    for (const Case &c : cases) {
        const QImage picture = pictureAsSet(c.picture, c.theme);
        ASSERT_EQ(picture.size(), QSize(200, 100)) << c.what;
        // A point of the stroke of B's stem, and of the page around it.
        const QColor stroke = picture.pixelColor(80, 65);
        // Near the top right corner, outside every drawing used here, so it shows the page alone.
        // The coloured circle, for one, reaches no further than x 180 and no higher than y 20.
        const QColor around = picture.pixelColor(190, 5);
        if (!c.lightPage) {
            EXPECT_EQ(around.alpha(), 0) << c.what << ": nothing drawn under the picture";
            continue;
        }
        // contrast() ignores alpha, so both samples must be opaque before their ratio means
        // anything.
        ASSERT_EQ(stroke.alpha(), 255) << c.what;
        ASSERT_EQ(around.alpha(), 255) << c.what << ": the picture's own page";
        // 7 is WCAG's enhanced level for text. The ratio is the same for light strokes on a dark
        // page, so the lightness check that follows is needed to show that the page is the light
        // one.
        EXPECT_GE(contrast(stroke, around), 7.0) << c.what << ": " << stroke.name().toStdString() << " on " << around.name().toStdString();
        EXPECT_LT(stroke.lightness(), 80) << c.what << ": the stroke keeps its colour";
        if (c.picture.contains("<text")) {
            int dark = 0;
            // This box holds the letters and none of the outlines, so a dark stroke cannot be
            // counted as text.
            for (int y = 60; y < 92; ++y) {
                for (int x = 130; x < 200; ++x)
                    dark += picture.pixelColor(x, y).lightness() < 80 ? 1 : 0;
            }
            EXPECT_GT(dark, 100) << c.what << ": the text keeps its dark on the light page";
        }
    }
}

TEST(EbookTypesetter, TheEstimateCountsWholeLinesTimesWholeCharacters)
{
    EbookSettings settings;
    settings.lineSpacing = EbookLineSpacing::normal;
    ASSERT_EQ(lineHeightMultiple(settings.lineSpacing), 1.8);
    // Width comes before height. A line is 18 × 1.8 = 32.4 high, so 700 holds 21 whole lines; 600
    // holds 33 whole characters of 18; 21 × 33 = 693. Without rounding down first, the product
    // would be about 720.
    EXPECT_EQ(EbookTypesetter::estimatedCharactersPerPage(settings, 600, 700), 693);
    settings.lineSpacing = EbookLineSpacing::relaxed;
    // Not even one line fits a 10 × 10 page, yet the estimate stays at 1, so code dividing by it
    // never meets a zero.
    EXPECT_EQ(EbookTypesetter::estimatedCharactersPerPage(settings, 10, 10), 1);
    settings.fontSize = 0;
    // A font size of 0 would make both divisions divide by zero; the answer is the same minimum of
    // 1.
    EXPECT_EQ(EbookTypesetter::estimatedCharactersPerPage(settings, 600, 700), 1);
    // Restored so that the infinite width is the sole reason for the next result. An infinite
    // count has no integer value, so it too falls back to 1.
    settings.fontSize = 18;
    EXPECT_EQ(EbookTypesetter::estimatedCharactersPerPage(settings, std::numeric_limits<double>::infinity(), 700), 1);
}
