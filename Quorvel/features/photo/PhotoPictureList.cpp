/*
 * Holds the browsed photos and a position among them, with bounds checks on the getters for the
 * current photo, so an empty list simply has none.
 */
#include "Quorvel/features/photo/PhotoPictureList.h"

#include "CoreZarnKit/preview/PreviewKind.h"

#include <QSet>

#include <algorithm>

namespace quorvel {

// The list is initialised before the index, which reads its size. With three photos, 7 becomes 2
// and -1 becomes 0; an empty list gives 0.
PhotoPictureList::PhotoPictureList(QList<czk::FileItem> items, qsizetype index)
    : m_items(std::move(items)), m_index(std::clamp<qsizetype>(index, 0, std::max<qsizetype>(m_items.size() - 1, 0)))
{
}

std::optional<czk::FileItem> PhotoPictureList::currentFile() const
{
    if (contains(m_index))
        return m_items[m_index];
    return std::nullopt;
}

QString PhotoPictureList::currentId() const
{
    return contains(m_index) ? m_items[m_index].id : QString();
}

bool PhotoPictureList::appendNewImages(const QList<czk::FileItem> &list)
{
    QSet<QString> known;
    for (const auto &item : m_items)
        known.insert(item.id);
    bool added = false;
    for (const auto &item : list) {
        if (item.isFolder || known.contains(item.id) || czk::PreviewKinds::forItem(item) != czk::PreviewKind::image)
            continue;
        // Remembering accepted ids as well drops repeats within the incoming list.
        known.insert(item.id);
        m_items.append(item);
        added = true;
    }
    return added;
}

void PhotoPictureList::clampIndex()
{
    if (!m_items.isEmpty() && m_index >= m_items.size())
        m_index = m_items.size() - 1;
}

bool PhotoPictureList::setCurrentStarred(const QString &id, bool starred)
{
    // The id is compared because the answer to a star request can arrive after the user has moved
    // on.
    if (!contains(m_index) || m_items[m_index].id != id)
        return false;
    m_items[m_index].isStarred = starred;
    return true;
}

} // namespace quorvel
