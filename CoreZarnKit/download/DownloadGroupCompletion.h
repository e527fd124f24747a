#pragma once

#include <QString>

namespace czk {

// What the download engine reports, once, when a folder download has finished.
struct DownloadGroupCompletion {
    QString groupId;
    // The group's name, or its id when it has none.
    QString groupName;
    // The destination path of its first real member; empty when it has none.
    QString sampleDestinationPath;
    // Non-empty "/"-separated components of that member's relative path; 1 without one.
    qint64 relativeDepth = 1;

    bool operator==(const DownloadGroupCompletion &) const = default;
};

} // namespace czk
