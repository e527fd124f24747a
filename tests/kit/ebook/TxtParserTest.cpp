// Plain-text books: decoding order, heading chapters with their offsets, size parts.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/TxtParser.h"

#include "EbookFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace czk;
using ebooktest::fixturePath;

namespace {

// A chapter as a test expects it; offset counts UTF-8 bytes of the decoded text, not UTF-16 units
// or bytes of the source file.
struct Expected {
    QString title;
    qint64 offset;
    QString body;
};

// Checks the chapters and the table of contents together, since a text book has exactly one entry
// per chapter, in the same order.
void expectChapters(const EbookDocument &document, const std::vector<Expected> &expected)
{
    // The size checks are fatal because the loop indexes both lists by the expected count. They
    // leave only this helper; the calling test goes on.
    ASSERT_EQ(document.chapters.size(), qsizetype(expected.size()));
    ASSERT_EQ(document.toc.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const EbookChapter &chapter = document.chapters[qsizetype(i)];
        EXPECT_EQ(chapter.title, expected[i].title) << i;
        EXPECT_EQ(chapter.sourceBaseOffset, expected[i].offset) << i;
        EXPECT_EQ(chapter.body, expected[i].body) << i;
        EXPECT_FALSE(chapter.isHTML);
        EXPECT_EQ(chapter.scope, LocatorScope::whole());
        // Only the length of the id is checked; no test here relies on its value.
        EXPECT_EQ(chapter.id.size(), 36);
        EXPECT_EQ(document.toc[qsizetype(i)].title, expected[i].title);
        EXPECT_EQ(document.toc[qsizetype(i)].chapterIndex, qint64(i));
    }
}

class TxtParserTest : public ebooktest::BookFileTest {
protected:
    // Parses the bytes as a file named `name`.
    EbookDocument parseBytes(const QByteArray &bytes, const QString &fileName = QStringLiteral("书.txt"))
    {
        // The file on disk has a fixed name, while the display name is passed separately. Titles
        // therefore come from fileName, not from book.txt.
        return TxtParser().parse(write(bytes, QStringLiteral("book.txt")), fileName);
    }
};

} // namespace

TEST_F(TxtParserTest, HeadingsCutChaptersWithAPrefaceAndUtf8Offsets)
{
    const EbookDocument document = TxtParser().parse(fixturePath(QStringLiteral("utf8.txt")), QStringLiteral("小说.txt"));
    EXPECT_EQ(document.metadata.title, QStringLiteral("小说"));
    EXPECT_EQ(document.metadata.format, EbookFormat::txt);
    // The preface body takes 13 bytes (four characters of three bytes and a line feed), yet the
    // next chapter starts at 14: the line feed just before a heading belongs to neither body. The
    // second chapter takes 13 bytes too, and 14 + 13 + 1 gives 28.
    expectChapters(document, {
                                 {QStringLiteral("小说"), 0, QStringLiteral("前面的话\n")},
                                 {QStringLiteral("第一章"), 14, QStringLiteral("第一章\n甲")},
                                 {QStringLiteral("第二章"), 28, QStringLiteral("第二章\n乙")},
                             });
    // Without a display name the local file names the book; with no name at all the preface
    // is called 正文.
    const EbookDocument unnamed = TxtParser().parse(fixturePath(QStringLiteral("utf8.txt")), QString());
    EXPECT_EQ(unnamed.metadata.title, QStringLiteral("utf8"));
    EXPECT_EQ(unnamed.chapters.first().title, QStringLiteral("utf8"));
    EXPECT_EQ(TxtParser::splitByHeadings(QStringLiteral("前\n第一章"), QString()).first().title, QStringLiteral("正文"));
}

