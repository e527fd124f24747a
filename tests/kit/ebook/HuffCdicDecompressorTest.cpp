// HUFF/CDIC: the fixture book written by the fixture script's own encoder (real variable-length
// codes, coded phrases, two CDIC records), table errors, and the stops of decompression,
// hostile dictionaries included.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/HuffCdicDecompressor.h"
#include "CoreZarnKit/ebook/MobiParser.h"
#include "EbookFixtures.h"
#include "MobiBuilder.h"

#include <gtest/gtest.h>

using namespace czk;
using namespace mobitest;

namespace {

using Phrases = QList<std::pair<QByteArray, bool>>;

// The code (one byte with the byte-code table) that names phrase r.
char codeOf(int r) { return char(255 - r); }

QByteArray unpack(HuffCdicDecompressor &huff, const QByteArray &input)
{
    QByteArray out;
    huff.unpack(input, 0, out);
    return out;
}

std::optional<QString> buildError(const QByteArray &huff, const QList<QByteArray> &cdics)
{
    try {
        HuffCdicDecompressor decompressor(huff, cdics);
    } catch (const EbookParseError &error) {
        EXPECT_EQ(error.kind(), EbookParseError::Case::unsupportedFormat);
        return error.payload();
    }
    return std::nullopt;
}

} // namespace

TEST(HuffCdicDecompressor, FixtureBookRoundTrip)
{
    const QByteArray file = ebooktest::fixtureBytes(QStringLiteral("mobi/huff.mobi"));
    const QByteArray expected = ebooktest::fixtureBytes(QStringLiteral("mobi/huff.html"));
    ASSERT_FALSE(file.isEmpty());
    ASSERT_FALSE(expected.isEmpty());
    const MobiRecordTable records = MobiParser::readRecordTable(file);
    const MobiHeader header = MobiHeader::parse(*records.view(0));
    ASSERT_EQ(header.compression, MobiParser::kCompressionHuffCdic);
    EXPECT_EQ(MobiParser::textBytes(records, header, 1), expected);
    EXPECT_TRUE(MobiParser::text(records, header, 1).contains(QStringLiteral("the café opens at nine, the chapter goes on and on ’til")));

    // Every record decompresses to the same bytes a second time, after its coded phrases were
    // replaced by their expansions.
    const auto decompressor = MobiParser::locateHuffCdic(records, 1 + header.textRecordCount);
    EXPECT_GT(decompressor->phraseCount(), 256) << "both CDIC records were read";
    const QByteArray first = MobiParser::stripTrailingEntries(*records.view(1), header.trailingFlags);
    const QByteArray once = unpack(*decompressor, first);
    EXPECT_EQ(once, expected.left(4096));
    EXPECT_EQ(unpack(*decompressor, first), once);
}

TEST(HuffCdicDecompressor, TableErrors)
{
    const QByteArray huff = byteCodeHuff();
    const QByteArray cdic = cdicRecord({{"a", true}}, 1, 8);
    QByteArray shortDict1 = "HUFF" + be32(24) + be32(24) + be32(24) + QByteArray(8, '\0');
    QByteArray dict2Out = huff;
    dict2Out.replace(12, 4, be32(quint32(huff.size() - 100)));
    // Five phrases, room for one offset (whose phrase of length 0 overlaps the table itself).
    QByteArray offsetTable = "CDIC" + be32(16) + be32(5) + be32(8) + be16(0);
    QByteArray phraseWord = "CDIC" + be32(16) + be32(1) + be32(8) + be16(200);
    QByteArray phraseData = "CDIC" + be32(16) + be32(1) + be32(8) + be16(2) + be16(0x8000 | 50) + "short";
    const std::vector<std::tuple<QByteArray, QList<QByteArray>, QString>> cases = {
        {shortDict1, {cdic}, QStringLiteral("HUFF/CDIC 压缩：dict1 越界")},
        {"HUFX" + huff.mid(4), {cdic}, QStringLiteral("HUFF/CDIC 压缩：HUFF 记录非法")},
        {huff.left(23), {cdic}, QStringLiteral("HUFF/CDIC 压缩：HUFF 记录非法")},
        {dict2Out, {cdic}, QStringLiteral("HUFF/CDIC 压缩：dict2 越界")},
        {huff, {cdic, cdic, "CDIX" + cdic.mid(4)}, QStringLiteral("HUFF/CDIC 压缩：CDIC[2] 记录非法")},
        {huff, {cdic.left(15)}, QStringLiteral("HUFF/CDIC 压缩：CDIC[0] 记录非法")},
        {huff, {offsetTable}, QStringLiteral("HUFF/CDIC 压缩：CDIC 偏移表读取失败")},
        {huff, {phraseWord}, QStringLiteral("HUFF/CDIC 压缩：短语长度读取失败")},
        {huff, {phraseData}, QStringLiteral("HUFF/CDIC 压缩：短语数据越界")},
    };
    for (const auto &[huffRecord, cdics, message] : cases)
        EXPECT_EQ(buildError(huffRecord, cdics), message);
    EXPECT_EQ(buildError(huff, {}), std::nullopt) << "no CDIC record: an empty dictionary";
}

