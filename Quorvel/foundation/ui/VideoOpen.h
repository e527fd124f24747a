#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/video/MediaListService.h"
#include "Quorvel/foundation/ui/LibraryVideo.h"

#include <QList>

#include <optional>

namespace quorvel {

// One request to play a drive video, or a disc image by its "iso" name, made by the screen the
// open starts on and handed unchanged through the player's coordinator to its model: the file,
// where it starts, where its playlist comes from, the library entry it belongs to and the
// membership gate's answer. The gate is asked once, by the screen that makes the value; the
// coordinator reads the answer (a refusal shows the video prompt and opens nothing).
struct VideoOpen {
    czk::FileItem item;
    // The resume position the opener gives (whole seconds).
    qint64 startSeconds = 0;
    // The list's order: the playlist's and a disc's folder playlist's.
    std::optional<czk::FileSort> listSort;
    // The library entry the player offers to share (never for a disc).
    std::optional<DetailShareContext> detailShare;
    // A fixed playlist, or a way to fetch one once the player is open; with neither the folder's
    // videos are listed.
    std::optional<QList<czk::MediaListItem>> presetPlaylist;
    VideoPlaylistProvider playlistProvider;
    // The membership gate's answer.
    bool admitted = false;

    // The open of `item` from its last play position, with the gate's answer.
    static VideoOpen of(const czk::FileItem &item, bool admitted);
    // A name ending in "iso", in any case, plays as a disc image.
    bool isDisc() const;
};

} // namespace quorvel
