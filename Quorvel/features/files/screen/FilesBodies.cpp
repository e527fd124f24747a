// FilesBodies: the list's row window, the grid's geometry and cell frames, the scroll hooks of
// both bodies, the keyboard scroll target, and the item rules of rows and cells.
#include "Quorvel/features/files/screen/FilesBodies.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

// The default hook looks up the services on each call, so a pane or default that changes later is
// picked up without reinstalling it. With no pane or no services the answer is select.
FilesBodies::FilesBodies(FilesScrollState &scroll, QObject *parent)
    : FilesScreenPart(parent), m_scroll(scroll)
{
    folderNameClickAction = [this] {
        const std::optional<ScreenServices> services = m_pane ? m_pane->servicesForScreens() : std::nullopt;
        // The namespace prefix is needed: inside the class the plain name finds the member hook,
        // not the free function.
        return services ? quorvel::folderNameClickAction(services->defaults) : FolderNameClickAction::select;
    };
}

// The hook is a replaceable function object and may be empty; calling an empty one would throw, so
// select stands in.
FolderNameClickAction FilesBodies::folderNameClickChoice() const
{
    return folderNameClickAction ? folderNameClickAction() : FolderNameClickAction::select;
}

// ---- the list's window

void FilesBodies::reportOffset(double offset)
{
    // Without a scroll target the height is 0, which updateListWindow takes as not yet measured.
    const double viewport = m_scroll.scrollTarget() ? m_scroll.scrollTarget()->viewportHeight() : 0;
    if (m_pane->sorting()->viewMode() == czk::FileListViewMode::grid)
        gridScrollOffsetDidChange(offset, viewport);
    else
        listScrollOffsetDidChange(offset, viewport);
}

// Recomputes which rows exist and which are on screen. With keepOffset the passed offset is
// ignored and the stored one is used, as when the items change under an unmoved list. Both ranges
// are half open, and each signal fires only when its range differs.
void FilesBodies::updateListWindow(double offset, bool keepOffset, double viewportHeight)
{
    if (!keepOffset)
        m_listMetrics.offset = offset;
    // Kept so that rebindListScrollMemory can recompute later without a scroll event.
    m_listViewportHeight = viewportHeight;
    const qsizetype count = m_pane->items().size();
    const FilesListWindow window = FilesListWindow::compute(count, m_listMetrics.offset, viewportHeight);
    m_scroll.setShowBackToTop(window.showBackToTop);
    const std::pair<qsizetype, qsizetype> range{window.lower, window.upper};
    if (range != m_listVisibleRange) {
        m_listVisibleRange = range;
        emit listVisibleRangeChanged();
    }
    // The shown range is the part of the window that the viewport touches, partly visible rows
    // included. If rows were 40 high, offset 50 and height 100 would give floor(1.25) = 1 and
    // ceil(3.75) = 4, so rows 1 to 3. With no height it equals the whole window.
    std::pair<qsizetype, qsizetype> shown = range;
    if (viewportHeight > 0) {
        // An overscrolled list can report a negative offset; it counts as the top.
        const double top = std::max(0.0, m_listMetrics.offset);
        shown.first = std::clamp(qsizetype(std::floor(top / FilesListWindow::kRowHeight)), range.first, range.second);
        shown.second = std::clamp(qsizetype(std::ceil((top + viewportHeight) / FilesListWindow::kRowHeight)),
                                  shown.first, range.second);
    }
    if (shown != m_listShownRange) {
        m_listShownRange = shown;
        emit listShownRangeChanged();
    }
    // Comes last, after the ranges are stored and announced, because loading may change the items
    // and lead back here through paneDidChange.
    if (window.nearEnd)
        loadMoreAfterLast();
}

// Names the last item as the one reached, which lets the pane decide whether another page is due.
// An empty list has no last item to name.
void FilesBodies::loadMoreAfterLast()
{
    if (!m_pane->items().isEmpty())
        m_pane->loadMoreIfNeeded(m_pane->items().last().id);
}

void FilesBodies::listScrollOffsetDidChange(double offset, double viewportHeight)
{
    m_scroll.recordOffset(offset);
    updateListWindow(offset, false, viewportHeight);
}

// The grid's window does not trigger loading; gridCellAppeared does that as cells come up.
void FilesBodies::gridScrollOffsetDidChange(double offset, double viewportHeight)
{
    m_scroll.recordOffset(offset);
    // Strictly more than one viewport: at height 600 the button is off at offset 600 and on at
    // 601.
    m_scroll.setShowBackToTop(offset > viewportHeight);
    updateGridWindow(offset, viewportHeight);
}

void FilesBodies::rebindListScrollMemory()
{
    m_scroll.activateScrollMemory();
    // Before the list reported its size the starting window stays.
    if (m_listViewportHeight > 0)
        updateListWindow(0, true, m_listViewportHeight);
}

