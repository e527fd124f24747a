// FilesView: the operations that a file's context menu, a row's more button, the selection bar
// and its "更多" menu offer (and the keys and the file menu call): each sets the screen state
// that opens its sheet or confirmation, or asks the pane model, which reports the outcome.
#include "Quorvel/files/screen/FilesView.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/details/properties/DuplicateLookupRun.h"
#include "Quorvel/files/model/FilesViewModel.h"
#include "platform/async/CancelToken.h"

namespace quorvel {

// Fills the item callbacks that are still empty, so a handler installed beforehand is kept.
// setModel calls this for every new pane; later calls find the callbacks set and leave them, which
// works because they go through the screen and not through a particular pane.
void FilesView::connectOperations()
{
    if (!onShareItem)
        onShareItem = [this](const czk::FileItem &item) { shareItem(item); };
    if (!onRemarkItem)
        onRemarkItem = [this](const czk::FileItem &item) { showRemarkEditor(item); };
    if (!onRowMoreMenu)
        onRowMoreMenu = [this](const czk::FileItem &item) { m_menus->showRowMoreMenu(item); };
}

// ---- opening

void FilesView::openFolder(const czk::FileItem &item)
{
    if (m_model && item.isFolder)
        m_model->navigate(item.id);
}

// An item with an empty parent id leaves the pane where it is.
void FilesView::openEnclosingFolder(const czk::FileItem &item)
{
    if (m_model && !item.parentId.isEmpty())
        m_model->navigate(item.parentId);
}

// ---- share, download, flags

void FilesView::share(const QList<czk::FileItem> &items)
{
    // An empty list must not reach setShareRequest: it would count as a request to share nothing,
    // since there only std::nullopt means closed.
    if (!items.isEmpty())
        setShareRequest(items);
}

void FilesView::download(const QList<czk::FileItem> &items)
{
    if (AppEnvironment *env = m_model ? m_model->env() : nullptr)
        env->downloadItems(items);
}

// allStarred describes the items as they are now, so the value asked for is its opposite.
// togglePin follows the same scheme.
void FilesView::toggleStar(const QList<czk::FileItem> &items, bool allStarred)
{
    if (items.isEmpty() || !m_model)
        return;
    // A QCoro task starts at once and goes on after its Task object is destroyed, so dropping the
    // result does not cancel the edit.
    auto task = m_model->edits()->setStarred(items, !allStarred);
    Q_UNUSED(task);
}

void FilesView::togglePin(const QList<czk::FileItem> &items, bool allPinned)
{
    if (items.isEmpty() || !m_model)
        return;
    auto task = m_model->edits()->setPinned(items, !allPinned);
    Q_UNUSED(task);
}

// One way, unlike the toggles above: it asks for covers on and has no off case.
void FilesView::enableCovers(const QList<czk::FileItem> &items)
{
    if (items.isEmpty() || !m_model)
        return;
    auto task = m_model->edits()->setCoverDisplay(items, true);
    Q_UNUSED(task);
}

// The new value comes from the folder copy passed in: showsPlayDuration false asks for true.
void FilesView::togglePlayDurationDisplay(const czk::FileItem &folder)
{
    if (!m_model)
        return;
    auto task = m_model->edits()->setShowsPlayDuration(!folder.showsPlayDuration, folder);
    Q_UNUSED(task);
}

// ---- shared folders

void FilesView::createSharedFolder(const czk::FileItem &folder)
{
    if (m_model)
        m_model->shareFolderWithFamily(folder);
}

// Sends nothing yet. The folder is kept as a copy until confirmCancelFamilyShare or
// dismissCancelFamilyShare, so a selection change in between does not alter which folder is meant.
void FilesView::requestCancelFamilyShare(const czk::FileItem &folder)
{
    m_cancelShareConfirm = folder;
    emit operationsStateChanged();
}

// An invalid QVariant stands for no pending confirmation; otherwise the map carries the folder's
// name for the question.
QVariant FilesView::cancelShareTargetValue() const
{
    if (!m_cancelShareConfirm)
        return {};
    return QVariantMap{{QStringLiteral("name"), m_cancelShareConfirm->name}};
}

void FilesView::confirmCancelFamilyShare()
{
    if (!m_cancelShareConfirm)
        return;
    // Copied out before the dismissal, which destroys the stored item. Dismissing first also means
    // a second confirm finds nothing pending and returns.
    const czk::FileItem folder = *m_cancelShareConfirm;
    dismissCancelFamilyShare();
    if (m_model) {
        auto task = m_model->cancelFamilyShare(folder);
        Q_UNUSED(task);
    }
}

// Announces a change only when a confirmation was pending, so repeated dismissals stay silent.
void FilesView::dismissCancelFamilyShare()
{
    if (!m_cancelShareConfirm)
        return;
    m_cancelShareConfirm.reset();
    emit operationsStateChanged();
}

// ---- sheets

void FilesView::presentFolderPicker(FolderPickerMode mode, const QList<czk::FileItem> &items)
{
    // The list is passed on unchecked; runMenuAction tests for an empty selection before it calls.
    m_sheets->setFolderPicker(FolderPickerRequest{mode, items});
}

void FilesView::showRating(const QList<czk::FileItem> &items)
{
    m_sheets->setRatingTargets(items);
}

void FilesView::showLabels(const QList<czk::FileItem> &items)
{
    m_sheets->setLabelTargets(items);
}

void FilesView::showProperties(const czk::FileItem &item)
{
    m_sheets->setPropertiesItem(item);
}

// ---- shortcuts

void FilesView::addShortcut(const czk::FileItem &folder)
{
    m_shortcuts->add(folder.id, folder.name);
}

void FilesView::removeShortcut(const czk::FileItem &folder)
{
    m_shortcuts->remove(folder.id);
}

// The direction is decided once for the whole list, so changes made during the loop cannot flip it
// for the folders that follow.
void FilesView::toggleShortcuts(const QList<czk::FileItem> &folders, bool allShortcuts)
{
    for (const czk::FileItem &folder : folders) {
        if (allShortcuts)
            removeShortcut(folder);
        else
            addShortcut(folder);
    }
}

// ---- duplicates

void FilesView::setDuplicateLookupTargetID(std::optional<QString> id)
{
    if (id == m_duplicateLookupTargetID)
        return;
    m_duplicateLookupTargetID = std::move(id);
    emit operationsStateChanged();
}

// The target id doubles as the busy mark: while a lookup for one file runs, a call for another
// returns without effect. Folders are refused.
void FilesView::lookUpDuplicates(const czk::FileItem &item)
{
    if (!m_allowsDuplicateLookup || item.isFolder || m_duplicateLookupTargetID)
        return;
    if (!m_model || !m_model->fileService())
        return;
    // Must precede the start: the coroutine runs up to its first suspension inside the call and
    // clears the id at its end. Set afterwards, the id could stay behind and block later lookups.
    setDuplicateLookupTargetID(item.id);
    auto task = runDuplicateLookup(item);
    Q_UNUSED(task);
}

// Takes the item by value, because the caller's reference may be gone when the coroutine resumes.
QCoro::Task<void> FilesView::runDuplicateLookup(czk::FileItem item)
{
    QPointer<FilesView> self(this);
    const DuplicateLookupOutcome outcome = co_await lookUpDuplicateFiles(m_model, item.id);
    // The screen can be destroyed during the wait; no member may be touched before this check.
    if (!self)
        co_return;
    // Cleared for every outcome, so a failed lookup also frees the way for the next. An outcome
    // with neither files nor error ends without a sheet.
    setDuplicateLookupTargetID(std::nullopt);
    if (outcome.files)
        m_sheets->setDuplicateLookup(DuplicateLookup{QUuid::createUuid(), item, *outcome.files});
    else if (outcome.error)
        m_sheets->setDuplicateLookupError(*outcome.error);
}

// ---- delete

void FilesView::requestDelete(const QList<czk::FileItem> &items)
{
    m_naming->setDeleteTargets(items);
}

void FilesView::requestRecordDelete(const QList<czk::FileItem> &items)
{
    m_naming->setRecentRecordDeleteTargets(items);
}

// In the history list the selection bar deletes records, elsewhere the files themselves. Without a
// pane it takes the file route.
void FilesView::requestBarDelete(const QList<czk::FileItem> &items)
{
    if (m_model && m_model->isHistoryList())
        requestRecordDelete(items);
    else
        requestDelete(items);
}

} // namespace quorvel
