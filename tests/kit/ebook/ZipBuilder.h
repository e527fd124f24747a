#pragma once

// Writes ZIP archives byte by byte, so that tests can make the damaged, odd and hostile
// archives that no archiver writes. Real archives made by zip come from the fixture script.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace ebooktest {

// Raw DEFLATE (no zlib header) of the bytes.
QByteArray deflateRaw(const QByteArray &bytes);
// Raw DEFLATE of `mebibytes` MiB of zero bytes, made without deflating them all: about 1 KiB
// per MiB (so 2 GiB in about 2 MB), as a crafted archive holds it.
QByteArray deflatedZeros(int mebibytes);

struct ZipEntryLayout {
    QByteArray name;                 // as stored (any bytes)
    QByteArray payload;              // the stored bytes (already deflated for method 8)
    quint16 method = 0;
    std::optional<quint32> compressedSize;   // central values; default: the real sizes
    std::optional<quint32> uncompressedSize;
    std::optional<quint32> localOffset;      // default: where the local header is written
    QByteArray centralExtra;
    QByteArray localName;            // default: name
    QByteArray localExtra;
    bool localSizesZero = false;     // local header sizes 0, as with a data descriptor
    quint32 realUncompressedSize = 0; // what the central record declares when not overridden
    quint32 crc = 0;                 // CRC-32 of the content, as archivers write it
};

// A stored entry.
ZipEntryLayout stored(const QByteArray &name, const QByteArray &content);
// A deflated entry declaring the content's length.
ZipEntryLayout deflated(const QByteArray &name, const QByteArray &content);
// A deflated entry of the given stream that declares `declared` bytes.
ZipEntryLayout deflatedStream(const QByteArray &name, const QByteArray &stream, quint32 declared);

struct ZipOptions {
    QByteArray comment;
    bool zip64 = false;              // saturate the EOCD and write the ZIP64 record and locator
    // The count the end records give (the end record keeps its low 16 bits, as a writer that
    // lets it wrap does); default: the number of entries.
    std::optional<quint64> countOverride;
    // The directory size the end record gives; default: the real size.
    std::optional<quint32> sizeOverride;
    // Offsets written as if this many bytes of other data came first (the archive is then
    // written at that offset of its file): past 4 GiB, entries take ZIP64 fields and the end
    // records are ZIP64's.
    quint64 startOffset = 0;
};

QByteArray buildZip(const std::vector<ZipEntryLayout> &entries, const ZipOptions &options = {});

// The little-endian bytes of a value.
QByteArray le16(quint16 value);
QByteArray le32(quint32 value);
QByteArray le64(quint64 value);

} // namespace ebooktest
