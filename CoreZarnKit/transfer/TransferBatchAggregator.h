#pragma once

#include "CoreZarnKit/transfer/TransferBatchProgress.h"
#include "CoreZarnKit/transfer/TransferBatchSample.h"

#include <QSet>
#include <QString>

#include <optional>

namespace czk {

// The progress of the current batch: the tasks and folder groups that were active work when
// they joined it. Members stay, updated by differences whatever their state, until the engine
// rebuilds or resets the aggregator. A plain value used on the main thread.
struct TransferBatchAggregator {
    TransferBatchProgress progress;
    // Ungrouped tasks counted in the batch.
    QSet<QString> memberIds;
    // Folder groups counted in the batch (their tasks are counted through them).
    QSet<QString> memberGroupIds;

    bool operator==(const TransferBatchAggregator &) const = default;

    // Folds one task update in: `current` and `previous` are the task before and after it,
    // `groupProgress` the totals of its group when the engine keeps them. A task or group
    // joins when the update finds it active; a group joins with its totals.
    void add(const TransferBatchSample &current, const TransferBatchSample &previous,
             const std::optional<TransferBatchProgress> &groupProgress = std::nullopt);
};

} // namespace czk
