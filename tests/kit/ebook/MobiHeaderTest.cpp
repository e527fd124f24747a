// Record 0: the PalmDOC header, the MOBI header with its defaults, EXTH metadata, the refusal
// of encrypted books, text decoding, the title and the cover record.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/MobiHeader.h"
#include "CoreZarnKit/ebook/MobiParser.h"
#include "EbookFixtures.h"
#include "MobiBuilder.h"

#include <gtest/gtest.h>

using namespace czk;
using namespace mobitest;

namespace {

std::optional<EbookParseError> headerError(const QByteArray &record0)
{
    return ebooktest::thrownError<EbookParseError>([&] { MobiHeader::parse(record0); });
}

} // namespace

TEST(MobiHeader, PalmDocHeaderAloneAndItsFailures)
{
    Record0 bare;
    bare.mobi = false;
    bare.compression = 2;
    bare.textLength = 1234;
    bare.recordSize = 0;
    const QByteArray sixteen = bare.bytes();
    // Sixteen bytes are the least that parse: the same header cut to 15 bytes is refused below.
    ASSERT_EQ(sixteen.size(), 16);
    const MobiHeader header = MobiHeader::parse(sixteen);
    EXPECT_FALSE(header.hasMobiMagic);
    EXPECT_EQ(header.compression, 2);
    EXPECT_EQ(header.textLength, 1234u);
    EXPECT_EQ(header.recordSize, 4096) << "a stored 0 reads as 4096";
    // Without a MOBI header the defaults show: Windows-1252 text and -1 for no image record. That
    // -1 differs from a stored FFFFFFFF, which the next test reads as a plain number.
    EXPECT_EQ(header.textEncoding, 1252u);
    EXPECT_EQ(header.firstImageIndex, -1);
    EXPECT_EQ(header.displayTitle(), std::nullopt);

    EXPECT_EQ(headerError(sixteen.left(15)), EbookParseError::corrupted(QStringLiteral("record0 过短，无 PalmDOC 头")));
    EXPECT_EQ(headerError(QByteArray()), EbookParseError::corrupted(QStringLiteral("record0 过短，无 PalmDOC 头")));
    // An encrypted book is refused whatever else it holds.
    Record0 protectedBook;
    protectedBook.encryption = 2;
    protectedBook.fullName = "Locked";
    EXPECT_EQ(headerError(protectedBook.bytes()), EbookParseError::corrupted(QStringLiteral("DRM 加密图书暂不支持")));
}

TEST(MobiHeader, MobiFieldsAndTrailingFlags)
{
    Record0 record;
    record.encoding = 1252;
    record.version = 8;
    record.firstImage = 0xFFFFFFFF;
    record.trailingFlags = 3;
    // E9 is é in Windows-1252, the encoding declared above, and the blanks around the name are
    // trimmed when it is read.
    record.fullName = "  Caf\xE9 \n";
    MobiHeader header = MobiHeader::parse(record.bytes());
    EXPECT_TRUE(header.hasMobiMagic);
    EXPECT_EQ(header.mobiHeaderLength, 232);
    EXPECT_EQ(header.fileVersion, 8u);
    EXPECT_EQ(header.firstImageIndex, qint64(4294967295)) << "FFFFFFFF is a record number beyond all";
    EXPECT_EQ(header.trailingFlags, 3) << "a header of 232 bytes covers offset 242";
    EXPECT_EQ(header.fullName, QStringLiteral("Café"));

    // The MOBI header starts at byte 16, so 200 bytes reach to 216, while the two flag bytes end
    // at 244. With 232 bytes the header reaches to 248 and holds them.
    record.headerLength = 200;
    EXPECT_EQ(MobiHeader::parse(record.bytes()).trailingFlags, 0) << "a header of 200 bytes ends before offset 242";

    // A full name that does not fit record 0 is left out; bytes that are not valid in the
    // declared encoding still give a text.
    Record0 utf8;
    utf8.fullName = "ab\xFF\xFE";
    EXPECT_EQ(MobiHeader::parse(utf8.bytes()).fullName, QStringLiteral("ab\uFFFD\uFFFD"));
    QByteArray cut = utf8.bytes();
    // Cuts the four zero bytes that close the record and the four bytes of the name. The stored
    // name offset now points at the very end of the record, with nothing behind it to read.
    cut.chop(8);
    EXPECT_EQ(MobiHeader::parse(cut).fullName, std::nullopt);
}

