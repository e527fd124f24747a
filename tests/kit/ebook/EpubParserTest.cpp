// EPUB books made by pandoc and by hand: package, chapters and their offsets, contents from
// the navigation document, else the NCX, else the spine; cover, images and failures.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EpubParser.h"
#include "CoreZarnKit/ebook/ZipArchive.h"

#include "EbookFixtures.h"
#include "ZipBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace czk;
using ebooktest::fixtureBytes;
using ebooktest::fixturePath;

namespace {

// The fields of a TocNode that the tests compare. A node's id and progress are left out, so
// expectToc says nothing about them and the tests that care check them separately.
struct Entry {
    QString title;
    qint64 chapterIndex;
    qint64 level;
};

// The contents flattened in reading order.
std::vector<Entry> flatten(const QList<TocNode> &nodes)
{
    // A node goes in before its children, so a nested contents list comes out as the reader would
    // see it: A with child B, then C, gives A, B, C. The nesting itself survives only in each
    // entry's level.
    std::vector<Entry> out;
    for (const TocNode &node : nodes) {
        out.push_back({node.title, node.chapterIndex, node.level});
        for (const Entry &child : flatten(node.children))
            out.push_back(child);
    }
    return out;
}

// Compares a whole contents tree with a flat list of title, chapter index and level. An index of
// -1 stands for an entry that leads to no chapter. The function returns void because the ASSERT
// inside needs that; a failed ASSERT leaves only this helper, and the calling test goes on.
void expectToc(const QList<TocNode> &toc, const std::vector<Entry> &expected)
{
    const std::vector<Entry> actual = flatten(toc);
    // The loop below indexes both lists by the same i, so differing lengths have to stop here or
    // expected[i] could run past its end.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].title, expected[i].title) << i;
        EXPECT_EQ(actual[i].chapterIndex, expected[i].chapterIndex) << i;
        EXPECT_EQ(actual[i].level, expected[i].level) << i;
    }
}

// Every chapter body sits in its file at its offset.
void expectBodiesAtTheirOffsets(const QString &fixture, const QString &opfFolder, const EbookDocument &document, const QStringList &hrefs)
{
    // The fixture is unpacked again here, apart from the parser under test, so the offsets are
    // checked against the bytes in the archive and not against what the parser kept.
    const ZipArchive archive(fixtureBytes(fixture));
    // The hrefs must follow chapter order from chapter 0. Chapters beyond the list are not
    // checked: the nocontents test names one file of its three.
    for (qsizetype i = 0; i < hrefs.size(); ++i) {
        const QByteArray file = archive.data(opfFolder + hrefs[i]);
        const EbookChapter &chapter = document.chapters[i];
        // Offset and length count UTF-8 bytes of the unpacked file, not QString characters, which
        // is why the body is converted back before it is measured. With Chinese text the two
        // counts differ, and mid() with a character count would cut the body short.
        EXPECT_EQ(file.mid(chapter.sourceBaseOffset, chapter.body.toUtf8().size()), chapter.body.toUtf8()) << hrefs[i].toStdString();
    }
}

// Names content.opf at the top of the archive, so the hrefs in hand-made packages resolve to entry
// names without a folder in front. A book built with this container needs its package stored under
// exactly that name.
const char kContainer[] = R"(<?xml version="1.0"?><container xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile full-path="content.opf"/></rootfiles></container>)";

// Builds a package around ready-made XML fragments. They go in unescaped, so the caller writes
// entities itself, and the dc prefix is declared on the metadata element alone. The text is copied
// before the function returns, so constData() of a temporary may be passed.
QByteArray opf(const char *manifest, const char *spine, const char *metadata = "")
{
    // The XML declaration at the front is exactly 21 bytes long. The test with the GBK declaration
    // cuts it off with mid(21), so a change to it has to be made there too.
    return QByteArray(R"(<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/">)")
        + metadata + "</metadata><manifest>" + manifest + "</manifest><spine>" + spine + "</spine></package>";
}

// The manifest half of a one-chapter book. The chapter is read only if the spine also has an
// itemref to c and the archive holds c.xhtml.
const char kChapterItem[] = R"(<item id="c" href="c.xhtml" media-type="application/xhtml+xml"/>)";

class EpubParserTest : public ebooktest::BookFileTest {
protected:
    // Goes through a real file, since the parser takes a path. The second argument to parser.parse
    // is the book's displayed name: a package without a title makes the book "Hand Made", whatever
    // the file on disk is called.
    EbookDocument parse(const std::vector<ebooktest::ZipEntryLayout> &entries, const EpubParser &parser = EpubParser())
    {
        return parser.parse(write(ebooktest::buildZip(entries)), QStringLiteral("Hand Made.epub"));
    }
    // Gives the failure as text so that a test can compare it with one string: the message of a
    // parse error, or a marker such as <too large> or <empty>. A book that opens gives <no error>,
    // so an expected failure that does not happen shows up as a mismatch.
    QString failure(const QByteArray &bytes, const EpubParser &parser = EpubParser())
    {
        return ebooktest::failureText([&] { parser.parse(write(bytes), QStringLiteral("x.epub")); });
    }
    // Hides the base class's write and fixes the file name to book.epub. That name never reaches
    // the titles, because the parser is given the displayed name as a separate argument.
    QString write(const QByteArray &bytes) { return BookFileTest::write(bytes, QStringLiteral("book.epub")); }
};

} // namespace

