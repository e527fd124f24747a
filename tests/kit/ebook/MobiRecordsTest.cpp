// PalmDB records, trailing entries, PalmDOC LZ77 and the joining of text records, on the
// byte examples of the format and on books made by calibre.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/MobiParser.h"
#include "EbookFixtures.h"
#include "MobiBuilder.h"

#include <gtest/gtest.h>

using namespace czk;
using namespace mobitest;

namespace {

EbookParseError parseErrorOf(const std::function<void()> &run)
{
    if (auto error = ebooktest::thrownError<EbookParseError>(run))
        return *error;
    ADD_FAILURE() << "no error";
    return EbookParseError::empty();
}

} // namespace

TEST(MobiRecords, RecordTableFailures)
{
    QByteArray zeroRecords(78, '\0');
    QByteArray twoRecords(86, '\0');
    twoRecords.replace(76, 2, be16(2));
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {QByteArray(77, '\0'), QStringLiteral("文件过小，不是合法的 PalmDB 容器")},
        {zeroRecords, QStringLiteral("PalmDB 记录数为 0")},
        {twoRecords, QStringLiteral("记录信息表越界（声明 2 条记录）")},
    };
    for (const auto &testCase : cases) {
        const EbookParseError error = parseErrorOf([&testCase] { MobiParser::readRecordTable(testCase.first); });
        EXPECT_EQ(error, EbookParseError::corrupted(testCase.second));
    }
}

TEST(MobiRecords, EachRecordChecksItsOwnSpan)
{
    QByteArray file = palmDb({"zero", "one", "two"});
    MobiRecordTable table = MobiParser::readRecordTable(file);
    EXPECT_EQ(table.record(1), QByteArray("one"));
    EXPECT_EQ(table.record(2), QByteArray("two"));
    EXPECT_EQ(table.record(3), std::nullopt);
    EXPECT_EQ(table.record(-1), std::nullopt);

    // Record 0's next offset lies before it: it runs to the end of the file.
    table.offsets[1] = table.offsets[0] - 1;
    EXPECT_EQ(table.record(0), QByteArray("zeroonetwo"));
    // A record that starts beyond the file is not available.
    table.offsets[2] = file.size() + 10;
    EXPECT_EQ(table.record(2), std::nullopt);
}

TEST(MobiRecords, TrailingEntriesAreRemovedFromTheEnd)
{
    EXPECT_EQ(MobiParser::stripTrailingEntries(QByteArray("ABC\x02\x81"), 0), QByteArray("ABC\x02\x81"));
    // Bit 1 first: the entry of size 1 (its size byte 81), then the multibyte count 02 & 3 + 1.
    EXPECT_EQ(MobiParser::stripTrailingEntries(QByteArray("ABC\x02\x81"), 3), QByteArray("A"));
    // An entry that claims more than the record holds leaves nothing.
    EXPECT_EQ(MobiParser::stripTrailingEntries(QByteArray("01234567") + bytes({0x81, 0x48}), 2), QByteArray());
    // A size over two bytes: 130 = (1 << 7) + 2, the byte with bit 7 set coming first.
    const QByteArray payload(140, 'x');
    EXPECT_EQ(MobiParser::stripTrailingEntries(payload + QByteArray(128, 'e') + bytes({0x81, 0x02}), 2), payload);
    // Two entries (bits 1 and 2), each of size 2.
    EXPECT_EQ(MobiParser::stripTrailingEntries(QByteArray("text") + bytes({'b', 0x82, 'a', 0x82}), 6), QByteArray("text"));
}

TEST(MobiRecords, PalmDocExamples)
{
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {bytes({0x03, 0x41, 0x42, 0x43}), "ABC"},
        {bytes({0x41, 0x80, 0x0A}), "AAAAAA"},  // distance 1, length 5: the copy overlaps itself
        {bytes({0xC1}), " A"},
        {bytes({0x90}), ""},                    // a pair cut off at the end
        {bytes({0x80, 0x20}), ""},              // distance 4 before any output
        {bytes({0x00, 0x09, 0x7F}), bytes({0x00, 0x09, 0x7F})},
        {bytes({0x05, 0x41, 0x42}), "AB"},      // a literal run longer than what is left
        {QByteArray("abcd") + bytes({0x80, 0x21}), "abcdabcd"},  // distance 4, length 4
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(MobiParser::palmDocDecompress(input), expected) << input.toHex().toStdString();
}

