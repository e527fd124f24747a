// The extraction scanner on the markup cases that decide what readers see and where their
// positions point: runs, block marks, spans, images and the offset lookups.
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"

#include <gtest/gtest.h>

using namespace czk;
using Kind = StyleSpan::Kind;

namespace {

// Decoding comes before extraction, so a byte that is not valid UTF-8 reaches the extractor
// already as U+FFFD.
QString text(const char *markup) { return HTMLTextExtractor::extract(QString::fromUtf8(markup), 0).text; }

} // namespace

TEST(HTMLTextExtractor, CollapsesWhitespaceIntoRunsThatMapBackToTheSource)
{
    // A run holds the rendered start and length, the source start and length, and whether the two
    // match character by character. "Hello" sits at source 3 to 8 after "<p>", the three blanks at
    // 8 to 11 shrink to one character, and "world" follows at 11. The middle run is marked false
    // because no offset inside it can be told apart.
    const ExtractedText hello = HTMLTextExtractor::extract(QStringLiteral("<p>Hello   world</p>"), 0);
    EXPECT_EQ(hello.text, QStringLiteral("Hello world"));
    EXPECT_EQ(hello.map.runs, (QList<SourceRun>{{0, 5, 3, 5, true}, {5, 1, 8, 3, false}, {6, 5, 11, 5, true}}));
    EXPECT_EQ(hello.map.blocks, (QList<BlockMark>{{0, 0}}));
    EXPECT_EQ(hello.map.renderedLength, 11);

    // A single blank needs no collapsing, so it does not split the run.
    EXPECT_EQ(HTMLTextExtractor::extract(QStringLiteral("<p>a b</p>"), 0).map.runs, (QList<SourceRun>{{0, 3, 3, 3, true}}));

    // The base is added to source offsets only. The first paragraph takes 8 bytes, so the second
    // block is marked at 1008, where its tag opens, and at rendered 2, after the line break.
    const ExtractedText two = HTMLTextExtractor::extract(QStringLiteral("<p>x</p><p>y</p>"), 1000);
    EXPECT_EQ(two.text, QStringLiteral("x\ny"));
    EXPECT_EQ(two.map.blocks, (QList<BlockMark>{{0, 1000}, {2, 1008}}));

    // Line feeds of the source dropped at the end take their runs with them.
    const ExtractedText feeds = HTMLTextExtractor::extract(QStringLiteral("a&#xa;&#xa;"), 0);
    EXPECT_EQ(feeds.text, QStringLiteral("a"));
    EXPECT_EQ(feeds.map.runs, (QList<SourceRun>{{0, 1, 0, 1, true}}));
    // The end of the text maps to the end of the "a", not to 11, where the dropped line feeds end.
    EXPECT_EQ(feeds.map.sourceOffset(1), 1);

    // Empty input yields no block at all, so a caller cannot count on there being a first one.
    const ExtractedText empty = HTMLTextExtractor::extract(QString(), 0);
    EXPECT_TRUE(empty.text.isEmpty() && empty.map.runs.isEmpty() && empty.map.blocks.isEmpty() && empty.images.isEmpty());
    EXPECT_EQ(empty.map.renderedLength, 0);
}

