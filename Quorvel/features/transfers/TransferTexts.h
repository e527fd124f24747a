#pragma once

#include "Quorvel/features/transfers/TransferRows.h"

#include <QString>

namespace quorvel {

// The transfer page's texts that follow its tab: the sub-lists' titles, the empty page, and
// the delete and clear-completed confirmations (of records when every row is finished).
class TransferTexts {
public:
    // The key of a sub-list's title; empty outside the three.
    static QString groupTitle(bool download, int groupIndex);
    static QString emptyTitle(bool download, TransferGroup group, const QString &search);
    static QString deleteTitle(bool records);
    static QString deleteMessage(bool download, qint64 n, bool records);
    static QString clearCompletedMessage(bool download);
};

} // namespace quorvel
