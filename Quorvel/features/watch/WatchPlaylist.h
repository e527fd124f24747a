#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "CoreZarnKit/video/MediaListService.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// The player's playlist of a video entry: its files in their own order, 100 at a time, until all
// are held, a page comes back empty or the page at offset 20100 was the last asked. A failure
// keeps what came before it, and so does the end of the services' lifetime; nothing at all gives
// none.
QCoro::Task<std::optional<QList<czk::MediaListItem>>> fetchWatchPlaylist(ScreenServices services,
                                                                         qint64 multimediaId);
// The entry's files as playlist entries, in order, none of them played yet.
QList<czk::MediaListItem> mediaListItems(const QList<czk::WatchFile> &files);

} // namespace quorvel
