// FilesView: the drop bookkeeping of the pane's receivers, the routing of dropped files to the
// upload intake and of dropped cloud entries to a move, and the drop overlay's state.
#include "Quorvel/files/screen/FilesView.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/files/drops/FilesPaneDropDelegate.h"
#include "Quorvel/files/drops/LocalFileUris.h"
#include "Quorvel/files/model/FilesViewModel.h"
#include "platform/log/Logger.h"

#include <algorithm>
#include <iterator>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

const QString kUriList = QString::fromLatin1(LocalFileUris::kMimeType);

QString receivedText(qint64 count)
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("已接收 %lld 个本地项目，正在添加上传任务"), count);
}

} // namespace

FilesPaneDropDelegate *FilesView::paneDropDelegate()
{
    // The delegate is built on first use and then shared. Its callbacks hold a raw `this`, so they
    // must not be called after the view is gone.
    if (m_paneDropDelegate)
        return m_paneDropDelegate;
    auto *delegate = new FilesPaneDropDelegate(this);
    delegate->acceptsInternalMove = [this] { return acceptsInternalMoveHere(); };
    delegate->finderTargeted = [this](bool targeted) { setDropTargeted(targeted); };
    delegate->internalMoveTargeted = [this](bool targeted) { setInternalMoveDropTargeted(targeted); };
    delegate->onDropSessionStarted = [this] { beginDropSession(); };
    delegate->performFinderDrop = [this](const QList<CrumbDrag::DroppedItem> &items) { return handleFinderDrop(items); };
    delegate->performInternalMove = [this](const QList<CrumbDrag::DroppedItem> &items) {
        return handleInternalMoveDrop(items);
    };
    m_paneDropDelegate = delegate;
    return delegate;
}

void FilesView::setPaneLayout(FilesWorkspaceModel *layout)
{
    if (m_paneLayout == layout)
        return;
    // The old layout is disconnected first, or its changes would still reach this view. A null
    // layout is allowed: nothing is connected, but the signals below still go out, as leaving a
    // layout also affects rows and overlay.
    disconnect(m_paneLayoutConnection);
    m_paneLayout = layout;
    // Folder rows take drops only in a single pane: the rows are built again.
    if (layout)
        m_paneLayoutConnection = connect(layout, &FilesWorkspaceModel::layoutChanged, this, [this] {
            emit bodySettingsChanged();
            emit dropOverlayChanged();
        });
    emit paneLayoutChanged();
    emit bodySettingsChanged();
    emit dropOverlayChanged();
}

// ---- bookkeeping

void FilesView::beginDropSession()
{
    // finishDropSession sets this flag, and the start of the next session lifts it; until then the
    // overlay stays hidden whatever the target flags say.
    if (!m_suppressDropOverlayUntilNextEntry)
        return;
    m_suppressDropOverlayUntilNextEntry = false;
    emit dropStateChanged();
}

void FilesView::clearDropTargets()
{
    // All three fields change before the single signal, so no slot sees half of the reset. The
    // signal goes out even if nothing was set, which finishDropSession needs: it changes the
    // suppress flag without a signal of its own.
    m_isDropTargeted = false;
    m_isInternalMoveDropTargeted = false;
    m_activeFolderDropTargetId.reset();
    emit dropStateChanged();
}

void FilesView::finishDropSession()
{
    const auto reset = [this] {
        m_suppressDropOverlayUntilNextEntry = true;
        clearDropTargets();
    };
    // The reset runs now, to hide the overlay at once, and again on the next turn of the event
    // loop, to undo late target reports.
    reset();
    // A receiver may report its target again while the drop is still being delivered.
    QPointer<FilesView> self(this);
    QTimer::singleShot(0, this, [self, reset] {
        if (self)
            reset();
    });
}

void FilesView::setDropTargeted(bool targeted)
{
    if (m_isDropTargeted == targeted)
        return;
    m_isDropTargeted = targeted;
    emit dropStateChanged();
}

bool FilesView::acceptsInternalMoveHere() const
{
    if (!m_model || !m_model->canUploadHere())
        return false;
    // A drag with no known source pane is accepted. The own pane is refused, and so is another
    // pane if the drag comes from the directory shown here: from folder 12, a pane on 12 refuses
    // and one on 30 accepts.
    const std::optional<QUuid> source = CrumbDrag::dragSourcePaneId();
    if (!source)
        return true;
    if (*source == m_dragPaneId)
        return false;
    return !CrumbDrag::dragSourceDirectoryIds().contains(m_model->currentDirectoryId());
}

// ---- drops

bool FilesView::handleNativeFinderDrop(const QList<QUrl> &urls)
{
    // The session ends before any check, so the overlay also goes away when the drop is refused
    // below.
    finishDropSession();
    QList<QUrl> files;
    // URLs that are not local are left out: two files and one web link give a toast for 2 and an
    // upload of 2. With no local file at all the drop counts as not handled.
    std::copy_if(urls.cbegin(), urls.cend(), std::back_inserter(files), [](const QUrl &url) { return url.isLocalFile(); });
    if (files.isEmpty() || !m_model)
        return false;
    m_model->showToast(receivedText(files.size()), false);
    m_model->uploadLocalItems(files);
    return true;
}