// Runs on item changes too, so the frames are rebuilt even if the width is the same.
void FilesBodies::rebindGridScrollMemory()
{
    m_scroll.activateScrollMemory();
    setGridWidth(m_gridWidth);
    // setGridWidth refreshes the window only when the layout changed, but a new item count alone
    // can also move the range.
    updateGridWindow(m_gridOffset, m_gridViewportHeight);
}

// ---- the grid

double FilesBodies::gridContentHeight() const
{
    return m_gridLayout.contentHeight(m_pane->items().size());
}

void FilesBodies::setGridCellHeight(double height)
{
    // The new height must be stored first, since setGridWidth builds the layout from it.
    if (setIfChanged(m_gridCellHeight, height))
        setGridWidth(m_gridWidth);
}

// Rebuilds the layout and one frame per item, keyed by id. The signal goes out even for an equal
// layout, because the items behind the frames may differ.
void FilesBodies::setGridWidth(double width)
{
    m_gridWidth = width;
    const FilesGridLayout layout = FilesGridLayout::forWidth(width, m_gridCellHeight);
    const bool changed = !(layout == m_gridLayout);
    m_gridLayout = layout;
    QHash<QString, QRectF> frames;
    const QList<czk::FileItem> &items = m_pane->items();
    frames.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        frames.insert(items[i].id, layout.frame(i));
    // Storing merges into the old map, so without this clear the frames of removed items would
    // remain.
    m_gridCellFrames.clear();
    storeGridCellFrames(frames);
    emit gridLayoutChanged();
    if (changed)
        updateGridWindow(m_gridOffset, m_gridViewportHeight);
}

void FilesBodies::updateGridWindow(double offset, double viewportHeight)
{
    m_gridOffset = offset;
    m_gridViewportHeight = viewportHeight;
    const qsizetype count = m_pane->items().size();
    const FilesListWindow window = m_gridLayout.window(count, offset, viewportHeight);
    const std::pair<qsizetype, qsizetype> range{window.lower, window.upper};
    if (range != m_gridVisibleRange) {
        m_gridVisibleRange = range;
        emit gridVisibleRangeChanged();
    }
}

std::optional<QRectF> FilesBodies::gridCellFrame(const QString &id) const
{
    const auto found = m_gridCellFrames.constFind(id);
    if (found == m_gridCellFrames.cend())
        return std::nullopt;
    return *found;
}

// Merges next into a copy of value; for an id in both, the frame from next wins.
QHash<QString, QRectF> FilesBodies::reduceGridCellFrames(QHash<QString, QRectF> value, const QHash<QString, QRectF> &next)
{
    for (auto it = next.cbegin(); it != next.cend(); ++it)
        value.insert(it.key(), it.value());
    return value;
}

void FilesBodies::storeGridCellFrames(const QHash<QString, QRectF> &frames)
{
    m_gridCellFrames = reduceGridCellFrames(m_gridCellFrames, frames);
}

void FilesBodies::gridCellAppeared(int position)
{
    if (const std::optional<QString> id = itemID(position))
        m_pane->loadMoreIfNeeded(*id);
}

// ---- keyboard scroll target

void FilesBodies::setScrollTarget(std::optional<KeyboardScrollTarget> target)
{
    if (target == m_keyboardTarget)
        return;
    m_keyboardTarget = std::move(target);
    emit scrollTargetChanged();
    emit currentRowChanged();
    if (m_pane->sorting()->viewMode() == czk::FileListViewMode::grid)
        scrollGridToTarget();
    else
        scrollListToTarget();
}

void FilesBodies::requestScrollTo(const QString &id)
{
    // The fresh UUID marks each request as its own, so asking for the same id again can be told
    // apart from the target already held.
    setScrollTarget(KeyboardScrollTarget{id, QUuid::createUuid()});
}

int FilesBodies::scrollTargetRow() const
{
    if (!m_keyboardTarget)
        return -1;
    return int(indexOfItem(m_keyboardTarget->id).value_or(-1));
}

// Prefers the keyboard target, then the selection anchor, each only if selected and present in the
// items. Otherwise the first selected row in list order is taken, and -1 if none is loaded.
int FilesBodies::currentRow() const
{
    if (!m_pane || m_pane->selection().isEmpty())
        return -1;
    const QSet<QString> &selection = m_pane->selection();
    for (const std::optional<QString> &id : {m_keyboardTarget ? std::optional(m_keyboardTarget->id) : std::nullopt,
                                              m_pane->selectionAnchorId()}) {
        if (id && selection.contains(*id)) {
            if (const std::optional<qsizetype> row = indexOfItem(*id))
                return int(*row);
        }
    }
    const QList<czk::FileItem> &items = m_pane->items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (selection.contains(items.at(i).id))
            return int(i);
    }
    return -1;
}

