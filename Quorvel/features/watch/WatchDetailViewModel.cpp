#include "Quorvel/features/watch/WatchDetailViewModel.h"

#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/features/watch/WatchPlaylist.h"

namespace quorvel {

WatchDetailViewModel::WatchDetailViewModel(ScreenServices services, qint64 multimediaId, QString initialTitle,
                                           QUrl initialCoverURL, bool isCollection, QObject *parent)
    : MediaDetailModel(std::move(services), czk::WatchLibrary::channelId, false, multimediaId, std::move(initialTitle),
                       std::move(initialCoverURL), isCollection, std::make_unique<Children>(), parent)
{
}

QCoro::Task<void> WatchDetailViewModel::unrelateDetail(czk::WatchItem item)
{
    co_await unrelateChild(item.id, item.multimediaId);
}

DetailShareContext WatchDetailViewModel::shareContext() const
{
    const QUrl cover = coverUrl();
    return DetailShareContext{multimediaId(), czk::WatchLibrary::channelId, title(),
                              cover.isEmpty() ? std::nullopt : std::optional<QUrl>(cover), totalFilesSize()};
}

void WatchDetailViewModel::play(const czk::WatchFile &file)
{
    // The membership gate is asked here; the player prompts a non-member, drops a double click's
    // second open and plays a disc image without the playlist and the share.
    VideoOpen open = VideoOpen::of(file.asFileItem(), services().account.isVIP());
    open.detailShare = shareContext();
    open.presetPlaylist = mediaListItems(files());
    services().destinations.openVideo(std::move(open));
    markVisited(file);
}

} // namespace quorvel
