#pragma once

#include <QString>

namespace czk {

// What the upload engine reports when a folder upload has finished.
struct UploadGroupCompletion {
    QString groupId;
    QString groupName;
    qint64 completedCount = 0;
    qint64 failedCount = 0;

    bool operator==(const UploadGroupCompletion &) const = default;
};

} // namespace czk