namespace {

// The least scroll of `view` that shows the span from top to bottom whole.
void reveal(ScrollTarget &view, double top, double bottom)
{
    // Layout runs before the offset and height are read, so both reflect it.
    view.layout();
    const double offset = view.offset();
    const double height = view.viewportHeight();
    // With offset 0 and height 300, a span from 320 to 360 scrolls to 60. A span taller than the
    // viewport, say 100 to 500, would give 200, so the minimum picks 100 and its top stays
    // visible.
    if (top < offset)
        view.scrollTo(top);
    else if (bottom > offset + height)
        view.scrollTo(std::min(top, bottom - height));
}

} // namespace

void FilesBodies::scrollListToTarget()
{
    const int row = scrollTargetRow();
    if (row < 0 || !m_scroll.scrollTarget())
        return;
    reveal(*m_scroll.scrollTarget(), row * kRowHeight, (row + 1) * kRowHeight);
}

void FilesBodies::scrollGridToTarget()
{
    if (!m_keyboardTarget || !m_scroll.scrollTarget())
        return;
    const std::optional<QRectF> frame = gridCellFrame(m_keyboardTarget->id);
    // Frames last until the next setGridWidth, so the current items are checked as well.
    if (!frame || !indexOfItem(m_keyboardTarget->id))
        return;
    reveal(*m_scroll.scrollTarget(), frame->top(), frame->bottom());
}

// ---- item rules

std::optional<qsizetype> FilesBodies::indexOfItem(const QString &id) const
{
    const QList<czk::FileItem> &items = m_pane->items();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return i;
    return std::nullopt;
}

std::optional<QString> FilesBodies::itemID(qsizetype position) const
{
    const QList<czk::FileItem> &items = m_pane->items();
    if (position < 0 || position >= items.size())
        return std::nullopt;
    return items[position].id;
}

// Only a selected item yields a directory; an empty parent id falls back to the pane's current
// one.
std::optional<QString> FilesBodies::dragSourceDirectory(const czk::FileItem &item, const QSet<QString> &selection) const
{
    if (!selection.contains(item.id))
        return std::nullopt;
    return item.parentId.isEmpty() ? m_pane->currentDirectoryId() : item.parentId;
}

std::optional<qint64> FilesBodies::watchPercent(const czk::FileItem &item)
{
    if (item.isFolder || czk::PreviewKinds::forItem(item) != czk::PreviewKind::video)
        return std::nullopt;
    const qint64 duration = item.playDuration.value_or(0);
    if (duration <= 0 || item.watchedSeconds <= 0)
        return std::nullopt;
    // Whole-number division: 30 of 7200 seconds gives 0 and is raised to 1, so a started video
    // shows progress. 8000 of 7200 gives 111 and is capped at 100.
    const qint64 percent = std::min<qint64>(100, item.watchedSeconds * 100 / duration);
    return std::max<qint64>(percent, 1);
}

// Modified and created fall back to modifiedTime, while opened stays empty for an item without an
// open time. A column number outside the enum ends at modifiedTime.
std::optional<QDateTime> FilesBodies::displayTime(const czk::FileItem &item, int timeColumn)
{
    switch (FilesSorting::TimeColumn(timeColumn)) {
    case FilesSorting::TimeColumn::modified: return item.updateTime ? item.updateTime : item.modifiedTime;
    case FilesSorting::TimeColumn::created: return item.createTime ? item.createTime : item.modifiedTime;
    case FilesSorting::TimeColumn::opened: return item.openTime;
    }
    return item.modifiedTime;
}

void FilesBodies::setShowListCheckboxes(bool show)
{
    update(m_showListCheckboxes, show, &FilesBodies::bodySettingsChanged);
}

int FilesBodies::folderNameClickSetting() const
{
    return int(folderNameClickChoice());
}

void FilesBodies::setFolderNameClickSetting(int action)
{
    // Any number other than open counts as select.
    const auto chosen = action == int(FolderNameClickAction::open) ? FolderNameClickAction::open
                                                                    : FolderNameClickAction::select;
    if (folderNameClickAction && folderNameClickAction() == chosen)
        return;
    // From here on the fixed choice replaces the lookup installed by the constructor.
    folderNameClickAction = [chosen] { return chosen; };
    emit bodySettingsChanged();
}

void FilesBodies::paneDidChange(FilesViewModel *pane)
{
    // The view mode is read when a signal arrives, so one handler serves both bodies and also the
    // switch between them.
    const auto rebind = [this] {
        if (m_pane->sorting()->viewMode() == czk::FileListViewMode::grid)
            rebindGridScrollMemory();
        else
            rebindListScrollMemory();
    };
    if (pane)
        relay(pane,
              {&FilesViewModel::itemsChanged, &FilesViewModel::currentDirectoryIdChanged,
               &FilesViewModel::isLoadingChanged},
              this, rebind);
    if (pane)
        relay(pane->sorting(), {&FilesSorting::viewModeChanged}, this, rebind);
    // currentRow is computed from the selection and the items, so a change in either may move it.
    if (pane)
        relay(pane, {&FilesViewModel::selectionChanged, &FilesViewModel::itemsChanged}, this,
              [this] { emit currentRowChanged(); });
}

} // namespace quorvel