bool FilesView::handleFinderDrop(const QList<CrumbDrag::DroppedItem> &items)
{
    finishDropSession();
    if (!m_model)
        return false;
    // Each file entry of a dropped list stands for one dropped item; a list that cannot be
    // read stands for one item that failed to load.
    QList<std::optional<QByteArray>> entries;
    for (const CrumbDrag::DroppedItem &dropped : items) {
        // An item that does not offer a URI list is skipped and not counted, unlike one that
        // offers a list but cannot deliver it.
        if (!dropped.formats.contains(kUriList))
            continue;
        const std::optional<QByteArray> list = dropped.data ? dropped.data(kUriList) : std::nullopt;
        if (!list) {
            entries << std::nullopt;
            continue;
        }
        for (const QByteArray &entry : LocalFileUris::entries(*list))
            if (LocalFileUris::isFileEntry(entry))
                entries << entry;
    }
    // False is returned before any toast, since nothing in the drop claimed to be a file.
    if (entries.isEmpty())
        return false;
    const platform::Logger &log = FilesPaneDropDelegate::log();
    log.info(QStringLiteral("[FinderDrop] loading %ld Finder provider(s)"), qint64(entries.size()));
    // The count covers what was received, before decoding. One list with two files plus one
    // unreadable list shows 3, although at most two URLs come out of the loop below.
    m_model->showToast(receivedText(entries.size()), false);
    QList<QUrl> urls;
    for (const std::optional<QByteArray> &entry : std::as_const(entries)) {
        const std::optional<QUrl> url = entry ? LocalFileUris::localFile(*entry) : std::nullopt;
        if (url)
            urls << *url;
        log.info(QStringLiteral("[FinderDrop] provider decoded=%@ error=%@"), url ? url->toLocalFile() : QStringLiteral("nil"),
                 url ? QStringLiteral("nil") : QStringLiteral("not a local file URL"));
    }
    log.info(QStringLiteral("[FinderDrop] decoded %ld Finder URL(s)"), qint64(urls.size()));
    // A file named by two dropped items is uploaded once. If no URL is left, the drop still counts
    // as handled and the user sees an error.
    urls = LocalFileUris::withoutDuplicates(urls);
    if (urls.isEmpty())
        m_model->showToast(AppLanguageBundle::localized(QStringLiteral("无法读取拖入的本地项目，请重试")), true);
    else
        m_model->uploadLocalItems(urls);
    return true;
}

bool FilesView::handleInternalMoveDrop(const QList<CrumbDrag::DroppedItem> &items)
{
    finishDropSession();
    QPointer<FilesView> self(this);
    // The view may be gone when the payload arrives, and again when the timer fires, so it is
    // checked both times. The timer starts the move on a later turn of the event loop, outside the
    // payload callback.
    return CrumbDrag::loadPayload(items, [self](const CrumbDrag::Payload &payload) {
        if (!self)
            return;
        QTimer::singleShot(0, self, [self, payload] {
            if (self)
                self->moveDroppedItemsHere(payload.ids, payload.sourceDirectoryIds);
        });
    });
}

void FilesView::moveDroppedItemsHere(const QStringList &ids, const QStringList &sourceDirectoryIds)
{
    // The target is the directory shown when this runs, which is after the timer of
    // handleInternalMoveDrop.
    if (m_model)
        m_model->moveDroppedItems(ids, sourceDirectoryIds, m_model->currentDirectoryId(), m_model->currentFolderName());
}

void FilesView::moveDroppedItems(const CrumbDrag::Payload &payload, const czk::FileItem &folder)
{
    // A folder is not moved into itself.
    QStringList ids = payload.ids;
    // Dropping items 5 and 8 on folder 8 moves just 5; dropping 8 alone leaves nothing to do.
    ids.removeAll(folder.id);
    if (ids.isEmpty())
        return;
    // The model is held by its own guarded pointer, so the move goes to the model that took the
    // drop even if the view has another one by then. Ids, sources and folder are captured by value
    // because the references end before the timer fires.
    QPointer<FilesViewModel> pane = m_model;
    QTimer::singleShot(0, this, [pane, ids, sources = payload.sourceDirectoryIds, folder] {
        if (!pane)
            return;
        pane->moveDroppedItems(ids, sources, folder.id, folder.name);
        pane->setDraggingIds({});
    });
}

// ---- the overlay

bool FilesView::showsDropOverlay() const
{
    // The order matters: suppression beats both targets, and an upload target shows the overlay
    // without the source checks, which concern cloud items alone.
    if (m_suppressDropOverlayUntilNextEntry)
        return false;
    if (m_isDropTargeted)
        return true;
    if (!m_isInternalMoveDropTargeted || !m_model)
        return false;
    // These are the source rules of acceptsInternalMoveHere, so the overlay does not promise a
    // move that the pane would refuse.
    if (const std::optional<QUuid> source = CrumbDrag::dragSourcePaneId()) {
        if (*source == m_dragPaneId)
            return false;
        if (CrumbDrag::dragSourceDirectoryIds().contains(m_model->currentDirectoryId()))
            return false;
    }
    // In a single pane a folder row under the pointer takes the drop itself, so the overlay for
    // the whole pane gives way to it. With several panes the folder target is not considered.
    return inMultiPaneLayout() || !m_activeFolderDropTargetId;
}

QString FilesView::dropOverlayText() const
{
    // Without a model the name is empty. If both target flags are set, the move text is the one
    // used.
    const QString folder = m_model ? m_model->currentFolderName() : QString();
    return AppLanguageBundle::localizedFormat(
        m_isInternalMoveDropTargeted ? QStringLiteral("释放即可移动到「%@」") : QStringLiteral("释放即可上传到「%@」"),
        folder);
}

} // namespace quorvel
