/*
 * Turns a pane's items and state into list rows and grid cells, and answers the clicks, drags,
 * drops and marquee drags that come back from them. makeListRow takes a snapshot of the pane for
 * one item and attaches callbacks that lead to the handlers here; grid cells are derived from that
 * same row. The handlers write selection and anchor to the pane model, while drop highlights stay
 * in this object and are announced by dropStateChanged. A marquee drag keeps its provisional
 * selection in m_marquee, and marqueeEnded hands it to the pane. Row building and these handlers
 * dereference m_model unchecked, so a pane must be set before they run.
 */
#include "Quorvel/files/screen/FilesView.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/model/FilesViewModel.h"

#include <QGuiApplication>

#include <algorithm>

namespace quorvel {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

// One item with a file list is enough for the whole drop to count as files.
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

} // namespace

// The callbacks are left out because std::function has no equality. That works because they
// capture the item, which is compared, and look up the screen's state when they run. A new field
// that changes what a row draws must be added here, or rows differing only in it count as equal.
bool FilesView::VirtualListRow::operator==(const VirtualListRow &other) const
{
    return item == other.item && selected == other.selected && cutPending == other.cutPending
           && showCover == other.showCover && thumbnailReloadToken == other.thumbnailReloadToken
           && highlight == other.highlight && showStarTime == other.showStarTime
           && showLocation == other.showLocation && locationText == other.locationText
           && hasOpenLocation == other.hasOpenLocation && showReceiveStatus == other.showReceiveStatus
           && displayTime == other.displayTime && videoDurationSeconds == other.videoDurationSeconds
           && watchPercent == other.watchPercent && showSelectionCheckbox == other.showSelectionCheckbox
           && folderNameClickAction == other.folderNameClickAction && allowsFolderDrop == other.allowsFolderDrop;
}

// Cut dimming, single and double clicks and the drop callbacks are not carried over, since they
// belong to the screen's row and not to the plain one.
FileListRow FilesView::VirtualListRow::content() const
{
    FileListRow row;
    row.item = item;
    row.selected = selected;
    row.showCover = showCover;
    row.thumbnailReloadToken = thumbnailReloadToken;
    row.highlight = highlight;
    row.showStarTime = showStarTime;
    row.showLocation = showLocation;
    row.locationText = locationText;
    if (hasOpenLocation)
        row.onOpenLocation = onOpenLocation;
    row.showReceiveStatus = showReceiveStatus;
    row.onDownload = onDownload;
    row.onShare = onShare;
    row.onRename = onRename;
    row.onRemark = onRemark;
    row.displayTime = displayTime;
    row.videoDurationSeconds = videoDurationSeconds;
    row.watchPercent = watchPercent;
    row.showSelectionCheckbox = showSelectionCheckbox;
    row.onToggleSelection = onToggleSelection;
    row.onMore = onMore;
    if (item.isFolder && folderNameClickAction == FolderNameClickAction::open)
        row.onFolderNameClick = onFolderNameClick;
    row.dragProvider = dragProvider;
    return row;
}

// Delegating first means the helpers and default hooks exist by the time setModel runs.
FilesView::FilesView(FilesViewModel &model, QObject *parent) : FilesView(parent)
{
    setModel(&model);
}

FilesView::FilesView(QObject *parent)
    : QObject(parent), m_shortcuts(std::make_unique<ShortcutStore>()),
      m_directoryScrollMemory(std::make_shared<DirectoryScrollMemory>()),
      m_marqueeScroller(std::make_unique<MarqueeAutoScroller>())
{
    // The three helpers are children of this object, so QObject deletes them; the raw pointers own
    // nothing.
    m_status = new FilesStatus(this);
    m_naming = new FilesNaming(this);
    m_sheets = new FilesHostedSheets(this);
    onRenameItem = [this](const czk::FileItem &item) { m_naming->beginRename(item); };
    connect(m_shortcuts.get(), &ShortcutStore::itemsChanged, this, &FilesView::chromeChanged);
    // Asks the system for the keys held at this moment, where keyboardModifiers() would give the
    // state as of the last event received.
    modifierState = [] { return QGuiApplication::queryKeyboardModifiers(); };
    // Looks up the pane on every call, so the hook keeps working after setModel changes the pane.
    // Without a pane or an environment nothing counts as cut.
    isCutPending = [this](const QString &id) {
        AppEnvironment *env = m_model ? m_model->env() : nullptr;
        return env && env->filesCutPendingIds().contains(id);
    };
    folderNameClickAction = [this] {
        AppEnvironment *env = m_model ? m_model->env() : nullptr;
        // The qualified name is needed: inside the class, the member of the same name hides the
        // free function that reads the stored preference.
        return env ? quorvel::folderNameClickAction(env->defaults()) : FolderNameClickAction::select;
    };
    connect(&m_marquee, &czk::MarqueeSelectionSession::visualChanged, this, &FilesView::marqueeVisualChanged);
}

