#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/share/ShareRecords.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace quorvel {

// What opens the share dialog: cloud entries to make a new link of (in the order chosen), or a
// link of the user's to edit. Identified by `id`, fresh for every request.
struct ShareRequest {
    QUuid id = QUuid::createUuid();
    QList<czk::FileItem> items;
    std::optional<czk::ShareSnapshot> existing;
    bool operator==(const ShareRequest &) const = default;
};

} // namespace quorvel
