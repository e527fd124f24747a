// The book model: title clean-up, resource keys and lookup, contents progress, formats,
// the parser factory and the error texts.
#include "CoreZarnKit/ebook/CleanTitle.h"
#include "CoreZarnKit/ebook/EbookDocument.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EbookParserFactory.h"
#include "CoreZarnKit/ebook/EpubParser.h"
#include "CoreZarnKit/ebook/Fb2Parser.h"
#include "CoreZarnKit/ebook/TxtParser.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <gtest/gtest.h>

using namespace czk;

// Checks the parts of the book model that need no book file: clean titles, resource lookup,
// contents progress, the mapping from extensions to formats and parsers, and the texts shown for
// errors. The documents are put together by hand, so each expected value can be worked out from
// the test itself. The error texts depend on the language set for the application, which that test
// sets first and puts back at its end.
TEST(CleanTitle, LineBreaksAndTabsBecomeSingleBlanks)
{
    // Runs of blanks, tabs and line breaks shrink to one blank and the ends are trimmed. The
    // ideographic space U+3000 and the no-break space U+00A0 have to stay, which rules out
    // QString::simplified, since it treats both as white space.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("  第一章\r\n\t序  言 "), QStringLiteral("第一章 序 言")},
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("a\u3000b"), QStringLiteral("a\u3000b")},
        {QStringLiteral("a\u00A0b"), QStringLiteral("a\u00A0b")},
        {QStringLiteral("x\u2028y\u0085z\u000Bw"), QStringLiteral("x y z w")},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(cleanTitle(input), expected) << input.toStdString();
    EXPECT_EQ(TocNode(QStringLiteral("id"), QStringLiteral(" a \n b "), 0, 0).title, QStringLiteral("a b")) << "initialisers clean";
}

TEST(EbookDocument, ResourceKeysAndLookup)
{
    // All steps at once: the leading ./ goes, the query and the fragment are cut off and the rest
    // is lowercased.
    EXPECT_EQ(EbookDocument::normalizedResourcePath(QStringLiteral("./Images/Cover.JPG?v=2#top")), QStringLiteral("images/cover.jpg"));
    // The cut is made at whichever mark comes first. Cutting at the question mark alone would
    // leave a#b.
    EXPECT_EQ(EbookDocument::normalizedResourcePath(QStringLiteral("a#b?c")), QStringLiteral("a"));
    EXPECT_EQ(EbookDocument::normalizedResourcePath(QStringLiteral("./././x.png")), QStringLiteral("x.png"));
    // A leading dot is dropped only together with a slash, so hidden files keep their name. Parent
    // steps, as in the next case, are kept and not resolved.
    EXPECT_EQ(EbookDocument::normalizedResourcePath(QStringLiteral(".hidden.png")), QStringLiteral(".hidden.png"));
    EXPECT_EQ(EbookDocument::normalizedResourcePath(QStringLiteral("../a.png")), QStringLiteral("../a.png"));

    EbookDocument document;
    // Keys are inserted in normalized form, as lookup normalizes the path it is asked for.
    document.resources.insert(QStringLiteral("images/cover.jpg"), "cover");
    document.resources.insert(QStringLiteral("fig1.png"), "fig");
    EXPECT_EQ(document.resourceData(QStringLiteral("Images/Cover.jpg")), QByteArray("cover"));
    // No key has this folder, yet the file is found, so a reference does not have to match the
    // whole key. The same holds for the parent step in the next line.
    EXPECT_EQ(document.resourceData(QStringLiteral("OEBPS/fig1.png")), QByteArray("fig"));
    EXPECT_EQ(document.resourceData(QStringLiteral("../fig1.png#x")), QByteArray("fig"));
    // A miss gives nullopt, which callers can tell from a resource that is present but empty.
    EXPECT_EQ(document.resourceData(QStringLiteral("other/missing.png")), std::nullopt);
}