FilesView::~FilesView()
{
    // The key hook was installed from outside through installKeyMonitor or by the screen itself;
    // either way its remover must run before this object is gone.
    if (m_removeKeyMonitor)
        m_removeKeyMonitor();
    m_marqueeScroller->stop();
    // The pane model can outlive the screen, so the hooks set on it are cleared here and cannot
    // call into a destroyed object. The owner is a QPointer and reads as null if the model went
    // first.
    if (m_directoryCaptureOwner) {
        m_directoryCaptureOwner->willNavigateDirectory = nullptr;
        m_directoryCaptureOwner->directoryContentDidChange = nullptr;
    }
}

FilesViewModel &FilesView::model() const
{
    return *m_model;
}

FilesViewModel *FilesView::directoryCaptureOwner() const
{
    return m_directoryCaptureOwner;
}

// ---- rows and cells

std::optional<qint64> FilesView::watchPercent(const czk::FileItem &item)
{
    if (item.isFolder || czk::PreviewKinds::forItem(item) != czk::PreviewKind::video)
        return std::nullopt;
    // A missing play length counts as 0 and gives no percentage, which also keeps the division
    // below from dividing by zero.
    const qint64 duration = item.playDuration.value_or(0);
    if (duration <= 0 || item.watchedSeconds <= 0)
        return std::nullopt;
    // Multiplying before dividing keeps the integer result useful: 45 s watched of 600 s gives
    // 4500 / 600 = 7. 700 s of 600 s would give 116 and is capped at 100.
    const qint64 percent = std::min<qint64>(100, item.watchedSeconds * 100 / duration);
    // 3 s of 600 s rounds down to 0 and becomes 1, so a video that was started differs from one
    // never watched.
    return std::max<qint64>(percent, 1);
}

// Reads the pane's state once, so the row does not follow later changes and must be built again to
// show them.
FilesView::VirtualListRow FilesView::makeListRow(const czk::FileItem &item)
{
    FilesViewModel &pane = *m_model;
    VirtualListRow row;
    row.item = item;
    row.selected = pane.selection().contains(item.id);
    row.cutPending = isCutPending && isCutPending(item.id);
    row.showCover = pane.showCover();
    row.thumbnailReloadToken = pane.thumbnailReloadToken();
    row.highlight = pane.isSearchResult() ? pane.activeSearchKeyword() : QString();
    row.showStarTime = pane.starredOnly();
    row.showLocation = pane.historyKind().has_value();
    row.locationText = pane.historyLocation(item);
    // An entry without a parent id has no folder to go to; content() then leaves the open-location
    // action out.
    row.hasOpenLocation = pane.historyKind().has_value() && !item.parentId.isEmpty();
    row.showReceiveStatus = pane.historyKind() == FilesViewModel::HistoryKind::receive;
    row.displayTime = displayTime(item, int(pane.timeColumn()));
    // A folder's length comes from the pane's map and is absent until the map has an entry for it,
    // whereas a file carries its own.
    row.videoDurationSeconds = item.isFolder ? (pane.folderDurations().contains(item.id)
                                                    ? std::optional<qint64>(pane.folderDurations().value(item.id))
                                                    : std::nullopt)
                                             : item.playDuration;
    row.watchPercent = watchPercent(item);
    row.folderNameClickAction = folderNameClickAction ? folderNameClickAction() : FolderNameClickAction::select;
    row.showSelectionCheckbox = m_showListCheckboxes;
    // Says only whether the list allows drops on folder rows; acceptsFolderDrop() adds the test
    // that this row is a folder.
    row.allowsFolderDrop = pane.participatesInUploadCalibration() && !pane.starredOnly() && !inMultiPaneLayout();
    // The callbacks may be called after the screen is gone, so they hold it weakly and do nothing
    // then. The item is captured by value, independent of the pane's list.
    QPointer<FilesView> self(this);
    row.onToggleSelection = [self, item] {
        if (self)
            self->toggleRowSelection(item);
    };
    row.onSingleClick = [self, item] {
        if (self)
            self->handleRowClick(item);
    };
    row.onFolderNameClick = [self, item] {
        if (self)
            self->folderNameClicked(item);
    };
    row.onDoubleClick = [self, item] {
        if (self)
            self->openItem(item);
    };
    row.onOpenLocation = [self, item] {
        if (self && self->m_model)
            self->m_model->navigate(item.parentId);
    };
    row.onDownload = [self, item] {
        if (self)
            self->downloadItem(item);
    };
    // Captures which member to call, not its present value, so a handler set or replaced after the
    // row was built is still the one used. An unset handler does nothing.
    const auto hook = [self, item](std::function<void(const czk::FileItem &)> FilesView::*member) {
        return [self, item, member] {
            if (self && (self.data()->*member))
                (self.data()->*member)(item);
        };
    };
    row.onShare = hook(&FilesView::onShareItem);
    row.onRename = hook(&FilesView::onRenameItem);
    row.onRemark = hook(&FilesView::onRemarkItem);
    row.onMore = hook(&FilesView::onRowMoreMenu);
    row.dragProvider = [self, item] { return self ? self->rowDragProvider(item) : QVariantMap(); };
    row.onDropIntoFolder = [self, item](const QList<CrumbDrag::DroppedItem> &items) {
        return self && self->dropIntoFolder(item, items);
    };
    row.onDropSessionStarted = [self] {
        if (self)
            self->beginDropSession();
    };
    row.onFinderDropTargetChange = [self](bool targeted) {
        if (self)
            self->setFinderDropTargeted(targeted);
    };
    row.onFolderDropTargetChange = [self, item](bool targeted) {
        if (self)
            self->setFolderDropTarget(item, targeted);
    };
    return row;
}

