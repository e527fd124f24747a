// The MOBI/KF8 parser: calibre's MOBI 6, combined and AZW3 books and the HUFF/CDIC book; KF8
// skeleton assembly, NCX contents and chapter merging on books written byte by byte; chapter
// splitting; titles, formats, images; damaged and protected books.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EbookParserFactory.h"
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"
#include "CoreZarnKit/ebook/MobiParser.h"
#include "CoreZarnKit/support/EbookText.h"
#include "EbookFixtures.h"
#include "MobiBuilder.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace czk;
using namespace mobitest;

namespace {

// Only the leading signature is that of a picture, the rest is plain text. The image tests below
// therefore depend on a record's first bytes and not on a picture that decodes.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + "png image";
const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + "jpeg image";

// Parses from memory, with no file at `path`: the path serves for the extension and the title. The
// damage loops further down ignore the returned error, because for them it only matters that the
// call comes back.
std::optional<EbookParseError> parseError(const QByteArray &file, const QString &path = QStringLiteral("/tmp/book.mobi"))
{
    return ebooktest::thrownError<EbookParseError>([&] { MobiParser::parseBook(file, path, QStringLiteral("book.mobi")); });
}

// Goes through the parser's file interface, unlike the tests that hand bytes to `parseBook`. The
// fixture's name also serves as the shown file name.
EbookDocument parseFixture(const QString &name)
{
    return MobiParser().parse(ebooktest::fixturePath(QStringLiteral("mobi/") + name), name);
}

// A chapter whose scope is no stream gives a null string, so a comparison with "kf8" or "mobi6"
// fails as an ordinary expectation instead of following a null pointer.
QString streamOf(const EbookChapter &chapter)
{
    const auto *stream = chapter.scope.as<LocatorScope::Stream>();
    return stream ? stream->name : QString();
}

QStringList titles(const QList<EbookChapter> &chapters)
{
    QStringList out;
    for (const EbookChapter &chapter : chapters)
        out.append(chapter.title);
    return out;
}

// A KF8 book: one uncompressed text record, the skeleton and fragment indexes and an optional
// NCX index behind it.
struct Kf8Book {
    // The raw text as stored: each skeleton with its fragments right behind it. All positions in
    // the three indexes are byte offsets into this text, so files must be added in reading order
    // and the text must not be changed afterwards.
    QByteArray text;
    QList<IndexEntry> skeletons;
    QList<IndexEntry> fragments;
    QList<IndexEntry> ncx;
    // The strings of the NCX labels. An entry refers to its label by byte offset in the CNCX
    // record, so the order here must stay the order of adding.
    QList<QByteArray> labels;

    // Appends a skeleton and its fragments (each inserted at the skeleton's start plus the
    // given offset, in that order, as the given decimal name when set).
    void addFile(const QByteArray &skeleton, const QList<std::tuple<qint64, QByteArray, QByteArray>> &fragmentsAt)
    {
        // Read before the skeleton is appended, so that it is the skeleton's own start. In a book
        // of two files the second starts behind the first skeleton and all of its fragments.
        const qint64 start = text.size();
        // The control byte 05 answers the skeleton rows in `file`: 01 under the mask 03 is one
        // value of tag 1, the fragment count, and 04 under the mask 0C is one occurrence of tag 6
        // with two values, start and length.
        skeletons.append({"SKEL" + QByteArray::number(skeletons.size()).rightJustified(10, '0'),
                          bytes({0x05}) + varint(quint64(fragmentsAt.size())) + varint(quint64(start)) + varint(quint64(skeleton.size()))});
        text += skeleton;
        for (const auto &[offset, name, data] : fragmentsAt) {
            // The label carries the insert position, in decimal and counted from the start of the
            // whole text: offset 12 in a skeleton that starts at 46 gives "58". A given name
            // replaces it, which lets a test write a damaged one.
            const QByteArray label = name.isEmpty() ? QByteArray::number(start + offset) : name;
            // 0F sets all four tags of the fragment rows. Tags 2, 3 and 4 take one value each,
            // here 0, and tag 6 takes two, so five varints must follow, in the order of the rows.
            fragments.append({label, bytes({0x0F}) + varint(0) + varint(0) + varint(0) + varint(quint64(start + offset)) + varint(quint64(data.size()))});
            text += data;
        }
    }
    // An NCX entry pointing at a text position; no label when `label` is null; -1: no parent.
    void addEntry(qint64 position, const QByteArray &label, qint64 parent = -1)
    {
        // The third control bit announces tag 21, the parent. Without a parent the bit is clear
        // and no value may follow, or the entry's bytes would no longer agree with its control
        // byte.
        QByteArray tagBytes = bytes({parent >= 0 ? 0x07 : 0x03}) + varint(quint64(position));
        if (label.isNull()) {
            tagBytes += varint(60000);  // a key that no string has
        } else {
            // The offset must be taken before the label is appended, because it is the sum of the
            // strings already there and so the place where the new one starts.
            tagBytes += varint(quint64(cncxOffset()));
            labels.append(label);
        }
        // The parent comes last because tag 21 is the last row of the NCX index. It is the
        // parent's place in the list of entries, counted from 0.
        if (parent >= 0)
            tagBytes += varint(quint64(parent));
        ncx.append({QByteArray::number(ncx.size()), tagBytes});
    }
    // Each string takes its bytes plus its length prefix: after "One" and "Two" the next label
    // starts at 4 + 4 = 8.
    qint64 cncxOffset() const
    {
        qint64 offset = 0;
        for (const QByteArray &label : labels)
            offset += varint(quint64(label.size())).size() + label.size();
        return offset;
    }

