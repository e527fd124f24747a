#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace quorvel {

// A parsed torrent waiting for the user's choice of its files; a new parse has a new id.
struct BtSelectState {
    QUuid id = QUuid::createUuid();
    czk::TorrentInfo info;
    // Lower-case hexadecimal SHA-1 of the torrent file, sent again with the task.
    QString sha1;
    bool operator==(const BtSelectState &) const = default;
};

// The cloud download screen's own upgrade prompt (the link store is full).
struct CloudUpsellPrompt {
    QUuid id = QUuid::createUuid();
    QString title;
    QString desc;
    QString primaryText;
    // The purchase-centre tab the primary button opens; none: the default tab.
    std::optional<QString> primaryPurchaseAnchor;
    std::optional<QString> secondaryText;
    bool operator==(const CloudUpsellPrompt &) const = default;
};

// How far a large link add has come.
struct CloudAddProgress {
    qint64 done = 0;
    qint64 total = 0;
    bool operator==(const CloudAddProgress &) const = default;
};

} // namespace quorvel
