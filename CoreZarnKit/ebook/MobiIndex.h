#pragma once

#include "CoreZarnKit/ebook/MobiRecordTable.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace czk {

// The INDX indexes of MOBI and KF8 books (contents, skeletons, fragments): a primary record
// with the tag layout (TAGX), data records with the entries, and CNCX records with the strings
// that entries name. Only decodes; nothing throws. An index that cannot be read is none;
// entries and records that do not fit their record are passed over.
class MobiIndex {
public:
    MobiIndex() = delete;

    // One row of the TAGX table.
    struct TagxEntry {
        qint64 tag = 0;
        qint64 valuesPerEntry = 0;
        // The bits of the current control byte that belong to the tag.
        quint8 mask = 0;
        // 1: the row only moves on to the next control byte.
        quint8 endFlag = 0;
        bool operator==(const TagxEntry &) const = default;
    };

    struct Tagx {
        qint64 controlByteCount = 0;
        QList<TagxEntry> rows;
        bool operator==(const Tagx &) const = default;
    };

    // One entry: its label (UTF-8, bad bytes as U+FFFD) and its values by tag in stored order;
    // a tag present without values maps to an empty list.
    struct Entry {
        QString name;
        QMap<qint64, QList<qint64>> tags;

        // Value `at` of a tag, or none when the tag is absent or has fewer values.
        std::optional<qint64> value(qint64 tag, qint64 at) const;
        bool operator==(const Entry &) const = default;
    };

    // CNCX strings keyed by (CNCX record number within the index) * 65536 + byte offset.
    using Strings = QHash<qint64, QString>;

    // The bytes of data and CNCX records that a search through a book's indexes may read.
    // Every record can claim any later records as its own, so reading each record as an index
    // could read the book over and over; a real book's indexes share no records, and reading
    // them all reads less than the book once.
    struct ReadBudget {
        qint64 bytesLeft = 0;
        static ReadBudget forBook(const MobiRecordTable &records);
        bool exhausted() const { return bytesLeft <= 0; }
    };

    // The entries of all data records of the index whose primary record is `start`; none when
    // the primary record is unusable or no entry could be read. With a budget, reading stops
    // (keeping what it has) once the budget is spent.
    static std::optional<QList<Entry>> read(const MobiRecordTable &records, qint64 start, ReadBudget *budget = nullptr);
    // The same with the index's CNCX strings (empty when it has none).
    static std::optional<std::pair<QList<Entry>, Strings>> readWithCNCX(const MobiRecordTable &records, qint64 start,
                                                                        ReadBudget *budget = nullptr);

    static std::optional<Tagx> parseTagx(QByteArrayView record, qint64 at);
    static QList<Entry> parseEntries(QByteArrayView record, qint64 idxtOffset, qint64 count, qint64 controlByteCount,
                                     const QList<TagxEntry> &tagx);
    static QMap<qint64, QList<qint64>> parseTagValues(QByteArrayView record, qint64 start, qint64 end, qint64 controlByteCount,
                                                      const QList<TagxEntry> &tagx);
    // A forward variable-width integer at `at`: seven bits a byte, the last byte with bit 7 set.
    // Stops at the end of the data with what it has. Returns the value and the position
    // behind it.
    static std::pair<qint64, qint64> readVarint(QByteArrayView data, qint64 at);
    // Whether the bytes are exactly the text's UTF-8 bytes.
    static bool matches(QByteArrayView bytes, const char *text);
};

} // namespace czk
