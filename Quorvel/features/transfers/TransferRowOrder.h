#pragma once

#include "Quorvel/features/transfers/TransferRows.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// One comparator of the transfer page's sort order: a row field and its direction.
struct TransferSortKey {
    enum class Field { fileName, addedAt, statusLabel, totalBytes };
    Field field = Field::addedAt;
    bool ascending = true;
    bool operator==(const TransferSortKey &) const = default;
};
using TransferSortOrder = QList<TransferSortKey>;

// By the date added: newest last while active, newest first in the other sub-lists.
TransferSortOrder defaultTransferSortOrder(TransferGroup group);

// The rows the page shows out of a sub-list's: those whose name holds the search (any case),
// sorted stably by the order's keys in turn, the hovered one marked.
QList<TransferItem> visibleTransferRows(const QList<TransferItem> &source, const QString &search,
                                        const TransferSortOrder &order, const std::optional<QString> &hovered);

} // namespace quorvel
