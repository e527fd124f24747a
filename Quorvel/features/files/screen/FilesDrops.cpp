// FilesDrops: cut, copy and paste through the application's clipboard (files copied in the file
// manager are pasted as uploads; the desktop clipboard is only read: its change count tells
// whether something newer than our cut or copy was put there), the drag payload of a row, the
// drop bookkeeping of the pane's receivers, the routing of dropped files to the upload intake
// and of dropped cloud entries to a move, and the drop overlay's state.
#include "Quorvel/features/files/screen/FilesDrops.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/model/FilesSharedState.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/LocalFileUris.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "platform/log/Logger.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

const QString kUriList = QString::fromLatin1(LocalFileUris::kMimeType);

UiText receivedText(qint64 count)
{
    return UiText::format(QStringLiteral("已接收 %lld 个本地项目，正在添加上传任务"), count);
}

// Looks only at the format names, so no dropped data is loaded to decide where a drop goes.
bool carriesFileUrls(const QList<CrumbDrag::DroppedItem> &items)
{
    return std::any_of(items.cbegin(), items.cend(),
                       [](const CrumbDrag::DroppedItem &item) { return item.formats.contains(kUriList); });
}

bool carriesMove(const QList<CrumbDrag::DroppedItem> &items)
{
    const QString type = QString::fromLatin1(CrumbDrag::moveType);
    return std::any_of(items.cbegin(), items.cend(),
                       [&](const CrumbDrag::DroppedItem &item) { return item.formats.contains(type); });
}

// A source that is set replaces the application's clipboard altogether. The answer may be null,
// which pasteLocalFiles treats as holding no files.
const QMimeData *clipboardData(const std::function<const QMimeData *()> &source)
{
    if (source)
        return source();
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// The count stored by copySelection and the one paste compares it with both come from here, so
// they belong to the same counter as long as the source stays the same.
qint64 clipboardCount(const std::function<qint64()> &source)
{
    return source ? source() : PasteboardChangeCounter::general().changeCount();
}

} // namespace

FilesDrops::FilesDrops(QObject *parent)
    : FilesScreenPart(parent)
{
    // The overlay depends on the drop flags, so each change of them announces it too. Changes of
    // the pane layout announce the overlay separately.
    connect(this, &FilesDrops::dropStateChanged, this, &FilesDrops::dropOverlayChanged);
}

void FilesDrops::paneDidChange(FilesViewModel *pane)
{
    const FilesServices *services = pane ? pane->services() : nullptr;
    if (!services)
        return;
    // Cut marks show in every pane: the rows are built again.
    relay(&services->shared, {&FilesSharedState::clipboardChanged}, this, &FilesDrops::rowsChanged);
    // Counting starts before the first cut or copy, so that later changes are seen.
    if (!systemClipboardChangeCount)
        PasteboardChangeCounter::general();
}

// ---- clipboard

void FilesDrops::copySelection(bool cut)
{
    const FilesServices *services = m_pane ? m_pane->services() : nullptr;
    if (!services)
        return;
    const QList<czk::FileItem> selected = m_pane->selectedItems();
    if (selected.isEmpty())
        return;
    // Stays empty for a copy, so a copy made after a cut also takes away the earlier cut marks.
    QSet<QString> cutIds;
    if (cut)
        for (const czk::FileItem &item : selected)
            cutIds.insert(item.id);
    // The change count at this moment is stored with the items. If it is 7 here and still 7 at
    // paste time, nothing newer has reached the desktop clipboard and these items are pasted; at
    // 8, paste looks there first.
    services->shared.setClipboard(FilesClipboardContent{selected, m_pane->currentDirectoryId(), cut,
                                                        clipboardCount(systemClipboardChangeCount)},
                                  std::move(cutIds));
    const QString text = cut ? QStringLiteral("已剪切 %lld 个文件，⌘V 移动到目标目录")
                             : QStringLiteral("已复制 %lld 个文件，⌘V 粘贴到目标目录");
    m_pane->showToast(UiText::format(text, qint64(selected.size())), false);
}

