/*
 * Turns a record number into a checked byte range, which both the copying and the viewing accessor
 * slice from.
 */
#include "CoreZarnKit/ebook/MobiRecordTable.h"

namespace czk {

std::optional<MobiRecordTable::Span> MobiRecordTable::span(qint64 index) const
{
    if (index < 0 || index >= count || index + 1 >= offsets.size())
        return std::nullopt;
    const qint64 length = bytes.size();
    const qint64 start = offsets[index];
    qint64 end = offsets[index + 1];
    // A following offset that runs backwards is replaced: offsets 100 then 40 in 500 bytes give
    // 100 to 500.
    if (end < start)
        end = length;
    if (start < 0 || start > length || end > length || end < start)
        return std::nullopt;
    return Span{start, end};
}

std::optional<QByteArray> MobiRecordTable::record(qint64 index) const
{
    const auto where = span(index);
    if (!where)
        return std::nullopt;
    return QByteArray(bytes.constData() + where->start, where->end - where->start);
}

std::optional<QByteArrayView> MobiRecordTable::view(qint64 index) const
{
    const auto where = span(index);
    if (!where)
        return std::nullopt;
    // Points into `bytes` without copying, so it must not outlive that buffer.
    return QByteArrayView(bytes.constData() + where->start, where->end - where->start);
}

} // namespace czk
