/*
 * Marks one file as visited without making the caller wait, by starting a coroutine nobody awaits
 * and dropping whatever the request throws.
 */
#include "Quorvel/medialibrary/MediaPlayed.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/app/AppEnvironment.h"

namespace quorvel {

template<typename Library>
void sendPlayedMark(QPointer<AppEnvironment> env, qint64 multimediaId, QString fileId, platform::CancelToken token)
{
    if (!env)
        return;
    // The values travel as parameters, which are copied into the coroutine's frame; captures would
    // die with this temporary lambda at the first suspension.
    [](QPointer<AppEnvironment> env, qint64 multimediaId, QString fileId, platform::CancelToken token) -> QCoro::Task<void> {
        czk::MediaLibraryService<Library> service(env->apiClient());
        try {
            co_await service.markFilesVisited(multimediaId, {fileId}, token);
        } catch (...) {
        }
    }(std::move(env), multimediaId, std::move(fileId), std::move(token));
}

template void sendPlayedMark<czk::ListenLibrary>(QPointer<AppEnvironment>, qint64, QString, platform::CancelToken);
template void sendPlayedMark<czk::WatchLibrary>(QPointer<AppEnvironment>, qint64, QString, platform::CancelToken);

} // namespace quorvel
