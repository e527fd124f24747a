/*
 * Assembles ZIP archives field by field from entry descriptions, so that a test can make one field
 * lie while the rest stays consistent. The helpers turn content into an entry with its payload,
 * size and method; tests may then change fields before everything is written out. Writing goes in
 * file order: local headers with data, then the directory using the offsets noted on the way, then
 * the end records.
 */
#include "ZipBuilder.h"

#include <zlib.h>

namespace ebooktest {

QByteArray le16(quint16 v)
{
    // Built by shifting, so the result does not depend on the host's byte order. The wider
    // versions put the low half first: 0x04034b50 becomes 50 4B 03 04, which begins with "PK".
    QByteArray b(2, 0);
    b[0] = char(v & 0xFF);
    b[1] = char(v >> 8);
    return b;
}

QByteArray le32(quint32 v) { return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16)); }
QByteArray le64(quint64 v) { return le32(quint32(v & 0xFFFFFFFFu)) + le32(quint32(v >> 32)); }

namespace {

quint32 crcOf(const QByteArray &content)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
}

} // namespace

QByteArray deflateRaw(const QByteArray &bytes)
{
    z_stream s{};
    // Negative window bits select raw DEFLATE, the form a ZIP entry holds; a zlib header would
    // make the payload unreadable as one.
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // With deflateBound bytes of room a single Z_FINISH call completes the stream, so no loop is
    // needed.
    QByteArray out(int(deflateBound(&s, uLong(bytes.size()))) + 16, 0);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    s.avail_in = uInt(bytes.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

QByteArray deflatedZeros(int mebibytes)
{
    // After a full flush the compressor starts afresh, so every MiB deflates to the same bytes:
    // one MiB is deflated and its bytes repeated.
    const QByteArray zeros(1 << 20, '\0');
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Both calls share one stream, so their order matters: the data first, then the finish.
    const auto step = [&](int flush, const QByteArray &input) {
        QByteArray out(int(deflateBound(&s, uLong(input.size()))) + 64, 0);
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        s.avail_in = uInt(input.size());
        s.next_out = reinterpret_cast<Bytef *>(out.data());
        s.avail_out = uInt(out.size());
        deflate(&s, flush);
        // total_out would count both calls together, so the length comes from the space left in
        // this buffer.
        out.resize(out.size() - qsizetype(s.avail_out));
        return out;
    };
    const QByteArray mebibyte = step(Z_FULL_FLUSH, zeros);
    // The final block, needed once after the repeats; without it an inflater would not reach the
    // end of the stream.
    const QByteArray end = step(Z_FINISH, QByteArray());
    deflateEnd(&s);
    return mebibyte.repeated(mebibytes) + end;
}

ZipEntryLayout deflatedStream(const QByteArray &name, const QByteArray &stream, quint32 declared)
{
    ZipEntryLayout e;
    e.name = name;
    e.payload = stream;
    e.method = 8;
    // Taken as given, without a look at the stream, so it may be far from what the stream inflates
    // to. The crc stays 0.
    e.realUncompressedSize = declared;
    return e;
}

ZipEntryLayout stored(const QByteArray &name, const QByteArray &content)
{
    ZipEntryLayout e;
    e.name = name;
    e.payload = content;
    e.realUncompressedSize = quint32(content.size());
    e.crc = crcOf(content);
    return e;
}

ZipEntryLayout deflated(const QByteArray &name, const QByteArray &content)
{
    ZipEntryLayout e;
    e.name = name;
    e.payload = deflateRaw(content);
    e.method = 8;
    e.realUncompressedSize = quint32(content.size());
    e.crc = crcOf(content);
    return e;
}

QByteArray buildZip(const std::vector<ZipEntryLayout> &entries, const ZipOptions &options)
{
    QByteArray out;
    const quint64 base = options.startOffset;
    std::vector<quint64> offsets;
    for (const ZipEntryLayout &e : entries) {
        offsets.push_back(base + quint64(out.size()));
        // Tests for null, not for empty, so an empty but non-null local name is written as such.
        const QByteArray localName = e.localName.isNull() ? e.name : e.localName;
        // Flag 8 announces that CRC and sizes follow the data, in the descriptor written below.
        out += le32(0x04034b50) + le16(20) + le16(e.localSizesZero ? 8 : 0) + le16(e.method) + le32(0) + le32(e.localSizesZero ? 0 : e.crc);
        out += le32(e.localSizesZero ? 0 : quint32(e.payload.size()));
        out += le32(e.localSizesZero ? 0 : e.realUncompressedSize);
        out += le16(quint16(localName.size())) + le16(quint16(e.localExtra.size())) + localName + e.localExtra + e.payload;
        if (e.localSizesZero)
            out += le32(0x08074b50) + le32(e.crc) + le32(quint32(e.payload.size())) + le32(e.realUncompressedSize);
    }
    const quint64 directoryOffset = base + quint64(out.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntryLayout &e = entries[i];
        // An offset of exactly 0xFFFFFFFF counts as far too, since that value is the ZIP64 marker.
        // An offset set by the test is written unchanged and gets no ZIP64 field.
        const bool farOffset = !e.localOffset && offsets[i] >= 0xFFFFFFFFu;
        const QByteArray extra = farOffset ? le16(0x0001) + le16(8) + le64(offsets[i]) + e.centralExtra : e.centralExtra;
        out += le32(0x02014b50) + le16(20) + le16(20) + le16(0) + le16(e.method) + le32(0) + le32(e.crc);
        out += le32(e.compressedSize.value_or(quint32(e.payload.size())));
        out += le32(e.uncompressedSize.value_or(e.realUncompressedSize));
        out += le16(quint16(e.name.size())) + le16(quint16(extra.size())) + le16(0) + le16(0) + le16(0) + le32(0);
        out += le32(e.localOffset.value_or(farOffset ? 0xFFFFFFFFu : quint32(offsets[i])));
        out += e.name + extra;
    }
    const quint32 realSize = quint32(base + quint64(out.size()) - directoryOffset);
    const quint32 directorySize = options.sizeOverride.value_or(realSize);
    const quint64 count64 = options.countOverride.value_or(quint64(entries.size()));
    // Keeps the low 16 bits: 70,000 becomes 4,464.
    const quint16 count = quint16(count64);
    if (options.zip64 || directoryOffset >= 0xFFFFFFFFu) {
        const quint64 recordOffset = base + quint64(out.size());
        // The record's size field leaves out its own first 12 bytes: 56 - 12 = 44.
        out += le32(0x06064b50) + le64(44) + le16(45) + le16(45) + le32(0) + le32(0);
        out += le64(count64) + le64(count64) + le64(realSize) + le64(directoryOffset);
        out += le32(0x07064b50) + le32(0) + le64(recordOffset) + le32(1);
        // Count and offset are saturated to send the reader to the ZIP64 record; the directory
        // size is still written plainly.
        out += le32(0x06054b50) + le16(0) + le16(0) + le16(0xFFFF) + le16(0xFFFF) + le32(directorySize) + le32(0xFFFFFFFFu);
    } else {
        out += le32(0x06054b50) + le16(0) + le16(0) + le16(count) + le16(count) + le32(directorySize) + le32(quint32(directoryOffset));
    }
    out += le16(quint16(options.comment.size())) + options.comment;
    return out;
}

} // namespace ebooktest
