#pragma once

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

    bool operator==(const TransferBatchSample &) const = default;
};

} // namespace czk
