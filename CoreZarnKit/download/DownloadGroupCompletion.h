#pragma once

#include <QString>

namespace czk {

// What the download engine reports when a folder download has finished.
struct DownloadGroupCompletion {
    QString groupId;
    // The group id when the group has no name.
    QString groupName;
    // The destination path of the group's first real member; empty when it has none.
    QString sampleDestinationPath;
    // The number of non-empty "/"-separated components of that member's relative path (1
    // without one).
    qint64 relativeDepth = 1;

    bool operator==(const DownloadGroupCompletion &) const = default;
};

} // namespace czk