TEST(HuffCdicDecompressor, PhraseCountsOfTheCdicRecords)
{
    const QByteArray huff = byteCodeHuff();
    // Only the first record's total counts: 3 phrases, though the second claims 100 (two
    // phrases per record with code bits 1).
    HuffCdicDecompressor totals(huff, {cdicRecord({{"a", true}, {"b", true}}, 3, 1), cdicRecord({{"c", true}, {"d", true}}, 100, 1)});
    EXPECT_EQ(totals.phraseCount(), 3);
    EXPECT_EQ(unpack(totals, QByteArray() + codeOf(2) + codeOf(0) + codeOf(3) + codeOf(1)), QByteArray("ca")) << "phrase 3 does not exist";
    // Code bits 0: at most one phrase per record.
    HuffCdicDecompressor single(huff, {cdicRecord({{"a", true}, {"b", true}}, 2, 0), cdicRecord({{"c", true}}, 2, 0)});
    EXPECT_EQ(single.phraseCount(), 2);
    EXPECT_EQ(unpack(single, QByteArray() + codeOf(1) + codeOf(0)), QByteArray("ca"));
}

TEST(HuffCdicDecompressor, DecompressionStops)
{
    // Phrase 2 is coded as phrases 0 and 1; phrase 3 names itself after phrase 0.
    const Phrases phrases = {{"x", true}, {"y", true}, {QByteArray() + codeOf(0) + codeOf(1), false},
                             {QByteArray() + codeOf(0) + codeOf(3) + codeOf(1), false}};
    HuffCdicDecompressor huff(byteCodeHuff(), {cdicRecord(phrases, 4, 8)});
    EXPECT_EQ(unpack(huff, QByteArray() + codeOf(2) + codeOf(1)), QByteArray("xyy"));
    // The self-reference ends that phrase with what it had; the record goes on after it.
    EXPECT_EQ(unpack(huff, QByteArray() + codeOf(3) + codeOf(1)), QByteArray("xy"));
    EXPECT_EQ(unpack(huff, QByteArray()), QByteArray());
    // One byte holds eight bits: one code, no more.
    EXPECT_EQ(unpack(huff, QByteArray(1, codeOf(0))), QByteArray("x"));
    // A phrase index beyond the dictionary stops the record.
    EXPECT_EQ(unpack(huff, QByteArray() + codeOf(1) + codeOf(9) + codeOf(0)), QByteArray("y"));

    // A code whose first-level entry has length 0 ends the output there, without an error.
    QByteArray table = byteCodeHuff();
    table.replace(24 + 4 * quint8(codeOf(1)), 4, be32(0));
    HuffCdicDecompressor unusable(table, {cdicRecord(phrases, 4, 8)});
    EXPECT_EQ(unpack(unusable, QByteArray() + codeOf(0) + codeOf(1) + codeOf(0)), QByteArray("x"));
}

TEST(HuffCdicDecompressor, PhrasesNamedManyTimesAreNotCopied)
{
    // Every offset of the table names the same long plain phrase: the dictionary points into
    // the record instead of holding a copy per name (32,000 names of 30,000 bytes).
    const qsizetype names = 32000;
    QByteArray cdic = "CDIC" + be32(16) + be32(quint32(names)) + be32(15);
    for (qsizetype j = 0; j < names; ++j)
        cdic += be16(quint32(2 * names));
    cdic += be16(0x8000 | 30000) + QByteArray(30000, 'z');
    HuffCdicDecompressor huff(byteCodeHuff(), {cdic});
    EXPECT_EQ(huff.phraseCount(), names);
    EXPECT_EQ(unpack(huff, QByteArray(2, codeOf(255))), QByteArray(60000, 'z'));
}

TEST(HuffCdicDecompressor, HostileDictionaryIsBounded)
{
    // Phrase k (k >= 1) is coded as phrase k - 1 twice: phrase 30 would expand to 2^31 bytes.
    Phrases phrases = {{"ab", true}};
    for (int k = 1; k <= 30; ++k)
        phrases.append({QByteArray() + codeOf(k - 1) + codeOf(k - 1), false});
    HuffCdicDecompressor huff(byteCodeHuff(), {cdicRecord(phrases, quint32(phrases.size()), 8)}, 1 << 20);
    huff.setOutputLimit(100000);
    const QByteArray out = unpack(huff, QByteArray(64, codeOf(30)));
    EXPECT_GE(out.size(), 100000);
    EXPECT_LT(out.size(), 2 * 100000) << "one phrase past the limit at most";
    EXPECT_TRUE(out.startsWith("ababab"));

    // Through a book: the joined text stops a little past the header's text length.
    Record0 record;
    record.compression = 17480;
    record.textLength = 1000;
    record.textRecordCount = 2;
    const QByteArray cdic = cdicRecord(phrases, quint32(phrases.size()), 8);
    const MobiRecordTable records = MobiParser::readRecordTable(palmDb({record.bytes(), QByteArray(64, codeOf(30)),
                                                                         QByteArray(64, codeOf(30)), byteCodeHuff(), cdic}));
    const QByteArray text = MobiParser::textBytes(records, MobiHeader::parse(*records.view(0)), 1);
    EXPECT_GE(text.size(), 1000);
    EXPECT_LE(text.size(), 3 * (1000 + 64 * 1024));
}
