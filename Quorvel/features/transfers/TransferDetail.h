#pragma once

#include "Quorvel/features/transfers/TransferRows.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace quorvel {

// The texts and the progress strip of the transfer detail sheet, derived from one row. Pure
// functions; texts come translated. Main thread.

// One segment of the progress strip.
struct TransferBarBucket {
    qint64 id = 0;
    double fraction = 0;
    TransferBlock::State state = TransferBlock::State::waiting;
    bool operator==(const TransferBarBucket &) const = default;
};

// The strip never has more segments than this; longer block lists are bucketed.
inline constexpr qsizetype kTransferStripSegments = 24;
// Member rows a folder's sheet lists at first, and what each "加载更多" adds.
inline constexpr qint64 kTransferDetailPage = 300;

// A folder's members in the order its sheet lists them: the running ones first, then the others,
// each side in the given order; at most `limit` of them.
template<typename Task, typename IsRunning>
QList<Task> runningFirst(const QList<Task> &members, IsRunning isRunning, qint64 limit)
{
    QList<Task> first;
    QList<Task> rest;
    for (const Task &t : members)
        (isRunning(t) ? first : rest).append(t);
    first.append(rest);
    return first.mid(0, std::max<qint64>(0, limit));
}

// The time left while the row runs ("剩余1分钟"), else its status label.
QString detailStatusText(const TransferItem &item);
// The trimmed error; an object-storage XML error body as its summary; a placeholder when empty.
QString detailFailureText(const TransferItem &item);
// The heading of the block table. `activeRequests` is only read for a download file.
QString detailBlockSectionTitle(const TransferItem &item, qint64 blockLimit, qint64 activeRequests);
// One segment per block up to 24 blocks, else exactly 24 buckets of consecutive blocks.
QList<TransferBarBucket> detailBuckets(const QList<TransferBlock> &blocks);
// Bucket i of 24 over more than 24 blocks.
TransferBarBucket detailBucket(qsizetype i, const QList<TransferBlock> &blocks);

} // namespace quorvel
