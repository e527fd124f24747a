#pragma once

#include "CoreZarnKit/video/MediaListService.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

// The library entry a video was opened from, which the player offers to share: the entry, its
// channel, its display title and cover and the total size of its files.
struct DetailShareContext {
    qint64 multimediaId = 0;
    qint64 channelId = 0;
    QString title;
    std::optional<QUrl> coverURL;
    qint64 totalFilesSize = 0;
    bool operator==(const DetailShareContext &) const = default;
};

// Fetches the player's playlist once the player is open; none leaves the player's own.
using VideoPlaylistProvider = std::function<QCoro::Task<std::optional<QList<czk::MediaListItem>>>()>;

} // namespace quorvel
