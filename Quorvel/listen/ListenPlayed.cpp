/*
 * Handles the two follow-ups to playing an entry, which share no state: a visited mark sent in the
 * background and a reordering of the list in place.
 */
#include "Quorvel/listen/ListenPlayed.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/app/AppEnvironment.h"

namespace quorvel {

void sendListenedMark(QPointer<AppEnvironment> env, qint64 multimediaId, QString fileId, platform::CancelToken token)
{
    if (!env)
        return;
    // Everything is passed as a parameter because parameters live in the coroutine frame, while
    // captures would die with the temporary lambda at the end of this statement.
    [](QPointer<AppEnvironment> env, qint64 multimediaId, QString fileId, platform::CancelToken token) -> QCoro::Task<void> {
        czk::ListenService service(env->apiClient());
        try {
            co_await service.markFilesVisited(multimediaId, {fileId}, token);
        } catch (...) {
        }
    }(std::move(env), multimediaId, std::move(fileId), std::move(token));
}

bool moveFileToFront(QList<czk::ListenItem> &items, const QString &fileId)
{
    const auto at = std::find_if(items.begin(), items.end(),
                                 [&](const czk::ListenItem &entry) { return entry.fileId == fileId; });
    if (at == items.end() || at == items.begin())
        return false;
    // The other entries keep their order: a, b, c with c played becomes c, a, b.
    items.move(at - items.begin(), 0);
    return true;
}

} // namespace quorvel