TEST(EbookDocument, ContentsProgressIsTheShareOfBodyBytesBeforeTheChapter)
{
    EbookDocument document;
    for (const int bytes : {100, 300, 600})
        document.chapters.append(EbookChapter(QString::number(bytes), QString(), QString(bytes, QLatin1Char('x')), false, LocatorScope::whole(), 0));
    // Non-ASCII bodies count in UTF-8 bytes: 100 characters of three bytes are 300.
    document.chapters[1].body = QString(100, QChar(0x4E2D));
    TocNode child(QStringLiteral("c"), QStringLiteral("child"), 2, 1);
    // Carries its own progress of 0.9 although its chapter starts at 0.1, and has a child without
    // a value.
    TocNode preset(QStringLiteral("p"), QStringLiteral("preset"), 1, 0, {child}, 0.9);
    document.toc = {TocNode(QStringLiteral("a"), QStringLiteral("a"), 0, 0), TocNode(QStringLiteral("b"), QStringLiteral("b"), 1, 0),
                    preset, TocNode(QStringLiteral("x"), QStringLiteral("x"), 3, 0), TocNode(QStringLiteral("y"), QStringLiteral("y"), -1, 0)};
    document.fillTocProgress();
    EXPECT_EQ(document.toc[0].progress, 0.0);
    // 100 of 1000 bytes come before chapter 1. Exact comparison works when whole byte counts are
    // divided once, as that gives the same double as the literal.
    EXPECT_EQ(document.toc[1].progress, 0.1);
    // A value already present is kept, but the walk still goes down to the child: 100 and 300
    // bytes before chapter 2 give 0.4.
    EXPECT_EQ(document.toc[2].progress, 0.9);
    EXPECT_EQ(document.toc[2].children[0].progress, 0.4);
    // Chapter indexes 3 and -1 lie outside the three chapters, so these nodes stay without
    // progress.
    EXPECT_EQ(document.toc[3].progress, std::nullopt);
    EXPECT_EQ(document.toc[4].progress, std::nullopt);

    // With no body bytes at all there is no total to divide by, so progress stays unset and does
    // not become 0.
    EbookDocument blank;
    blank.chapters.append(EbookChapter(QStringLiteral("e"), QString(), QString(), false, LocatorScope::whole(), 0));
    blank.toc = {TocNode(QStringLiteral("a"), QStringLiteral("a"), 0, 0)};
    blank.fillTocProgress();
    EXPECT_EQ(blank.toc[0].progress, std::nullopt);
}

TEST(EbookFormat, ExtensionsRawValuesAndTheFactory)
{
    EXPECT_EQ(ebookFormatFromFileExtension(QStringLiteral("ePub")), EbookFormat::epub);
    EXPECT_EQ(ebookFormatFromFileExtension(QStringLiteral("PRC")), EbookFormat::mobi);
    EXPECT_EQ(ebookFormatFromFileExtension(QStringLiteral("azw")), EbookFormat::azw3);
    EXPECT_EQ(ebookFormatFromFileExtension(QStringLiteral("fbz")), EbookFormat::fb2);
    EXPECT_EQ(ebookFormatFromFileExtension(QStringLiteral("pdf")), std::nullopt);
    EXPECT_EQ(ebookFormatFromFileExtension(QString()), std::nullopt);
    // Raw values are matched exactly, unlike file extensions, which are accepted in any case.
    EXPECT_EQ(ebookFormatFromRaw(QStringLiteral("epub")), std::nullopt);
    EXPECT_EQ(ebookFormatFromRaw(QStringLiteral("EPUB")), EbookFormat::epub);

    // The temporary that owns the parser lives until the end of the full expression, so the raw
    // pointer is valid for the cast and the comparison.
    EXPECT_NE(dynamic_cast<EpubParser *>(EbookParserFactory::parser(QStringLiteral("EPUB")).get()), nullptr);
    EXPECT_NE(dynamic_cast<TxtParser *>(EbookParserFactory::parser(QStringLiteral("txt")).get()), nullptr);
    EXPECT_NE(dynamic_cast<Fb2Parser *>(EbookParserFactory::parser(QStringLiteral("fbz")).get()), nullptr);
    EXPECT_EQ(EbookParserFactory::parser(QStringLiteral("cbz")), nullptr) << "comic books are image books";
    EXPECT_EQ(EbookParserFactory::parser(QStringLiteral("pdf")), nullptr);
}

TEST(EbookParseError, TheUserSeesTheTextOfTheCaseAlone)
{
    // The language is shared by the whole process, so it is set here and does not depend on which
    // test ran before.
    AppLanguageBundle::setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(EbookParseError::tooLarge(QStringLiteral("文件过大")).errorDescription(), QStringLiteral("电子书过大，无法打开，请下载后查看"))
        << "a book refused for its size is not called damaged";
    EXPECT_EQ(EbookParseError::corrupted(QStringLiteral("x")).errorDescription(), QStringLiteral("电子书文件解析失败"));
    EXPECT_EQ(EbookParseError::corrupted(QStringLiteral("DRM 加密图书暂不支持")).errorDescription(), QStringLiteral("DRM 加密图书暂不支持"))
        << "a protected book says so";
    EXPECT_EQ(EbookParseError::unsupportedFormat(QStringLiteral("pdf")).errorDescription(), QStringLiteral("暂不支持此电子书格式"));
    EXPECT_EQ(EbookParseError::empty().errorDescription(), QStringLiteral("电子书内容为空"));
    AppLanguageBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(EbookParseError::empty().errorDescription(), QStringLiteral("The ebook is empty"));
    // The same payload now gives an English text, so the Chinese payload selects a message and is
    // not itself shown.
    EXPECT_EQ(EbookParseError::corrupted(QStringLiteral("DRM 加密图书暂不支持")).errorDescription(),
              QStringLiteral("DRM-protected books are not supported"));
    // Puts back the language for tests that run later in the same process.
    AppLanguageBundle::setLanguage(QStringLiteral("zh-Hans"));
}