TEST_F(EpubParserTest, Epub3FromPandocTakesItsContentsFromTheNavigationDocument)
{
    const EbookDocument document = EpubParser().parse(fixturePath(QStringLiteral("pandoc3.epub")), QStringLiteral("pandoc3.epub"));
    EXPECT_EQ(document.metadata.title, QStringLiteral("测试之书"));
    EXPECT_EQ(document.metadata.author, QStringLiteral("作者甲"));
    EXPECT_EQ(document.metadata.format, EbookFormat::epub);
    const ZipArchive archive(fixtureBytes(QStringLiteral("pandoc3.epub")));
    EXPECT_EQ(document.metadata.coverImageData, archive.data(QStringLiteral("EPUB/media/cover.png"))) << "the cover-image item";

    QStringList ids;
    for (const EbookChapter &chapter : document.chapters) {
        ids.append(chapter.id);
        EXPECT_TRUE(chapter.isHTML);
        // The scope is built from the manifest id, the same string as chapter.id, so a change to
        // how ids are chosen also changes the scope of every chapter.
        EXPECT_EQ(chapter.scope, LocatorScope::spine(chapter.id));
    }
    // Ids come in spine order, with the cover and title page as chapters 0 and 1. That is why the
    // first real chapter has index 2 in the contents below.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("cover_xhtml"), QStringLiteral("title_page_xhtml"), QStringLiteral("ch001_xhtml"), QStringLiteral("ch002_xhtml")}));
    EXPECT_EQ(document.chapters[2].title, QStringLiteral("第一章 开始"));
    // The link stays as the file wrote it, relative to the text folder. Rewriting it would also
    // break the offset check below, which needs the body to equal the file's bytes.
    EXPECT_TRUE(document.chapters[2].body.contains(QStringLiteral("<img src=\"../media/file0.png\"")));
    expectBodiesAtTheirOffsets(QStringLiteral("pandoc3.epub"), QStringLiteral("EPUB/"), document,
                               {QStringLiteral("text/cover.xhtml"), QStringLiteral("text/title_page.xhtml"), QStringLiteral("text/ch001.xhtml"),
                                QStringLiteral("text/ch002.xhtml")});

    // The first section lies in the same file as its chapter, so both entries have index 2 and
    // only the level tells them apart.
    expectToc(document.toc, {{QStringLiteral("第一章 开始"), 2, 0}, {QStringLiteral("第一节"), 2, 1}, {QStringLiteral("第二章 继续"), 3, 0}});
    EXPECT_EQ(document.toc[0].id.size(), 36);
    EXPECT_NE(document.toc[0].id, document.toc[1].id);

    // The lookup takes the link just as it stands in a chapter body, "../" included. The keys
    // themselves are paths in lower case, here epub/ for the folder EPUB/, and a picture is also
    // known by its bare file name.
    EXPECT_EQ(document.resourceData(QStringLiteral("../media/file0.png")), archive.data(QStringLiteral("EPUB/media/file0.png")));
    EXPECT_TRUE(document.resources.contains(QStringLiteral("epub/media/file0.png")));
    EXPECT_TRUE(document.resources.contains(QStringLiteral("cover.png")));
}

TEST_F(EpubParserTest, Epub2FromPandocTakesItsContentsFromTheNcx)
{
    const EbookDocument document = EpubParser().parse(fixturePath(QStringLiteral("pandoc2.epub")), QStringLiteral("pandoc2.epub"));
    // The NCX has one more entry than the navigation document of the other pandoc book: the book's
    // own title, which leads to chapter 1.
    expectToc(document.toc, {{QStringLiteral("测试之书"), 1, 0}, {QStringLiteral("第一章 开始"), 2, 0}, {QStringLiteral("第一节"), 2, 1}, {QStringLiteral("第二章 继续"), 3, 0}});
    EXPECT_TRUE(document.metadata.coverImageData) << "the meta cover names the image item";
}

TEST_F(EpubParserTest, ANavigationDocumentThatDoesNotParseFallsBackToTheNcx)
{
    const EbookDocument document = EpubParser().parse(fixturePath(QStringLiteral("navfails.epub")), QStringLiteral("navfails.epub"));
    EXPECT_EQ(document.metadata.title, QStringLiteral("Nav Fails"));
    expectToc(document.toc, {{QStringLiteral("NCX One"), 0, 0}, {QStringLiteral("NCX One Part"), 0, 1}, {QStringLiteral("NCX Two"), 1, 0}});
    // The chapter is called Chapter One although its contents entry says NCX One: chapter titles
    // do not come from the contents.
    EXPECT_EQ(document.chapters[0].title, QStringLiteral("Chapter One"));
}

TEST_F(EpubParserTest, AnNcxInItsOwnFolderResolvesItsLinks)
{
    const EbookDocument document = EpubParser().parse(fixturePath(QStringLiteral("ncxonly.epub")), QStringLiteral("ncxonly.epub"));
    EXPECT_EQ(document.metadata.title, QStringLiteral("只有 NCX"));
    EXPECT_EQ(document.metadata.author, QStringLiteral("某人"));
    // An entry without a usable link is kept with index -1, so the contents do not lose a line.
    // 未命名 ("unnamed") is the title put in when none is found.
    expectToc(document.toc, {{QStringLiteral("目录甲"), 0, 0}, {QStringLiteral("目录乙"), 1, 0}, {QStringLiteral("未命名"), -1, 0}});
    EXPECT_EQ(document.metadata.coverImageData, std::nullopt);
}

TEST_F(EpubParserTest, WithoutContentsTheChaptersMakeThem)
{
    // The displayed name differs from the fixture's name on purpose: the expected title 无目录 is the
    // second argument without its extension, which shows that the path plays no part in it.
    const EbookDocument document = EpubParser().parse(fixturePath(QStringLiteral("nocontents.epub")), QStringLiteral("无目录.epub"));
    EXPECT_EQ(document.metadata.title, QStringLiteral("无目录")) << "no title in the package: the file name";
    QStringList titles;
    for (const EbookChapter &chapter : document.chapters)
        titles.append(chapter.title);
    // Missing file and image skipped; the non-linear item kept; the h1 beats an earlier h2;
    // the decomposed file name is found by its precomposed, percent-encoded href.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("One"), QStringLiteral("Real & title"), QStringLiteral("Café")}));
    // Offset 0 goes with a body that is the whole file, so a position in the body is also a
    // position in the file. The heading markup and the &amp;amp; stay raw in the body, while the
    // title above has them resolved.
    EXPECT_EQ(document.chapters[1].sourceBaseOffset, 0) << "no body tag: the whole file";
    EXPECT_EQ(document.chapters[1].body, QStringLiteral("<h2>Second</h2><h1>Real &amp; <i>title</i></h1><p>No body tag.</p>"));
    expectBodiesAtTheirOffsets(QStringLiteral("nocontents.epub"), QString(), document, {QStringLiteral("Text/one.xhtml")});
    EXPECT_TRUE(document.chapters[0].body.startsWith(QStringLiteral("<h1>One</h1>"))) << "a body tag in capitals with attributes";
    // The contents made from the spine are flat: one entry at level 0 per chapter, numbered after
    // the skipped items are gone, so the indexes run 0, 1, 2 without gaps.
    expectToc(document.toc, {{QStringLiteral("One"), 0, 0}, {QStringLiteral("Real & title"), 1, 0}, {QStringLiteral("Café"), 2, 0}});

    // Must be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(document.metadata.coverImageData) << "an image item whose id holds \"cover\"";
    // The bytes begin with the PNG signature although the entry is called cover.jpg, so the data
    // is handed over as stored and the extension is not used to judge it.
    EXPECT_TRUE(document.metadata.coverImageData->startsWith("\x89PNG"));
    EXPECT_EQ(document.resources.value(QStringLiteral("images/cover.jpg")), *document.metadata.coverImageData);
    EXPECT_EQ(document.resources.value(QStringLiteral("cover.jpg")), *document.metadata.coverImageData);
}

