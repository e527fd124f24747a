#pragma once

#include <QtGlobal>

#include <optional>

namespace czk {

// The summed bytes of a batch of transfers.
struct TransferBatchProgress {
    qint64 doneBytes = 0;
    qint64 totalBytes = 0;

    bool operator==(const TransferBatchProgress &) const = default;
    TransferBatchProgress &operator+=(const TransferBatchProgress &other)
    {
        doneBytes += other.doneBytes;
        totalBytes += other.totalBytes;
        return *this;
    }
    TransferBatchProgress &operator-=(const TransferBatchProgress &other)
    {
        doneBytes -= other.doneBytes;
        totalBytes -= other.totalBytes;
        return *this;
    }

    // done / total within [0, 1]; nothing while the total is 0 or less.
    std::optional<double> fraction() const;
};

} // namespace czk