    // Lays the records out as record 0, the text, then each index as a primary record and its data
    // record: skeletons at 2 and 3, fragments at 4 and 5, and the NCX with its strings from 6 on.
    // The row tables here and the control bytes written by `addFile` and `addEntry` must be
    // changed together.
    QByteArray file(quint32 version = 8) const
    {
        Record0 record;
        record.version = version;
        record.textLength = quint32(text.size());
        record.fullName = "KF8 Book";
        QList<QByteArray> records = {record.bytes(), text};
        records += indexRecords({{1, 1, 0x03, 0}, {6, 2, 0x0C, 0}, {0, 0, 0, 1}}, 1, {skeletons});
        records += indexRecords({{2, 1, 0x01, 0}, {3, 1, 0x02, 0}, {4, 1, 0x04, 0}, {6, 2, 0x08, 0}, {0, 0, 0, 1}}, 1, {fragments});
        // Without entries the whole NCX index is left out, not written as an empty one, so the
        // book ends with its fragment index.
        if (!ncx.isEmpty())
            records += indexRecords({{1, 1, 0x01, 0}, {3, 1, 0x02, 0}, {21, 1, 0x04, 0}, {0, 0, 0, 1}}, 1, {ncx}, {cncxRecord(labels)});
        return palmDb(records);
    }
};

// Two files: "<h1>One</h1>" and "<p>x</p>" go into the first skeleton (the second fragment
// named with a plus sign), "<h1>Two</h1><p>y</p>" into the second.
Kf8Book twoFileBook(const QByteArray &firstFragmentName = {}, qint64 secondFileOffset = 12)
{
    Kf8Book book;
    // The skeleton has 26 bytes, and offset 12 is right behind "<body>". The second fragment goes
    // in at 24 because offsets count what was already inserted: 12 plus the 12 bytes of the first
    // fragment.
    book.addFile("<html><body></body></html>", {{12, firstFragmentName, "<h1>One</h1>"}, {24, "+24", "<p>x</p>"}});
    // The second skeleton starts at 46 and has 26 bytes, so insert positions from 46 to 72 lie in
    // it. An offset of -1 gives 45 and one of 27 gives 73, just outside on either side.
    book.addFile("<html><body></body></html>", {{secondFileOffset, {}, "<h1>Two</h1><p>y</p>"}});
    return book;
}

} // namespace

TEST(MobiParser, CalibreAzw3IsAssembledFromSkeletons)
{
    const EbookDocument document = parseFixture(QStringLiteral("book.azw3"));
    EXPECT_EQ(document.metadata.format, EbookFormat::azw3);
    EXPECT_EQ(document.metadata.title, QStringLiteral("测试之书"));
    EXPECT_EQ(document.metadata.author, QStringLiteral("作者甲"));
    ASSERT_TRUE(document.metadata.coverImageData);
    EXPECT_TRUE(document.metadata.coverImageData->startsWith("\x89PNG") || document.metadata.coverImageData->startsWith("\xFF\xD8\xFF"));
    ASSERT_GE(document.chapters.size(), 4);
    // The first chapter of the text is chapter 1, because chapter 0 is a file before it. The
    // contents entries checked below count in the same way.
    EXPECT_EQ(document.chapters[1].title, QStringLiteral("第一章 开始"));
    EXPECT_EQ(document.chapters[2].title, QStringLiteral("第二章 继续"));
    EXPECT_EQ(document.chapters[3].title, QStringLiteral("Chapter Three"));
    for (const EbookChapter &chapter : document.chapters) {
        EXPECT_TRUE(chapter.id.startsWith(QStringLiteral("SKEL")));
        EXPECT_EQ(streamOf(chapter), QStringLiteral("kf8"));
        EXPECT_TRUE(chapter.isHTML);
        EXPECT_TRUE(chapter.body.contains(QStringLiteral("</html>"))) << "a whole XHTML file per skeleton";
    }
    EXPECT_TRUE(document.chapters[2].body.contains(QStringLiteral("第120段")));

    // Contents from the NCX index, nested, with positions in the text.
    ASSERT_EQ(document.toc.size(), 3);
    EXPECT_EQ(document.toc[0].title, QStringLiteral("第一章 开始"));
    EXPECT_EQ(document.toc[0].chapterIndex, 1);
    ASSERT_EQ(document.toc[0].children.size(), 1);
    EXPECT_EQ(document.toc[0].children[0].title, QStringLiteral("第一节"));
    EXPECT_EQ(document.toc[0].children[0].level, 1);
    EXPECT_EQ(document.toc[2].chapterIndex, 3);
    // Both values are optional, and an expectation alone would go on and read one that is not
    // there. The assertion has to come before the comparisons.
    ASSERT_TRUE(document.toc[0].progress && document.toc[2].progress);
    EXPECT_LT(*document.toc[0].progress, *document.toc[0].children[0].progress);
    EXPECT_GT(*document.toc[2].progress, 0.8);

    // Every picture the markup names is found under its reference.
    qsizetype found = 0;
    for (const EbookChapter &chapter : document.chapters) {
        for (const InlineImageRef &image : HTMLTextExtractor::extract(chapter.body, chapter.sourceBaseOffset).images) {
            EXPECT_TRUE(image.src.startsWith(QStringLiteral("kindle:embed:")));
            // Looks the picture up by the very string found in the markup. Extraction and the
            // resource keys must therefore agree on the form of a reference.
            EXPECT_TRUE(document.resourceData(image.src).has_value()) << image.src.toStdString();
            ++found;
        }
    }
    // Without a count the loops above would also pass on a book in which no picture was found at
    // all.
    EXPECT_GE(found, 1);
}

TEST(MobiParser, CombinedFileTakesItsKf8Part)
{
    const EbookDocument document = parseFixture(QStringLiteral("combined.mobi"));
    // The format follows the file's extension and not the stream that was read: the chapters below
    // come from the KF8 part, yet the book stays a MOBI.
    EXPECT_EQ(document.metadata.format, EbookFormat::mobi);
    EXPECT_EQ(document.metadata.title, QStringLiteral("测试之书"));
    ASSERT_GE(document.chapters.size(), 3);
    for (const EbookChapter &chapter : document.chapters) {
        EXPECT_EQ(streamOf(chapter), QStringLiteral("kf8"));
        // Ids of this form come from splitting a text. Chapters assembled from skeletons would
        // carry the skeleton's name, as those of the AZW3 book do.
        EXPECT_TRUE(chapter.id.startsWith(QStringLiteral("mobi-")));
    }
    EXPECT_TRUE(titles(document.chapters).contains(QStringLiteral("第二章 继续")));
    EXPECT_EQ(document.toc.size(), document.chapters.size()) << "a flat contents list, one entry per chapter";
}

