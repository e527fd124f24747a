#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/share/ShareRecords.h"

#include <QList>
#include <QUuid>

#include <functional>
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

// How the share dialog is left: closed, or for the share-link list ("我的分享"). Each runs once
// the dialog is gone and a receive limit typed last has been sent.
struct ShareDialogExits {
    std::function<void()> onClose;
    std::function<void()> onOpenManage;
};

} // namespace quorvel
