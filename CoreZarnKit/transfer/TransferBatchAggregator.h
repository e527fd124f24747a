#pragma once

#include "CoreZarnKit/transfer/TransferBatchProgress.h"
#include "CoreZarnKit/transfer/TransferBatchSample.h"

#include <QSet>
#include <QString>

#include <optional>

namespace czk {

// The progress of the current batch: the tasks and folder groups that were active work when
// they joined it. Members stay, updated by differences of what they count, until the engine
// rebuilds or resets the aggregator; a member set aside (paused or failed) counts nothing until
// it works again, and a completed one its bytes. A plain value used on the main thread.
struct TransferBatchAggregator {
    TransferBatchProgress progress;
    // Ungrouped tasks counted in the batch.
    QSet<QString> memberIds;
    // Folder groups counted in the batch (their tasks are counted through them).
    QSet<QString> memberGroupIds;

    bool operator==(const TransferBatchAggregator &) const = default;

    // Folds one task update in: `current` and `previous` are the task after and before it,
    // `groupProgress` what its group counted before it (the bytes of its members that are not
    // set aside) when the engine keeps it. A task or group joins when the update finds it
    // active; a group joins with what it counts.
    void add(const TransferBatchSample &current, const TransferBatchSample &previous,
             const std::optional<TransferBatchProgress> &groupProgress = std::nullopt);
};

} // namespace czk
