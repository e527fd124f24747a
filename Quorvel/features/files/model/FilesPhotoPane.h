#pragma once

#include "Quorvel/foundation/ui/PhotoPane.h"

#include <functional>

namespace quorvel {

class FilesDeletion;
class FilesItemEdits;
class FilesListing;

// The file list as a photo viewer opened from it sees it: the pane's listing, its deletion and
// its edits. Lives as long as the pane (`paneObject`). Main thread.
class FilesPhotoPane final : public PhotoPane {
public:
    FilesPhotoPane(QObject &pane, FilesListing &listing, FilesDeletion &deletion, FilesItemEdits &edits)
        : m_pane(pane), m_listing(listing), m_deletion(deletion), m_edits(edits)
    {
    }

    const QList<czk::FileItem> &items() const override;
    const QList<czk::PathNode> &path() const override;
    qint64 totalCount() const override;
    void loadMoreIfNeeded(const QString &itemId) override;
    bool deleteFromViewer(const czk::FileItem &item) override;
    void showStarred(const QString &id, bool starred) override;
    QMetaObject::Connection onItemsChanged(QObject *context, std::function<void()> changed) override;
    QObject *paneObject() override { return &m_pane; }

private:
    QObject &m_pane;
    FilesListing &m_listing;
    FilesDeletion &m_deletion;
    FilesItemEdits &m_edits;
};

} // namespace quorvel
