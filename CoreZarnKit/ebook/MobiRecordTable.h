#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace czk {

// The records of a PalmDB file (MOBI, PRC, AZW, AZW3): the file's bytes and where each record
// lies. Built by MobiParser::readRecordTable for one parse and dropped with it; `bytes` may
// be a view over a mapped file that must outlive the table.
struct MobiRecordTable {
    struct Span {
        qint64 start = 0;
        qint64 end = 0;
    };

    QByteArray bytes;
    // The data offset of every record in table order, then the file's length.
    QList<qint64> offsets;
    qint64 count = 0;

    // Where record `index` lies: from its offset to the next one, or to the end of the file when
    // the next offset is smaller. None when the index is out of range or the span leaves the
    // file. The table is not sorted when read; every access checks its own span.
    std::optional<Span> span(qint64 index) const;
    // A fresh copy of the record's bytes (possibly empty), or none as for span().
    std::optional<QByteArray> record(qint64 index) const;
    // The record's bytes without copying; valid while `bytes` is.
    std::optional<QByteArrayView> view(qint64 index) const;
};

} // namespace czk
