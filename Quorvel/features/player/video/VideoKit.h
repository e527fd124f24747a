#pragma once

#include <memory>

namespace czk {
class APIClient;
class FamilyShareService;
class FileService;
class MediaListService;
class PlayHistoryService;
class VideoPlayService;
class VideoSubtitleService;
} // namespace czk

namespace quorvel {

// The kit's services a player window calls, made once over the environment's API client with
// the window's model and shared by every open it plays (a playlist's next video, a definition
// switch, a refreshed address). Each is a handle a coroutine copies before it awaits: the model
// may go while a call is out. Main thread.
struct VideoKit {
    explicit VideoKit(czk::APIClient &api);

    std::shared_ptr<czk::VideoPlayService> play;
    std::shared_ptr<czk::PlayHistoryService> history;
    std::shared_ptr<czk::VideoSubtitleService> subtitles;
    std::shared_ptr<czk::MediaListService> mediaList;
    std::shared_ptr<czk::FileService> files;
    std::shared_ptr<czk::FamilyShareService> familyShare;
};

} // namespace quorvel
