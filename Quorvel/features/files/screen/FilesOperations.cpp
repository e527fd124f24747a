// FilesOperations: the operations that a file's context menu, a row's more button, the
// selection bar and its "更多" menu offer (and the keys and the file menu call): each sets the
// screen state that opens its sheet or confirmation, or asks the pane model, which reports the
// outcome.
#include "Quorvel/features/files/screen/FilesOperations.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/features/files/details/properties/DuplicateLookupRun.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "platform/async/CancelToken.h"

namespace quorvel {

// Routes file operations three ways: into the screen's dialogs, sheets, naming and shortcuts
// parts, to the pane model for navigation and edits, or through two pieces of state kept here.
// Those two are the folder whose family share may end and the id of the file whose duplicates are
// being looked up; a change to either emits stateChanged. Ending a share takes a request and then
// a confirmation or dismissal. A duplicate lookup holds its id from before the coroutine starts
// until it resumes, and that id blocks a second lookup. The pane can be null, so operations that
// need it do nothing without one.
FilesOperations::FilesOperations(FilesView &screen, QObject *parent) : FilesScreenPart(parent), m_screen(screen) {}

// ---- opening

void FilesOperations::openFolder(const czk::FileItem &item)
{
    // A file is ignored here, because only a folder's id is a place the pane can navigate to.
    if (m_pane && item.isFolder)
        m_pane->navigate(item.id);
}

void FilesOperations::openEnclosingFolder(const czk::FileItem &item)
{
    // An item with an empty parentId has no enclosing folder to show, so the pane stays where it
    // is.
    if (m_pane && !item.parentId.isEmpty())
        m_pane->navigate(item.parentId);
}

// ---- share, download, flags

void FilesOperations::share(const QList<czk::FileItem> &items)
{
    if (!items.isEmpty())
        m_screen.dialogs()->setShareRequest(items);
}

void FilesOperations::download(const QList<czk::FileItem> &items)
{
    // A missing pane and a pane without services both end up as nullopt, so one test covers the
    // two cases. Inside the branch m_pane is therefore known to be set.
    if (const std::optional<ScreenServices> services = m_pane ? m_pane->servicesForScreens() : std::nullopt)
        services->destinations.downloadItems(items, m_pane->downloadRefusalToast());
}

void FilesOperations::toggleStar(const QList<czk::FileItem> &items, bool allStarred)
{
    if (items.isEmpty() || !m_pane)
        return;
    // The new flag is the opposite of allStarred and goes to the whole list: with two starred
    // items out of three, allStarred is false and all three are sent as starred.
    auto task = m_pane->edits()->setStarred(items, !allStarred);
    Q_UNUSED(task);
}

void FilesOperations::togglePin(const QList<czk::FileItem> &items, bool allPinned)
{
    if (items.isEmpty() || !m_pane)
        return;
    auto task = m_pane->edits()->setPinned(items, !allPinned);
    Q_UNUSED(task);
}

void FilesOperations::enableCovers(const QList<czk::FileItem> &items)
{
    if (items.isEmpty() || !m_pane)
        return;
    auto task = m_pane->edits()->setCoverDisplay(items, true);
    Q_UNUSED(task);
}

void FilesOperations::togglePlayDurationDisplay(const czk::FileItem &folder)
{
    if (!m_pane)
        return;
    // The new value is derived from the folder as passed in, so a caller holding an outdated copy
    // would send the value the folder already has.
    auto task = m_pane->edits()->setShowsPlayDuration(!folder.showsPlayDuration, folder);
    Q_UNUSED(task);
}

// ---- shared folders

void FilesOperations::createSharedFolder(const czk::FileItem &folder)
{
    if (m_pane)
        m_pane->shareFolderWithFamily(folder);
}

void FilesOperations::requestCancelFamilyShare(const czk::FileItem &folder)
{
    // A second request replaces the folder of the first, so a confirmation always acts on the
    // latest one.
    m_cancelShareConfirm = folder;
    emit stateChanged();
}

QVariant FilesOperations::cancelShareTargetValue() const
{
    if (!m_cancelShareConfirm)
        return {};
    return QVariantMap{{QStringLiteral("name"), m_cancelShareConfirm->name}};
}

void FilesOperations::confirmCancelFamilyShare()
{
    if (!m_cancelShareConfirm)
        return;
    // The folder is copied before the dismissal, which resets the optional and would leave a
    // reference dangling. Dismissing first also means that a repeated confirmation finds nothing
    // to end.
    const czk::FileItem folder = *m_cancelShareConfirm;
    dismissCancelFamilyShare();
    if (m_pane) {
        auto task = m_pane->cancelFamilyShare(folder);
        Q_UNUSED(task);
    }
}

void FilesOperations::dismissCancelFamilyShare()
{
    if (!m_cancelShareConfirm)
        return;
    m_cancelShareConfirm.reset();
    emit stateChanged();
}

// ---- sheets

void FilesOperations::presentFolderPicker(FolderPickerMode mode, const QList<czk::FileItem> &items)
{
    m_screen.sheets()->setFolderPicker(FilesHostedSheets::FolderPickerRequest{mode, items});
}

void FilesOperations::showRating(const QList<czk::FileItem> &items)
{
    m_screen.sheets()->setRatingTargets(items);
}

void FilesOperations::showLabels(const QList<czk::FileItem> &items)
{
    m_screen.sheets()->setLabelTargets(items);
}

void FilesOperations::showProperties(const czk::FileItem &item)
{
    m_screen.sheets()->setPropertiesItem(item);
}

// ---- shortcuts

void FilesOperations::addShortcut(const czk::FileItem &folder)
{
    m_screen.shortcuts()->add(folder.id, folder.name);
}

void FilesOperations::removeShortcut(const czk::FileItem &folder)
{
    m_screen.shortcuts()->remove(folder.id);
}

void FilesOperations::toggleShortcuts(const QList<czk::FileItem> &folders, bool allShortcuts)
{
    // The list is not filtered here: in a mixed selection allShortcuts is false, and folders that
    // already are shortcuts go through addShortcut as well.
    for (const czk::FileItem &folder : folders) {
        if (allShortcuts)
            removeShortcut(folder);
        else
            addShortcut(folder);
    }
}

// ---- duplicates

void FilesOperations::setDuplicateLookupTargetID(std::optional<QString> id)
{
    if (id == m_duplicateLookupTargetID)
        return;
    m_duplicateLookupTargetID = std::move(id);
    emit stateChanged();
}

void FilesOperations::lookUpDuplicates(const czk::FileItem &item)
{
    // The last test is on whether an id is set, not on which one, so a lookup for any other file
    // is refused too until the running one ends.
    if (!m_screen.allowsDuplicateLookup() || item.isFolder || m_duplicateLookupTargetID)
        return;
    if (!m_pane || !m_pane->fileService())
        return;
    // The id is set before the coroutine is started, since a QCoro task runs at once up to its
    // first suspension. Were the lookup to finish without suspending, setting the id afterwards
    // would leave it in place and block later lookups.
    setDuplicateLookupTargetID(item.id);
    auto task = runDuplicateLookup(item);
    Q_UNUSED(task);
}

// The item is taken by value because the caller's reference may be gone by the time the coroutine
// resumes.
QCoro::Task<void> FilesOperations::runDuplicateLookup(czk::FileItem item)
{
    QPointer<FilesOperations> self(this);
    const DuplicateLookupOutcome outcome = co_await lookUpDuplicateFiles(m_pane, item.id);
    // This object can be destroyed while the lookup is suspended, so no member may be touched
    // before this test.
    if (!self)
        co_return;
    // Cleared ahead of the outcome, so that success, failure and an outcome with neither files nor
    // error all allow the next lookup.
    setDuplicateLookupTargetID(std::nullopt);
    if (outcome.files)
        m_screen.sheets()->setDuplicateLookup(FilesHostedSheets::DuplicateLookup{QUuid::createUuid(), item, *outcome.files});
    else if (outcome.error)
        m_screen.sheets()->setDuplicateLookupError(*outcome.error);
}

std::optional<czk::FileItem> FilesOperations::duplicateLookupCandidate() const
{
    if (!m_pane || !m_screen.allowsDuplicateLookup() || m_pane->selection().size() != 1)
        return std::nullopt;
    const QList<czk::FileItem> selected = m_pane->selectedItems();
    // The size is tested again on the items themselves: if one id is selected but no item comes
    // back for it, first() would be called on an empty list.
    if (selected.size() != 1 || selected.first().isFolder)
        return std::nullopt;
    return selected.first();
}

// ---- delete

void FilesOperations::requestDelete(const QList<czk::FileItem> &items)
{
    m_screen.naming()->setDeleteTargets(items);
}

void FilesOperations::requestRecordDelete(const QList<czk::FileItem> &items)
{
    m_screen.naming()->setRecentRecordDeleteTargets(items);
}

void FilesOperations::requestBarDelete(const QList<czk::FileItem> &items)
{
    // Without a pane this takes the file branch. Either way only the targets are set here.
    if (m_pane && m_pane->isHistoryList())
        requestRecordDelete(items);
    else
        requestDelete(items);
}

} // namespace quorvel