void FilesDrops::paste(bool asMove)
{
    const FilesServices *services = m_pane ? m_pane->services() : nullptr;
    // Neither search results nor the history list take a paste, whether of local files or of cloud
    // items.
    if (!services || m_pane->search()->isSearchResult() || m_pane->isHistoryList())
        return;
    const std::optional<FilesClipboardContent> content = services->shared.clipboard();
    // Local files win only if there is no cut or copy of ours or it is older than the desktop
    // clipboard. If the newer content holds no local files, such as plain text, pasteLocalFiles
    // answers false and our older items are pasted after all.
    if (!content || content->pasteboardChangeCount < clipboardCount(systemClipboardChangeCount)) {
        if (pasteLocalFiles(clipboardData(systemClipboardData)))
            return;
    }
    if (!content || content->items.isEmpty())
        return;
    const QString target = m_pane->currentDirectoryId();
    // Holds for copies as well as moves. The clipboard is kept, so the same cut can still be
    // pasted in another directory.
    if (content->sourceDirectoryId == target) {
        m_pane->showToast(UiText::key(QStringLiteral("目标目录与来源相同")), true);
        return;
    }
    // A cut always moves, and asMove turns a copy into a move. The clipboard is emptied afterwards
    // because the items are leaving the stored source directory; a plain copy stays and can be
    // pasted again elsewhere.
    if (content->isCut || asMove) {
        m_pane->operations()->moveItems(content->items, target);
        services->shared.setClipboard(std::nullopt, {});
        return;
    }
    auto task = m_pane->edits()->copyItems(content->items, target);
    Q_UNUSED(task);
    m_pane->showToast(UiText::format(QStringLiteral("已复制 %lld 个文件到当前目录"),
                                                          qint64(content->items.size())),
                       false);
}

// The answer tells paste whether the clipboard was used up, not whether an upload began. False,
// for no pane, no data or no local file listed, lets paste go on to the cut or copied cloud items.
bool FilesDrops::pasteLocalFiles(const QMimeData *data)
{
    const QString type = QString::fromLatin1(LocalFileUris::kMimeType);
    if (!m_pane || !data || !data->hasFormat(type))
        return false;
    const QList<QUrl> listed = LocalFileUris::localFiles(data->data(type));
    if (listed.isEmpty())
        return false;
    QList<QUrl> existing;
    // Files deleted since they were copied are left out: of three listed with one gone, two are
    // uploaded. Only when none is left does the user get an error, and the paste still counts as
    // handled.
    for (const QUrl &url : listed)
        if (QFileInfo::exists(url.toLocalFile()))
            existing << url;
    if (existing.isEmpty())
        m_pane->showToast(UiText::key(QStringLiteral("剪贴板中的文件已不存在")), true);
    else
        m_pane->uploadLocalItems(existing);
    return true;
}

// ---- rows

QVariantMap FilesDrops::rowDragProvider(const czk::FileItem &item)
{
    // Needs a pane: unlike the drop handlers, this does not check for one.
    FilesViewModel &pane = *m_pane;
    // Dragging a selected row takes the whole selection along; dragging an unselected one takes
    // that row alone and leaves the selection as it is.
    const QStringList ids =
        pane.selection().contains(item.id) ? QStringList(pane.selection().cbegin(), pane.selection().cend())
                                           : QStringList{item.id};
    const QSet<QString> dragged(ids.cbegin(), ids.cend());
    QStringList sources;
    // Collects the distinct directories the dragged items lie in, in the order shown. An item
    // without a parent id counts as lying in the current directory. These let a pane that already
    // shows one of them refuse the move.
    for (const czk::FileItem &shown : pane.items()) {
        if (!dragged.contains(shown.id))
            continue;
        const QString source = shown.parentId.isEmpty() ? pane.currentDirectoryId() : shown.parentId;
        if (!sources.contains(source))
            sources << source;
    }
    // Reached when none of the dragged ids is among the shown items; the current directory then
    // stands in as the source.
    if (sources.isEmpty() && !pane.currentDirectoryId().isEmpty())
        sources << pane.currentDirectoryId();
    pane.setDraggingIds(ids);
    return CrumbDrag::makeDragMimeData(ids, sources, m_dragPaneId);
}

bool FilesDrops::dropIntoFolder(const czk::FileItem &item, const QList<CrumbDrag::DroppedItem> &items)
{
    finishDropSession();
    // Local files are checked first, so a drop that carries both kinds is an upload. It goes
    // through the pane's own intake, and the folder of this row is not passed on.
    if (carriesFileUrls(items))
        return handleFinderDrop(items);
    if (!carriesMove(items))
        return false;
    finishDropSession();
    if (!item.isFolder)
        return false;
    QPointer<FilesDrops> self(this);
    // The callback guards against this object being gone by the time the payload is there, and
    // holds its own copy of the folder.
    return CrumbDrag::loadPayload(items, [self, item](const CrumbDrag::Payload &payload) {
        if (self)
            self->moveDroppedItems(payload, item);
    });
}

void FilesDrops::setFinderDropTargeted(bool targeted)
{
    m_isDropTargeted = targeted;
    // An incoming file drop rules out a move, so the overlay does not show the move wording for
    // it.
    if (targeted)
        m_isInternalMoveDropTargeted = false;
    emit dropStateChanged();
}

