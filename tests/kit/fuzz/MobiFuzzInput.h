#pragma once

// Fuzz inputs that are lists of records: the records are the input's pieces between "RECD"
// markers, put into a PalmDB file, so that mutations change records without having to keep a
// record table consistent.

#include "CoreZarnKit/ebook/MobiParser.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

namespace mobifuzz {

inline QList<QByteArray> records(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> pieces;
    qsizetype from = 0;
    while (pieces.size() < 4096) {
        const qsizetype at = input.indexOf("RECD", from);
        pieces.append(input.mid(from, at < 0 ? -1 : at - from));
        if (at < 0)
            break;
        from = at + 4;
    }
    return pieces;
}

inline QByteArray palmDb(const QList<QByteArray> &records)
{
    QByteArray out(78, '\0');
    out[76] = char((records.size() >> 8) & 0xFF);
    out[77] = char(records.size() & 0xFF);
    quint32 offset = quint32(78 + 8 * records.size());
    for (const QByteArray &record : records) {
        for (int shift : {24, 16, 8, 0})
            out.append(char((offset >> shift) & 0xFF));
        out.append(4, '\0');
        offset += quint32(record.size());
    }
    for (const QByteArray &record : records)
        out.append(record);
    return out;
}

} // namespace mobifuzz