TEST(MobiRecords, JoiningTextRecords)
{
    Record0 header0;
    header0.textRecordCount = 3;
    const auto table = [](const QList<QByteArray> &records) { return MobiParser::readRecordTable(palmDb(records)); };

    // Uncompressed text: the records as they are, in order; a missing record is passed over.
    const MobiRecordTable plain = table({header0.bytes(), "<p>a</p>", "<p>b</p>"});
    const MobiHeader header = MobiHeader::parse(*plain.view(0));
    EXPECT_EQ(MobiParser::textBytes(plain, header, 1), QByteArray("<p>a</p><p>b</p>"));

    Record0 none = header0;
    none.textRecordCount = 0;
    EXPECT_EQ(parseErrorOf([&] { MobiParser::textBytes(plain, MobiHeader::parse(none.bytes()), 1); }), EbookParseError::empty());
    // Only empty text: empty, also as a decoded text.
    const MobiRecordTable blank = table({header0.bytes(), "", ""});
    EXPECT_EQ(parseErrorOf([&] { MobiParser::text(blank, header, 1); }), EbookParseError::empty());

    // HUFF/CDIC without its records behind the text records, or with them only before.
    Record0 huff = header0;
    huff.compression = 17480;
    huff.textRecordCount = 1;
    const QByteArray cdic = cdicRecord({{"x", true}}, 1, 8);
    const EbookParseError notFound = EbookParseError::unsupportedFormat(QStringLiteral("HUFF/CDIC 压缩：未找到 HUFF/CDIC 记录"));
    const MobiRecordTable noCdic = table({huff.bytes(), "\xFF", byteCodeHuff()});
    EXPECT_EQ(parseErrorOf([&] { MobiParser::textBytes(noCdic, MobiHeader::parse(*noCdic.view(0)), 1); }), notFound);
    const MobiRecordTable before = table({huff.bytes(), byteCodeHuff(), cdic, "\xFF"});
    Record0 later = huff;
    const MobiHeader laterHeader = MobiHeader::parse(later.bytes());
    EXPECT_EQ(parseErrorOf([&] { MobiParser::textBytes(before, laterHeader, 3); }), notFound);
    const MobiRecordTable behind = table({huff.bytes(), "\xFF", byteCodeHuff(), cdic, "other"});
    EXPECT_EQ(MobiParser::textBytes(behind, MobiHeader::parse(*behind.view(0)), 1), QByteArray("x"));
}

TEST(MobiRecords, RecordsThatAllRunToTheEndOfTheFileJoinToABoundedText)
{
    // Each text record's offset lies before the one of the record before it, so each runs to
    // the end of the file: two thousand copies of most of the file, unless joining stops.
    Record0 record;
    record.textRecordCount = 2000;
    QList<QByteArray> records = {record.bytes(), QByteArray(20000, 'x')};
    for (int i = 0; i < 1999; ++i)
        records.append("y");
    const QByteArray file = palmDb(records);
    MobiRecordTable table = MobiParser::readRecordTable(file);
    for (qint64 i = 1; i <= 2000; ++i)
        table.offsets[i] = table.offsets[1] + (2000 - i);
    const QByteArray text = MobiParser::textBytes(table, MobiHeader::parse(*table.view(0)), 1);
    EXPECT_GE(text.size(), 5 * file.size());
    EXPECT_LE(text.size(), 6 * file.size());
}

TEST(MobiRecords, CalibreBooksJoinToWholeText)
{
    // Chinese text straddles the ends of the PalmDOC records: with the trailing entries and the
    // multibyte bytes removed, every character decodes.
    for (const char *name : {"mobi/mobi6.mobi", "mobi/book.azw3"}) {
        const QByteArray file = ebooktest::fixtureBytes(QString::fromLatin1(name));
        ASSERT_FALSE(file.isEmpty()) << name;
        const MobiRecordTable records = MobiParser::readRecordTable(file);
        const MobiHeader header = MobiHeader::parse(*records.view(0));
        EXPECT_EQ(header.compression, MobiParser::kCompressionPalmDoc);
        EXPECT_NE(header.trailingFlags & 1, 0) << name;
        const QByteArray text = MobiParser::textBytes(records, header, 1);
        EXPECT_EQ(text.size(), qsizetype(header.textLength)) << name;
        const QString decoded = MobiParser::text(records, header, 1);
        EXPECT_FALSE(decoded.contains(QChar(0xFFFD))) << name;
        EXPECT_TRUE(decoded.contains(QStringLiteral("第120段：这是第二章的文字"))) << name;
        EXPECT_TRUE(decoded.contains(QStringLiteral("The last words."))) << name;
    }
}