TEST_F(TxtParserTest, EncodingsAndTheByteOrderMark)
{
    // The UTF-8 byte-order mark is dropped: a heading on the first line is still a heading,
    // and offsets count from the first character.
    expectChapters(TxtParser().parse(fixturePath(QStringLiteral("bom.txt")), QStringLiteral("b.txt")),
                   {
                       {QStringLiteral("第一章 开始"), 0, QStringLiteral("第一章 开始\n内容一")},
                       {QStringLiteral("第二章 继续"), 27, QStringLiteral("第二章 继续\n内容二\n")},
                   });
    // One list serves both files below: offsets are measured in the text's UTF-8 form, so they
    // don't depend on how the file was encoded. The title is trimmed and its runs of spaces
    // collapsed, while the body keeps the heading line as written.
    const std::vector<Expected> chinese = {
        {QStringLiteral("楔子"), 0, QStringLiteral("楔子\n很久以前。")},
        {QStringLiteral("第 12 回 风雪"), 23, QStringLiteral("  第 12 回  风雪\n风雪的内容。\n")},
    };
    expectChapters(TxtParser().parse(fixturePath(QStringLiteral("gb18030.txt")), QStringLiteral("g.txt")), chinese);
    expectChapters(TxtParser().parse(fixturePath(QStringLiteral("utf16.txt")), QStringLiteral("u.txt")), chinese);

    // The length is given because the data holds a zero byte, which would end a C string early.
    // The literal is split before the A because A is a hex digit and would be read as part of the
    // \xFE escape.
    EXPECT_EQ(TxtParser::decodeText(QByteArray("\xFF\xFE" "A\x00\x2D\x4E", 6)), QStringLiteral("A中"));
    EXPECT_EQ(TxtParser::decodeText(QByteArray("\xFE\xFF\x00" "A", 4)), QStringLiteral("A"));
    EXPECT_EQ(TxtParser::decodeText("ok\xFF"), QStringLiteral("ok\uFFFD")) << "nothing fits: repaired UTF-8";
}

TEST_F(TxtParserTest, WhichLinesAreHeadings)
{
    // Each line follows a one-character preface, so a recognised heading gives two chapters: the
    // preface and its own.
    const QStringList headings = {
        QStringLiteral("  第 12 回  风雪"), QStringLiteral("第一百零八章"), QStringLiteral("第三卷"), QStringLiteral("序章"),
        QStringLiteral("楔子 开端"), QStringLiteral("前言"), QStringLiteral("后记"), QStringLiteral("尾声"), QStringLiteral("第两部"),
    };
    for (const QString &line : headings)
        EXPECT_EQ(TxtParser::splitByHeadings(QStringLiteral("前\n") + line, QStringLiteral("t")).size(), 2) << line.toStdString();
    // Rejected in turn: a line too long for a heading, a bare 序, a heading that does not start its
    // line, and one without a number. With no heading at all the result is an empty list rather
    // than a single chapter, which is what lets a caller fall back to splitBySize().
    const QStringList others = {
        QStringLiteral("第一章") + QString(40, QChar(0x5B57)), QStringLiteral("序"), QStringLiteral("本章第一章"), QStringLiteral("第章"),
    };
    for (const QString &line : others)
        EXPECT_TRUE(TxtParser::splitByHeadings(QStringLiteral("前\n") + line, QStringLiteral("t")).isEmpty()) << line.toStdString();
    // Two headings in a row: a chapter of its heading line alone; a blank preface is dropped.
    const QList<EbookChapter> tight = TxtParser::splitByHeadings(QStringLiteral(" \n第一章\n第二章"), QStringLiteral("t"));
    ASSERT_EQ(tight.size(), 2);
    EXPECT_EQ(tight[0].body, QStringLiteral("第一章"));
    // The dropped preface still counts: a space and a line feed, nine bytes of heading and its
    // line feed put the second heading at 12.
    EXPECT_EQ(tight[1].sourceBaseOffset, 12);
}

TEST_F(TxtParserTest, TextWithoutHeadingsFallsIntoPartsOfThreeThousandCharacters)
{
    const QString han(7000, QChar(0x4E2D));
    // Each of these characters takes three bytes in UTF-8, so a part of 3000 characters moves the
    // offset by 9000.
    expectChapters(parseBytes(han.toUtf8()), {
                                                 {QStringLiteral("第 1 部分"), 0, han.left(3000)},
                                                 {QStringLiteral("第 2 部分"), 9000, han.left(3000)},
                                                 {QStringLiteral("第 3 部分"), 18000, han.left(1000)},
                                             });

    struct Case {
        const char *what;
        QString text;
        QList<qsizetype> lengths; // UTF-16 lengths of the parts
    };
    // The first text has its line feed as character 2001, past the middle of a 3000-character
    // part, so the part ends there; the 4000 that remain give 3000 and 1000. In the CR LF case the
    // pair counts as one character, so 3000 characters take 3001 units.
    const std::vector<Case> cases = {
        {"cut after a line feed in the second half", QString(2000, u'a') + u'\n' + QString(4000, u'b'), {2001, 3000, 1000}},
        {"a line feed in the first half does not cut", QString(1000, u'a') + u'\n' + QString(4000, u'b'), {3000, 2001}},
        {"CR LF is one character and never a cut", QString(2000, u'a') + QStringLiteral("\r\n") + QString(3999, u'b'), {3001, 3000}},
        // One user-perceived character of two UTF-16 units counts once.
        {"characters, not code units", QString(2999, u'a') + QStringLiteral("e\u0301") + QStringLiteral("zz"), {3001, 2}},
    };
    for (const Case &c : cases) {
        QList<qsizetype> lengths;
        // Parts by size are contiguous: unlike a cut at a heading, this one drops no line feed, so
        // each offset is the sum of the UTF-8 lengths of the bodies before it.
        qint64 offset = 0;
        for (const EbookChapter &chapter : TxtParser::splitBySize(c.text)) {
            lengths.append(chapter.body.size());
            EXPECT_EQ(chapter.sourceBaseOffset, offset) << c.what;
            offset += chapter.body.toUtf8().size();
        }
        EXPECT_EQ(lengths, c.lengths) << c.what;
    }

    // A blank part makes no chapter and takes no number, but its bytes still count.
    const QList<EbookChapter> afterBlank = TxtParser::splitBySize(QString(3000, u' ') + QStringLiteral("xyz"));
    ASSERT_EQ(afterBlank.size(), 1);
    EXPECT_EQ(afterBlank[0].title, QStringLiteral("第 1 部分"));
    EXPECT_EQ(afterBlank[0].sourceBaseOffset, 3000);
}

