/*
 * Turns application-wide events into work for one pane. The `listen` method connects each signal
 * to a handler that keeps the pane's state in step: a folder named by an event loses its cached
 * listing, and a reload is requested when the pane shows that folder. For moves, renames, folder
 * changes and view modes the event's sender is compared first, so that a pane does not react to
 * its own news.
 */
#include "Quorvel/features/files/model/FilesPaneEvents.h"

#include "CoreZarnKit/files/FilesViewModePreference.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"

namespace quorvel {

FilesPaneEvents::FilesPaneEvents(FilesViewModel &pane, Actions actions) : m_pane(pane), m_actions(std::move(actions))
{
}

// The connections have the pane as their context object, while the handlers capture this object.
// Without the explicit disconnect they would last as long as the pane and could call into a
// destroyed object.
FilesPaneEvents::~FilesPaneEvents()
{
    for (const auto &connection : m_connections)
        QObject::disconnect(connection);
}

// Each call adds a full set of connections, so a second call would make every handler run twice
// per event.
void FilesPaneEvents::listen()
{
    const FilesServices *services = m_pane.services();
    if (!services)
        return;
    AppEvents &events = services->screen.events;
    FilesViewModel *pane = &m_pane;
    const auto on = [&](auto signal, auto handler) {
        m_connections.push_back(QObject::connect(&events, signal, pane, handler));
    };
    on(&AppEvents::filesViewModeChanged,
       [this](const QString &mode, const QObject *sender) { handleSharedViewModeChange(mode, sender); });
    on(&AppEvents::filesPagingSettingsChanged, [this] { m_pane.handlePagingSettingsDidChange(); });
    on(&AppEvents::uploadDirectorySettled, [this](const QString &directory) { handleUploadDirectorySettled(directory); });
    on(&AppEvents::extractionCompleted, [this](const QString &directory) { reloadNotifiedDirectory(directory); });
    on(&AppEvents::fileRenamed, [this](const QString &directory, const QObject *sender) {
        if (sender != &m_pane)
            reloadNotifiedDirectory(directory);
    });
    on(&AppEvents::filesMoved, [this](const QStringList &directories, const QStringList &ids, const QObject *sender) {
        handleFilesDidMove(directories, ids, sender);
    });
    on(&AppEvents::folderContentsChanged, [this](const QStringList &directories, const QObject *sender) {
        if (sender == &m_pane)
            return;
        // Folders that are not shown lose their cache too, so a later visit does not start from
        // the old entries; the reload is requested once, however many folders changed.
        for (const auto &directory : directories)
            m_actions.invalidate(directory);
        if (directories.contains(m_pane.currentDirectoryId()))
            m_actions.reloadSoon();
    });
    on(&AppEvents::shareReceiveSaved,
       [this](const std::optional<QString> &directory) { handleShareReceiveDidComplete(directory); });
}

void FilesPaneEvents::handleUploadDirectorySettled(const QString &directory)
{
    if (directory.isEmpty() || directory != m_pane.currentDirectoryId())
        return;
    // A calibrating pane lists its folder again whatever it shows of it; any other pane that
    // shows the folder's listing does too, so that every pane on it shows the new files.
    if (m_pane.participatesInUploadCalibration() || !m_pane.isSpecialListing())
        m_actions.reloadSoon();
}

void FilesPaneEvents::reloadNotifiedDirectory(const QString &directory)
{
    m_actions.invalidate(directory);
    if (directory == m_pane.currentDirectoryId())
        m_actions.reloadSoon();
}

void FilesPaneEvents::handleFilesDidMove(const QStringList &directories, const QStringList &ids, const QObject *sender)
{
    if (sender == &m_pane || directories.isEmpty())
        return;
    // Moved ids leave the selection, the anchor and the dragged rows together, so no later
    // operation of this pane picks them up from there. An event without ids still refreshes the
    // folders below.
    if (!ids.isEmpty()) {
        QSet<QString> kept = m_pane.selection();
        for (const auto &id : ids)
            kept.remove(id);
        m_pane.setSelection(std::move(kept));
        if (m_pane.selectionAnchorId() && ids.contains(*m_pane.selectionAnchorId()))
            m_pane.setSelectionAnchorId(std::nullopt);
        QStringList dragging = m_pane.draggingIds();
        dragging.removeIf([&](const QString &id) { return ids.contains(id); });
        m_pane.setDraggingIds(std::move(dragging));
    }
    for (const auto &directory : directories)
        m_actions.invalidate(directory);
    if (directories.contains(m_pane.currentDirectoryId()))
        m_actions.reloadSoon();
}

void FilesPaneEvents::handleShareReceiveDidComplete(const std::optional<QString> &directory)
{
    // The folder is optional: without one there is no cache to drop, but a pane showing the
    // receive history still reloads. Any other history list ignores the folder match.
    if (directory)
        m_actions.invalidate(*directory);
    if (m_pane.historyKind() == FilesViewModel::HistoryKind::receive)
        m_actions.reloadSoon();
    else if (directory && !m_pane.isHistoryList() && *directory == m_pane.currentDirectoryId())
        m_actions.reloadSoon();
}

void FilesPaneEvents::handleSharedViewModeChange(const QString &raw, const QObject *sender)
{
    // View mode events are compared with the sorting part, not with the pane as in the other
    // handlers.
    if (sender == m_pane.sorting())
        return;
    const auto mode = czk::fileListViewModeFromRaw(raw);
    // An unknown raw value gives no mode and is ignored, as is the mode already in use.
    if (!mode || *mode == m_pane.sorting()->viewMode())
        return;
    m_pane.sorting()->takeSharedViewMode(*mode);
}

} // namespace quorvel