TEST(MobiParser, Mobi6TextIsSplitAtPageBreaksWithOffsetsIntoTheText)
{
    for (const QString &name : {QStringLiteral("mobi6.mobi"), QStringLiteral("huff.mobi")}) {
        const QByteArray file = ebooktest::fixtureBytes(QStringLiteral("mobi/") + name);
        const EbookDocument document = MobiParser::parseBook(file, name, name);
        const MobiRecordTable records = MobiParser::readRecordTable(file);
        // Decompresses the text a second time, apart from the parsed document, and turns it into
        // UTF-8, since chapter offsets count UTF-8 bytes and not characters.
        const QByteArray text = MobiParser::text(records, MobiHeader::parse(*records.view(0)), 1).toUtf8();
        ASSERT_GE(document.chapters.size(), 3) << name.toStdString();
        for (qsizetype i = 0; i < document.chapters.size(); ++i) {
            const EbookChapter &chapter = document.chapters[i];
            EXPECT_EQ(streamOf(chapter), QStringLiteral("mobi6"));
            EXPECT_EQ(chapter.id, QStringLiteral("mobi-%1").arg(i));
            const QByteArray body = chapter.body.toUtf8();
            // Each chapter body must be an unchanged slice of the book's text at its stated
            // offset. A split that trimmed or rewrote a body, or counted in characters, would
            // break this on the first text beyond ASCII.
            EXPECT_EQ(text.mid(chapter.sourceBaseOffset, body.size()), body) << name.toStdString() << " chapter " << i;
        }
    }

    const EbookDocument huff = parseFixture(QStringLiteral("huff.mobi"));
    EXPECT_EQ(titles(huff.chapters), QStringList({QStringLiteral("Chapter One"), QStringLiteral("Chapter Two"), QStringLiteral("Chapter Three")}));
    EXPECT_EQ(huff.metadata.title, QStringLiteral("Huff Book")) << "the full name before the EXTH title";
    EXPECT_EQ(huff.metadata.author, QStringLiteral("José Writer"));
    ASSERT_TRUE(huff.metadata.coverImageData);
    // The cover is one of the ordinary image resources, here the first. Image numbers count from
    // 1.
    EXPECT_EQ(*huff.metadata.coverImageData, huff.resources.value(QStringLiteral("mobi:recindex:1")));
    const QList<InlineImageRef> images = HTMLTextExtractor::extract(huff.chapters[1].body, 0).images;
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].src, QStringLiteral("mobi:recindex:2"));
    EXPECT_TRUE(huff.resourceData(images[0].src).value_or(QByteArray()).startsWith("\x89PNG"));
    // One picture answers to both ways of naming it, and whatever follows the question mark in a
    // reference plays no part in the lookup.
    EXPECT_EQ(huff.resourceData(images[0].src), huff.resourceData(QStringLiteral("kindle:embed:0002?mime=image/png")));

    const EbookDocument mobi6 = parseFixture(QStringLiteral("mobi6.mobi"));
    EXPECT_EQ(mobi6.metadata.author, QStringLiteral("作者甲"));
    EXPECT_TRUE(mobi6.chapters[2].body.contains(QStringLiteral("第二章 继续")));
}

TEST(MobiParser, SkeletonAndFragmentAssembly)
{
    Kf8Book book = twoFileBook();
    const QByteArray file = book.file();
    const MobiRecordTable records = MobiParser::readRecordTable(file);
    const auto parts = MobiParser::kf8Parts(records, book.text);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2);
    EXPECT_EQ(parts->at(0), (MobiParser::Part{QStringLiteral("SKEL0000000000"), "<html><body><h1>One</h1><p>x</p></body></html>", 0}));
    // The stored text has the fragment behind its skeleton, and here it stands inside the body.
    // Offset 12 of the second skeleton is position 58 of the text.
    EXPECT_EQ(parts->at(1).data, QByteArray("<html><body><h1>Two</h1><p>y</p></body></html>"));
    EXPECT_EQ(parts->at(1).start, 26 + 12 + 8) << "the second skeleton lies behind the first one's fragments";

    const EbookDocument document = MobiParser::parseBook(file, QStringLiteral("x.azw3"), QStringLiteral("x.azw3"));
    EXPECT_EQ(titles(document.chapters), QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_EQ(document.chapters[1].sourceBaseOffset, 46);
    EXPECT_EQ(document.chapters[1].id, QStringLiteral("SKEL0000000001"));

    // Any inconsistency: no parts, and the book is split as a text of the KF8 stream.
    const std::vector<std::pair<Kf8Book, const char *>> broken = {
        {twoFileBook("12a"), "a fragment name that is not a decimal number"},
        {twoFileBook({}, -1), "an insert position before its skeleton"},
        {twoFileBook({}, 27), "an insert position beyond its skeleton"},
    };
    for (const auto &[brokenBook, what] : broken) {
        const QByteArray brokenFile = brokenBook.file();
        // Refused as a whole: a single bad fragment gives no parts at all, not the good first file
        // alone. The parser then still reads the same text, so the book opens with chapters cut
        // from it.
        EXPECT_EQ(MobiParser::kf8Parts(MobiParser::readRecordTable(brokenFile), brokenBook.text), std::nullopt) << what;
        const EbookDocument fallback = MobiParser::parseBook(brokenFile, QStringLiteral("x.azw3"), QString());
        ASSERT_FALSE(fallback.chapters.isEmpty()) << what;
        EXPECT_EQ(streamOf(fallback.chapters[0]), QStringLiteral("kf8")) << what;
        EXPECT_TRUE(fallback.chapters[0].id.startsWith(QStringLiteral("mobi-"))) << what;
    }

    // Missing fragments for a skeleton's count, and a skeleton index alone, give no parts.
    Kf8Book tooFew = twoFileBook();
    // The second skeleton still asks for one fragment, but the two that are left both go to the
    // first one.
    tooFew.fragments.removeLast();
    EXPECT_EQ(MobiParser::kf8Parts(MobiParser::readRecordTable(tooFew.file()), tooFew.text), std::nullopt);
    Kf8Book onlySkeletons;
    onlySkeletons.addFile("<html><body><p>z</p></body></html>", {});
    // The fragment index exists here but has no entries. That gives no parts, although the only
    // skeleton asks for no fragments.
    EXPECT_EQ(MobiParser::kf8Parts(MobiParser::readRecordTable(onlySkeletons.file()), onlySkeletons.text), std::nullopt);
    // A skeleton of no fragments is a part of its own bytes.
    onlySkeletons.addFile("<html><body><p>w</p></body></html>", {{12, {}, "<h2>W</h2>"}});
    const auto own = MobiParser::kf8Parts(MobiParser::readRecordTable(onlySkeletons.file()), onlySkeletons.text);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->at(0).data, QByteArray("<html><body><p>z</p></body></html>"));
}

