#pragma once

#include <QString>

namespace czk {

// The drive's space, in bytes and as the service formats it for display.
struct SpaceInfo {
    qint64 totalBytes = 0;
    qint64 usedBytes = 0;
    qint64 remainBytes = 0;
    QString totalFormatted;
    QString usedFormatted;
    bool operator==(const SpaceInfo &) const = default;
};

} // namespace czk
