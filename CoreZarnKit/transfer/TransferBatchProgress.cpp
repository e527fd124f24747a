/*
 * Divides as doubles, so 50 of 200 bytes gives 0.25 and 250 gives 1.0.
 */
#include "CoreZarnKit/transfer/TransferBatchProgress.h"

#include <algorithm>

namespace czk {

std::optional<double> TransferBatchProgress::fraction() const
{
    if (totalBytes <= 0)
        return std::nullopt;
    return std::clamp(double(doneBytes) / double(totalBytes), 0.0, 1.0);
}

} // namespace czk
