#include "CoreZarnKit/transfer/TransferBatchAggregator.h"

namespace czk {

void TransferBatchAggregator::add(const TransferBatchSample &current, const TransferBatchSample &previous,
                                  const std::optional<TransferBatchProgress> &groupProgress)
{
    const TransferBatchProgress now = current.counted();
    const TransferBatchProgress before = previous.counted();
    const auto addDifference = [&] {
        progress.totalBytes += now.totalBytes - before.totalBytes;
        progress.doneBytes += now.doneBytes - before.doneBytes;
    };
    if (memberIds.contains(current.id)) {
        addDifference();
        return;
    }
    if (!current.groupId) {
        if (!current.isActiveWork)
            return;
        memberIds.insert(current.id);
        progress.totalBytes += now.totalBytes;
        progress.doneBytes += now.doneBytes;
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
        progress.totalBytes += groupProgress->totalBytes + now.totalBytes - before.totalBytes;
        progress.doneBytes += groupProgress->doneBytes + now.doneBytes - before.doneBytes;
    } else {
        progress.totalBytes += now.totalBytes;
        progress.doneBytes += now.doneBytes;
    }
}

} // namespace czk
