/*
 * Reads a book's record 0 into a MobiHeader. parse() takes the 16-byte PalmDOC part first, then
 * the MOBI fields if their magic follows, then the EXTH metadata if a flag announces it. The text
 * encoding found on the way decides how decodeText() turns the name and metadata into strings, so
 * it must be read before them. Only a short or encrypted PalmDOC part throws; later gaps leave
 * fields at fallback values or unset.
 */
#include "CoreZarnKit/ebook/MobiHeader.h"

#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/MobiParser.h"
#include "CoreZarnKit/support/EbookText.h"

namespace czk {

namespace {

constexpr quint32 kCodePageWindows1252 = 1252;
constexpr quint32 kCodePageUtf8 = 65001;
constexpr quint32 kExthFlag = 0x40;
constexpr quint32 kNoRecord = 0xFFFFFFFF;

bool hasMagic(QByteArrayView bytes, qint64 at, const char *magic)
{
    return at >= 0 && at + 4 <= bytes.size() && bytes.sliced(at, 4) == QByteArrayView(magic, 4);
}

} // namespace

// Yields text for whatever bytes it gets, since the last resort, fromUtf8, replaces invalid
// sequences instead of failing.
QString MobiHeader::decodeText(QByteArrayView bytes, quint32 encoding)
{
    const QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    std::optional<QString> decoded;
    if (encoding == kCodePageWindows1252) {
        decoded = EbookText::decode(data, "windows-1252");
    } else if (encoding == kCodePageUtf8) {
        decoded = EbookText::decodeUtf8(data, true);
    } else {
        // For an unknown encoding UTF-8 goes first: windows-1252 accepts almost any bytes, so
        // trying it first would hide real UTF-8.
        decoded = EbookText::decodeUtf8(data, true);
        if (!decoded)
            decoded = EbookText::decode(data, "windows-1252");
    }
    if (decoded)
        return *decoded;
    return QString::fromUtf8(bytes);
}

// Collects the wanted entries and stops at the first one that does not fit, keeping those already
// found. Without the magic at `at` the result is empty.
MobiHeader::Exth MobiHeader::parseEXTH(QByteArrayView record0, qint64 at, quint32 encoding)
{
    Exth exth;
    if (!hasMagic(record0, at, "EXTH"))
        return exth;
    const auto count = MobiParser::readUInt32BE(record0, at + 8);
    if (!count)
        return exth;
    qint64 position = at + 12;
    for (quint32 i = 0; i < *count; ++i) {
        const auto type = MobiParser::readUInt32BE(record0, position);
        const auto length = MobiParser::readUInt32BE(record0, position + 4);
        // The length includes the entry's own 8-byte head, so 12 means 4 bytes of data. Anything
        // below 8 would give the data a negative size.
        if (!type || !length || *length < 8 || position + qint64(*length) > record0.size())
            break;
        const QByteArrayView data = record0.sliced(position + 8, qint64(*length) - 8);
        const auto text = [&] { return decodeText(data, encoding).trimmed(); };
        const auto recordNumber = [&]() -> std::optional<qint64> {
            // Head and a 4-byte number together need 12 bytes.
            if (*length < 12)
                return std::nullopt;
            const auto value = MobiParser::readUInt32BE(data, 0);
            if (!value || *value == kNoRecord)
                return std::nullopt;
            return qint64(*value);
        };
        switch (*type) {
        // The first author wins, even a blank one, and so does the first title below. For the two
        // record numbers the last usable entry wins.
        case 100:
            if (!exth.author)
                exth.author = text();
            break;
        case 503:
            if (!exth.updatedTitle)
                exth.updatedTitle = text();
            break;
        case 121:
            if (const auto value = recordNumber())
                exth.kf8BoundaryRecord = value;
            break;
        case 201:
            if (const auto value = recordNumber())
                exth.coverOffset = value;
            break;
        default:
            break;
        }
        // Grows by at least 8 each round, so even a huge count ends at the end of the record.
        position += *length;
    }
    return exth;
}

MobiHeader MobiHeader::parse(QByteArrayView record0)
{
    if (record0.size() < 16)
        throw EbookParseError::corrupted(QStringLiteral("record0 过短，无 PalmDOC 头"));
    const auto compression = MobiParser::readUInt16BE(record0, 0);
    const auto textLength = MobiParser::readUInt32BE(record0, 4);
    const auto recordCount = MobiParser::readUInt16BE(record0, 8);
    const auto recordSize = MobiParser::readUInt16BE(record0, 10);
    const auto encryption = MobiParser::readUInt16BE(record0, 12);
    if (!compression || !textLength || !recordCount || !recordSize || !encryption)
        throw EbookParseError::corrupted(QStringLiteral("PalmDOC 头读取失败"));
    if (*encryption != 0)
        throw EbookParseError::corrupted(EbookParseError::kDrmProtectedText);

    MobiHeader header;
    header.compression = *compression;
    header.textLength = *textLength;
    header.textRecordCount = *recordCount;
    // A size of 0 is replaced, so later code never sees a zero record size.
    header.recordSize = *recordSize == 0 ? 4096 : *recordSize;
    // A plain PalmDOC book ends here, with the MOBI fields left at their defaults.
    if (!hasMagic(record0, 16, "MOBI"))
        return header;

    header.hasMobiMagic = true;
    header.mobiHeaderLength = MobiParser::readUInt32BE(record0, 20).value_or(0);
    header.textEncoding = MobiParser::readUInt32BE(record0, 28).value_or(kCodePageWindows1252);
    header.fileVersion = MobiParser::readUInt32BE(record0, 36).value_or(0);

    const auto nameOffset = MobiParser::readUInt32BE(record0, 84);
    const auto nameLength = MobiParser::readUInt32BE(record0, 88);
    // The name's offset counts from the start of record 0. The sum is made in 64 bits, so two
    // large 32-bit values cannot wrap round and pass the check.
    if (nameOffset && nameLength && *nameLength != 0 && qint64(*nameOffset) + qint64(*nameLength) <= record0.size())
        header.fullName = decodeText(record0.sliced(*nameOffset, *nameLength), header.textEncoding).trimmed();

    if (const auto firstImage = MobiParser::readUInt32BE(record0, 108))
        header.firstImageIndex = *firstImage;
    // The MOBI header starts at byte 16, so a length of 228 reaches byte 244, just past the 2-byte
    // flags at 242. In a shorter header those bytes belong to something else.
    if (header.mobiHeaderLength >= 228)
        header.trailingFlags = MobiParser::readUInt16BE(record0, 242).value_or(0);

    // EXTH follows the MOBI header directly: with a header length of 232 it starts at byte 248.
    if (const auto flags = MobiParser::readUInt32BE(record0, 128); flags && (*flags & kExthFlag)) {
        const Exth exth = parseEXTH(record0, 16 + header.mobiHeaderLength, header.textEncoding);
        header.author = exth.author;
        header.updatedTitle = exth.updatedTitle;
        header.coverOffset = exth.coverOffset;
        header.kf8BoundaryRecord = exth.kf8BoundaryRecord;
    }
    return header;
}

// The full name goes before the EXTH title. Both were trimmed on reading, so one made of spaces
// counts as empty and is passed over.
std::optional<QString> MobiHeader::displayTitle() const
{
    if (fullName && !fullName->isEmpty())
        return fullName;
    if (updatedTitle && !updatedTitle->isEmpty())
        return updatedTitle;
    return std::nullopt;
}

} // namespace czk
