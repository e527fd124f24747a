/*
 * Decodes INDX indexes from a book's record table in stages. MobiIndex::read checks the primary
 * record and takes the tag layout from it, then hands the data records behind it to parseEntries,
 * which cuts each into entries and leaves their values to parseTagValues. MobiIndex::readWithCNCX
 * runs that first and then collects the strings from the records behind the data records. The
 * methods keep no state between calls; what a search shares across many indexes is the ReadBudget
 * it passes in, which both record loops check and then charge.
 */
#include "CoreZarnKit/ebook/MobiIndex.h"

#include "CoreZarnKit/ebook/MobiParser.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace czk {

namespace {

// Covers the header field read furthest in: the CNCX record count at 52, whose four bytes end at
// 56.
constexpr qint64 kPrimaryMinimum = 56;
// A search through a book's indexes may read its records this many times over, and at least
// the floor. Every record visit costs its bytes plus the overhead, so that empty records count.
constexpr qint64 kIndexReadFactor = 4;
constexpr qint64 kIndexReadFloor = qint64(1) * 1024 * 1024;
constexpr qint64 kRecordVisitCost = 64;
constexpr qint64 kDataRecordMinimum = 32;

bool beginsWith(QByteArrayView bytes, const char *magic)
{
    return bytes.size() >= 4 && MobiIndex::matches(bytes.first(4), magic);
}

} // namespace

std::optional<qint64> MobiIndex::Entry::value(qint64 tag, qint64 at) const
{
    const auto found = tags.constFind(tag);
    if (found == tags.constEnd() || at < 0 || at >= found->size())
        return std::nullopt;
    return found->at(at);
}

bool MobiIndex::matches(QByteArrayView bytes, const char *text)
{
    return bytes == QByteArrayView(text, qsizetype(std::strlen(text)));
}

// At or past the end of the data this returns 0 and leaves the position unmoved, so a loop over it
// needs its own check against the end.
std::pair<qint64, qint64> MobiIndex::readVarint(QByteArrayView data, qint64 at)
{
    // Unsigned arithmetic: an endless run of bytes wraps instead of overflowing; such values
    // fail the range checks of whoever uses them.
    quint64 value = 0;
    qint64 p = at;
    while (p >= 0 && p < data.size()) {
        const quint8 byte = quint8(data[p]);
        // The bytes 01 82 give 1, then 1 * 128 + 2 = 130; bit 7 of 82 ends the number.
        value = (value << 7) | (byte & 0x7F);
        ++p;
        if (byte & 0x80)
            break;
    }
    return {qint64(value), p};
}

std::optional<MobiIndex::Tagx> MobiIndex::parseTagx(QByteArrayView record, qint64 at)
{
    if (at < 0 || record.size() - at < 12 || !matches(record.sliced(at, 4), "TAGX"))
        return std::nullopt;
    const auto length = MobiParser::readUInt32BE(record, at + 4);
    const auto controlBytes = MobiParser::readUInt32BE(record, at + 8);
    if (!length || !controlBytes || *length < 12 || at + qint64(*length) > record.size())
        return std::nullopt;
    Tagx tagx;
    tagx.controlByteCount = *controlBytes;
    const qint64 end = at + qint64(*length);
    // The table's length counts its 12-byte head. A rest shorter than a row is dropped: length 30
    // yields four rows and leaves two bytes.
    for (qint64 row = at + 12; row + 4 <= end; row += 4) {
        tagx.rows.append(TagxEntry{quint8(record[row]), quint8(record[row + 1]), quint8(record[row + 2]), quint8(record[row + 3])});
    }
    return tagx;
}

