#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/PathNode.h"

#include <QDateTime>
#include <QList>

#include <nlohmann/json.hpp>

namespace czk {

// One cached listing page with what the file list shows of it and when it was stored.
struct CachedFileList {
    QList<FileItem> items;
    qint64 totalCount = 0;
    QList<PathNode> path;
    qint64 serverUtime = 0;
    QDateTime savedAt;

    bool operator==(const CachedFileList &) const = default;

    // The stored page object; all five members are required when reading (JsonDecodingError).
    nlohmann::json toJson() const;
    static CachedFileList decode(const nlohmann::json &value);
};

} // namespace czk
