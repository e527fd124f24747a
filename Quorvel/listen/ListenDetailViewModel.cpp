/*
 * Fits the shared detail model to the audio library by passing it the audio channel, holding the
 * child entries in m_children and opening files in the audio player. Fetching refills m_children,
 * and the child rows, lookups and removals then work on that list. Removing a child goes through
 * the base's unrelateChild, while dropChild only edits the local list.
 */
#include "Quorvel/listen/ListenDetailViewModel.h"

#include "Quorvel/ui/Destinations.h"
#include "Quorvel/ui/ScreenServices.h"

#include <QVariantMap>

namespace quorvel {

ListenDetailViewModel::ListenDetailViewModel(ScreenServices services, qint64 multimediaId, QString initialTitle,
                                             QUrl initialCoverURL, bool isCollection, QObject *parent)
    : MediaDetailModel(services, czk::ListenLibrary::channelId, true, multimediaId, std::move(initialTitle),
                       std::move(initialCoverURL), isCollection, parent)
{
}

QVariantList ListenDetailViewModel::childRows() const
{
    QVariantList rows;
    for (const czk::ListenItem &item : m_children) {
        rows << QVariantMap{{QStringLiteral("title"), item.displayTitle()},
                            {QStringLiteral("coverUrl"), item.coverURL.value_or(QUrl())},
                            {QStringLiteral("durationText"), item.durationText().value_or(QString())},
                            {QStringLiteral("multimediaId"), item.multimediaId}};
    }
    return rows;
}

void ListenDetailViewModel::play(const czk::ListenFile &file)
{
    // The playlist holds all of files() in order, not just those from the chosen file on.
    QList<czk::FileItem> playlist;
    for (const czk::ListenFile &each : files())
        playlist << each.asFileItem();
    services().destinations.openAudio(file.asFileItem(), playlist);
    markVisited(file);
}

// The item is taken by value: the coroutine may suspend, and a reference into m_children could
// dangle once the list changes.
QCoro::Task<void> ListenDetailViewModel::removeChild(czk::ListenItem item)
{
    co_await unrelateChild(item.id, item.multimediaId);
}

QCoro::Task<MediaDetailModel::ChildrenWriter> ListenDetailViewModel::fetchChildren(platform::CancelToken token)
{
    return fetchLibraryChildren<czk::ListenLibrary>(m_children, std::move(token));
}

std::optional<std::pair<qint64, qint64>> ListenDetailViewModel::childAt(int index) const
{
    // With three children, 0 to 2 give a pair, while -1 and 3 give nullopt.
    if (index < 0 || index >= m_children.size())
        return std::nullopt;
    // Entry id first, multimedia id second, the order in which removeChild hands them to
    // unrelateChild.
    return std::pair{m_children[index].id, m_children[index].multimediaId};
}

void ListenDetailViewModel::dropChild(qint64 id)
{
    // Matching by id rather than by index still hits the right entry if the list has shifted; an
    // unknown id removes nothing.
    m_children.removeIf([id](const czk::ListenItem &each) { return each.id == id; });
}

} // namespace quorvel