// Follows three parts through to chapters: one without a name, one that is blank and one without a
// heading. Dropping the blank one sets chapter numbers apart from part numbers, and the
// expectations on titles and positions below depend on that gap.
TEST(MobiParser, ChaptersOfParts)
{
    const QList<MobiParser::Part> parts = {
        {QString(), "<html><body><h1> Cover </h1></body></html>", 0},
        {QStringLiteral("blank"), "  \n ", 50},
        {QStringLiteral("plain"), "<p>no heading</p>", 60},
    };
    const QList<EbookChapter> chapters = MobiParser::chapters(parts, 65001);
    ASSERT_EQ(chapters.size(), 2);
    // The part has no name, so its id is made from its index.
    EXPECT_EQ(chapters[0].id, QStringLiteral("kf8-0"));
    EXPECT_EQ(chapters[0].title, QString()) << "a placeholder title";
    EXPECT_EQ(chapters[1].id, QStringLiteral("plain"));
    EXPECT_EQ(chapters[1].title, QStringLiteral("第 3 章")) << "numbered by part";
    EXPECT_EQ(chapters[1].sourceBaseOffset, 60);
    // A placeholder is recognised without regard to case and outer blanks, but only as the whole
    // title. A longer title that begins with the same word is a real one.
    EXPECT_TRUE(MobiParser::isPlaceholderTitle(QStringLiteral(" CONTENTS\n")));
    EXPECT_FALSE(MobiParser::isPlaceholderTitle(QStringLiteral("Contents of the sea")));

    // Contents entries point by part index, capped to the chapters there are.
    EXPECT_EQ(MobiParser::chapterIndex(55, parts, 2), 1);
    // Position 70 lies behind the start of the third part at 60, so its part index is 2. With only
    // two chapters that is capped to 1, with three it stays 2. A position before the first part
    // gives 0, and so does a list without chapters.
    EXPECT_EQ(MobiParser::chapterIndex(70, parts, 2), 1);
    EXPECT_EQ(MobiParser::chapterIndex(70, parts, 3), 2);
    EXPECT_EQ(MobiParser::chapterIndex(-5, parts, 3), 0);
    EXPECT_EQ(MobiParser::chapterIndex(70, parts, 0), 0);
}

