#include "CoreZarnKit/transfer/TransferBatchAggregator.h"

namespace czk {

void TransferBatchAggregator::add(const TransferBatchSample &current, const TransferBatchSample &previous,
                                  const std::optional<TransferBatchProgress> &groupProgress)
{
    const auto addDifference = [&] {
        progress.totalBytes += current.totalBytes - previous.totalBytes;
        progress.doneBytes += current.doneBytes - previous.doneBytes;
    };
    if (memberIds.contains(current.id)) {
        addDifference();
        return;
    }
    if (!current.groupId) {
        if (!current.isActiveWork)
            return;
        memberIds.insert(current.id);
        progress.totalBytes += current.totalBytes;
        progress.doneBytes += current.doneBytes;
        return;
    }
    if (memberGroupIds.contains(*current.groupId)) {
        addDifference();
        return;
    }
    if (!current.isActiveWork)
        return;
    memberGroupIds.insert(*current.groupId);
    if (groupProgress) {
        progress.totalBytes += groupProgress->totalBytes + current.totalBytes - previous.totalBytes;
        progress.doneBytes += groupProgress->doneBytes + current.doneBytes - previous.doneBytes;
    } else {
        progress.totalBytes += current.totalBytes;
        progress.doneBytes += current.doneBytes;
    }
}

} // namespace czk
