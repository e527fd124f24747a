/*
 * Reports a played file to the library service in a detached coroutine, so the caller goes on at
 * once and a failure ends in the log.
 */
#include "Quorvel/features/medialibrary/MediaPlayed.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

template<typename Library>
void sendPlayedMark(czk::APIClient &client, qint64 multimediaId, QString fileId, platform::CancelToken token)
{
    // Captures nothing: the lambda is gone after this statement, while its parameters live in the
    // coroutine's frame. `client` stays a reference and must outlive the call.
    [](czk::APIClient &client, qint64 multimediaId, QString fileId, platform::CancelToken token) -> QCoro::Task<void> {
        czk::MediaLibraryService<Library> service(client);
        try {
            co_await service.markFilesVisited(multimediaId, {fileId}, token);
        } catch (...) {
            platform::logCaught("sendPlayedMark：标记文件已访问");
        }
    }(client, multimediaId, std::move(fileId), std::move(token));
}

// The template's body is in this source file, so each library used elsewhere needs its
// instantiation here.
template void sendPlayedMark<czk::ListenLibrary>(czk::APIClient &, qint64, QString, platform::CancelToken);
template void sendPlayedMark<czk::WatchLibrary>(czk::APIClient &, qint64, QString, platform::CancelToken);

} // namespace quorvel