TEST_F(EpubParserTest, ABookOfPicturePagesOpensWithAPagePerPicture)
{
    using ebooktest::stored;
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 page", 9);
    // A page that only wraps one picture. Its link is relative to pages/, where the SVG itself
    // lies, so "../images/p2.png" means images/p2.png.
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 10 10">)"
                           R"(<image width="10" height="10" xlink:href="../images/p2.png"/></svg>)";
    const QByteArray drawing = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="5" height="5"/></svg>)";
    // The rect is a background and does not make this page a drawing, unlike the SVG above, which
    // has no text. The three tspans and the second text element give three paragraphs: the blanks
    // in "  des  îles &amp; " fold to "des îles &amp;", and the empty tspan gives none.
    const QByteArray poem = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 400"><rect width="300" height="400" fill="#fff"/>)"
                            R"(<text x="10" y="20"><tspan x="10" y="20">Sous le vent</tspan><tspan x="10" dy="20">  des  îles &amp; </tspan>)"
                            R"(<tspan x="10" dy="20"></tspan></text><text x="10" y="200">Fin &lt;3</text></svg>)";
    // The image i2 is in the manifest but not in the spine, so it gets no page of its own. It is
    // only the picture that p2.svg shows, which leaves four pages for five items.
    const EbookDocument comic = parse({
        stored("META-INF/container.xml", kContainer),
        stored("content.opf", opf(R"(<item id="p1" href="pages/p1.jpg" media-type="image/jpeg"/>)"
                                  R"(<item id="p2" href="pages/p2.svg" media-type="image/svg+xml"/>)"
                                  R"(<item id="p3" href="pages/p3.svg" media-type="image/svg+xml"/>)"
                                  R"(<item id="p4" href="pages/p4.svg" media-type="image/svg+xml"/>)"
                                  R"(<item id="i2" href="images/p2.png" media-type="image/png"/>)",
                                  R"(<itemref idref="p1"/><itemref idref="p2"/><itemref idref="p3"/><itemref idref="p4"/>)")),
        stored("pages/p1.jpg", jpeg),
        stored("pages/p2.svg", svg),
        stored("pages/p3.svg", drawing),
        stored("pages/p4.svg", poem),
        stored("images/p2.png", "\x89PNG"),
    });
    // No document in the spine: its pictures are the pages, each showing its picture.
    ASSERT_EQ(comic.chapters.size(), 4);
    // The src is relative to the page's own folder: pages/p1.jpg is shown as p1.jpg. The SVG
    // wrapper's link can stay unchanged for the same reason.
    EXPECT_TRUE(comic.chapters[0].body.contains(QStringLiteral("<img src=\"p1.jpg\"")));
    EXPECT_TRUE(comic.chapters[1].body.contains(QStringLiteral("<img src=\"../images/p2.png\""))) << "the picture the SVG page shows";
    EXPECT_TRUE(comic.chapters[2].body.contains(QStringLiteral("<img src=\"p3.svg\""))) << "an SVG drawing is its own picture";
    // Stays empty instead of taking the numbered title that chapterTitle gives to a document
    // without a heading.
    EXPECT_TRUE(comic.chapters[0].title.isEmpty()) << "no title line above the picture";
    // An SVG of text alone is a page of its lines, set in the reader's type: one paragraph per
    // line, blanks folded, empty lines dropped.
    EXPECT_TRUE(comic.chapters[3].body.contains(QStringLiteral("<p>Sous le vent</p><p>des îles &amp;</p><p>Fin &lt;3</p>")))
        << comic.chapters[3].body.toStdString();

    // A line that an exporter cut into pieces (<text> beside <text> on one baseline, or placed
    // by a transform) stays one line; a piece on another baseline begins the next.
    const EbookDocument pages = EpubParser().parse(fixturePath(QStringLiteral("svgpages.epub")), QStringLiteral("svgpages.epub"));
    ASSERT_EQ(pages.chapters.size(), 1);
    // Compared as a whole, so the page may hold nothing but its paragraphs: a wrapper, a heading
    // or a line cut in two would fail here.
    EXPECT_EQ(pages.chapters[0].body, QStringLiteral("<p>Sous le vent</p><p>avec Thierry Bellefroid</p><p>Une histoire des îles</p>"
                                                     "<p>Première ligne</p><p>seconde ligne</p>"));

    // Beside documents a picture of the spine is still skipped.
    const EbookDocument mixed = parse({
        stored("META-INF/container.xml", kContainer),
        stored("content.opf", opf((R"(<item id="p1" href="p1.jpg" media-type="image/jpeg"/>)" + QByteArray(kChapterItem)).constData(),
                                  R"(<itemref idref="p1"/><itemref idref="c"/>)")),
        stored("p1.jpg", jpeg),
        stored("c.xhtml", "<html><body><h1>Text</h1></body></html>"),
    });
    // The same JPEG that was a page in the comic is dropped here, because one XHTML document in
    // the spine is enough to make this a book of documents.
    ASSERT_EQ(mixed.chapters.size(), 1);
    EXPECT_EQ(mixed.chapters[0].title, QStringLiteral("Text"));
}

