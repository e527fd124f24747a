// INDX indexes: the primary record and its TAGX table, entries and their tag values, CNCX
// strings, and what is not read.
#include "CoreZarnKit/ebook/MobiIndex.h"
#include "CoreZarnKit/ebook/MobiParser.h"
#include "MobiBuilder.h"

#include <gtest/gtest.h>

using namespace czk;
using namespace mobitest;

namespace {

MobiRecordTable bookWith(const QList<QByteArray> &indexRecords)
{
    return MobiParser::readRecordTable(palmDb(QList<QByteArray>{Record0{}.bytes()} + indexRecords));
}

using Tags = QMap<qint64, QList<qint64>>;

} // namespace

TEST(MobiIndex, PrimaryRecordAndTagx)
{
    const QList<TagxRow> rows = {{1, 1, 0x01, 0}, {0, 0, 0, 1}};
    const QList<IndexEntry> entries = {{"first", bytes({0x01}) + varint(300)}, {"ab\xFF", bytes({0x00})}};
    const auto read = MobiIndex::read(bookWith(indexRecords(rows, 1, {entries})), 1);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->at(0), (MobiIndex::Entry{QStringLiteral("first"), Tags{{1, {300}}}}));
    EXPECT_EQ(read->at(1).name, QStringLiteral("ab\uFFFD")) << "bad UTF-8 in a name is repaired";
    EXPECT_EQ(read->at(0).value(1, 0), 300);
    EXPECT_EQ(read->at(0).value(1, 1), std::nullopt);
    EXPECT_EQ(read->at(1).value(1, 0), std::nullopt);

    QList<QByteArray> shortPrimary = indexRecords(rows, 1, {entries});
    shortPrimary[0] = shortPrimary[0].left(55);
    EXPECT_EQ(MobiIndex::read(bookWith(shortPrimary), 1), std::nullopt) << "a primary record of 55 bytes";
    EXPECT_EQ(MobiIndex::read(bookWith(indexRecords(rows, 1, {})), 1), std::nullopt) << "no data records: none, not an empty list";
    EXPECT_EQ(MobiIndex::read(bookWith(indexRecords(rows, 1, {entries})), 9), std::nullopt);

    // A TAGX block of 12 bytes has no rows: entries without tags.
    const auto noRows = MobiIndex::read(bookWith(indexRecords({}, 1, {entries})), 1);
    ASSERT_TRUE(noRows);
    EXPECT_TRUE(noRows->at(0).tags.isEmpty());
}

TEST(MobiIndex, TagValues)
{
    const QList<MobiIndex::TagxEntry> sixTwoValues = {{6, 2, 0x0C, 0}};
    // Both bits of a two-bit mask set: a byte count comes first, then values filling it.
    QByteArray data = bytes({0x0C}) + varint(3) + varint(5) + varint(200) + varint(7);
    EXPECT_EQ(MobiIndex::parseTagValues(data, 0, data.size(), 1, sixTwoValues), (Tags{{6, {5, 200}}}));
    // Control bits 0x04 under the mask 0x0C: one occurrence of two values.
    data = bytes({0x04}) + varint(5) + varint(200) + varint(7);
    EXPECT_EQ(MobiIndex::parseTagValues(data, 0, data.size(), 1, sixTwoValues), (Tags{{6, {5, 200}}}));

    // The end-flag row moves the rows after it to the second control byte.
    const QList<MobiIndex::TagxEntry> twoBytes = {{1, 1, 0x01, 0}, {0, 0, 0, 1}, {2, 1, 0x01, 0}, {3, 1, 0x02, 0}};
    data = bytes({0x01, 0x01}) + varint(7) + varint(9);
    EXPECT_EQ(MobiIndex::parseTagValues(data, 0, data.size(), 2, twoBytes), (Tags{{1, {7}}, {2, {9}}}));

    // No value starts at or behind the entry's end.
    data = bytes({0x01}) + varint(7) + varint(8);
    EXPECT_EQ(MobiIndex::parseTagValues(data, 0, 2, 1, {{1, 3, 0x01, 0}}), (Tags{{1, {7}}}));

    const std::vector<std::tuple<QByteArray, qint64, qint64>> varints = {
        {bytes({0x85}), 5, 1}, {bytes({0x01, 0xC8}), 200, 2}, {bytes({0x01, 0x02}), 130, 2},  // final byte missing
        {QByteArray(), 0, 0},
    };
    for (const auto &[input, value, next] : varints)
        EXPECT_EQ(MobiIndex::readVarint(input, 0), std::pair(value, next)) << input.toHex().toStdString();
}

TEST(MobiIndex, EntriesEndAtTheOffsetTable)
{
    // The last entry's values stop at the IDXT block, though its tag wants three.
    const QList<TagxRow> rows = {{1, 3, 0x01, 0}};
    const QList<IndexEntry> entries = {{"a", bytes({0x01}) + varint(1) + varint(2) + varint(3)}, {"b", bytes({0x01}) + varint(4)}};
    const auto read = MobiIndex::read(bookWith(indexRecords(rows, 1, {entries, {{"c", bytes({0x00})}}})), 1);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3) << "entries of both data records";
    EXPECT_EQ(read->at(0).tags, (Tags{{1, {1, 2, 3}}}));
    EXPECT_EQ(read->at(1).tags, (Tags{{1, {4}}}));
    EXPECT_EQ(read->at(2).name, QStringLiteral("c"));

    // A data record whose entry offsets point outside it loses those entries only.
    QList<QByteArray> records = indexRecords(rows, 1, {entries, {{"c", bytes({0x00})}}});
    records[1].replace(records[1].size() - 4, 2, be16(0xFFF0));
    const auto damaged = MobiIndex::read(bookWith(records), 1);
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->size(), 2);
    EXPECT_EQ(damaged->at(0).name, QStringLiteral("b"));
}

TEST(MobiIndex, ReadingStopsWhenTheBudgetIsSpent)
{
    const QList<TagxRow> rows = {{1, 1, 0x01, 0}};
    const MobiRecordTable records = bookWith(indexRecords(rows, 1, {{{"a", bytes({0x01, 0x81})}}, {{"b", bytes({0x01, 0x82})}}}));
    MobiIndex::ReadBudget budget{1};
    const auto partial = MobiIndex::read(records, 1, &budget);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->size(), 1) << "the first data record only";
    EXPECT_TRUE(budget.exhausted());
    MobiIndex::ReadBudget book = MobiIndex::ReadBudget::forBook(records);
    EXPECT_EQ(MobiIndex::read(records, 1, &book)->size(), 2);
    EXPECT_FALSE(book.exhausted());
}

TEST(MobiIndex, CncxStrings)
{
    const QList<TagxRow> rows = {{1, 1, 0x01, 0}, {3, 1, 0x02, 0}};
    const QList<IndexEntry> entries = {{"0", bytes({0x03}) + varint(0) + varint(65546)}};
    const QList<QByteArray> cncx = {cncxRecord({"标签"}), cncxRecord({"123456789", "second"})};
    const auto read = MobiIndex::readWithCNCX(bookWith(indexRecords(rows, 1, {entries}, cncx)), 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->second.value(0), QStringLiteral("标签"));
    EXPECT_EQ(read->second.value(65536), QStringLiteral("123456789"));
    EXPECT_EQ(read->second.value(65546), QStringLiteral("second")) << "offset 10 of the second CNCX record";
    EXPECT_EQ(read->second.value(read->first.at(0).value(3, 0).value()), QStringLiteral("second"));

    const auto none = MobiIndex::readWithCNCX(bookWith(indexRecords(rows, 1, {entries})), 1);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->second.isEmpty());
}
