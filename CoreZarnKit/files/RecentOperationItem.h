#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <optional>

namespace czk {

// One file inside a group of the recent-operations log, with its name before a rename.
struct RecentOperationItem {
    FileItem file;
    std::optional<QString> oldFileName;

    // The file's history record when it has a non-empty one, else the file's id.
    QString id() const { return file.historyId && !file.historyId->isEmpty() ? *file.historyId : file.id; }
    // The file's history record, or the empty text.
    QString historyId() const { return file.historyId.value_or(QString()); }

    bool operator==(const RecentOperationItem &other) const
    {
        if (!(file == other.file) || oldFileName.has_value() != other.oldFileName.has_value())
            return false;
        return !oldFileName || sameText(*oldFileName, *other.oldFileName);
    }
};

} // namespace czk
