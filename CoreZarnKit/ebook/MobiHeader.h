#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace czk {

// Record 0 of a MOBI family book: the PalmDOC header, the MOBI header when present and the
// EXTH metadata that the engine uses. Every field after the PalmDOC header falls back to a
// default when it cannot be read; only an unreadable PalmDOC header or an encrypted book
// fails.
struct MobiHeader {
    // 1 none, 2 PalmDOC, 17480 HUFF/CDIC; any other value is read as none.
    quint16 compression = 1;
    quint32 textLength = 0;
    qint64 textRecordCount = 0;
    // A stored 0 reads as 4096.
    quint16 recordSize = 4096;
    // Always 0 in a parsed header: anything else is refused.
    quint16 encryptionType = 0;
    bool hasMobiMagic = false;
    // Counted from offset 16 of record 0; 0 when absent.
    qint64 mobiHeaderLength = 0;
    // 1252 (Windows-1252) or 65001 (UTF-8).
    quint32 textEncoding = 1252;
    quint32 fileVersion = 0;
    // The record number of the first image record; -1 when absent. A stored FFFFFFFF stays
    // 4294967295 (and so lies beyond every record).
    qint64 firstImageIndex = -1;
    std::optional<QString> fullName;
    std::optional<QString> author;
    std::optional<QString> updatedTitle;
    // In records from firstImageIndex.
    std::optional<qint64> coverOffset;
    // The record at which the KF8 part of a combined MOBI/KF8 file begins.
    std::optional<qint64> kf8BoundaryRecord;
    // Which trailing entries the text records carry (bit 0: multibyte overlap).
    quint16 trailingFlags = 0;

    struct Exth {
        std::optional<QString> author;
        std::optional<QString> updatedTitle;
        std::optional<qint64> coverOffset;
        std::optional<qint64> kf8BoundaryRecord;
    };

    // Throws EbookParseError::corrupted when record 0 holds no readable PalmDOC header and
    // for every encrypted book ("DRM 加密图书暂不支持").
    static MobiHeader parse(QByteArrayView record0);
    // The EXTH block at `at` of record 0. A broken block ends the walk with what was read.
    static Exth parseEXTH(QByteArrayView record0, qint64 at, quint32 encoding);
    // MOBI text in its code page: 1252 as Windows-1252, 65001 as UTF-8, anything else as UTF-8
    // or else Windows-1252; what does not decode becomes UTF-8 with U+FFFD. Never fails.
    static QString decodeText(QByteArrayView bytes, quint32 encoding);

    // The full name when it is not empty, else the EXTH updated title when it is not empty.
    std::optional<QString> displayTitle() const;

    bool operator==(const MobiHeader &) const = default;
};

} // namespace czk
