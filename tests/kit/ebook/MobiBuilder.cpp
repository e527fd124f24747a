/*
 * Assembles small binary books in memory, field by field, so that a test can state exactly which
 * bytes a parser will meet. The number and varint writers are the base: the record, index and
 * dictionary writers put their fields together from them. The finished records, with record 0
 * first, go as one list to the PalmDB writer, which works out where each record starts. Nothing
 * keeps state between calls and sizes are not checked, so a caller must keep lengths within the
 * fields that hold them.
 */
#include "MobiBuilder.h"

namespace mobitest {

// Big-endian, and only the low 16 bits count: 0x12345 gives the bytes 23 45. Larger values are cut
// without notice.
QByteArray be16(quint32 value)
{
    QByteArray out;
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
    return out;
}

QByteArray be32(quint32 value) { return be16(value >> 16) + be16(value & 0xFFFF); }

// Built from the last byte backwards, which is why the end mark 0x80 goes on the first byte made:
// 300 is 2 * 128 + 44 and gives 02 AC, while 0 still gives the one byte 80.
QByteArray varint(quint64 value)
{
    QByteArray out;
    out.prepend(char((value & 0x7F) | 0x80));
    value >>= 7;
    while (value > 0) {
        out.prepend(char(value & 0x7F));
        value >>= 7;
    }
    return out;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

QByteArray palmDb(const QList<QByteArray> &records)
{
    QByteArray header(78, '\0');
    header.replace(0, 9, "Test Book");
    header.replace(60, 8, "BOOKMOBI");
    header.replace(76, 2, be16(quint32(records.size())));
    // Records start behind the 78-byte header, 8 table bytes per record and 2 bytes of padding:
    // with two records the first one starts at 78 + 16 + 2 = 96. The padding appended below must
    // match this sum.
    quint32 offset = quint32(78 + 8 * records.size() + 2);
    QByteArray table;
    for (qsizetype i = 0; i < records.size(); ++i) {
        table += be32(offset) + be32(quint32(2 * i));
        offset += quint32(records[i].size());
    }
    QByteArray out = header + table + QByteArray(2, '\0');
    for (const QByteArray &record : records)
        out += record;
    return out;
}

QByteArray Record0::bytes() const
{
    QByteArray out = be16(compression) + be16(0) + be32(textLength) + be16(textRecordCount) + be16(recordSize) + be16(encryption) +
                     be16(0);
    if (!mobi)
        return out;
    QByteArray exthBlock;
    if (!exth.isEmpty()) {
        QByteArray body;
        for (const auto &[type, data] : exth)
            body += be32(type) + be32(quint32(8 + data.size())) + data;
        exthBlock = "EXTH" + be32(quint32(12 + body.size())) + be32(quint32(exth.size())) + body;
    }
    QByteArray header(qsizetype(headerLength), '\0');
    // Offsets are those of record 0, whose first 16 bytes are the PalmDOC header. A field that
    // does not fit in `headerLength` is dropped, so a short header really lacks its later fields.
    const auto put = [&header](int recordOffset, const QByteArray &value) {
        const int at = recordOffset - 16;
        if (at >= 0 && at + value.size() <= header.size())
            header.replace(at, value.size(), value);
    };
    put(16, "MOBI");
    put(20, be32(headerLength));
    put(24, be32(2));
    put(28, be32(encoding));
    put(36, be32(version));
    const quint32 nameOffset = quint32(16 + header.size() + exthBlock.size());
    put(84, be32(fullName.isEmpty() ? 0 : nameOffset));
    put(88, be32(quint32(fullName.size())));
    put(108, be32(firstImage));
    put(128, be32(exth.isEmpty() ? 0 : 0x40));
    put(242, be16(trailingFlags));
    return out + header + exthBlock + fullName + QByteArray(4, '\0');
}

QList<QByteArray> indexRecords(const QList<TagxRow> &rows, int controlByteCount, const QList<QList<IndexEntry>> &dataRecords,
                               const QList<QByteArray> &cncx)
{
    QByteArray tagx = "TAGX" + be32(quint32(12 + 4 * rows.size())) + be32(quint32(controlByteCount));
    for (const TagxRow &row : rows)
        tagx += bytes({row.tag, row.valuesPerEntry, row.mask, row.endFlag});
    QByteArray primary(56, '\0');
    primary.replace(0, 4, "INDX");
    primary.replace(4, 4, be32(56));
    primary.replace(24, 4, be32(quint32(dataRecords.size())));
    primary.replace(52, 4, be32(quint32(cncx.size())));
    QList<QByteArray> records{primary + tagx};

    for (const QList<IndexEntry> &entries : dataRecords) {
        QByteArray body;
        QByteArray offsets;
        for (const IndexEntry &entry : entries) {
            // Taken before the entry is appended, so it is the entry's own start, counted from the
            // start of the data record with its 32-byte header.
            offsets += be16(quint32(32 + body.size()));
            // The label's length is a single byte, so labels must stay below 256 bytes.
            body += char(entry.name.size()) + entry.name + entry.tagBytes;
        }
        QByteArray data(32, '\0');
        data.replace(0, 4, "INDX");
        data.replace(20, 4, be32(quint32(32 + body.size())));
        data.replace(24, 4, be32(quint32(entries.size())));
        records.append(data + body + "IDXT" + offsets);
    }
    records.append(cncx);
    return records;
}

QByteArray cncxRecord(const QList<QByteArray> &strings)
{
    QByteArray out;
    for (const QByteArray &s : strings)
        out += varint(quint64(s.size())) + s;
    return out;
}

// The first table starts at 24 and takes 256 * 4 bytes, so the second starts at 1048. Its 32 pairs
// stand for code lengths 1 to 32, and only length 8 is filled.
QByteArray byteCodeHuff()
{
    QByteArray out = "HUFF" + be32(24) + be32(24) + be32(24 + 1024) + QByteArray(8, '\0');
    // Terminal eight-bit codes whose largest code is 255: phrase index = 255 - code.
    for (int prefix = 0; prefix < 256; ++prefix)
        out += be32(8 | 0x80 | (255u << 8));
    for (int length = 1; length <= 32; ++length)
        out += length == 8 ? be32(0) + be32(255) : be32(0) + be32(0);
    return out;
}

QByteArray cdicRecord(const QList<std::pair<QByteArray, bool>> &phrases, quint32 total, quint32 codeBits)
{
    QByteArray table;
    QByteArray blob;
    for (const auto &[phrase, plain] : phrases) {
        // Offsets count from the start of the offset table, not of the record: with three phrases
        // the first one lies at 6, right behind three two-byte offsets.
        table += be16(quint32(2 * phrases.size() + blob.size()));
        // The top bit of the length word marks a plain phrase, which leaves 15 bits for the
        // length.
        blob += be16(quint32(phrase.size()) | (plain ? 0x8000u : 0u)) + phrase;
    }
    return "CDIC" + be32(16) + be32(total) + be32(codeBits) + table + blob;
}

} // namespace mobitest
