#pragma once

// Writes PalmDB books, MOBI headers, INDX indexes and HUFF/CDIC tables byte by byte, so that
// tests can make the small, damaged and hostile books that no writer makes. Real books made by
// calibre and the HUFF/CDIC encoder of the fixture script lie in tests/fixtures/ebooks/mobi.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace mobitest {

QByteArray be16(quint32 value);
QByteArray be32(quint32 value);
// A forward variable-width integer: seven bits a byte, most significant first, bit 7 set on
// the last byte.
QByteArray varint(quint64 value);
QByteArray bytes(std::initializer_list<int> values);

// A PalmDB file holding the records in order.
QByteArray palmDb(const QList<QByteArray> &records);

// Record 0: the PalmDOC header and, unless `mobi` is false, a MOBI header of `headerLength`
// bytes with the EXTH block (when `exth` is not empty) and the full name behind it.
struct Record0 {
    quint16 compression = 1;
    quint32 textLength = 0;
    quint16 textRecordCount = 1;
    quint16 recordSize = 4096;
    quint16 encryption = 0;
    bool mobi = true;
    quint32 headerLength = 232;
    quint32 encoding = 65001;
    quint32 version = 6;
    QByteArray fullName;
    quint32 firstImage = 0xFFFFFFFF;
    quint16 trailingFlags = 0;
    QList<std::pair<quint32, QByteArray>> exth;

    QByteArray bytes() const;
};

// One index entry: its label and the bytes behind it (control bytes, then the values).
struct IndexEntry {
    QByteArray name;
    QByteArray tagBytes;
};
struct TagxRow {
    int tag = 0;
    int valuesPerEntry = 0;
    int mask = 0;
    int endFlag = 0;
};
// The records of one index: the primary record, one data record per list of entries, then the
// CNCX records.
QList<QByteArray> indexRecords(const QList<TagxRow> &rows, int controlByteCount, const QList<QList<IndexEntry>> &dataRecords,
                               const QList<QByteArray> &cncx = {});
// A CNCX record of the strings, each behind its length.
QByteArray cncxRecord(const QList<QByteArray> &strings);

// A HUFF record whose codes are all eight bits long: the input byte b names phrase 255 - b.
QByteArray byteCodeHuff();
// A CDIC record holding `phrases` (bytes, plain) with the book's phrase total and code bits.
QByteArray cdicRecord(const QList<std::pair<QByteArray, bool>> &phrases, quint32 total, quint32 codeBits);

} // namespace mobitest
