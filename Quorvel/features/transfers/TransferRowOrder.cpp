#include "Quorvel/features/transfers/TransferRowOrder.h"

#include "CoreZarnKit/files/FileItemOrdering.h"

#include <algorithm>
#include <vector>

namespace quorvel {

namespace {

int compareBy(const TransferSortKey &key, const TransferItem &a, const TransferItem &b)
{
    using Field = TransferSortKey::Field;
    switch (key.field) {
    case Field::fileName:
        return czk::naturalCompare(a.fileName, b.fileName);
    case Field::addedAt:
        return a.addedAt.seconds < b.addedAt.seconds ? -1 : (a.addedAt.seconds > b.addedAt.seconds ? 1 : 0);
    case Field::statusLabel:
        return czk::naturalCompare(a.statusLabel, b.statusLabel);
    case Field::totalBytes:
        break;
    }
    return a.totalBytes < b.totalBytes ? -1 : (a.totalBytes > b.totalBytes ? 1 : 0);
}

} // namespace

TransferSortOrder defaultTransferSortOrder(TransferGroup group)
{
    return {TransferSortKey{TransferSortKey::Field::addedAt, group == TransferGroup::active}};
}

QList<TransferItem> visibleTransferRows(const QList<TransferItem> &source, const QString &search,
                                        const TransferSortOrder &sortOrder, const std::optional<QString> &hoveredId)
{
    // Positions are filtered and sorted rather than the rows themselves: a row is large, and a
    // list of ten thousand would be copied and moved around many times over. A numeric first key
    // (the date, the size) is read once into the entry beside its position, so that most
    // comparisons never reach the rows.
    struct Entry {
        double key;
        qsizetype position;
    };
    // The keys read once: the comparisons run some hundred thousand times.
    const TransferSortOrder keys = sortOrder;
    const bool numericFirst = !keys.isEmpty() && (keys.first().field == TransferSortKey::Field::addedAt ||
                                                  keys.first().field == TransferSortKey::Field::totalBytes);
    const bool byDate = numericFirst && keys.first().field == TransferSortKey::Field::addedAt;
    const bool firstAscending = !keys.isEmpty() && keys.first().ascending;
    std::vector<Entry> order;
    order.reserve(size_t(source.size()));
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (search.isEmpty() || source[i].fileName.contains(search, Qt::CaseInsensitive))
            order.push_back(
                {numericFirst ? (byDate ? source[i].addedAt.seconds : double(source[i].totalBytes)) : 0, i});
    }
    const auto before = [&keys, &source, numericFirst, firstAscending](const Entry &a, const Entry &b) {
        qsizetype first = 0;
        if (numericFirst) {
            if (a.key != b.key)
                return firstAscending ? a.key < b.key : a.key > b.key;
            first = 1;
        }
        for (qsizetype k = first; k < keys.size(); ++k) {
            const TransferSortKey &key = keys.at(k);
            const int c = compareBy(key, source[a.position], source[b.position]);
            if (c != 0)
                return key.ascending ? c < 0 : c > 0;
        }
        return false;
    };
    std::stable_sort(order.begin(), order.end(), before);
    QList<TransferItem> rows;
    rows.reserve(qsizetype(order.size()));
    for (const Entry &entry : order)
        rows.append(source[entry.position]);
    if (hoveredId) {
        auto hovered = std::find_if(rows.begin(), rows.end(),
                                    [&hoveredId](const TransferItem &row) { return row.id == *hoveredId; });
        if (hovered != rows.end())
            hovered->isHovered = true;
    }
    return rows;
}

} // namespace quorvel
