// FictionBook books: description, cover, nested sections, HTML rendering, FBZ and failures.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/Fb2Parser.h"
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"

#include "EbookFixtures.h"
#include "ZipBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace czk;
using ebooktest::fixturePath;

namespace {

// Both helpers go through a real file, because the parser takes a path to read and, separately,
// the name the book is shown under. The two can differ, which lets a test tell what comes from the
// content and what comes from the name.
class Fb2ParserTest : public ebooktest::BookFileTest {
protected:
    // Only the extension of fileName reaches the path on disk: "Novel.fb2" is written as
    // "book.fb2". A title of "Novel" can then come only from the second argument of the parser. A
    // null fileName gives the path "book." without an extension.
    EbookDocument parse(const QByteArray &bytes, const QString &fileName = QStringLiteral("Novel.fb2"))
    {
        return Fb2Parser().parse(write(bytes, QStringLiteral("book.") + fileName.section(QLatin1Char('.'), -1)), fileName);
    }
    // The payload of the error a parse fails with.
    QString failure(const QByteArray &bytes, const QString &name = QStringLiteral("x.fb2"))
    {
        // Unlike parse, this uses one name for both the path and the book. A parse that throws
        // nothing is reported as "<no error>", so a row of a table can also expect success.
        return ebooktest::failureText([&] { Fb2Parser().parse(write(bytes, name), name); });
    }
};

// The description goes inside title-info and the body is inserted as it stands, with no escaping.
// With the default description the book has no title of its own, and its name must come from the
// file. Only the FictionBook namespace is declared here, so a body that uses another prefix has to
// declare it itself.
QByteArray book(const char *body, const char *description = "")
{
    return QByteArray("<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info>") + description
        + "</title-info></description>" + body + "</FictionBook>";
}

} // namespace

TEST_F(Fb2ParserTest, Windows1251BookWithCoverAndNestedSections)
{
    const EbookDocument document = Fb2Parser().parse(fixturePath(QStringLiteral("cp1251.fb2")), QStringLiteral("cp1251.fb2"));
    EXPECT_EQ(document.metadata.title, QStringLiteral("Война и мир"));
    EXPECT_EQ(document.metadata.author, QStringLiteral("Лев Толстой"));
    EXPECT_EQ(document.metadata.format, EbookFormat::fb2);
    // This has to be an ASSERT, as the next line dereferences the optional.
    ASSERT_TRUE(document.metadata.coverImageData);
    EXPECT_TRUE(document.metadata.coverImageData->startsWith("\x89PNG")) << "base64 with line breaks decodes";
    // The cover is held in the metadata alone; a binary used for nothing else is not listed among
    // the resources of the text.
    EXPECT_TRUE(document.resources.isEmpty());

    // Chapters are flat and in reading order: the first section, the section nested in it, then
    // the second top-level one. The loop and the table of contents below index into this list, so
    // a wrong count must stop the test.
    ASSERT_EQ(document.chapters.size(), 3);
    // The number in an id is the index of the chapter and runs on through nested sections. The
    // name given to an untitled section counts from one instead, so chapter 1 is "第 2 节".
    const QStringList ids = {QStringLiteral("fb2-0"), QStringLiteral("fb2-1"), QStringLiteral("fb2-2")};
    const QStringList titles = {QStringLiteral("Часть первая Начало"), QStringLiteral("第 2 节"), QStringLiteral("第 3 节")};
    // The text of the nested section stands only in the second body, not in its parent's as well;
    // otherwise readers would meet it twice.
    const QStringList bodies = {
        QStringLiteral("<p>Текст a &lt; b &amp; c <em>курсив</em>.</p><p>Цитата один</p><p>Цитата два</p><p>Автор</p>"),
        QStringLiteral("<p>Вложенный текст</p><h3>Стих</h3><p>Строка</p>"),
        QStringLiteral("<p>Второй раздел</p>"),
    };
    // Chapters lie end to end in one range of offsets, counted in UTF-8 bytes of the bodies and
    // not in QString units. The second body has 48 units but 72 bytes, so the third chapter begins
    // 72 after the second. A plain sum of sizes works here because no body holds a picture.
    qint64 offset = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const EbookChapter &chapter = document.chapters[i];
        EXPECT_EQ(chapter.id, ids[i]);
        EXPECT_EQ(chapter.title, titles[i]);
        EXPECT_EQ(chapter.body, bodies[i]);
        EXPECT_TRUE(chapter.isHTML);
        EXPECT_EQ(chapter.scope, LocatorScope::whole());
        EXPECT_EQ(chapter.sourceBaseOffset, offset);
        offset += chapter.body.toUtf8().size();
    }
    // Three chapters give two root entries, since the nested section hangs under its parent. The
    // chapterIndex still points into the flat list, so the second root leads to chapter 2, while
    // level counts depth from 0.
    ASSERT_EQ(document.toc.size(), 2);
    EXPECT_EQ(document.toc[0].chapterIndex, 0);
    ASSERT_EQ(document.toc[0].children.size(), 1);
    EXPECT_EQ(document.toc[0].children[0].chapterIndex, 1);
    EXPECT_EQ(document.toc[0].children[0].level, 1);
    EXPECT_EQ(document.toc[1].chapterIndex, 2);
    EXPECT_EQ(document.toc[1].level, 0);
    EXPECT_EQ(document.toc[0].progress, std::nullopt);

    // The same book in UTF-8 packed as FBZ.
    const EbookDocument packed = Fb2Parser().parse(fixturePath(QStringLiteral("book.fbz")), QStringLiteral("book.fbz"));
    EXPECT_EQ(packed.metadata, document.metadata);
    EXPECT_EQ(packed.chapters, document.chapters);
}