TEST(HTMLTextExtractor, TextOfTheMarkupCases)
{
    // References that name no character, such as a surrogate or a value past U+10FFFF, stay as
    // written, and names are matched by case, so "&AMP;" stays too. A "<" before a blank is text,
    // while "<3" is read as a tag and takes the rest with it. A nested list keeps its own marks
    // and the outer count goes on after it. An item outside a list gets a bullet.
    const std::vector<std::pair<const char *, QString>> cases = {
        {"a<br><br>b", QStringLiteral("a\nb")},
        {"AT&T", QStringLiteral("AT&T")},
        {"&#x4E2D;&#20013;", QStringLiteral("中中")},
        {"&#xD800;&#x110000;&AMP;&bogus;", QStringLiteral("&#xD800;&#x110000;&AMP;&bogus;")},
        {"a&nbsp; &nbsp;b", QStringLiteral("a\u00A0 \u00A0b")},
        {"a <!-- note --> b", QStringLiteral("a b")},
        {"<script>var s = '<p>';</script>Text", QStringLiteral("Text")},
        {"<SCRIPT>x</SCRIPT >Text", QStringLiteral("Text")},
        {"<ol><li>A</li><li>B</li></ol>", QStringLiteral("1. A\n2. B")},
        {"<ul><li>A</li></ul>", QStringLiteral("\u2022 A")},
        {"<li>A</li>", QStringLiteral("\u2022 A")},
        {"<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>", QStringLiteral("1. a\n\u2022 b\n2. c")},
        {"<li> A", QStringLiteral("\u2022  A")},
        {"<ol start=\"5\"><li>A</li></ol>", QStringLiteral("1. A")},
        {"<h2>Title</h2><p>Body</p>", QStringLiteral("Title\nBody")},
        {"<h2>Title</h2>Body", QStringLiteral("TitleBody")},
        {"a < b", QStringLiteral("a < b")},
        {"x <3 y", QStringLiteral("x")},
        {"<p>x</p><p></p>", QStringLiteral("x")},
        {"<![CDATA[a  <b>]]>c", QStringLiteral("a  <b>c")},
        {"<!DOCTYPE html><?xml x?>ok", QStringLiteral("ok")},
        {"<div>\n  lead\n</div>", QStringLiteral("lead")},
        {"bad \xff byte", QStringLiteral("bad \uFFFD byte")},
        // U+FEFF inside the text is a character of it, at the start of a run too.
        {"<p>\xEF\xBB\xBFx</p><p>y<b>\xEF\xBB\xBF</b></p>", QStringLiteral("\uFEFFx\ny\uFEFF")},
        {"<table><tr><td>a</td><td>b</td></tr></table>", QStringLiteral("a b")},
        // Hidden elements are not rendered, nor what they hold.
        {"<nav epub:type=\"page-list\" hidden=\"\"><ol><li><a href=\"#p1\">1</a></li></ol></nav><p>Body</p>", QStringLiteral("Body")},
        {"<div HIDDEN><div>in</div>still</div>after", QStringLiteral("after")},
        {"<p aria-hidden=\"true\" data-hidden>shown</p>", QStringLiteral("shown")},
        {"<p title=\"a hidden b\">quoted</p>", QStringLiteral("quoted")},
        {"<div hidden>never closed", QStringLiteral("")},
        // Ruby readings are not set into the line they gloss.
        {"<p><ruby>\xE5\xB7\x8C\xE8\xA7\x92<rp>(</rp><rt>\xE3\x81\x84\xE3\x82\x8F</rt><rp>)</rp></ruby>\xE3\x82\x92</p>",
         QStringLiteral("巌角を")},
    };
    for (const auto &[markup, expected] : cases)
        EXPECT_EQ(text(markup), expected) << markup;

    // Five source bytes become one character, so the run is not verbatim: an offset inside the
    // entity can only lead to its start.
    const ExtractedText amp = HTMLTextExtractor::extract(QStringLiteral("&amp;"), 0);
    EXPECT_EQ(amp.map.runs, (QList<SourceRun>{{0, 1, 0, 5, false}}));
    // What follows a U+FEFF maps to its own bytes, past the character's three.
    EXPECT_EQ(HTMLTextExtractor::extract(QStringLiteral("<p>\uFEFFx</p>"), 0).map.sourceOffset(1), 6);
}

