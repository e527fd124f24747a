#pragma once

#include "CoreZarnKit/transfer/TransferBatchProgress.h"

#include <QString>

#include <optional>

namespace czk {

// One task's state as the batch aggregator sees it.
struct TransferBatchSample {
    QString id;
    // Preparing, waiting, hashing or running; not paused, failed or completed.
    bool isActiveWork = false;
    qint64 totalBytes = 0;
    qint64 doneBytes = 0;
    std::optional<QString> groupId;
    // Paused or failed: work stopped short of its end. Its bytes leave the batch's figure until
    // it works again, so the figure counts what still runs and what has been done.
    bool isSetAside = false;

    bool operator==(const TransferBatchSample &) const = default;

    // What the task puts into the batch's figure: its bytes, none while it is set aside.
    TransferBatchProgress counted() const
    {
        return isSetAside ? TransferBatchProgress{} : TransferBatchProgress{doneBytes, totalBytes};
    }
};

} // namespace czk
