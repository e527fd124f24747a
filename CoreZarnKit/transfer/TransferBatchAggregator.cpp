/*
 * Keeps a running batch total by adding what a task counts now and subtracting what it counted
 * before, so members are never summed again. Membership is settled first; an update from an
 * inactive non-member changes nothing.
 */
#include "CoreZarnKit/transfer/TransferBatchAggregator.h"

namespace czk {

void TransferBatchAggregator::add(const TransferBatchSample &current, const TransferBatchSample &previous,
                                  const std::optional<TransferBatchProgress> &groupProgress)
{
    const TransferBatchProgress now = current.counted();
    const TransferBatchProgress before = previous.counted();
    const auto addDifference = [&] {
        progress += now;
        progress -= before;
    };
    if (memberIds.contains(current.id)) {
        addDifference();
        return;
    }
    if (!current.groupId) {
        if (!current.isActiveWork)
            return;
        memberIds.insert(current.id);
        progress += now;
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
        // The group's figure already includes this task's earlier bytes, so only the difference
        // follows: group 30/100 with a task going from 10/50 to 15/50 gives 35/100.
        progress += *groupProgress;
        addDifference();
    } else {
        progress += now;
    }
}

} // namespace czk