void FilesDrops::setInternalMoveDropTargeted(bool targeted)
{
    m_isInternalMoveDropTargeted = targeted;
    emit dropStateChanged();
}

void FilesDrops::setFolderDropTarget(const czk::FileItem &item, bool targeted)
{
    if (targeted)
        m_activeFolderDropTargetId = item.id;
    else if (m_activeFolderDropTargetId == item.id)
        m_activeFolderDropTargetId.reset();
    emit dropStateChanged();
}

FilesPaneDropDelegate *FilesDrops::paneDropDelegate()
{
    // Built at the first call and handed out again after that. Its callbacks hold this object, so
    // it must not be called once this object is gone.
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

void FilesDrops::setPaneLayout(FilesWorkspaceModel *layout)
{
    if (m_paneLayout == layout)
        return;
    // Without this the previous layout would go on rebuilding the rows. A null layout leaves no
    // connection but is still announced below.
    disconnect(m_paneLayoutConnection);
    m_paneLayout = layout;
    // Folder rows take drops only in a single pane: the rows are built again.
    if (layout)
        m_paneLayoutConnection = connect(layout, &FilesWorkspaceModel::layoutChanged, this, [this] {
            emit rowsChanged();
            emit dropOverlayChanged();
        });
    emit paneLayoutChanged();
    emit rowsChanged();
    emit dropOverlayChanged();
}

// ---- bookkeeping

void FilesDrops::beginDropSession()
{
    // Lifts the suppression that finishDropSession left behind. Further calls in the same session
    // return here without announcing anything.
    if (!m_suppressDropOverlayUntilNextEntry)
        return;
    m_suppressDropOverlayUntilNextEntry = false;
    emit dropStateChanged();
}

void FilesDrops::clearDropTargets()
{
    m_isDropTargeted = false;
    m_isInternalMoveDropTargeted = false;
    m_activeFolderDropTargetId.reset();
    emit dropStateChanged();
}

void FilesDrops::finishDropSession()
{
    const auto reset = [this] {
        // Set before the targets are cleared, because clearing them announces the change and
        // listeners should already find the overlay suppressed.
        m_suppressDropOverlayUntilNextEntry = true;
        clearDropTargets();
    };
    reset();
    // A receiver may report its target again while the drop is still being delivered.
    QPointer<FilesDrops> self(this);
    // Runs the same reset once more when control is back in the event loop, which wipes out such a
    // late report.
    QTimer::singleShot(0, this, [self, reset] {
        if (self)
            reset();
    });
}

void FilesDrops::setDropTargeted(bool targeted)
{
    update(m_isDropTargeted, targeted, &FilesDrops::dropStateChanged);
}

bool FilesDrops::acceptsInternalMoveHere() const
{
    if (!m_pane || !m_pane->canUploadHere())
        return false;
    const std::optional<QUuid> source = CrumbDrag::dragSourcePaneId();
    // No known source pane means there is nothing to compare, so the move is accepted. Otherwise
    // the pane the drag began in refuses it, and so does another pane showing a directory the
    // items come from, as with two panes open on the same folder.
    if (!source)
        return true;
    if (*source == m_dragPaneId)
        return false;
    return !CrumbDrag::dragSourceDirectoryIds().contains(m_pane->currentDirectoryId());
}

// ---- drops

bool FilesDrops::handleNativeFinderDrop(const QList<QUrl> &urls)
{
    // The session ends before any check, so the overlay also goes when the drop is refused.
    finishDropSession();
    QList<QUrl> files;
    std::copy_if(urls.cbegin(), urls.cend(), std::back_inserter(files), [](const QUrl &url) { return url.isLocalFile(); });
    if (files.isEmpty() || !m_pane)
        return false;
    m_pane->showToast(receivedText(files.size()), false);
    m_pane->uploadLocalItems(files);
    return true;
}

bool FilesDrops::handleFinderDrop(const QList<CrumbDrag::DroppedItem> &items)
{
    finishDropSession();
    if (!m_pane)
        return false;
    // Each file entry of a dropped list stands for one dropped item; a list that cannot be
    // read stands for one item that failed to load.
    QList<std::optional<QByteArray>> entries;
    // A list with two file entries and a web address gives two entries here, and a second list
    // that cannot be read adds one empty entry, making three. Only if no entry results at all is
    // the drop refused.
    for (const CrumbDrag::DroppedItem &dropped : items) {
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
    if (entries.isEmpty())
        return false;
    const platform::Logger &log = AppLog::finderDrop();
    log.info(QStringLiteral("[FinderDrop] loading %ld Finder provider(s)"), qint64(entries.size()));
    // Counts the entries before they are decoded and before duplicates are removed, so the number
    // may be higher than that of the items uploaded.
    m_pane->showToast(receivedText(entries.size()), false);
    QList<QUrl> urls;
    for (const std::optional<QByteArray> &entry : std::as_const(entries)) {
        const std::optional<QUrl> url = entry ? LocalFileUris::localFile(*entry) : std::nullopt;
        if (url)
            urls << *url;
        log.info(QStringLiteral("[FinderDrop] provider decoded=%@ error=%@"), url ? url->toLocalFile() : QStringLiteral("nil"),
                 url ? QStringLiteral("nil") : QStringLiteral("not a local file URL"));
    }
    log.info(QStringLiteral("[FinderDrop] decoded %ld Finder URL(s)"), qint64(urls.size()));
    urls = LocalFileUris::withoutDuplicates(urls);
    // Having taken the drop, the method answers true even when no entry could be decoded; the
    // failure is told by the message alone.
    if (urls.isEmpty())
        m_pane->showToast(UiText::key(QStringLiteral("无法读取拖入的本地项目，请重试")), true);
    else
        m_pane->uploadLocalItems(urls);
    return true;
}

bool FilesDrops::handleInternalMoveDrop(const QList<CrumbDrag::DroppedItem> &items)
{
    finishDropSession();
    QPointer<FilesDrops> self(this);
    return CrumbDrag::loadPayload(items, [self](const CrumbDrag::Payload &payload) {
        if (!self)
            return;
        // The move starts from the event loop, after the drop handler has returned. The pane and
        // its directory are read only then, so the target is the directory shown when the timer
        // fires.
        QTimer::singleShot(0, self, [self, payload] {
            if (self)
                self->moveDroppedItemsHere(payload.ids, payload.sourceDirectoryIds);
        });
    });
}

void FilesDrops::moveDroppedItemsHere(const QStringList &ids, const QStringList &sourceDirectoryIds)
{
    if (m_pane)
        m_pane->operations()->moveDroppedItems(ids, sourceDirectoryIds, m_pane->currentDirectoryId(), m_pane->currentFolderName());
}

void FilesDrops::moveDroppedItems(const CrumbDrag::Payload &payload, const czk::FileItem &folder)
{
    // A folder is not moved into itself.
    QStringList ids = payload.ids;
    ids.removeAll(folder.id);
    // Dropping a and b on folder b moves only a; dropping b alone on itself moves nothing.
    if (ids.isEmpty())
        return;
    // The pane is taken at this point, not when the timer fires: the move goes to the pane that
    // was set when the payload arrived, even if this object is given another one in between. If
    // that pane is destroyed first, nothing is moved.
    QPointer<FilesViewModel> pane = m_pane;
    QTimer::singleShot(0, this, [pane, ids, sources = payload.sourceDirectoryIds, folder] {
        if (!pane)
            return;
        pane->operations()->moveDroppedItems(ids, sources, folder.id, folder.name);
        pane->setDraggingIds({});
    });
}

// ---- the overlay

bool FilesDrops::showsDropOverlay() const
{
    // Suppression outranks the target flags, so a flag reported late in a finished drop cannot
    // bring the overlay back before the next session begins.
    if (m_suppressDropOverlayUntilNextEntry)
        return false;
    if (m_isDropTargeted)
        return true;
    if (!m_isInternalMoveDropTargeted || !m_pane)
        return false;
    // The same two refusals as in acceptsInternalMoveHere, so that the overlay does not promise a
    // move the pane would turn down.
    if (const std::optional<QUuid> source = CrumbDrag::dragSourcePaneId()) {
        if (*source == m_dragPaneId)
            return false;
        if (CrumbDrag::dragSourceDirectoryIds().contains(m_pane->currentDirectoryId()))
            return false;
    }
    // In a single pane, a folder row under the pointer is the target itself, so the overlay for
    // the whole pane gives way to it. With several panes the rows take no drops and the overlay
    // stays.
    return inMultiPaneLayout() || !m_activeFolderDropTargetId;
}

QString FilesDrops::dropOverlayText() const
{
    const QString folder = m_pane ? m_pane->currentFolderName() : QString();
    // The move wording is used only while a move is over the pane; otherwise the text speaks of an
    // upload. Without a pane the folder name is empty.
    return AppLanguageBundle::localizedFormat(
        m_isInternalMoveDropTargeted ? QStringLiteral("释放即可移动到「%@」") : QStringLiteral("释放即可上传到「%@」"),
        folder);
}

} // namespace quorvel