TEST(MobiParser, NcxContents)
{
    Kf8Book book = twoFileBook();
    book.addEntry(0, "One");
    // The text has 92 bytes and the second skeleton starts at 46, so positions 50 and 60 fall into
    // the second chapter while 0 to 10 fall into the first.
    book.addEntry(50, "Two");
    book.addEntry(60, "Two, part", 1);
    book.addEntry(5, QByteArray());               // no label
    book.addEntry(6, "Under no label", 3);        // dropped with its parent
    book.addEntry(7, "Own parent", 5);            // names itself: top level
    book.addEntry(10000, "Far parent", 99);       // a parent beyond the list: top level
    const EbookDocument document = MobiParser::parseBook(book.file(), QStringLiteral("x.azw3"), QString());

    // Seven entries leave four at the top: "Two, part" moves below "Two", the entry without a
    // label goes, and the one below it goes with it. The rest keep the order in which they were
    // added.
    ASSERT_EQ(document.toc.size(), 4);
    EXPECT_EQ(document.toc[0].title, QStringLiteral("One"));
    EXPECT_EQ(document.toc[0].progress, 0.0);
    EXPECT_EQ(document.toc[1].title, QStringLiteral("Two"));
    EXPECT_EQ(document.toc[1].chapterIndex, 1);
    ASSERT_EQ(document.toc[1].children.size(), 1);
    EXPECT_EQ(document.toc[1].children[0].title, QStringLiteral("Two, part"));
    EXPECT_EQ(document.toc[1].children[0].level, 1);
    EXPECT_EQ(document.toc[2].title, QStringLiteral("Own parent"));
    EXPECT_EQ(document.toc[3].title, QStringLiteral("Far parent"));
    // Progress is capped at 1, and the chapter index at the last chapter, so a position of 10000
    // in a text of 92 bytes still leads somewhere.
    EXPECT_EQ(document.toc[3].progress, 1.0) << "a position beyond the text";
    EXPECT_EQ(document.toc[3].chapterIndex, 1);
    // Chapters take the first label that points into them.
    EXPECT_EQ(titles(document.chapters), QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
}

TEST(MobiParser, SameTitledChaptersWithoutContentsEntryAreMerged)
{
    const auto chapter = [](const char *id, const char *title) {
        return EbookChapter(QString::fromLatin1(id), QString::fromLatin1(title), QStringLiteral("<p>%1</p>").arg(QLatin1String(id)), true,
                            LocatorScope::stream(QStringLiteral("kf8")), 0);
    };
    QList<EbookChapter> chapters = {chapter("a1", "A"), chapter("a2", "A"), chapter("b", "B"), chapter("e1", ""), chapter("e2", "")};
    // The entry for "B" sits one level down, so renumbering has to walk the whole tree and not
    // just its top level. No entry points at chapter 1, and this is what allows it to be merged.
    QList<TocNode> toc = {TocNode(QStringLiteral("t"), QStringLiteral("A"), 0, 0, {TocNode(QStringLiteral("u"), QStringLiteral("B"), 2, 1)}),
                          TocNode(QStringLiteral("v"), QStringLiteral("E"), 4, 0)};
    // Changes both lists in place. Merging chapter 1 into chapter 0 shifts all later chapters down
    // by one, so indexes 2 and 4 of the contents become 1 and 3; left as they were, they would
    // open the wrong chapters.
    MobiParser::mergeUntargetedChapters(chapters, toc);
    ASSERT_EQ(chapters.size(), 4);
    EXPECT_EQ(chapters[0].id, QStringLiteral("a1"));
    // The first chapter keeps its id, and the bodies are joined by a line break in reading order.
    EXPECT_EQ(chapters[0].body, QStringLiteral("<p>a1</p>\n<p>a2</p>"));
    EXPECT_EQ(toc[0].children[0].chapterIndex, 1) << "the entry of chapter 2 moved along";
    EXPECT_EQ(toc[1].chapterIndex, 3) << "chapters with empty titles are never merged";

    // A chapter that an entry opens stays, same title or not.
    QList<EbookChapter> targeted = {chapter("a1", "A"), chapter("a2", "A")};
    // The same two chapters as before the merge, but now an entry opens the second. Merging would
    // leave that entry without a chapter start to lead to.
    QList<TocNode> pointing = {TocNode(QStringLiteral("t"), QStringLiteral("A"), 1, 0)};
    MobiParser::mergeUntargetedChapters(targeted, pointing);
    EXPECT_EQ(targeted.size(), 2);
}

// Goes through the ways a text is cut: at page breaks, else at headings, and for KF8 also at div
// tags with an id. The expected offsets are written as sums of the pieces before the cut, so each
// term can be checked against the markup.
TEST(MobiParser, ChapterSplitting)
{
    const auto split = [](const QString &text, bool isKF8 = false) { return MobiParser::splitChapters(text, isKF8); };
    EXPECT_TRUE(split(QString()).isEmpty());
    // No text at all is handled like an empty one and gives no chapters.
    EXPECT_TRUE(MobiParser::splitChapters(std::nullopt, false).isEmpty());
    EXPECT_TRUE(split(QStringLiteral(" \n\t ")).isEmpty());

    QList<EbookChapter> chapters = split(QStringLiteral("A<mbp:pagebreak/>B<MBP:PAGEBREAK>C"));
    ASSERT_EQ(chapters.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chapters[i].id, QStringLiteral("mobi-%1").arg(i));
        EXPECT_EQ(chapters[i].title, QStringLiteral("第 %1 章").arg(i + 1));
        EXPECT_EQ(streamOf(chapters[i]), QStringLiteral("mobi6"));
    }
    EXPECT_EQ(chapters[1].body, QStringLiteral("B"));
    // A, the first tag of 16 characters, B and the second tag, which lacks the slash and has 15:
    // the third piece starts at 33. Tags are matched without regard to case.
    EXPECT_EQ(chapters[2].sourceBaseOffset, 1 + 16 + 1 + 15) << "a text without a body is split whole";

    chapters = split(QStringLiteral("<mbp:pagebreak/>First<mbp:pagebreak/>Second"));
    ASSERT_EQ(chapters.size(), 2);
    EXPECT_EQ(chapters[0].id, QStringLiteral("mobi-0")) << "no empty chapter before a leading page break";

    chapters = split(QStringLiteral("<body><h1>Only</h1><p>x</p></body>"));
    ASSERT_EQ(chapters.size(), 1);
    EXPECT_EQ(chapters[0].title, QStringLiteral("Only"));

    chapters = split(QStringLiteral("<body>intro<h2>One</h2>x<h2>Two</h2>y</body>"));
    ASSERT_EQ(chapters.size(), 3);
    EXPECT_EQ(chapters[0].body, QStringLiteral("intro"));
    EXPECT_EQ(chapters[0].title, QStringLiteral("第 1 章"));
    EXPECT_EQ(chapters[1].body, QStringLiteral("<h2>One</h2>x"));
    EXPECT_EQ(chapters[2].body, QStringLiteral("<h2>Two</h2>y"));
    // "<body>" has 6 bytes, "intro" 5 and "<h2>One</h2>x" 13, so the piece starts at 24. Offsets
    // count from the start of the text and not from the body.
    EXPECT_EQ(chapters[2].sourceBaseOffset, 6 + 5 + 13);

    const QString divs = QStringLiteral("<body>lead <div id=\"a\">first</div><div class=\"c\" id='b'>second</div></body>");
    chapters = split(divs, true);
    ASSERT_EQ(chapters.size(), 2);
    EXPECT_EQ(chapters[0].body, QStringLiteral("lead <div id=\"a\">first</div>")) << "text before the first div joins it";
    EXPECT_EQ(streamOf(chapters[0]), QStringLiteral("kf8"));
    // The same text without the KF8 flag has neither page breaks nor headings, so nothing cuts it.
    EXPECT_EQ(split(divs, false).size(), 1) << "div ids cut only KF8 text";

    // Titles: a blank heading gives way to the next level; untitled pieces count chapters.
    chapters = split(QStringLiteral("<body><h1> </h1><h3>Three</h3><mbp:pagebreak/> <mbp:pagebreak/>plain</body>"));
    ASSERT_EQ(chapters.size(), 2);
    EXPECT_EQ(chapters[0].title, QStringLiteral("Three"));
    EXPECT_EQ(chapters[1].title, QStringLiteral("第 2 章"));
    // The blank piece between the two page breaks is dropped before ids are given, so the piece
    // behind it is number 1. The next case differs: a piece with markup that shows nothing still
    // uses up a number.
    EXPECT_EQ(chapters[1].id, QStringLiteral("mobi-1"));

    // A piece that shows nothing (anchors, empty paragraphs) is no page of its own; a picture is.
    chapters = split(QStringLiteral("<body><a id=\"filepos1\"></a><p height=\"1em\"> &nbsp;</p><mbp:pagebreak/>"
                                    "<h1>Opening</h1>text<mbp:pagebreak/><img recindex=\"00001\"/></body>"));
    ASSERT_EQ(chapters.size(), 2);
    EXPECT_EQ(chapters[0].title, QStringLiteral("Opening"));
    // Ids count the pieces of the text and titles count the chapters kept. The anchor piece took
    // "mobi-0", so the first chapter starts at "mobi-1", while the picture is the second chapter
    // and is titled so.
    EXPECT_EQ(chapters[0].id, QStringLiteral("mobi-1"));
    EXPECT_EQ(chapters[1].title, QStringLiteral("第 2 章"));

    // Offsets are UTF-8 bytes of the text; what follows the last </body> belongs to no chapter.
    chapters = split(QStringLiteral("<html><body class=\"x\">前言<mbp:pagebreak/>后记</body>x</body>tail</html>"));
    ASSERT_EQ(chapters.size(), 2);
    // "<html>" has 6 bytes and the body tag with its class 16. The two characters of the first
    // piece take 6 bytes in UTF-8, and with the 16 of the page break the second piece starts at
    // 44.
    EXPECT_EQ(chapters[0].sourceBaseOffset, 22);
    EXPECT_EQ(chapters[1].sourceBaseOffset, 22 + 6 + 16);
    // The body ends at its last closing tag, so an earlier one remains in the chapter as plain
    // markup.
    EXPECT_EQ(chapters[1].body, QStringLiteral("后记</body>x"));
}