QMap<qint64, QList<qint64>> MobiIndex::parseTagValues(QByteArrayView record, qint64 start, qint64 end, qint64 controlByteCount,
                                                      const QList<TagxEntry> &tagx)
{
    struct Pending {
        qint64 tag = 0;
        std::optional<qint64> valueCount;
        std::optional<qint64> byteCount;
        qint64 valuesPerEntry = 0;
    };
    const qint64 recordLength = record.size();
    qint64 controlAt = start;
    const qint64 controlEnd = std::min(start + controlByteCount, recordLength);
    qint64 p = start + controlByteCount;

    QList<Pending> pending;
    // The byte lengths of all tags stand before the first value, so every row must be seen before
    // any value is read.
    for (const TagxEntry &row : tagx) {
        if (row.endFlag == 1) {
            if (controlAt < controlEnd)
                ++controlAt;
            continue;
        }
        if (controlAt >= controlEnd)
            continue;
        const quint8 v = quint8(record[controlAt]) & row.mask;
        if (v == 0)
            continue;
        Pending tag{row.tag, std::nullopt, std::nullopt, row.valuesPerEntry};
        // A full mask of several bits means that a byte length follows; a full mask of one bit
        // means one group of values. Any other setting is the number of groups itself: with mask
        // 0C, control byte 08 gives 8 >> 2 = 2, while 0C calls for a byte length.
        if (v == row.mask) {
            if (std::popcount(row.mask) >= 2) {
                const auto [count, next] = readVarint(record, p);
                tag.byteCount = count;
                p = next;
            } else {
                tag.valueCount = 1;
            }
        } else {
            tag.valueCount = v >> std::countr_zero(row.mask);
        }
        pending.append(tag);
    }

    QMap<qint64, QList<qint64>> values;
    for (const Pending &tag : pending) {
        QList<qint64> list;
        if (tag.valueCount) {
            const qint64 wanted = *tag.valueCount * tag.valuesPerEntry;
            // An entry that ends early keeps the values read so far, so a list can be shorter than
            // its count promises.
            for (qint64 i = 0; i < wanted && p < end; ++i) {
                const auto [value, next] = readVarint(record, p);
                list.append(value);
                p = next;
            }
        } else if (tag.byteCount && *tag.byteCount >= 1 && p < end) {
            const qint64 tagStart = p;
            // The length limits where a number may begin: one that starts inside it is read whole.
            do {
                const auto [value, next] = readVarint(record, p);
                list.append(value);
                p = next;
            } while (p - tagStart < *tag.byteCount && p < end);
        }
        // When the layout lists a tag twice, the later row's values replace the earlier ones.
        values.insert(tag.tag, list);
    }
    return values;
}

QList<MobiIndex::Entry> MobiIndex::parseEntries(QByteArrayView record, qint64 idxtOffset, qint64 count, qint64 controlByteCount,
                                                const QList<TagxEntry> &tagx)
{
    QList<Entry> entries;
    const qint64 length = record.size();
    for (qint64 k = 0; k < count; ++k) {
        const qint64 word = idxtOffset + 4 + 2 * k;
        const auto start = MobiParser::readUInt16BE(record, word);
        // The words lie one after another: once one is outside the record, all later ones are.
        if (!start)
            break;
        // An entry runs to the start of the next one, and the last runs to the offset table
        // itself.
        qint64 end = idxtOffset;
        if (k + 1 < count) {
            if (const auto next = MobiParser::readUInt16BE(record, word + 2))
                end = *next;
        }
        // Offsets that run backwards or leave the record cost this entry alone; the ones after it
        // are still tried.
        if (!(*start < length && end <= length && *start < end))
            continue;
        const qint64 nameLength = quint8(record[*start]);
        if (*start + 1 + nameLength > end)
            continue;
        Entry entry;
        entry.name = QString::fromUtf8(record.sliced(*start + 1, nameLength));
        entry.tags = parseTagValues(record, *start + 1 + nameLength, end, controlByteCount, tagx);
        entries.append(std::move(entry));
    }
    return entries;
}

