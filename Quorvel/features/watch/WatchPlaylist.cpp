/*
 * Turns an entry's files into the player's playlist. fetchWatchPlaylist() gathers the files page
 * by page and converts them with mediaListItems(), which also serves callers that already hold the
 * files.
 */
#include "Quorvel/features/watch/WatchPlaylist.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

namespace {

constexpr qint64 kPlaylistPage = 100;
// The last page asked for starts at the first offset past this one.
constexpr qint64 kLastPagedOffset = 20000;

} // namespace

QCoro::Task<std::optional<QList<czk::MediaListItem>>> fetchWatchPlaylist(ScreenServices services,
                                                                         qint64 multimediaId)
{
    QList<czk::WatchFile> gathered;
    qint64 offset = 0;
    while (!services.lifetime.isCancelled()) {
        czk::WatchService service(services.api);
        czk::WatchFilePage page;
        try {
            page = co_await service.fetchFiles(multimediaId, czk::WatchFileSort::custom, false, offset, kPlaylistPage);
        } catch (...) {
            platform::logCaught("fetchWatchPlaylist：读取一页");
            break;
        }
        gathered += page.files;
        // With a totalCount of 250 and full pages, the requests go out at offsets 0, 100 and 200,
        // and the third ends the loop with 250 held. The empty-page test ends it when the total is
        // never reached.
        if (page.files.isEmpty() || gathered.size() >= page.totalCount || offset > kLastPagedOffset)
            break;
        offset += kPlaylistPage;
    }
    // An entry without files, a failure on the first page and a lifetime that ended before the
    // first request all arrive here alike.
    if (gathered.isEmpty())
        co_return std::nullopt;
    co_return mediaListItems(gathered);
}

QList<czk::MediaListItem> mediaListItems(const QList<czk::WatchFile> &files)
{
    QList<czk::MediaListItem> items;
    items.reserve(files.size());
    for (const czk::WatchFile &file : files) {
        czk::MediaListItem item;
        item.fileId = file.fileId;
        item.name = file.fileName;
        item.pickCode = file.pickCode;
        item.size = file.fileSize;
        item.playDuration = file.playLong;
        item.coverURL = file.coverURL;
        item.definition = file.videoDefinition;
        items << item;
    }
    return items;
}

} // namespace quorvel
