// Moves and tree exports as the pane takes part in them: the folders a move or an export
// changed, and the export's request (the pane's FilesOperationRunner does the rest).
#include "Quorvel/files/model/FilesViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/ui/AppNotifications.h"

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
} // namespace

QCoro::Task<void> FilesViewModel::movesDidLand(QStringList folders, QStringList ids)
{
    QPointer<FilesViewModel> self(this);
    // The moved rows may no longer be in the list after the refresh, so the selection is dropped
    // before it.
    setSelection({});
    co_await refresh(folders);
    if (!self)
        co_return;
    // Posted after the refresh, so this pane's own pages are already renewed when observers react;
    // the pane names itself as the sender.
    platform::NotificationCenter::defaultCenter().post(
        AppNotification::filesDidMove, {{QStringLiteral("dirIds"), folders}, {QStringLiteral("ids"), ids}}, this);
}

QCoro::Task<void> FilesViewModel::fileDidLand(QString folderId)
{
    // The folder's pages are dropped whatever is shown, so a later visit reads them anew. A reload
    // follows only if the pane shows that very folder as a plain listing.
    invalidate(folderId);
    if (!isSpecialListing() && m_currentDirectoryId == folderId)
        co_await reload(false);
}

// ---- directory-tree export

bool FilesViewModel::isSpecialListing() const
{
    return m_starredOnly || m_search->isSearchResult() || m_isHistoryList || m_labels->filter().has_value();
}

void FilesViewModel::requestTreeExport(const QList<czk::FileItem> &items)
{
    // A single file has no tree to export, while several files or one folder do. A running export
    // blocks a new request.
    if (m_operations->exportingTree() || items.isEmpty() || (items.size() == 1 && !items.first().isFolder))
        return;
    if (!isSpecialListing()) {
        m_operations->setTreeExportRequest(TreeExportRequest{QUuid::createUuid(), items, m_currentDirectoryId, currentFolderName()});
        return;
    }
    // Rows of a special listing can come from different folders, so the common parent is worked
    // out from the items; those without a parent id do not count.
    QSet<QString> parents;
    for (const auto &item : items) {
        if (!item.parentId.isEmpty())
            parents.insert(item.parentId);
    }
    // Parents 5 and 5 give one folder and go on; 5 and 7 give two, and items without any parent
    // give none, and both end with the message.
    if (parents.size() != 1) {
        showToast(UiText::key(QStringLiteral("请选择同一目录下的项目导出")), true);
        return;
    }
    const QString folder = *parents.cbegin();
    QString name;
    if (folder == kRoot)
        name = czk::AppLanguageBundle::localized(QStringLiteral("根目录"));
    else
        name = m_folderNames->name(folder).value_or(czk::AppLanguageBundle::localized(QStringLiteral("所在目录")));
    m_operations->setTreeExportRequest(TreeExportRequest{QUuid::createUuid(), items, folder, name});
}

} // namespace quorvel