FileGridCell FilesView::makeGridCell(const czk::FileItem &item)
{
    // Going through the list row keeps the rules for highlight, duration and watch percentage in
    // one place for both views.
    const VirtualListRow row = makeListRow(item);
    FileGridCell cell;
    cell.item = item;
    cell.selected = row.selected;
    cell.showCover = row.showCover;
    cell.thumbnailReloadToken = row.thumbnailReloadToken;
    cell.highlight = row.highlight;
    cell.videoDuration = row.videoDurationSeconds;
    cell.watchPercent = row.watchPercent;
    cell.thumbSize = kGridThumbSize;
    cell.dragProvider = row.dragProvider;
    if (item.isFolder && row.folderNameClickAction == FolderNameClickAction::open)
        cell.onFolderNameClick = row.onFolderNameClick;
    // All four hover actions are present in the grid.
    cell.onDownload = row.onDownload;
    cell.onShare = row.onShare;
    cell.onRename = row.onRename;
    cell.onMore = row.onMore;
    return cell;
}

// ---- row handlers

void FilesView::handleRowClick(const czk::FileItem &item)
{
    FilesViewModel &pane = *m_model;
    const Qt::KeyboardModifiers keys = modifierState ? modifierState() : Qt::NoModifier;
    // Without an anchor, a Shift-click goes on to the Control and plain cases below.
    if (keys.testFlag(Qt::ShiftModifier) && pane.selectionAnchorId()) {
        const QList<czk::FileItem> &items = pane.items();
        const auto indexOf = [&](const QString &id) {
            const auto found = std::find_if(items.cbegin(), items.cend(), [&](const auto &i) { return i.id == id; });
            return found == items.cend() ? qsizetype(-1) : qsizetype(found - items.cbegin());
        };
        const qsizetype anchor = indexOf(*pane.selectionAnchorId());
        const qsizetype clicked = indexOf(item.id);
        // The anchor may no longer be among the shown items; its index is then -1 and the click is
        // treated as if Shift were not held.
        if (anchor >= 0 && clicked >= 0) {
            QSet<QString> range;
            // Both ends belong to the range, in either direction: anchor 5 and a click on 2 select
            // positions 2, 3, 4 and 5. The range replaces the selection, and no new anchor is set.
            for (qsizetype i = std::min(anchor, clicked); i <= std::max(anchor, clicked); ++i)
                range.insert(items[i].id);
            pane.setSelection(range);
            return;
        }
    }
    if (keys.testFlag(Qt::ControlModifier)) {
        toggleRowSelection(item);
        return;
    }
    pane.setSelection({item.id});
    pane.setSelectionAnchorId(item.id);
}