TEST_F(TxtParserTest, BlankAndUnreadableFiles)
{
    // The last input is a byte-order mark alone; once it is dropped no text is left, so it counts
    // as empty like the others.
    for (const QByteArray &blank : {QByteArray(), QByteArray("\n \r\n\t\n"), QByteArray("\xEF\xBB\xBF")}) {
        try {
            parseBytes(blank);
            ADD_FAILURE() << "no error for " << blank.toHex().toStdString();
        } catch (const EbookParseError &error) {
            EXPECT_EQ(error.kind(), EbookParseError::Case::empty);
        }
    }
    try {
        // Nothing is written to this path, so reading fails, which has to be reported as corrupted
        // and not as empty.
        TxtParser().parse(m_dir.filePath(QStringLiteral("missing.txt")), QStringLiteral("m.txt"));
        ADD_FAILURE();
    } catch (const EbookParseError &error) {
        EXPECT_EQ(error.kind(), EbookParseError::Case::corrupted);
        // Only the start of the message is fixed; what follows it is left open.
        EXPECT_TRUE(error.payload().startsWith(QStringLiteral("无法读取文本文件："))) << error.what();
    }
}

TEST_F(TxtParserTest, AFileOpensToTheChaptersItsDecodedTextSplitsInto)
{
    // Opening a UTF-8 file takes each body from the file's own bytes: what it gives is what
    // splitting the decoded text gives, offsets and all, wherever the multi-byte characters,
    // marks and line ends fall.
    const QString part = QStringLiteral("中文 and English 😀\r\n").repeated(180);
    // The long line has no line feed to cut at, so the count alone decides: 3000, 3000 and 1001
    // characters.
    const std::vector<std::pair<const char *, QByteArray>> files = {
        {"a mark, then headings", QByteArray("\xEF\xBB\xBF") + QStringLiteral("前言\n第一章 开始\n😀内容\n\n第二章\r\n尾").toUtf8()},
        {"marks inside the text", QStringLiteral("\uFEFF开头\n第一章\n\uFEFF中\n").toUtf8()},
        {"parts of mixed widths", (QStringLiteral("\uFEFF") + part + QStringLiteral("\n") + part + QStringLiteral("e\u0301")).toUtf8()},
        {"one long line", QStringLiteral("长").repeated(7001).toUtf8()},
        {"GB 18030", QByteArray("\xb5\xda\xd2\xbb\xd5\xc2\n\xc4\xda\xc8\xdd")},
    };
    for (const auto &[what, bytes] : files) {
        const QString text = TxtParser::decodeText(bytes);
        // The expected result repeats the parser's order: headings first, parts by size only when
        // there are none. The title passed must match the default name in parseBytes() without its
        // extension, because a preface takes the book's name.
        QList<EbookChapter> expected = TxtParser::splitByHeadings(text, QStringLiteral("书"));
        if (expected.isEmpty())
            expected = TxtParser::splitBySize(text);
        const EbookDocument document = parseBytes(bytes);
        // Fatal, as the loop below reads both lists by the same index.
        ASSERT_EQ(document.chapters.size(), expected.size()) << what;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(document.chapters[i].title, expected[i].title) << what << " " << i;
            EXPECT_EQ(document.chapters[i].body, expected[i].body) << what << " " << i;
            EXPECT_EQ(document.chapters[i].sourceBaseOffset, expected[i].sourceBaseOffset) << what << " " << i;
        }
    }
}