MobiIndex::ReadBudget MobiIndex::ReadBudget::forBook(const MobiRecordTable &records)
{
    // A book of 1,000,000 bytes in 100 records gets 4 * (1,000,000 + 6,400) = 4,025,600. The floor
    // applies while bytes and overhead together stay below 262,144.
    return {std::max(kIndexReadFloor, kIndexReadFactor * (qint64(records.bytes.size()) + kRecordVisitCost * records.count))};
}

std::optional<QList<MobiIndex::Entry>> MobiIndex::read(const MobiRecordTable &records, qint64 start, ReadBudget *budget)
{
    const auto primary = records.view(start);
    if (!primary || primary->size() < kPrimaryMinimum || !beginsWith(*primary, "INDX"))
        return std::nullopt;
    const auto headerLength = MobiParser::readUInt32BE(*primary, 4);
    const auto dataRecords = MobiParser::readUInt32BE(*primary, 24);
    if (!headerLength || !dataRecords)
        return std::nullopt;
    // The header length doubles as the position of the tag table, which follows the header
    // directly.
    const auto tagx = parseTagx(*primary, *headerLength);
    if (!tagx)
        return std::nullopt;

    QList<Entry> entries;
    for (qint64 i = 0; i < qint64(*dataRecords); ++i) {
        const qint64 index = start + 1 + i;
        if (index >= records.count)
            break;
        const auto data = records.view(index);
        if (budget) {
            if (budget->exhausted())
                break;
            // Charged before the record is examined, so one that turns out to be unusable still
            // counts. The last record read may take the budget below zero.
            budget->bytesLeft -= kRecordVisitCost + (data ? data->size() : 0);
        }
        if (!data || data->size() < kDataRecordMinimum || !beginsWith(*data, "INDX"))
            continue;
        const auto idxt = MobiParser::readUInt32BE(*data, 20);
        const auto count = MobiParser::readUInt32BE(*data, 24);
        if (!idxt || !count)
            continue;
        entries.append(parseEntries(*data, *idxt, *count, tagx->controlByteCount, tagx->rows));
    }
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}

std::optional<std::pair<QList<MobiIndex::Entry>, MobiIndex::Strings>> MobiIndex::readWithCNCX(const MobiRecordTable &records, qint64 start, ReadBudget *budget)
{
    auto entries = read(records, start, budget);
    if (!entries)
        return std::nullopt;
    Strings strings;
    const auto primary = records.view(start);
    const auto dataRecords = primary ? MobiParser::readUInt32BE(*primary, 24) : std::nullopt;
    const auto cncxRecords = primary ? MobiParser::readUInt32BE(*primary, 52) : std::nullopt;
    if (!dataRecords || !cncxRecords || *cncxRecords == 0)
        return std::pair{std::move(*entries), strings};
    for (qint64 k = 0; k < qint64(*cncxRecords); ++k) {
        // With the primary at 10 and two data records at 11 and 12, the strings begin at record
        // 13.
        const qint64 index = start + qint64(*dataRecords) + 1 + k;
        if (index >= records.count)
            break;
        const auto cncx = records.view(index);
        if (budget) {
            if (budget->exhausted())
                break;
            budget->bytesLeft -= kRecordVisitCost + (cncx ? cncx->size() : 0);
        }
        // Passing over a record still advances k, so the keys of later records keep matching what
        // entries name.
        if (!cncx)
            continue;
        qint64 q = 0;
        while (q < cncx->size()) {
            const auto [length, p] = readVarint(*cncx, q);
            // Comparing with the bytes left avoids adding a huge length to p. A zero length ends
            // this record's strings.
            if (length < 1 || length > cncx->size() - p)
                break;
            // The key holds the offset of the length prefix, not of the text: a string whose
            // prefix is at byte 20 of the second record gets 65536 + 20 = 65556.
            strings.insert(k * 65536 + q, QString::fromUtf8(cncx->sliced(p, length)));
            q = p + length;
        }
    }
    return std::pair{std::move(*entries), strings};
}

} // namespace czk