void FilesView::toggleRowSelection(const czk::FileItem &item)
{
    FilesViewModel &pane = *m_model;
    QSet<QString> selection = pane.selection();
    // QSet::remove tells whether the id was present, so one call both tests and deselects.
    if (selection.remove(item.id)) {
        // The anchor is dropped only when it is the item just deselected; deselecting another item
        // leaves it in place.
        if (pane.selectionAnchorId() == item.id)
            pane.setSelectionAnchorId(std::nullopt);
    } else {
        selection.insert(item.id);
        pane.setSelectionAnchorId(item.id);
    }
    pane.setSelection(selection);
}

QVariantMap FilesView::rowDragProvider(const czk::FileItem &item)
{
    FilesViewModel &pane = *m_model;
    // The ids come from a set, so their order is unspecified and need not match the list.
    const QStringList ids =
        pane.selection().contains(item.id) ? QStringList(pane.selection().cbegin(), pane.selection().cend())
                                           : QStringList{item.id};
    const QSet<QString> dragged(ids.cbegin(), ids.cend());
    QStringList sources;
    // Walking the shown items gives the source folders in list order, each once. Search results
    // and histories can mix several parents, hence a list.
    for (const czk::FileItem &shown : pane.items()) {
        if (!dragged.contains(shown.id))
            continue;
        const QString source = shown.parentId.isEmpty() ? pane.currentDirectoryId() : shown.parentId;
        if (!sources.contains(source))
            sources << source;
    }
    // Reached when none of the dragged ids is among the shown items; the shown folder then stands
    // as the source.
    if (sources.isEmpty() && !pane.currentDirectoryId().isEmpty())
        sources << pane.currentDirectoryId();
    pane.setDraggingIds(ids);
    return CrumbDrag::makeDragMimeData(ids, sources, m_dragPaneId);
}

bool FilesView::dropIntoFolder(const czk::FileItem &item, const QList<CrumbDrag::DroppedItem> &items)
{
    // Ends the session before any check, so a refused drop also clears its highlights.
    finishDropSession();
    // Files are tested first: a drop carrying both a file list and an internal move is handled as
    // files.
    if (carriesFileUrls(items))
        return handleFinderDrop(items);
    if (!carriesMove(items))
        return false;
    finishDropSession();
    if (!item.isFolder)
        return false;
    // The payload is handed over through a callback, so the screen is held weakly until then.
    QPointer<FilesView> self(this);
    return CrumbDrag::loadPayload(items, [self, item](const CrumbDrag::Payload &payload) {
        if (self)
            self->moveDroppedItems(payload, item);
    });
}

void FilesView::setFinderDropTargeted(bool targeted)
{
    m_isDropTargeted = targeted;
    // A file drag takes over from an internal move, so the overlay does not keep showing the move.
    if (targeted)
        m_isInternalMoveDropTargeted = false;
    emit dropStateChanged();
}

void FilesView::setInternalMoveDropTargeted(bool targeted)
{
    m_isInternalMoveDropTargeted = targeted;
    emit dropStateChanged();
}

void FilesView::setFolderDropTarget(const czk::FileItem &item, bool targeted)
{
    // Moving from row A to row B can report B entered before A left. The id check makes A's late
    // report leave B's highlight alone.
    if (targeted)
        m_activeFolderDropTargetId = item.id;
    else if (m_activeFolderDropTargetId == item.id)
        m_activeFolderDropTargetId.reset();
    emit dropStateChanged();
}

// ---- marquee

void FilesView::marqueeChanged(QPointF start, QPointF current, const MarqueeApply &apply)
{
    FilesViewModel &pane = *m_model;
    // A denied session stays denied until the drag ends.
    if (!m_marquee.isActive() && !m_marquee.isDenied()) {
        // The modifier is read only when the session starts, so pressing or releasing Control
        // during the drag changes nothing.
        const bool adding = (modifierState ? modifierState() : Qt::NoModifier).testFlag(Qt::ControlModifier);
        m_marquee.begin(adding ? pane.selection() : QSet<QString>());
        // A plain drag starts from an empty base, so the pane's old selection is cleared at once
        // and not only at the end.
        if (!adding && !pane.selection().isEmpty())
            pane.setSelection({});
    }
    if (m_marquee.isActive() || m_marquee.isDenied())
        apply(m_marquee.baseSelection(), czk::MarqueeSelection::rect(start, current));
    QPointer<FilesView> self(this);
    // The scroller gets the apply function with each change, so the grid's ticks can work with the
    // latest cell frames. The base selection is read from the session at each call.
    m_marqueeScroller->begin(start, [self, apply](const QRectF &rect) {
        if (self)
            apply(self->m_marquee.baseSelection(), rect);
    });
}