TEST_F(Fb2ParserTest, ThePicturesOfTheTextShowFromTheBinariesTheyLinkTo)
{
    const EbookDocument document = Fb2Parser().parse(fixturePath(QStringLiteral("pictures.fb2")), QStringLiteral("pictures.fb2"));
    ASSERT_EQ(document.chapters.size(), 1);
    // Where the images stand, between paragraphs and inside a line; a link out of the book shows
    // nothing.
    const EbookChapter &chapter = document.chapters[0];
    // The source is the id of the binary without its "#", with its case kept. The image with no
    // binary behind it stays in the body too, and is sorted out only when its bytes are asked for.
    EXPECT_EQ(chapter.body, QStringLiteral("<p>До картинки.</p><img src=\"Figure.PNG\"/><p>Значок <img src=\"icon.png\"/> в строке.</p>"
                                           "<img src=\"missing.png\"/><p>После.</p>"));
    // The reader finds each picture's bytes as it finds an EPUB's: by the source of the image.
    const ExtractedText extracted = HTMLTextExtractor::extract(chapter.body, chapter.sourceBaseOffset);
    // Gathers only the sources that resolve to bytes. An image without a binary still has its
    // placeholder checked, but resourceData gives nothing for it and it is not added, so two names
    // are expected in the order of the text.
    QStringList shown;
    for (const InlineImageRef &image : extracted.images) {
        EXPECT_EQ(extracted.text.at(image.renderedIndex), QChar::ObjectReplacementCharacter);
        if (const std::optional<QByteArray> bytes = document.resourceData(image.src)) {
            EXPECT_TRUE(bytes->startsWith("\x89PNG")) << image.src.toStdString();
            shown.append(image.src);
        }
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Figure.PNG"), QStringLiteral("icon.png")}));
    // Guards against a lookup that answers every name with the same picture, which the checks of
    // the PNG signature alone would let through.
    EXPECT_NE(document.resourceData(QStringLiteral("Figure.PNG")), document.resourceData(QStringLiteral("icon.png")));
    EXPECT_TRUE(extracted.text.startsWith(QStringLiteral("До картинки.\n\uFFFC\nЗначок"))) << "a picture between paragraphs is a line of its own";
    EXPECT_TRUE(document.metadata.coverImageData && document.metadata.coverImageData->startsWith("\x89PNG"));
}

TEST_F(Fb2ParserTest, APictureTakesNoPlaceInThePositionsOfTheTextAroundIt)
{
    // Positions are stored at the service and read by every reader of the book, also one that
    // shows no pictures: the text after a picture keeps the offsets of a body without its tags.
    const EbookDocument document = Fb2Parser().parse(fixturePath(QStringLiteral("pictures.fb2")), QStringLiteral("pictures.fb2"));
    ASSERT_EQ(document.chapters.size(), 1);
    const EbookChapter &chapter = document.chapters[0];
    // The pattern matches the exact form in which the parser writes an image: one src attribute
    // and a closing "/>" without a blank. If that form changes, nothing is removed here and the
    // comparison loses its base.
    QString bare = chapter.body;
    bare.remove(QRegularExpression(QStringLiteral("<img src=\"[^\"]*\"/>")));
    // The three tags take 23, 21 and 24 bytes, so 68 is expected for this body.
    EXPECT_EQ(chapter.pictureTagBytes, chapter.body.toUtf8().size() - bare.toUtf8().size());
    // The last argument makes the extractor leave picture tags out of its source offsets. The bare
    // body has none, so it is extracted without it.
    const ExtractedText shown = HTMLTextExtractor::extract(chapter.body, chapter.sourceBaseOffset, true);
    const ExtractedText without = HTMLTextExtractor::extract(bare, chapter.sourceBaseOffset);
    // The rendered indexes differ, as each picture adds a placeholder to one text, so the
    // comparison goes through source offsets. Both directions are checked: a position saved by a
    // reader without pictures must also lead back to the word itself in the text that has them.
    for (const QString &word : {QStringLiteral("До"), QStringLiteral("Значок"), QStringLiteral("в строке"), QStringLiteral("После")}) {
        const qint64 inShown = shown.text.indexOf(word);
        const qint64 inWithout = without.text.indexOf(word);
        ASSERT_GE(inShown, 0);
        ASSERT_GE(inWithout, 0);
        const qint64 source = without.map.sourceOffset(inWithout);
        EXPECT_EQ(shown.map.sourceOffset(inShown), source) << word.toStdString();
        EXPECT_EQ(shown.map.renderedOffset(source), inShown) << word.toStdString();
    }
    EXPECT_EQ(shown.map.lastSourceEnd(), without.map.lastSourceEnd());

    // The chapter after one with a picture begins where it would without it.
    const EbookDocument two = parse(book("<body><section><p>Один</p><image xmlns:l=\"http://www.w3.org/1999/xlink\" l:href=\"#p\"/></section><section><p>Два</p></section></body>"
                                         "<binary id=\"p\" content-type=\"image/png\">iVBORw0KGgo=</binary>"));
    ASSERT_EQ(two.chapters.size(), 2);
    EXPECT_EQ(two.chapters[0].body, QStringLiteral("<p>Один</p><img src=\"p\"/>"));
    // The first body is 15 bytes of paragraph and 14 of image tag. The second chapter starts at
    // 15, not 29, so the sum of body sizes is not the rule once pictures are present;
    // pictureTagBytes has to be taken off.
    EXPECT_EQ(two.chapters[1].sourceBaseOffset, QByteArray("<p>Один</p>").size());
}

TEST_F(Fb2ParserTest, BookWrittenByPandoc)
{
    const EbookDocument document = Fb2Parser().parse(fixturePath(QStringLiteral("pandoc.fb2")), QStringLiteral("pandoc.fb2"));
    EXPECT_EQ(document.metadata.title, QStringLiteral("测试之书"));
    EXPECT_EQ(document.metadata.author, QStringLiteral("作者甲")) << "the nickname when no names are given";
    ASSERT_EQ(document.chapters.size(), 3);
    EXPECT_EQ(document.chapters[0].title, QStringLiteral("第一章 开始"));
    EXPECT_EQ(document.chapters[1].title, QStringLiteral("第一节"));
    EXPECT_EQ(document.chapters[2].title, QStringLiteral("第二章 继续"));
    EXPECT_FALSE(document.chapters[0].body.contains(QStringLiteral("小节的文字"))) << "a sub-section is its own chapter";
    // The body is HTML, so an ampersand of the text stays escaped in it.
    EXPECT_TRUE(document.chapters[1].body.contains(QStringLiteral("小节的文字 &amp; more.")));
    EXPECT_EQ(document.toc.size(), 2);
}

TEST_F(Fb2ParserTest, TitlesAndBodies)
{
    // With no book-title the name of the file without its extension is used. Numbering runs
    // through nesting: "c" lies inside "b" but is the third chapter, hence "第 3 节".
    const EbookDocument untitled = parse(book("<body><section><p>a</p></section><section><p>b</p><section><p>c</p></section></section></body>"));
    EXPECT_EQ(untitled.metadata.title, QStringLiteral("Novel"));
    ASSERT_EQ(untitled.chapters.size(), 3);
    EXPECT_EQ(untitled.chapters[0].title, QStringLiteral("Novel")) << "the first top-level section takes the book title";
    EXPECT_EQ(untitled.chapters[1].title, QStringLiteral("第 2 节"));
    EXPECT_EQ(untitled.chapters[2].title, QStringLiteral("第 3 节"));

    // With neither a title nor a file name the book gets a placeholder title. The first section
    // does not inherit that one and is numbered like the others.
    const EbookDocument nameless = parse(book("<body><section><p>a</p></section></body>"), QString());
    EXPECT_EQ(nameless.metadata.title, QStringLiteral("未命名"));
    EXPECT_EQ(nameless.chapters[0].title, QStringLiteral("第 1 节")) << "未命名 is never a section title";

    // The notes body comes first; the main body has no sections.
    const EbookDocument flat = parse(book("<body name=\"notes\"><section><p>note</p></section></body>"
                                          "<body><title><p>T</p></title><epigraph><p>e</p></epigraph><p>x</p><empty-line/><subtitle>s</subtitle></body>",
                                          "<book-title> Real </book-title>"));
    ASSERT_EQ(flat.chapters.size(), 1);
    EXPECT_EQ(flat.chapters[0].id, QStringLiteral("fb2-0"));
    EXPECT_EQ(flat.chapters[0].title, QStringLiteral("Real"));
    EXPECT_EQ(flat.chapters[0].body, QStringLiteral("<p>x</p><br/><h3>s</h3>"));
    ASSERT_EQ(flat.toc.size(), 1);
    EXPECT_EQ(flat.toc[0].title, QStringLiteral("Real"));
}

TEST_F(Fb2ParserTest, DamagedBooksFailWithTheirTexts)
{
    const QByteArray notFb2 = ebooktest::buildZip({ebooktest::stored("a.txt", "x")});
    struct Case {
        const char *what;
        QByteArray bytes;
        QString name;
        QString payload;
    };
    // Content decides how a file is read, not its extension: a ZIP named x.fb2 gets the FBZ
    // message, plain XML named x.fbz opens, and three bytes are too few to count as a ZIP. A title
    // and an epigraph alone make no chapter. In the last row each entity repeats the one before
    // ten times, so "&i;" would grow to 1,000,000,000 characters; the row expects the parse to end
    // in the XML error.
    const std::vector<Case> cases = {
        {"not XML", "just text", QStringLiteral("x.fb2"), QStringLiteral("FB2 XML 无法解码或不是合法 XML")},
        {"three bytes with P and K", "PK\x03", QStringLiteral("x.fb2"), QStringLiteral("FB2 XML 无法解码或不是合法 XML")},
        {"another root", "<html/>", QStringLiteral("x.fb2"), QStringLiteral("不是合法的 FictionBook 文档（缺 FictionBook 根）")},
        {"no body", book(""), QStringLiteral("x.fb2"), QStringLiteral("FB2 缺少正文 <body>")},
        {"nothing to show", book("<body><title><p>T</p></title><epigraph><p>e</p></epigraph></body>"), QStringLiteral("x.fb2"), QStringLiteral("<empty>")},
        {"a ZIP without .fb2", notFb2, QStringLiteral("x.fb2"), QStringLiteral("FBZ 包内未找到 .fb2 文件")},
        {"fbz that is plain XML", book("<body><p>x</p></body>"), QStringLiteral("x.fbz"), QStringLiteral("<no error>")},
        {"entities from a DTD are not expanded",
         "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
         "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
         "<!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]><FictionBook><body><p>&i;</p></body></FictionBook>",
         QStringLiteral("x.fb2"), QStringLiteral("FB2 XML 无法解码或不是合法 XML")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failure(c.bytes, c.name), c.payload) << c.what;

    // Deeper than the XML reader goes is a limit the user is told of, not a damaged file.
    const QByteArray deep = book(QByteArray("<body>" + QByteArray("<section>").repeated(300) + "<p>x</p>"
                                            + QByteArray("</section>").repeated(300) + "</body>")
                                     .constData());
    EXPECT_EQ(failure(deep), EbookParseError::kTooDeeplyNestedText);
    // failure() returns the payload alone, so the description is checked on a caught error of its
    // own. Without ADD_FAILURE a parse that threw nothing would pass unnoticed.
    try {
        Fb2Parser().parse(write(deep, QStringLiteral("deep.fb2")), QStringLiteral("deep.fb2"));
        ADD_FAILURE() << "a book nested 300 levels deep opened";
    } catch (const EbookParseError &error) {
        EXPECT_EQ(error.errorDescription(), EbookParseError::kTooDeeplyNestedText);
    }
}