TEST(MobiParser, DivIdSplitCutsWhereItsExpressionMatches)
{
    // The split looks for its div tags in one pass; the expression that defines them, applied
    // to the same bodies, says where the pieces must begin.
    const QRegularExpression expression(QStringLiteral(R"(<div[^>]*\sid\s*=\s*["'][^"']+["'][^>]*>)"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Builds the expected pieces from the expression's matches. The rules beside the matching
    // itself are repeated here and must change together with the splitter: fewer than two matches
    // leave the body whole, text before the first match joins the first piece, and blank pieces
    // are dropped.
    const auto expected = [&](const QString &body) {
        QList<qsizetype> starts;
        for (auto it = expression.globalMatch(body); it.hasNext();)
            starts.append(it.next().capturedStart());
        if (starts.size() <= 1)
            return QStringList{body};
        QStringList pieces;
        for (qsizetype i = 0; i < starts.size(); ++i)
            pieces.append(body.mid(starts[i], (i + 1 < starts.size() ? starts[i + 1] : body.size()) - starts[i]));
        // Joined before blank pieces are removed, and only when it shows something, so blanks in
        // front of the first tag are lost and not kept as part of a piece.
        if (!body.left(starts.first()).trimmed().isEmpty())
            pieces.first().prepend(body.left(starts.first()));
        pieces.removeIf([](const QString &piece) { return piece.trimmed().isEmpty(); });
        return pieces;
    };
    const QStringList bodies = {
        QStringLiteral("<div id='a'>1</div><DIV\tID = \"b\" class=x>2</div>"),
        QStringLiteral("<div id=\"\">no</div><div id=\"a\">1</div><div x id='b'>2</div>"),   // an empty id is none
        QStringLiteral("<div id='a>still the id'>1<div id='b'>2"),                           // a ">" inside the quotes
        QStringLiteral("<div class='c'>x<div  id='a' id=\"b\" >1</div><div\nid='c'>2"),     // two ids in one tag
        QStringLiteral("<div\u00A0id='a'>x<div id='b'>1<div id='c'>2"),                    // a no-break space is not a blank
        QStringLiteral("<div\fid='a'>1<div\vid='b'>2<div\rid = 'c'>3"),                    // form feed, vertical tab and return are
        QStringLiteral("<divid='a'>1<div id='b>2<div id='c'"),                               // no closing ">" behind
        QStringLiteral("<div id='a'>1<div id='b' <div id='c'>2"),
        QStringLiteral("<div id='a'>1<div id=\"\"><div id='b'>2<div id='c'>3"),
        QStringLiteral("<div id='a' id='b><div id=\"x\">'>1<div id='c'>2"),              // the last id of a tag counts
    };
    // Text before the first cut joins the first piece and hides where that cut lies; behind a
    // tag of its own at the start every cut shows.
    const QString opening = QStringLiteral("<div id='s'>");
    for (const QString &body : bodies) {
        // Both forms are needed: the bare body tests how leading text is joined, the one with the
        // tag in front shows where the first cut lies.
        EXPECT_EQ(MobiParser::splitAtDivIDs(body), expected(body)) << body.toStdString();
        EXPECT_EQ(MobiParser::splitAtDivIDs(opening + body), expected(opening + body)) << body.toStdString();
    }
    // A fixed seed gives the same bodies in each run, so a failure can be repeated.
    std::mt19937 random(17);
    // Fragments of tags instead of single characters, so that many random bodies come close to a
    // div with an id: quotes left open, a tag inside a tag, an id without a value.
    const QStringList tokens = {QStringLiteral("<div"), QStringLiteral("<DiV"), QStringLiteral(" id"), QStringLiteral("\tID"),
                                QStringLiteral("="),    QStringLiteral("\""),   QStringLiteral("'"),   QStringLiteral(">"),
                                QStringLiteral(" "),    QStringLiteral("x"),    QStringLiteral("<"),   QStringLiteral("<div id='v'>")};
    for (int round = 0; round < 20000; ++round) {
        QString body;
        // Between 0 and 23 tokens a body, so the empty body is tested as well.
        for (int k = int(random() % 24); k > 0; --k)
            body += tokens[qsizetype(random() % quint32(tokens.size()))];
        // An assertion and not an expectation: the first body that differs ends the test, with
        // that body in the message, instead of thousands of reports.
        ASSERT_EQ(MobiParser::splitAtDivIDs(opening + body), expected(opening + body)) << body.toStdString();
    }

    // Bodies on which searching anew at every tag takes minutes: many div tags whose ids never
    // close, and page breaks without a ">" behind them.
    const QString unclosedIds = QStringLiteral("<div id=\"\" ").repeated(100000) + QStringLiteral(" id=\"").repeated(100000);
    // No id in this text is ever completed, so it must come back whole, and in time that grows
    // with its length.
    EXPECT_EQ(MobiParser::splitAtDivIDs(unclosedIds), QStringList{unclosedIds});
    EXPECT_EQ(MobiParser::splitAtPageBreaks(QStringLiteral("x<mbp:pagebreak").repeated(300000)).size(), 300000);
}

TEST(MobiParser, Base32KeysAndImageRecords)
{
    const std::vector<std::pair<qint64, QString>> keys = {
        {1, QStringLiteral("0001")}, {10, QStringLiteral("000a")}, {32, QStringLiteral("0010")},
        {512, QStringLiteral("00g0")}, {0, QStringLiteral("0000")}, {1048575, QStringLiteral("vvvv")}, {1048576, QStringLiteral("10000")},
    };
    // The digits are 0 to 9 and then a to v, padded to four places: 512 is 16 * 32, and 16 is
    // written g. The padding is a least width, since 1048576 needs a fifth digit and keeps it.
    for (const auto &[number, text] : keys)
        EXPECT_EQ(MobiParser::base32(number), text) << number;

    Record0 record;
    record.firstImage = 5;
    // Image number 1 is record 5, the first picture. The empty records and the font keep their
    // numbers although they give no resource, so the JPEG in record 14 is number 10. Renumbering
    // only the kept ones would break each later reference.
    QList<QByteArray> records = {record.bytes(), "text", "", "", "", kPng, "FONT data", "", "", "", "", "", "", "", kJpeg, "GIF89a..."};
    const MobiRecordTable table = MobiParser::readRecordTable(palmDb(records));
    const QHash<QString, QByteArray> resources = MobiParser::imageResources(table, MobiHeader::parse(*table.view(0)));
    EXPECT_EQ(resources.value(QStringLiteral("kindle:embed:0001")), kPng);
    EXPECT_EQ(resources.value(QStringLiteral("mobi:recindex:1")), kPng);
    EXPECT_EQ(resources.value(QStringLiteral("kindle:embed:000a")), kJpeg);
    EXPECT_EQ(resources.value(QStringLiteral("mobi:recindex:10")), kJpeg);
    EXPECT_EQ(resources.value(QStringLiteral("mobi:recindex:11")), QByteArray("GIF89a..."));
    // Three pictures, each under two keys.
    EXPECT_EQ(resources.size(), 6) << "the font record counts but is not kept";

    // No images for a first record of 0, of 16, which is one past the last of the sixteen records,
    // or of FFFFFFFF.
    for (const quint32 first : {0u, 16u, 0xFFFFFFFFu}) {
        record.firstImage = first;
        records[0] = record.bytes();
        const MobiRecordTable other = MobiParser::readRecordTable(palmDb(records));
        EXPECT_TRUE(MobiParser::imageResources(other, MobiHeader::parse(*other.view(0))).isEmpty()) << first;
    }

    // Image records that all run to the end of the file are kept no further than its size.
    record.firstImage = 2;
    QList<QByteArray> overlapping = {record.bytes(), "text"};
    for (int i = 0; i < 100; ++i)
        overlapping.append(kPng + QByteArray(1000, 'p'));
    const QByteArray overlappingFile = palmDb(overlapping);
    MobiRecordTable overlappingTable = MobiParser::readRecordTable(overlappingFile);
    // The records in reverse order: each one's offset lies before the one of the record
    // before it, so each runs to the end of the file.
    const QList<qint64> original = overlappingTable.offsets;
    // Swaps the offsets from both ends and leaves records 0 and 1 alone: of 102 records, record 2
    // gets the offset of record 101 and record 101 that of record 2. Reading from the untouched
    // copy matters, as the loop overwrites the list it walks.
    for (qint64 i = 2; i < overlappingTable.count; ++i)
        overlappingTable.offsets[i] = original[overlappingTable.count + 1 - i];
    qsizetype keptBytes = 0;
    const QHash<QString, QByteArray> kept = MobiParser::imageResources(overlappingTable, MobiHeader::parse(*overlappingTable.view(0)));
    // Each picture is stored under two keys, so only one kind of key is added up; otherwise the
    // sum would count the bytes twice.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        keptBytes += it.key().startsWith(QStringLiteral("mobi:")) ? it.value().size() : 0;
    EXPECT_FALSE(kept.isEmpty());
    // Kept without a bound, the hundred pictures would add up to about 5.1 million bytes from a
    // file of about 103,000.
    EXPECT_LE(keptBytes, overlappingFile.size());

    // Only 512 records from the first image record are looked at.
    record.firstImage = 1;
    QList<QByteArray> many = {record.bytes()};
    // Loop index 511 becomes record 512, which is image number 512 because the first image is
    // record 1. It is the last one looked at; the equal picture behind it must not be found.
    for (int i = 0; i < 513; ++i)
        many.append(i == 511 || i == 512 ? kPng : QByteArray("x"));
    const MobiRecordTable manyTable = MobiParser::readRecordTable(palmDb(many));
    const QHash<QString, QByteArray> limited = MobiParser::imageResources(manyTable, MobiHeader::parse(*manyTable.view(0)));
    EXPECT_TRUE(limited.contains(QStringLiteral("mobi:recindex:512")));
    EXPECT_FALSE(limited.contains(QStringLiteral("mobi:recindex:513")));
}

TEST(MobiParser, PathsTitlesAndFormats)
{
    Record0 record;
    const QList<QByteArray> text = {"<p>text</p>"};
    // Varies record 0 and the names while the text stays the same single record, so a difference
    // in the result comes from the header or the names.
    const auto parseWith = [&](const Record0 &r0, const QString &path, const QString &fileName) {
        return MobiParser::parseBook(palmDb(QList<QByteArray>{r0.bytes()} + text), path, fileName);
    };
    // The title is taken from the first source that has one: the full name, the EXTH title, the
    // shown file name, then the name in the path. Both file names lose their extension.
    EXPECT_EQ(parseWith(record, QStringLiteral("/c/x.mobi"), QStringLiteral("My Book.mobi")).metadata.title, QStringLiteral("My Book"));
    EXPECT_EQ(parseWith(record, QStringLiteral("/c/cached-name.prc"), QString()).metadata.title, QStringLiteral("cached-name"));
    Record0 updated = record;
    updated.exth = {{503, "EXTH Title"}};
    EXPECT_EQ(parseWith(updated, QStringLiteral("/c/x.mobi"), QStringLiteral("My Book.mobi")).metadata.title, QStringLiteral("EXTH Title"));
    updated.fullName = "Full  Name\n";
    // Runs of blanks inside the title shrink to one, and the line break at the end goes.
    EXPECT_EQ(parseWith(updated, QStringLiteral("/c/x.mobi"), QStringLiteral("My Book.mobi")).metadata.title, QStringLiteral("Full Name"));

    for (const auto &[extension, format] : std::vector<std::pair<QString, EbookFormat>>{
             {QStringLiteral("azw"), EbookFormat::azw3}, {QStringLiteral("AZW3"), EbookFormat::azw3}, {QStringLiteral("mobi"), EbookFormat::mobi},
             {QStringLiteral("prc"), EbookFormat::mobi}, {QStringLiteral("pdb"), EbookFormat::mobi}, {QStringLiteral("bin"), EbookFormat::mobi}}) {
        // The shown name is empty, so the format comes from the path's extension. Case does not
        // matter, and an unknown extension counts as MOBI.
        EXPECT_EQ(parseWith(record, QStringLiteral("/c/book.") + extension, QString()).metadata.format, format) << extension.toStdString();
    }
    // The cast gives null for another kind of parser, so this checks the type that the factory
    // chose and not merely that it returned something.
    for (const QString &extension : {QStringLiteral("mobi"), QStringLiteral("AZW3"), QStringLiteral("azw"), QStringLiteral("prc")})
        EXPECT_NE(dynamic_cast<MobiParser *>(EbookParserFactory::parser(extension).get()), nullptr) << extension.toStdString();

    // The whole file through the parser interface, from disk.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("disk.azw"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(palmDb(QList<QByteArray>{record.bytes()} + text));
    // Closing writes out what is still buffered. Without it the parser could open a file that is
    // empty or cut short.
    out.close();
    const EbookDocument document = EbookParserFactory::parser(QStringLiteral("azw"))->parse(path, QStringLiteral("Shown.azw"));
    EXPECT_EQ(document.metadata.title, QStringLiteral("Shown"));
    EXPECT_EQ(document.chapters.size(), 1);
    EXPECT_EQ(document.toc.size(), 1);
    EXPECT_EQ(document.toc[0].level, 0);
    EXPECT_EQ(document.toc[0].progress, std::nullopt);
    try {
        MobiParser().parse(dir.filePath(QStringLiteral("missing.mobi")), QString());
        // Reached only if no exception was thrown; without this line a parse that succeeds would
        // pass unseen. The message is compared by its start, leaving the rest open.
        ADD_FAILURE() << "a missing file parsed";
    } catch (const EbookParseError &error) {
        EXPECT_TRUE(error.payload().startsWith(QStringLiteral("无法读取文件："))) << error.what();
    }
}

TEST(MobiParser, WhichTextPathIsTaken)
{
    // File version 8 without skeleton and fragment indexes: the text split as KF8.
    Record0 kf8;
    kf8.version = 8;
    EbookDocument document = MobiParser::parseBook(palmDb({kf8.bytes(), "<h1>A</h1>x<h1>B</h1>y"}), QStringLiteral("a.azw3"), QString());
    ASSERT_EQ(document.chapters.size(), 2);
    EXPECT_EQ(streamOf(document.chapters[0]), QStringLiteral("kf8"));

    // A combined file whose KF8 part gives nothing falls back to the MOBI 6 text; a boundary of
    // 0 or beyond the records is ignored.
    Record0 mobi6;
    Record0 emptyKf8 = kf8;
    // Boundary 2 names a real KF8 header whose text record is empty. Boundary 0 would name the
    // MOBI 6 header itself, and 9 lies behind the four records. All three must end with the same
    // MOBI 6 chapter.
    for (const quint32 boundary : {2u, 0u, 9u}) {
        mobi6.exth = {{121, be32(boundary)}};
        document = MobiParser::parseBook(palmDb({mobi6.bytes(), "<p>six</p>", emptyKf8.bytes(), ""}), QStringLiteral("c.mobi"), QString());
        ASSERT_EQ(document.chapters.size(), 1) << boundary;
        EXPECT_EQ(streamOf(document.chapters[0]), QStringLiteral("mobi6")) << boundary;
        EXPECT_EQ(document.chapters[0].body, QStringLiteral("<p>six</p>")) << boundary;
    }
    mobi6.exth = {{121, be32(2)}};
    // The KF8 part is a book of its own behind the boundary: record 2 is its header and record 3
    // its text. Now that it has text, it wins over the MOBI 6 part.
    document = MobiParser::parseBook(palmDb({mobi6.bytes(), "<p>six</p>", emptyKf8.bytes(), "<p>eight</p>"}), QStringLiteral("c.mobi"), QString());
    ASSERT_EQ(document.chapters.size(), 1);
    EXPECT_EQ(streamOf(document.chapters[0]), QStringLiteral("kf8"));
    EXPECT_EQ(document.chapters[0].body, QStringLiteral("<p>eight</p>"));

    // HUFF/CDIC without its HUFF record: no text at all.
    Record0 huff;
    huff.compression = 17480;
    // Text that cannot be decompressed shows up as a book without content and not as an error of
    // the decompressor.
    EXPECT_EQ(parseError(palmDb({huff.bytes(), "\xFF"})), EbookParseError::empty());
}

TEST(MobiParser, DamagedAndProtectedBooks)
{
    Record0 locked;
    locked.encryption = 2;
    EXPECT_EQ(parseError(palmDb({locked.bytes(), "<p>secret</p>"})), EbookParseError::corrupted(QStringLiteral("DRM 加密图书暂不支持")));
    EXPECT_EQ(parseError(palmDb({"short", "text"})), EbookParseError::corrupted(QStringLiteral("record0 过短，无 PalmDOC 头")));
    QByteArray unreadable = palmDb({Record0{}.bytes(), "text"});
    // Byte 78 is the first entry of the record table, so this sends the start of record 0 far past
    // the end of the file. The header bytes are still there but can no longer be reached.
    unreadable.replace(78, 4, be32(0x7FFFFFFF));
    EXPECT_EQ(parseError(unreadable), EbookParseError::corrupted(QStringLiteral("无法读取 record0")));
    // A text of blanks gives no chapter, and a book without chapters is reported as empty.
    EXPECT_EQ(parseError(palmDb({Record0{}.bytes(), " \n "})), EbookParseError::empty());

    // Every cut and many damaged copies of the real books end in a document or the book's
    // error, never anything else.
    std::mt19937 random(20240611);
    // Four books that take different ways through the parser: split MOBI 6 text, a combined file,
    // skeleton assembly and the HUFF/CDIC decompressor.
    for (const char *name : {"mobi6.mobi", "combined.mobi", "book.azw3", "huff.mobi"}) {
        const QByteArray file = ebooktest::fixtureBytes(QStringLiteral("mobi/") + QLatin1String(name));
        ASSERT_FALSE(file.isEmpty());
        // Cut lengths go from 0 up in steps of 211 bytes, so cuts fall in the header, the record
        // table and the records. The result is ignored on purpose: the check is that the call
        // returns.
        for (qsizetype cut = 0; cut < file.size(); cut += 211)
            parseError(file.left(cut), QStringLiteral("/b/x.azw3"));
        for (int round = 0; round < 150; ++round) {
            QByteArray damaged = file;
            // Up to four bytes change, since a random byte may equal the old one or hit the same
            // place twice. Odd rounds aim at the first 2048 bytes, even rounds anywhere in the
            // file.
            for (int flips = 0; flips < 4; ++flips) {
                // Most damage goes where the structure is: record 0 and the indexes.
                const qsizetype at = round % 2 ? qsizetype(random() % quint32(std::min<qsizetype>(file.size(), 2048)))
                                               : qsizetype(random() % quint32(file.size()));
                damaged[at] = char(random());
            }
            parseError(damaged, QStringLiteral("/b/x.azw3"));
        }
    }
}
