/*
 * Adapts the shared detail model to the video library, whose child entries are held in m_children.
 * childRows() turns them into maps for the view, while childAt() and dropChild() let the base work
 * with them by id alone. play() hands a file to the player together with the page's file list and
 * share context.
 */
#include "Quorvel/watch/WatchDetailViewModel.h"

#include "Quorvel/ui/Destinations.h"
#include "Quorvel/watch/WatchPlaylist.h"

#include <QVariantMap>

namespace quorvel {

WatchDetailViewModel::WatchDetailViewModel(ScreenServices services, qint64 multimediaId, QString initialTitle,
                                           QUrl initialCoverURL, bool isCollection, QObject *parent)
    : MediaDetailModel(std::move(services), czk::WatchLibrary::channelId, false, multimediaId, std::move(initialTitle),
                       std::move(initialCoverURL), isCollection, parent)
{
}

QVariantList WatchDetailViewModel::childRows() const
{
    QVariantList rows;
    for (const czk::WatchItem &item : m_children) {
        // Each row carries the same four keys: a missing cover becomes an empty URL and a missing
        // duration an empty string.
        rows << QVariantMap{{QStringLiteral("title"), item.displayTitle()},
                            {QStringLiteral("coverUrl"), item.coverURL.value_or(QUrl())},
                            {QStringLiteral("durationText"), item.durationText().value_or(QString())},
                            {QStringLiteral("multimediaId"), item.multimediaId}};
    }
    return rows;
}

QCoro::Task<void> WatchDetailViewModel::unrelateDetail(czk::WatchItem item)
{
    co_await unrelateChild(item.id, item.multimediaId);
}

QCoro::Task<MediaDetailModel::ChildrenWriter> WatchDetailViewModel::fetchChildren(platform::CancelToken token)
{
    return fetchLibraryChildren<czk::WatchLibrary>(m_children, std::move(token));
}

std::optional<std::pair<qint64, qint64>> WatchDetailViewModel::childAt(int index) const
{
    if (index < 0 || index >= m_children.size())
        return std::nullopt;
    // The entry's own id comes first and its library id second; dropChild() compares against the
    // first of the two.
    return std::pair{m_children[index].id, m_children[index].multimediaId};
}

void WatchDetailViewModel::dropChild(qint64 id)
{
    // Matches by id, not by position, so an index that went stale during a wait does no harm, and
    // an unknown id removes nothing.
    m_children.removeIf([id](const czk::WatchItem &each) { return each.id == id; });
}

DetailShareContext WatchDetailViewModel::shareContext() const
{
    const QUrl cover = coverUrl();
    // An empty cover URL is passed as no cover, so the receiver need not test for emptiness.
    return DetailShareContext{multimediaId(), czk::WatchLibrary::channelId, title(),
                              cover.isEmpty() ? std::nullopt : std::optional<QUrl>(cover), totalFilesSize()};
}

void WatchDetailViewModel::play(const czk::WatchFile &file)
{
    // The player prompts a non-member, drops a double click's second open and plays a disc image
    // without the playlist and the share.
    services().destinations.openLibraryVideo(file.asFileItem(), shareContext(), mediaListItems(files()), {});
    // Runs whatever the player did with the request, as the call above reports nothing back that
    // is looked at here.
    markVisited(file);
}

} // namespace quorvel