TEST(HTMLTextExtractor, StyleSpansAndImages)
{
    EXPECT_EQ(HTMLTextExtractor::extract(QStringLiteral("<b>bold</b>"), 0).styles, (QList<StyleSpan>{{{Kind::Case::bold}, {0, 4}}}));
    EXPECT_EQ(HTMLTextExtractor::extract(QStringLiteral("<b>x"), 0).styles, (QList<StyleSpan>{{{Kind::Case::bold}, {0, 1}}}));
    // Spans are a start and an exclusive end. The blank is still pending when "<b>" opens and is
    // written together with the "b", so the span starts at 1, not 2.
    EXPECT_EQ(HTMLTextExtractor::extract(QStringLiteral("a <b>b</b>"), 0).styles, (QList<StyleSpan>{{{Kind::Case::bold}, {1, 3}}}));
    // A closing tag only ends a span of its own element.
    EXPECT_EQ(HTMLTextExtractor::extract(QStringLiteral("<b>x</strong>y"), 0).styles, (QList<StyleSpan>{{{Kind::Case::bold}, {0, 2}}}));
    EXPECT_EQ(HTMLTextExtractor::extract(QStringLiteral("<h2>Title</h2><p>Body</p>"), 0).styles, (QList<StyleSpan>{{Kind::heading(2), {0, 5}}}));
    // The slash does not close a heading, so the span runs over "Rest". A self-closed "<b/>" opens
    // nothing.
    EXPECT_EQ(HTMLTextExtractor::extract(QStringLiteral("<h2/>Rest"), 0).styles, (QList<StyleSpan>{{Kind::heading(2), {0, 4}}}));
    EXPECT_TRUE(HTMLTextExtractor::extract(QStringLiteral("<b/>x"), 0).styles.isEmpty());
    // A list item's span covers its marker, so the item's paragraph can be styled.
    EXPECT_EQ(HTMLTextExtractor::extract(QStringLiteral("<p>a</p><ul><li>B</li></ul>"), 0).styles,
              (QList<StyleSpan>{{{Kind::Case::listItem}, {2, 4}}}));

    const ExtractedText image = HTMLTextExtractor::extract(QStringLiteral("<img src=\"a.png\" alt=\"Map\"/>"), 0);
    EXPECT_EQ(image.text, QStringLiteral("\uFFFC"));
    EXPECT_EQ(image.images, (QList<InlineImageRef>{{0, QStringLiteral("a.png"), QStringLiteral("Map")}}));
    EXPECT_TRUE(image.map.runs.isEmpty()) << "the placeholder belongs to no run";

    struct Case {
        const char *markup;
        QString src;
    };
    // Names of tags and attributes match in any case, while the value keeps its own. The "=" must
    // follow the name directly, an unquoted value ends at a slash, and "data-src" does not pass
    // for "src". A recindex loses its leading zeros, and zero names no picture. In the row with
    // two tags only the "img" counts, as the first image found is already the second tag's.
    const std::vector<Case> sources = {
        {"<IMG SRC=\"Pics/A.PNG\">", QStringLiteral("Pics/A.PNG")},
        {"<img src=images/a.png>", QStringLiteral("images")},
        {"<img src = \"a.png\">", QString()},
        {"<img recindex=\"00012\">", QStringLiteral("mobi:recindex:12")},
        {"<img recindex=\"0\">", QString()},
        {"<image xlink:href=\"x\"/><img xlink:href=\"b&amp;c.png\">", QStringLiteral("b&c.png")},
        {"<img data-src=\"no.png\">", QString()},
    };
    for (const Case &c : sources) {
        const QList<InlineImageRef> images = HTMLTextExtractor::extract(QString::fromUtf8(c.markup), 0).images;
        // An image without a source and no image at all both read as an empty string here, so
        // these rows do not tell the two apart.
        EXPECT_EQ(images.isEmpty() ? QString() : images.first().src, c.src) << c.markup;
    }
    const ExtractedText inText = HTMLTextExtractor::extract(QStringLiteral("<p>a<img src=\"i.png\">b</p>"), 0);
    EXPECT_EQ(inText.text, QStringLiteral("a\n\uFFFCb")) << "an image starts a block; text after it stays on its line";
}