void FilesView::marqueeEnded()
{
    // Stopped first, so that no further tick updates a session that has ended.
    m_marqueeScroller->stop();
    const std::optional<QSet<QString>> selection = m_marquee.end();
    // Writes to the pane only when the result differs, so a drag that changed nothing sets no
    // selection.
    if (selection && *selection != m_model->selection())
        m_model->setSelection(*selection);
}

void FilesView::applyListMarquee(const QSet<QString> &base, const QRectF &rect)
{
    // Passes the ids of all shown items, not just the rows built, because hits are worked out from
    // position and row height.
    QStringList ids;
    for (const czk::FileItem &item : m_model->items())
        ids << item.id;
    const czk::MarqueeListResult result = czk::MarqueeSelection::listResult(ids, base, kRowHeight, rect);
    m_marquee.update(result.selection, czk::MarqueeHighlight::list(result.hitRange, kRowHeight), rect);
}

void FilesView::applyGridMarquee(const QSet<QString> &base, const QRectF &rect, const QHash<QString, QRectF> &frames)
{
    QSet<QString> current;
    for (const czk::FileItem &item : m_model->items())
        current.insert(item.id);
    const czk::MarqueeGridResult result = czk::MarqueeSelection::gridResult(frames, current, base, rect);
    QList<QRectF> hits;
    // Follows the order of the items, since the hit ids themselves serve only for lookup here.
    for (const czk::FileItem &item : m_model->items())
        if (result.hitIDs.contains(item.id))
            hits << frames.value(item.id);
    m_marquee.update(result.selection, czk::MarqueeHighlight::grid(hits), rect);
}

void FilesView::listMarqueeChanged(QPointF start, QPointF current)
{
    // The bare `this` is acceptable because marqueeChanged runs the function either directly or
    // behind its weak check of the screen.
    marqueeChanged(start, current, [this](const QSet<QString> &base, const QRectF &rect) { applyListMarquee(base, rect); });
}

void FilesView::gridMarqueeChanged(QPointF start, QPointF current, const QVariantMap &frames)
{
    // QML hands over a map of variants; the typed copy is captured by value, so it remains valid
    // for scroller ticks after this call returns.
    QHash<QString, QRectF> byId;
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        byId.insert(it.key(), it.value().toRectF());
    marqueeChanged(start, current,
                   [this, byId](const QSet<QString> &base, const QRectF &rect) { applyGridMarquee(base, rect, byId); });
}

QRectF FilesView::marqueeRect() const
{
    // A drag straight down has width 0 and is widened to 1 so that it can still be seen. Without a
    // marquee this gives a 1 by 1 rectangle at the origin, so hasMarqueeRect must be consulted
    // first.
    const QRectF rect = m_marquee.visual().rect.value_or(QRectF());
    return QRectF(rect.topLeft(), QSizeF(std::max(1.0, rect.width()), std::max(1.0, rect.height())));
}

QVariantList FilesView::marqueeRows() const
{
    QVariantList rows;
    // The upper bound is exclusive: a range from 2 to 5 with 48-point rows gives y = 96, 144 and
    // 192. In the grid the highlight holds another alternative, get_if gives null and the list
    // stays empty.
    if (const auto *list = std::get_if<czk::MarqueeHighlight::List>(&m_marquee.visual().highlight.value))
        for (qint64 i = list->range.lower; i < list->range.upper; ++i)
            rows << QVariantMap{{QStringLiteral("y"), double(i) * list->rowHeight},
                                {QStringLiteral("height"), list->rowHeight}};
    return rows;
}

QVariantList FilesView::marqueeCells() const
{
    QVariantList cells;
    // The counterpart for the grid: empty while the highlight is that of a list.
    if (const auto *grid = std::get_if<czk::MarqueeHighlight::Grid>(&m_marquee.visual().highlight.value))
        for (const QRectF &frame : grid->rects)
            cells << frame;
    return cells;
}

QList<czk::FileItem> FilesView::contextTargets(const czk::FileItem &item) const
{
    // Without a pane the answer is just the item itself.
    if (m_model && m_model->selection().contains(item.id))
        return m_model->selectedItems();
    return {item};
}

void FilesView::hiddenModeDidChange()
{
    // Nothing waits for the load here. The constructor ties the store's itemsChanged to
    // chromeChanged, which is how a new list of shortcuts reaches the view.
    auto task = m_shortcuts->load();
    Q_UNUSED(task);
}

} // namespace quorvel
