#pragma once

#include "Quorvel/foundation/ui/ScreenServices.h"

namespace czk {
class DownloadEngine;
class DownloadService;
} // namespace czk

namespace quorvel {

// What the video player and its parts are given: the screens' services (the API client, the
// stored settings, the clock, the account, the membership prompt, the hand-offs, among them the
// download folder and the flight to the transfers) and the downloads the player uses itself.
// The shell fills it when it opens a player; each reference outlives the models.
struct PlayerServices {
    ScreenServices screen;
    // Fetches the seek thumbnails' sprites and the subtitle files.
    czk::DownloadService &downloadService;
    // Takes the subtitle files the user saves as transfers.
    czk::DownloadEngine &downloadEngine;
};

} // namespace quorvel