TEST(HTMLTextExtractor, LinksOverTheirTextAndThePlacesTheyCanLeadTo)
{
    // Covers an entity in a link target, markup inside a link, an anchor given by an upper-case
    // name, an empty link, an "a" without a target, and an unquoted link that is never closed.
    const QString markup = QStringLiteral(R"(<p id="top">A <a href="b.xhtml#n&amp;1">note<sup>1</sup></a> c</p>)"
                                          R"(<p><A NAME="m">x</A><a href="#top"></a><a>plain</a><a href=#q>y<a href="#r">z</a></p>)");
    const ExtractedText text = HTMLTextExtractor::extract(markup, 100);
    EXPECT_EQ(text.text, QStringLiteral("A note1 c\nxplainyz"));
    // As style spans do, a link takes in the blank before it. The empty link shows nothing and is
    // no link; a link without an end ends where the next begins.
    EXPECT_EQ(text.links, (QList<LinkRef>{{{1, 7}, QStringLiteral("b.xhtml#n&1")}, {{16, 17}, QStringLiteral("#q")},
                                          {{17, 18}, QStringLiteral("#r")}}));
    // Anchors point at the "<" of the tag that carries them, in UTF-8 bytes plus the base: "top"
    // at 100 and "m" at 169. The default of -1 keeps a missing anchor from looking like a real
    // offset.
    const QByteArray bytes = markup.toUtf8();
    EXPECT_EQ(text.anchors.value(QStringLiteral("top"), -1), 100 + bytes.indexOf("<p id"));
    EXPECT_EQ(text.anchors.value(QStringLiteral("m"), -1), 100 + bytes.indexOf("<A NAME"));
    EXPECT_EQ(text.anchors.size(), 2);

    // A MOBI link names a byte of the book's text; one that names none is no link.
    EXPECT_EQ(HTMLTextExtractor::extract(QStringLiteral("<a filepos=0000123>t</a><a filepos=\"x\">u</a>"), 0).links,
              (QList<LinkRef>{{{0, 1}, QStringLiteral("filepos:123")}}));
}

TEST(HTMLTextExtractor, SkippedContentFullOfOtherClosingTagsIsOnePass)
{
    // Each "</x" without a ">" would otherwise be read to the end of the input again.
    const QString hostile = QStringLiteral("<script>") + QStringLiteral("</x '").repeated(200'000) + QStringLiteral("</script>after");
    EXPECT_EQ(HTMLTextExtractor::extract(hostile, 0).text, QStringLiteral("after"));
}

TEST(HTMLTextExtractor, PlainTextIsOneBlockPerLine)
{
    // The base is 10 and two blanks come first, so the first run starts at 12. With the trailing
    // blanks and both line ends, "second" starts at 28. The empty line makes no block, and a tab
    // inside a line is kept.
    const ExtractedText plain = HTMLTextExtractor::extractPlainText(QStringLiteral("  first line  \r\n\r\nsecond\tpart"), 10);
    EXPECT_EQ(plain.text, QStringLiteral("first line\nsecond\tpart"));
    EXPECT_EQ(plain.map.runs, (QList<SourceRun>{{0, 10, 12, 10, true}, {11, 11, 28, 11, true}}));
    // With no tag to point at, a block starts at its first visible character: 12, not the 10 where
    // the line begins.
    EXPECT_EQ(plain.map.blocks, (QList<BlockMark>{{0, 12}, {11, 28}}));
    EXPECT_TRUE(plain.styles.isEmpty());
}

TEST(HTMLTextExtractor, OffsetLookupsInRunsGapsAndBlocks)
{
    // "中" is 3 UTF-8 bytes and 1 UTF-16 unit; "😀" is 4 bytes and 2 units.
    const ExtractedText t = HTMLTextExtractor::extract(QStringLiteral("<p>中a😀b</p><p>x &amp; y</p>"), 100);
    ASSERT_EQ(t.text, QStringLiteral("中a😀b\nx & y"));
    const SourceOffsetMap &map = t.map;
    // Rendered -> source.
    EXPECT_EQ(map.sourceOffset(-5), 103) << "before the first run";
    EXPECT_EQ(map.sourceOffset(1), 106);
    EXPECT_EQ(map.sourceOffset(2), 107);
    EXPECT_EQ(map.sourceOffset(4), 111);
    EXPECT_EQ(map.sourceOffset(5), 112) << "the line break maps to the end of the run before it";
    EXPECT_EQ(map.sourceOffset(8), 121) << "inside the atomic entity: its start";
    EXPECT_EQ(map.sourceOffset(99), map.lastSourceEnd());
    // Source -> rendered.
    EXPECT_EQ(map.renderedOffset(104), 0) << "inside a three-byte character: its start";
    EXPECT_EQ(map.renderedOffset(108), 2);
    EXPECT_EQ(map.renderedOffset(109), 2) << "inside the four-byte character";
    // Offset 113 lies in the closing tag, so it leads forward to the "x" at 6, while the line
    // break at 5 maps back to 112. The two lookups are therefore not exact inverses in a gap.
    EXPECT_EQ(map.renderedOffset(113), 6) << "inside markup: the start of the next run";
    EXPECT_EQ(map.renderedOffset(123), 8);
    EXPECT_EQ(map.renderedOffset(5000), map.renderedLength);
    // Blocks and ranges.
    EXPECT_EQ(map.blockSourceStart(0), 100);
    // Any position in a block gives the start of its opening tag, so 7, the blank after "x", leads
    // to 116.
    EXPECT_EQ(map.blockSourceStart(7), 116) << "the source of the second <p";
    EXPECT_EQ(map.sourceRange(0, 2), (SourceOffsetMap::SourceRange{103, 107}));
    EXPECT_EQ(map.renderedRange(103, 107), (SourceOffsetMap::RenderedRange{0, 2}));
    // The ends are converted one by one in the order given, with no swap: 110 lies inside the
    // emoji and gives 2, 104 lies inside "中" and gives 0. A caller that needs an ordered range has
    // to pass one.
    EXPECT_EQ(map.renderedRange(110, 104), (SourceOffsetMap::RenderedRange{2, 0}));
    // A map without runs answers 0 in both directions, whatever the offset.
    EXPECT_EQ(SourceOffsetMap::empty().sourceOffset(3), 0);
    EXPECT_EQ(SourceOffsetMap::empty().renderedOffset(3), 0);
}
