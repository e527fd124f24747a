/*
 * Forwards a photo viewer's calls to the listing, deletion and edits of the pane it was opened
 * from, holding no state beyond the references.
 */
#include "Quorvel/features/files/model/FilesPhotoPane.h"

#include "Quorvel/features/files/model/FilesDeletion.h"
#include "Quorvel/features/files/model/FilesItemEdits.h"
#include "Quorvel/features/files/model/FilesListing.h"

namespace quorvel {

const QList<czk::FileItem> &FilesPhotoPane::items() const
{
    return m_listing.items();
}

const QList<czk::PathNode> &FilesPhotoPane::path() const
{
    return m_listing.path();
}

qint64 FilesPhotoPane::totalCount() const
{
    return m_listing.totalCount();
}

void FilesPhotoPane::loadMoreIfNeeded(const QString &itemId)
{
    m_listing.loadMoreIfNeeded(itemId);
}

bool FilesPhotoPane::deleteFromViewer(const czk::FileItem &item)
{
    // One deletion runs at a time; reading the flag again after the call tells the viewer whether
    // this one is under way.
    if (m_deletion.isDeleting())
        return false;
    m_deletion.deleteItems({item}, false);
    return m_deletion.isDeleting();
}

void FilesPhotoPane::showStarred(const QString &id, bool starred)
{
    m_edits.applyStarredLocally(id, starred);
}

QMetaObject::Connection FilesPhotoPane::onItemsChanged(QObject *context, std::function<void()> changed)
{
    // Queued, so the callback runs from the event loop after the emitting code has returned, and
    // no longer once `context` is destroyed.
    return QObject::connect(&m_listing, &FilesListing::itemsChanged, context, std::move(changed), Qt::QueuedConnection);
}

} // namespace quorvel