TEST(MobiHeader, ExthRecords)
{
    Record0 record;
    // The first author wins over the second. FFFFFFFF does not count as a number: the cover offset
    // stays 3, and the boundary is taken from the second 121 record, which says 7.
    record.exth = {
        {100, " First Author "}, {100, "Second Author"}, {201, be32(3)}, {201, be32(0xFFFFFFFF)},
        {121, be32(0xFFFFFFFF)}, {121, be32(7)}, {503, "Updated"}, {999, "skipped"},
    };
    MobiHeader header = MobiHeader::parse(record.bytes());
    EXPECT_EQ(header.author, QStringLiteral("First Author"));
    EXPECT_EQ(header.coverOffset, 3);
    EXPECT_EQ(header.kf8BoundaryRecord, 7);
    EXPECT_EQ(header.updatedTitle, QStringLiteral("Updated"));

    // A record whose length is below 8 ends the walk: the author behind it is not read.
    Record0 broken;
    broken.exth = {{201, be32(2)}, {100, "Never"}};
    QByteArray brokenBytes = broken.bytes();
    // Each EXTH record is a four-byte type, a four-byte length and the data. Eight bytes before
    // the data is thus the start of the record, and four bytes further on lies its length, set
    // here to 7, one less than the two fields themselves take.
    const qsizetype second = brokenBytes.indexOf("Never") - 8;
    brokenBytes.replace(second + 4, 4, be32(7));
    header = MobiHeader::parse(brokenBytes);
    EXPECT_EQ(header.coverOffset, 2);
    EXPECT_EQ(header.author, std::nullopt);

    // A number record shorter than 12 bytes is ignored; the first author counts even empty.
    Record0 shortNumber;
    shortNumber.exth = {{201, "ab"}, {100, "   "}, {100, "Later"}};
    header = MobiHeader::parse(shortNumber.bytes());
    EXPECT_EQ(header.coverOffset, std::nullopt);
    // The blank author is trimmed to an empty text but still present, unlike the cover offset
    // above, which has no value at all.
    EXPECT_EQ(header.author, QString());
}

TEST(MobiHeader, DisplayTitleAndTextDecoding)
{
    MobiHeader header;
    header.fullName = QStringLiteral("Full");
    header.updatedTitle = QStringLiteral("Updated");
    EXPECT_EQ(header.displayTitle(), QStringLiteral("Full"));
    // An empty title counts as none and gives way to the next source, so the result is without a
    // value only when both are empty.
    header.fullName = QString();
    EXPECT_EQ(header.displayTitle(), QStringLiteral("Updated"));
    header.updatedTitle = QString();
    EXPECT_EQ(header.displayTitle(), std::nullopt);

    const std::vector<std::tuple<QByteArray, quint32, QString>> cases = {
        {"caf\xE9 \x93q\x94", 1252, QStringLiteral("café “q”")},
        {"caf\xC3\xA9", 65001, QStringLiteral("café")},
        {"bad \xE9", 65001, QStringLiteral("bad \uFFFD")},
        {"caf\xC3\xA9", 0, QStringLiteral("café")},          // another code page: UTF-8 first
        {"caf\xE9", 0, QStringLiteral("café")},              // then Windows-1252
    };
    for (const auto &[bytes, encoding, expected] : cases)
        EXPECT_EQ(MobiHeader::decodeText(bytes, encoding), expected) << bytes.toHex().toStdString() << " " << encoding;
}

TEST(MobiHeader, CoverRecord)
{
    Record0 record;
    // The cover offset counts from the first image record: 2 + 1 gives record 3, the last of the
    // four. An offset of 2 would need a record 4, which the book lacks.
    record.firstImage = 2;
    record.exth = {{201, be32(1)}};
    MobiRecordTable table = MobiParser::readRecordTable(palmDb({record.bytes(), "text", "image one", "cover bytes"}));
    MobiHeader header = MobiHeader::parse(*table.view(0));
    EXPECT_EQ(MobiParser::coverImageData(table, header), QByteArray("cover bytes"));

    header.coverOffset = 2;
    EXPECT_EQ(MobiParser::coverImageData(table, header), std::nullopt) << "past the last record";
    table = MobiParser::readRecordTable(palmDb({record.bytes(), "text", "image one", ""}));
    header.coverOffset = 1;
    EXPECT_EQ(MobiParser::coverImageData(table, header), std::nullopt) << "an empty record";
    // The cover offset is still set here, but without a first image record there is nothing to
    // count from.
    header.firstImageIndex = -1;
    EXPECT_EQ(MobiParser::coverImageData(table, header), std::nullopt);
}