TEST_F(EpubParserTest, PathsLinksAndTitles)
{
    // Step by step: the leading slash goes, "." is dropped, ".." takes b away, and the empty parts
    // from "//" and the last slash vanish, which leaves a/c/d.
    EXPECT_EQ(EpubParser::normalizePath(QStringLiteral("/a/./b/../c//d/")), QStringLiteral("a/c/d"));
    // A ".." with nothing left to remove is ignored, so a path cannot climb above the top of the
    // archive.
    EXPECT_EQ(EpubParser::normalizePath(QStringLiteral("../../x")), QStringLiteral("x"));
    // A leading slash starts from the top of the archive and ignores the base folder. Without it
    // the base is put in front: OEBPS/nav plus ../Text/a.xhtml gives OEBPS/Text/a.xhtml.
    EXPECT_EQ(EpubParser::resolve(QStringLiteral("/Text/a.xhtml"), QStringLiteral("OEBPS")), QStringLiteral("Text/a.xhtml"));
    EXPECT_EQ(EpubParser::resolve(QStringLiteral("../Text/a.xhtml"), QStringLiteral("OEBPS/nav")), QStringLiteral("OEBPS/Text/a.xhtml"));
    EXPECT_EQ(EpubParser::percentDecoded(QStringLiteral("Chapter%201.xhtml")), QStringLiteral("Chapter 1.xhtml"));
    // A % without two hex digits after it makes the whole decoding fail with nullopt; no
    // half-decoded name comes back. The caller has to handle that case.
    EXPECT_EQ(EpubParser::percentDecoded(QStringLiteral("100%.xhtml")), std::nullopt);

    // The first two chapters are listed under two keys, the path as seen from the package's folder
    // and the full path in the archive. Other/b.xhtml shares its file name with chapter 1 so that
    // a search by bare name has more than one candidate.
    const QHash<QString, qint64> map = {{QStringLiteral("Text/Chapter 1.xhtml"), 0}, {QStringLiteral("OEBPS/Text/Chapter 1.xhtml"), 0},
                                        {QStringLiteral("Text/b.xhtml"), 1}, {QStringLiteral("OEBPS/Text/b.xhtml"), 1},
                                        {QStringLiteral("Other/b.xhtml"), 2}};
    const QString opfDir = QStringLiteral("OEBPS");
    struct Case {
        // Optional, since a missing href and an empty one are separate inputs. Both have to give
        // -1.
        std::optional<QString> href;
        QString base;
        qint64 index;
    };
    // First row: "#f" is cut off, %20 becomes a blank, and the base gives OEBPS/Text/Chapter
    // 1.xhtml, which is chapter 0. The elsewhere row matches no path and is found by its file
    // name; chapters 1 and 2 both have that name and 1 must win, whatever order the hash is walked
    // in.
    const std::vector<Case> cases = {
        {QStringLiteral("Text/Chapter%201.xhtml#f"), QStringLiteral("OEBPS"), 0},
        {QStringLiteral("../Text/b.xhtml"), QStringLiteral("OEBPS/nav"), 1},
        {QStringLiteral("/OEBPS/Text/b.xhtml"), QStringLiteral("OEBPS/nav"), 1},
        {QStringLiteral("#only"), QStringLiteral("OEBPS"), -1},
        {QString(), QStringLiteral("OEBPS"), -1},
        {std::nullopt, QStringLiteral("OEBPS"), -1},
        {QStringLiteral("elsewhere/b.xhtml"), QStringLiteral("OEBPS"), 1},
        {QStringLiteral("missing.xhtml"), QStringLiteral("OEBPS"), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EpubParser::chapterIndex(c.href, c.base, opfDir, map), c.index) << c.href.value_or(QStringLiteral("<none>")).toStdString();

    // The h1 wins over the earlier h2, in capitals and with an attribute. Inner tags are removed,
    // and the entity is resolved in two steps, &amp;amp;lt; to &amp;lt; and then to <, which gives
    // "A < b".
    EXPECT_EQ(EpubParser::chapterTitle(QStringLiteral("<h2>B</h2><H1 class=x>A &amp;lt; <b>b</b></H1>"), 1, QStringLiteral("x.xhtml")), QStringLiteral("A < b"));
    // With no heading and no file name in "dir/", the title falls back to the number passed in,
    // used as it is: 7 gives 第 7 章, "chapter 7".
    EXPECT_EQ(EpubParser::chapterTitle(QStringLiteral("<p>none</p>"), 7, QStringLiteral("dir/")), QStringLiteral("第 7 章"));
    // Tags match in any letter case. The offset is that of the first byte after the opening body
    // tag: 6 for <html> plus 12 for <BODY a="1"> makes 18.
    const EpubParser::Body body = EpubParser::extractBody(QStringLiteral("<html><BODY a=\"1\">中<p>x</p></body></HTML>"));
    EXPECT_EQ(body.markup, QStringLiteral("中<p>x</p>"));
    EXPECT_EQ(body.offset, 18);
}

TEST_F(EpubParserTest, NavigationDocumentChoices)
{
    const QHash<QString, qint64> map = {{QStringLiteral("a.xhtml"), 0}, {QStringLiteral("b.xhtml"), 1}};
    const QString landmarksFirst = QStringLiteral(
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"><body>"
        "<nav epub:type=\"landmarks\"><ol><li><a href=\"b.xhtml\">Landmark</a></li></ol></nav>"
        "<nav epub:type=\"toc\"><ol><li><a href=\"a.xhtml\">A\n   one</a><ol><li><span>Only a span</span></li><li><p><a href=\"b.xhtml\">wrapped</a></p></li></ol></li></ol></nav>"
        "</body></html>");
    // The landmarks list comes first in the file and must be passed over for the one typed toc.
    // The line break in "A\n   one" folds to one blank. The entry with only a span keeps its text
    // but has no target; the link wrapped in a p is not seen, so that entry has neither title nor
    // target.
    expectToc(EpubParser::navToc(landmarksFirst, QString(), QString(), map),
              {{QStringLiteral("A one"), 0, 0}, {QStringLiteral("Only a span"), -1, 1}, {QStringLiteral("未命名"), -1, 1}});
    // The type may be written without the epub prefix, and toc may be one word among several in
    // it.
    const QString tocAndMore = QStringLiteral("<html><body><nav type=\"toc other\"><ol><li><a href=\"b.xhtml\">B</a></li></ol></nav></body></html>");
    expectToc(EpubParser::navToc(tocAndMore, QString(), QString(), map), {{QStringLiteral("B"), 1, 0}});
    // A toc nav without a list gives an empty result, as does text that is not well formed below.
    // Neither throws.
    EXPECT_TRUE(EpubParser::navToc(QStringLiteral("<html><body><nav epub:type=\"toc\"><p/></nav></body></html>"), QString(), QString(), map).isEmpty());
    EXPECT_TRUE(EpubParser::navToc(QStringLiteral("<html><body><nav>"), QString(), QString(), map).isEmpty()) << "not well formed";
}

TEST_F(EpubParserTest, DamagedAndHostileBooksFailWithTheirTexts)
{
    using ebooktest::deflated;
    using ebooktest::stored;
    const QByteArray chapter = "<html><body><p>x</p></body></html>";
    // One damaged book and the exact text its failure must carry. The texts are compared in full,
    // so rewording a message in the parser means changing it here as well.
    struct Case {
        const char *what;
        QByteArray bytes;
        QString payload;
    };
    // The rows follow the parser's own steps: archive, container, package, spine. Each book is
    // whole up to the step that should fail, so an earlier check cannot hide the one meant. An
    // itemref with an empty idref does not count as a spine entry, while a spine holding only a
    // stylesheet passes that check and fails later as <empty>.
    const std::vector<Case> cases = {
        {"not a ZIP", "plain text, no archive at all", QStringLiteral("ZIP 找不到中央目录结束记录(EOCD)")},
        {"no container", ebooktest::buildZip({stored("content.opf", "x")}), QStringLiteral("EPUB 缺少 META-INF/container.xml")},
        {"container in other letter case", ebooktest::buildZip({stored("meta-inf/container.xml", kContainer)}), QStringLiteral("EPUB 缺少 META-INF/container.xml")},
        {"container not XML", ebooktest::buildZip({stored("META-INF/container.xml", "<container>")}), QStringLiteral("container.xml 不是合法 XML")},
        {"no full-path", ebooktest::buildZip({stored("META-INF/container.xml", "<container><rootfile full-path=\"\"/></container>")}),
         QStringLiteral("container.xml 未找到 rootfile full-path")},
        {"package missing", ebooktest::buildZip({stored("META-INF/container.xml", kContainer)}), QStringLiteral("ZIP 缺少条目：content.opf")},
        {"package not XML", ebooktest::buildZip({stored("META-INF/container.xml", kContainer), stored("content.opf", "<package>")}),
         QStringLiteral("OPF 不是合法 XML：content.opf")},
        {"empty spine", ebooktest::buildZip({stored("META-INF/container.xml", kContainer), stored("content.opf", opf(kChapterItem, "<itemref idref=\"\"/>"))}),
         QStringLiteral("OPF spine 为空")},
        {"only a stylesheet in the spine",
         ebooktest::buildZip({stored("META-INF/container.xml", kContainer),
                              stored("content.opf", opf(R"(<item id="s" href="s.css" media-type="text/css"/>)", R"(<itemref idref="s"/>)")),
                              stored("s.css", "p {}")}),
         QStringLiteral("<empty>")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failure(c.bytes), c.payload) << c.what;

    // A chapter that expands beyond the book's budget fails the book; within it, it reads.
    const QByteArray bomb = "<html><body><p>" + QByteArray(20'000, 'a') + "</p></body></html>";
    // The chapter is 20,033 bytes once unpacked: 20,000 letters and 33 bytes of tags. It is stored
    // deflated, so the archive stays far smaller and only the unpacked size can exceed the budget
    // of 10,000; 30,000 leaves room for it along with the container and the package.
    const QByteArray bombBook = ebooktest::buildZip({stored("META-INF/container.xml", kContainer),
                                                     stored("content.opf", opf(kChapterItem, R"(<itemref idref="c"/>)")), deflated("c.xhtml", bomb)});
    EXPECT_EQ(failure(bombBook, EpubParser(10'000)), QStringLiteral("<too large>"));
    EXPECT_EQ(failure(bombBook, EpubParser(30'000)), QStringLiteral("<no error>"));
    // So does a contents file past the budget, though its entries are read only when the
    // contents are first made.
    const QByteArray navItems = QByteArray(kChapterItem) + R"(<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>)";
    // The length sits in the link's text, so the same file serves both cases below: too large
    // under the small budget, and one entry with a title of 20,000 letters under the larger one.
    const QByteArray longNav = R"(<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><body><nav epub:type="toc"><ol><li><a href="c.xhtml">)"
        + QByteArray(20'000, 'n') + "</a></li></ol></nav></body></html>";
    const QByteArray navBook = ebooktest::buildZip({stored("META-INF/container.xml", kContainer),
                                                    stored("content.opf", opf(navItems.constData(), R"(<itemref idref="c"/>)")),
                                                    stored("c.xhtml", "<html><body><p>c</p></body></html>"), deflated("nav.xhtml", longNav)});
    // The failure has to come from parse() itself. Contents are built later, on first use, where
    // there is no longer a parse call to report a book as too large.
    EXPECT_EQ(failure(navBook, EpubParser(10'000)), QStringLiteral("<too large>"));
    const EbookDocument withNav = EpubParser(30'000).parse(write(navBook), QStringLiteral("x.epub"));
    // This has to stand before the size check: asking the contents for their size is what builds
    // them.
    EXPECT_FALSE(withNav.toc.isBuilt());
    ASSERT_EQ(withNav.toc.size(), 1);
    EXPECT_EQ(withNav.toc[0].title.size(), 20'000);
    EXPECT_EQ(withNav.toc[0].chapterIndex, 0);
    // A 2 MB book whose chapter inflates to 2 GiB, with the budget its size gives.
    const QByteArray crafted = ebooktest::buildZip({stored("META-INF/container.xml", kContainer),
                                                    stored("content.opf", opf(kChapterItem, R"(<itemref idref="c"/>)")),
                                                    ebooktest::deflatedStream("c.xhtml", ebooktest::deflatedZeros(2048), 0x80000000u)});
    // The size given for the entry, 0x80000000, is 2 GiB and one more than a signed 32-bit integer
    // can hold, so the path to this failure also has to carry such a size without it turning
    // negative.
    EXPECT_EQ(failure(crafted), QStringLiteral("<too large>"));
    // One chapter that holds more than one entry may, however much the book may expand to: the
    // book is too large, not one whose chapter is passed over.
    const QByteArray oversized = ebooktest::buildZip({stored("META-INF/container.xml", kContainer),
                                                      stored("content.opf", opf(kChapterItem, R"(<itemref idref="c"/>)")),
                                                      ebooktest::deflatedStream("c.xhtml", ebooktest::deflatedZeros(1), 300u << 20)});
    // The budget here is 1 TiB and the chapter's stated size 300 MiB, so the book's budget cannot
    // be what stops it. Only the limit for a single entry is left to do so.
    EXPECT_EQ(failure(oversized, EpubParser(qint64(1) << 40)), QStringLiteral("<too large>"));
}

TEST_F(EpubParserTest, ChaptersThatTogetherPassTheBudgetFailTheBookAndThoseWithinItAllRead)
{
    using ebooktest::deflated;
    using ebooktest::stored;
    // Chapters each well within the budget, read when first shown, and a deflated picture.
    const auto book = [](int chapters, qsizetype pictureBytes) {
        // The picture is in the manifest but not in the spine, so it is a resource and not a
        // chapter, and has no claim on the budget kept for chapters.
        QByteArray manifest = R"(<item id="img" href="fig.png" media-type="image/png"/>)";
        QByteArray spine;
        std::vector<ebooktest::ZipEntryLayout> entries = {stored("META-INF/container.xml", kContainer),
                                                          deflated("fig.png", QByteArray(pictureBytes, 'i'))};
        for (int n = 0; n < chapters; ++n) {
            const QByteArray id = "c" + QByteArray::number(n);
            manifest += "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
            spine += "<itemref idref=\"" + id + "\"/>";
            // Each chapter is filled with its own letter, so a chapter read in place of another
            // would be noticed. One file is 6,033 bytes unpacked: 6,000 letters and 33 bytes of
            // tags.
            entries.push_back(deflated(id + ".xhtml", "<html><body><p>" + QByteArray(6000, char('a' + n)) + "</p></body></html>"));
        }
        // Added last because the loop above has to finish the manifest and spine first. The place
        // of an entry in the archive does not matter.
        entries.push_back(stored("content.opf", opf(manifest.constData(), spine.constData())));
        return ebooktest::buildZip(entries);
    };
    // Twenty chapters come to 120,660 bytes against a budget of 64,000, though none alone is over
    // a tenth of it. The sum has to be found when the book opens, as the chapters themselves are
    // read later.
    EXPECT_EQ(failure(book(20, 10), EpubParser(64'000)), QStringLiteral("<too large>")) << "as one chapter past it fails it";

    // Within it, every chapter reads, though the picture read first would leave them no room.
    const EbookDocument document = EpubParser(64'000).parse(write(book(8, 30'000)), QStringLiteral("x.epub"));
    // The eight chapters need 48,264 bytes, and with the picture's 30,000 that makes 78,264, more
    // than 64,000. The picture is asked for before any chapter text on purpose: if it were served
    // first come, first served, the last chapters below would be missing.
    EXPECT_EQ(document.resourceData(QStringLiteral("fig.png")), std::nullopt) << "what the chapters may take is theirs";
    ASSERT_EQ(document.chapters.size(), 8);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(document.chapters[n].body, "<p>" + QString(6000, QChar('a' + n)) + "</p>") << n;
    // Without budget to spare, the picture reads too.
    EXPECT_EQ(EpubParser().parse(write(book(8, 30'000)), QStringLiteral("x.epub")).resourceData(QStringLiteral("fig.png")), QByteArray(30'000, 'i'));
}

TEST_F(EpubParserTest, DecodedTextIsParsedAsUtf8WhateverItDeclares)
{
    using ebooktest::stored;
    // GBK bytes under a GBK declaration: not UTF-8, so read as Latin-1 and parsed as such.
    const QByteArray package = "<?xml version=\"1.0\" encoding=\"GBK\"?>" + opf(kChapterItem, R"(<itemref idref="c"/>)", "<dc:title>\xB2\xE2</dc:title>").mid(21);
    const EbookDocument document = parse({stored("META-INF/container.xml", kContainer), stored("content.opf", package),
                                          stored("c.xhtml", "<html><body><p>\xB2\xE2</p></body></html>")});
    // Two bytes give two characters, one for each byte as Latin-1 has it. Had the declaration been
    // obeyed, the pair would have been read as a single GBK character.
    EXPECT_EQ(document.metadata.title, QStringLiteral("\u00B2\u00E2"));
    EXPECT_EQ(document.chapters[0].body, QStringLiteral("<p>\u00B2\u00E2</p>"));
}

TEST_F(EpubParserTest, ABookOfManyChaptersOpensWithOnlyItsFirstChapterRead)
{
    using ebooktest::deflated;
    using ebooktest::stored;
    constexpr int kChapters = 300;
    // The last chapter alone holds the text searched for below. Both phrases are four characters
    // of three UTF-8 bytes, so the chapters differ in length only by the digits of their number.
    const auto body = [](int n) {
        return "<h1>Chapter " + QByteArray::number(n) + "</h1><p>" + (n == kChapters - 1 ? QByteArray("海底的针") : QByteArray("平常的字"))
            + "</p>";
    };
    QByteArray manifest = R"(<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>)"
                          R"(<item id="img" href="img/fig.png" media-type="image/png"/>)";
    QByteArray spine, nav;
    std::vector<ebooktest::ZipEntryLayout> entries = {stored("META-INF/container.xml", kContainer), stored("img/fig.png", "\x89PNG fig")};
    qint64 bodyBytes = 0;
    for (int n = 0; n < kChapters; ++n) {
        const QByteArray id = "c" + QByteArray::number(n);
        manifest += "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        nav += "<li><a href=\"" + id + ".xhtml\">" + QByteArray::number(n) + "</a></li>";
        entries.push_back(deflated(id + ".xhtml", "<html><body>" + body(n) + "</body></html>"));
        // Sums the bodies before the last chapter, which is where the last chapter begins in the
        // book. Only what lies inside the body tags counts: chapter 0 adds 37 bytes, not the size
        // of its file.
        if (n < kChapters - 1)
            bodyBytes += body(n).size();
    }
    const qint64 totalBytes = bodyBytes + body(kChapters - 1).size();
    entries.push_back(stored("content.opf", opf(manifest.constData(), spine.constData())));
    entries.push_back(stored("nav.xhtml", "<html><body><nav epub:type=\"toc\"><ol>" + nav + "</ol></nav></body></html>"));

    EbookDocument opened = parse(entries);
    // Has to be checked before anything asks for the number of chapters, because size() walks the
    // whole spine. first() below does not.
    EXPECT_FALSE(opened.chapters.isCounted()) << "opening went through the whole spine";
    EXPECT_EQ(opened.chapters.first().title, QStringLiteral("Chapter 0"));
    opened.fillTocProgress();
    EXPECT_FALSE(opened.chapters.isCounted()) << "the contents' progress waits for the first reader";
    // From here on the book is used through a const reference, so reading it goes through the
    // const members, which still load chapters and contents on demand.
    const EbookDocument &document = opened;
    ASSERT_EQ(document.chapters.size(), kChapters);
    ASSERT_EQ(document.toc.size(), kChapters) << "the contents are there without reading the chapters";
    EXPECT_EQ(document.chapters.first().title, QStringLiteral("Chapter 0"));
    // Starts at 1, since chapter 0 was read to open the book. Counting the chapters and building
    // the contents, both done just above, must not have loaded the rest.
    for (int n = 1; n < kChapters; ++n)
        ASSERT_FALSE(document.chapters.isLoaded(n)) << "chapter " << n << " was read when the book opened";
    // Two keys for one picture: its path and its bare file name.
    EXPECT_EQ(document.resources.knownKeyCount(), 2);

    // A copy made now shares what is read later, whichever copy reads it.
    const EbookDocument copy = document;
    // Searching the book reads each chapter in turn and finds the text of the last.
    qint64 found = -1;
    for (qsizetype i = 0; i < document.chapters.size(); ++i) {
        if (document.chapters[i].body.contains(QStringLiteral("海底的针")))
            found = i;
    }
    // Indexing a chapter loads it, so the search itself reads the book. That is what lets the next
    // lines ask the copy, which has not been touched, whether the last chapter is loaded.
    EXPECT_EQ(found, kChapters - 1);
    EXPECT_TRUE(copy.chapters.isLoaded(kChapters - 1));
    EXPECT_EQ(copy.chapters[kChapters - 1].title, QStringLiteral("Chapter 299"));
    // Positions in the book (page counting, the contents' progress) rest on every chapter's
    // length, read when first needed.
    EXPECT_EQ(document.toc[kChapters - 1].progress, double(bodyBytes) / double(totalBytes));
    EXPECT_EQ(document.resourceData(QStringLiteral("img/fig.png")), QByteArray("\x89PNG fig"));
    EXPECT_EQ(document, copy);
}

TEST_F(EpubParserTest, ThePackageGivesWhatItsElementsSayWhereverTheyNest)
{
    // What the package should yield. An empty title counts as no title, so both are nullopt here,
    // and spine lists the idrefs as written, including one whose item the manifest does not have.
    struct Case {
        std::optional<QString> title;
        QStringList spine;
        std::optional<QString> cover;
    };
    const char *items = R"(<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/><item id="img" href="i/c.png" media-type="image/png"/>)";
    // Used in place of opf() because the cases need to shape the metadata, manifest and spine
    // elements themselves, for instance with two spines. dc is declared on the package element, so
    // it holds wherever a title is nested.
    const auto package = [&](const QByteArray &metadata, const QByteArray &manifest, const QByteArray &spine) {
        return QByteArray(R"(<package xmlns="http://www.idpf.org/2007/opf" xmlns:dc="http://purl.org/dc/elements/1.1/">)") + metadata
            + manifest + spine + "</package>";
    };
    const std::vector<std::pair<QByteArray, Case>> cases = {
        // A title anywhere below the metadata; the first one in the document, even if empty.
        {package("<metadata><x><dc:title> Deep </dc:title></x><dc:title>Later</dc:title></metadata>",
                 QByteArray("<manifest>") + items + "</manifest>", R"(<spine><itemref idref="a"/></spine>)"),
         {QStringLiteral("Deep"), {QStringLiteral("a")}, std::nullopt}},
        {package("<title>Outside</title><metadata><dc:title/><dc:title>Second</dc:title></metadata>",
                 QByteArray("<manifest>") + items + "</manifest>", R"(<spine><itemref idref="a"/></spine>)"),
         {std::nullopt, {QStringLiteral("a")}, std::nullopt}},
        // Items only as children of the manifest; itemrefs anywhere in the first spine.
        {package("<metadata/>", QByteArray("<manifest>") + items + R"(<g><item id="b" href="b.xhtml" media-type="application/xhtml+xml"/></g></manifest>)",
                 R"(<spine><x><itemref idref="b"/></x><itemref idref="a"/></spine><spine><itemref idref="z"/></spine>)"),
         {std::nullopt, {QStringLiteral("b"), QStringLiteral("a")}, std::nullopt}},
        // The cover meta only as a child of the metadata; the last one wins.
        {package(R"(<metadata><meta name="cover" content="a"/><meta name="cover" content="img"/><x><meta name="cover" content="a"/></x></metadata>)",
                 QByteArray("<manifest>") + items + "</manifest>", R"(<spine><itemref idref="a"/></spine>)"),
         {std::nullopt, {QStringLiteral("a")}, QStringLiteral("i/c.png")}},
        // Without either, the first image item whose id says cover, in any letter case.
        {package("<metadata/>", R"(<manifest><item id="a" href="a.xhtml" media-type="application/xhtml+xml"/><item id="Front-COVER" href="i/c.png" media-type="IMAGE/png"/></manifest>)",
                 R"(<spine><itemref idref="a"/></spine>)"),
         {std::nullopt, {QStringLiteral("a")}, QStringLiteral("i/c.png")}},
    };
    for (const auto &[text, expected] : cases) {
        const auto doc = XmlDocument::fromText(QString::fromUtf8(text));
        ASSERT_TRUE(doc) << text.toStdString();
        // The full scan of the package. Below, the same text is opened as a book, which stops
        // scanning at the first chapter, so the two ways of reading have to agree on title, cover
        // and spine.
        const EpubParser::Package parsed = EpubParser::parsePackage(*doc);
        EXPECT_EQ(parsed.title, expected.title) << text.toStdString();
        EXPECT_EQ(parsed.spine, expected.spine) << text.toStdString();
        EXPECT_EQ(parsed.coverHref, expected.cover) << text.toStdString();
        EXPECT_EQ(parsed.manifest.size(), 2) << "an item below another element is not the manifest's";
        // Opening scans the package only up to its first chapter, by the same rules.
        const EbookDocument opened = parse({ebooktest::stored("META-INF/container.xml", kContainer), ebooktest::stored("content.opf", text),
                                            ebooktest::stored("a.xhtml", "<html><body><h1>A</h1></body></html>"),
                                            ebooktest::stored("b.xhtml", "<html><body><h1>B</h1></body></html>"),
                                            ebooktest::stored("i/c.png", "png")});
        // A missing or empty title falls back to the displayed name that the fixture's parse()
        // passes, Hand Made.epub without its extension.
        EXPECT_EQ(opened.metadata.title, expected.title.value_or(QStringLiteral("Hand Made"))) << text.toStdString();
        EXPECT_EQ(opened.metadata.coverImageData.has_value(), expected.cover.has_value()) << text.toStdString();
        QStringList chapters;
        // The parsed spine may name items that the manifest lacks, and those make no chapter. In
        // the nested-item case the spine is b, a but only a remains, even though b.xhtml is in the
        // archive and could be read.
        for (const QString &id : parsed.spine) {
            if (parsed.manifest.contains(id))
                chapters.append(id);
        }
        // value(0) gives an empty string for an empty list, so a wrong expectation shows as a
        // mismatch and not as an out-of-range access. This access has to come before the isCounted
        // check, which shows that it did not count the spine, and size() after it, because size()
        // does.
        EXPECT_EQ(opened.chapters[0].id, chapters.value(0)) << text.toStdString();
        EXPECT_FALSE(opened.chapters.isCounted());
        EXPECT_EQ(opened.chapters.size(), chapters.size()) << text.toStdString();
    }
}

TEST_F(EpubParserTest, TheContentsAreMadeWhenFirstCountedAndEveryCopySharesThem)
{
    using ebooktest::stored;
    const char *manifest = R"(<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>)"
                           R"(<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/><item id="b" href="b.xhtml" media-type="application/xhtml+xml"/>)";
    const EbookDocument document = parse({stored("META-INF/container.xml", kContainer),
                                          stored("content.opf", opf(manifest, R"(<itemref idref="a"/><itemref idref="b"/>)")),
                                          stored("a.xhtml", "<html><body><h1>A</h1></body></html>"),
                                          stored("b.xhtml", "<html><body><h1>B</h1></body></html>"),
                                          stored("nav.xhtml", R"(<html><body><nav epub:type="toc"><ol><li><a href="b.xhtml#x">To B</a></li></ol></nav></body></html>)")});
    EXPECT_FALSE(document.toc.isBuilt()) << "opening left the contents unmade";
    const EbookDocument copy = document;
    // Asking the copy, not the original, is the point: this builds the contents, and the next line
    // looks for the result in the other object.
    ASSERT_EQ(copy.toc.size(), 1);
    EXPECT_TRUE(document.toc.isBuilt()) << "made once for both copies";
    // Equal ids show that both copies hold the same nodes. The title To B shows that they come
    // from the navigation document, as contents made from the chapters would read A and B.
    EXPECT_EQ(document.toc[0].id, copy.toc[0].id);
    EXPECT_EQ(document.toc[0].title, QStringLiteral("To B"));
    // The fragment in b.xhtml#x is dropped before the lookup, so the entry leads to the second
    // chapter.
    EXPECT_EQ(document.toc[0].chapterIndex, 1);
    EXPECT_FALSE(document.chapters.isLoaded(1)) << "making the contents read no chapter";
}

TEST_F(EpubParserTest, TheSpineAfterTheFirstChapterIsFoundWhenTheBookIsFirstCounted)
{
    using ebooktest::stored;
    // Before the first chapter an item counts only if it reads; after it, if its entry is there.
    const char *manifest = R"(<item id="gone" href="gone.xhtml" media-type="application/xhtml+xml"/>)"
                           R"(<item id="pic" href="p.png" media-type="image/png"/>)"
                           R"(<item id="a" href="a&amp;1.xhtml" media-type="application/xhtml+xml"/>)"
                           R"(<item id="b" href="old-b.xhtml" media-type="application/xhtml+xml"/>)"
                           R"(<item id="lost" href="lost.xhtml" media-type="application/xhtml+xml"/>)"
                           R"(<item id="b" href="b%20two.xhtml" media-type="application/xhtml+xml"/>)"
                           R"(<item id="c" href="c.xhtml" media-type="application/xhtml+xml"/>)";
    // Traced through: the empty, unknown, missing and picture items are passed over until a opens
    // the book; then lost and pic drop out, and b, c and a second a follow, four chapters in all.
    // The id b is in the manifest twice and the later href wins, so b two.xhtml is read and not
    // old-b.xhtml.
    const char *spine = R"(<itemref idref=""/><itemref idref="nowhere"/><itemref idref="gone"/><itemref idref="pic"/>)"
                        R"(<itemref idref="a"/><itemref idref="lost"/><itemref idref="pic"/><itemref idref="b"/><itemref idref="c"/><itemref idref="a"/>)";
    const auto chapter = [](const char *title) { return QByteArray("<html><body><h1>") + title + "</h1></body></html>"; };
    const std::vector<ebooktest::ZipEntryLayout> entries = {
        stored("META-INF/container.xml", kContainer), stored("content.opf", opf(manifest, spine, "<dc:title>Rest &amp; <![CDATA[more]]></dc:title>")),
        stored("p.png", "png"), stored("a&1.xhtml", chapter("A")), stored("old-b.xhtml", chapter("Old B")),
        stored("b two.xhtml", chapter("B")), stored("c.xhtml", chapter("C"))};

    const EbookDocument document = parse(entries);
    // The entity and the CDATA section are both resolved and joined into one title.
    EXPECT_EQ(document.metadata.title, QStringLiteral("Rest & more"));
    EXPECT_FALSE(document.chapters.isCounted());
    EXPECT_EQ(document.chapters[0].title, QStringLiteral("A"));
    EXPECT_FALSE(document.chapters.isCounted()) << "the first chapter is known without the rest";
    // Each copy, first used on a thread of its own, finds the same chapters with every field.
    const EbookDocument copies[2] = {document, document};
    QStringList seen[2];
    std::thread readers[2];
    for (int t = 0; t < 2; ++t) {
        // t is captured by value because the loop changes it; the rest is captured by reference
        // and outlives the threads, which are joined below. Each thread writes only its own
        // seen[t], so the lists need no lock.
        readers[t] = std::thread([&, t] {
            const EbookDocument &copy = copies[t];
            // Thread 0 walks forward from the first chapter, thread 1 backward from the last, so
            // the second one needs the count before it reads anything. One condition ends both
            // walks: i reaches size() going up or -1 going down.
            for (qsizetype i = t == 0 ? 0 : copy.chapters.size() - 1; i >= 0 && i < copy.chapters.size(); i += t == 0 ? 1 : -1)
                seen[t].append(copy.chapters[i].id + QLatin1Char(':') + copy.chapters[i].title);
            if (t == 1)
                std::reverse(seen[t].begin(), seen[t].end());
        });
    }
    // The lists may be read only after both joins. A std::thread that is destroyed while still
    // joinable would end the program.
    for (std::thread &reader : readers)
        reader.join();
    const QStringList expected = {QStringLiteral("a:A"), QStringLiteral("b:B"), QStringLiteral("c:C"), QStringLiteral("a:A")};
    EXPECT_EQ(seen[0], expected);
    EXPECT_EQ(seen[1], expected);
    // The threads used only the copies, never document itself, so its being counted here can only
    // come from what they share.
    EXPECT_TRUE(document.chapters.isCounted()) << "every copy shares what was found";
    EXPECT_EQ(document.chapters.size(), 4);
    EXPECT_EQ(document.chapters[1].scope, LocatorScope::spine(QStringLiteral("b")));
    EXPECT_EQ(document.chapters[2].body, QStringLiteral("<h1>C</h1>"));
    // Twelve bytes, the length of the two opening tags. A chapter found after the first one has to
    // carry its offset just as the first does.
    EXPECT_EQ(document.chapters[2].sourceBaseOffset, QByteArrayView("<html><body>").size());
    EXPECT_EQ(document, copies[0]);
}

TEST_F(EpubParserTest, APackageDamagedAfterItsFirstChapterOpensWithThatChapterAlone)
{
    using ebooktest::stored;
    // Opening reads the package only up to its first chapter; the damage is found when the
    // book is counted, and the chapters it hides are left out.
    const QByteArray package = opf(R"(<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/><item id="b" href="b.xhtml" media-type="application/xhtml+xml"/>)",
                                   R"(<itemref idref="a"/><itemref idref="b"/>)", "<dc:title>Torn</dc:title>")
                                   .replace("</spine>", "</spin>");
    // The closing tag </spin> does not match, and it comes after both itemrefs. The title and
    // chapter a are read before the scan gets there, so the book still opens.
    const EbookDocument document = parse({stored("META-INF/container.xml", kContainer), stored("content.opf", package),
                                          stored("a.xhtml", "<html><body><h1>A</h1></body></html>"),
                                          stored("b.xhtml", "<html><body><h1>B</h1></body></html>")});
    EXPECT_EQ(document.metadata.title, QStringLiteral("Torn"));
    // Chapter b is left out although its itemref stands before the damage and its file is in the
    // archive: once the later scan fails, nothing it had found is added.
    EXPECT_EQ(document.chapters.size(), 1);
    EXPECT_EQ(document.chapters[0].title, QStringLiteral("A"));
    // Damage before the first chapter fails the book as before.
    const QByteArray early = QByteArray(package).replace("<manifest>", "<manifest><item id=\"x\"></manifest>");
    // Here an item inside the manifest is never closed, so the scan fails before it has reached a
    // chapter, and parse() reports the package as invalid XML. The first book's text is copied
    // before the replacement, because replace() changes the array it is called on.
    EXPECT_EQ(failure(ebooktest::buildZip({stored("META-INF/container.xml", kContainer), stored("content.opf", early),
                                           stored("a.xhtml", "<html><body><h1>A</h1></body></html>")})),
              QStringLiteral("OPF 不是合法 XML：content.opf"));
}
