/*
 * Builds six services over one API client and holds each in a shared pointer, so a coroutine that
 * copied a handle keeps its service alive after the kit is gone.
 */
#include "Quorvel/features/player/video/VideoKit.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/video/MediaListService.h"
#include "CoreZarnKit/video/PlayHistoryService.h"
#include "CoreZarnKit/video/VideoPlayService.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"

namespace quorvel {

// The services' full types are needed here, as the header only declares them.
VideoKit::VideoKit(czk::APIClient &api)
    : play(std::make_shared<czk::VideoPlayService>(api)), history(std::make_shared<czk::PlayHistoryService>(api)),
      subtitles(std::make_shared<czk::VideoSubtitleService>(api)), mediaList(std::make_shared<czk::MediaListService>(api)),
      files(std::make_shared<czk::FileService>(api)), familyShare(std::make_shared<czk::FamilyShareService>(api))
{
}

} // namespace quorvel
