// FilesView: the list's row window, the grid's geometry and cell frames, the scroll hooks of
// both bodies, the keyboard scroll target, and the item rules of rows and cells.
#include "Quorvel/files/screen/FilesView.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/model/FilesViewModel.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

// ---- the list's window

void FilesView::updateListWindow(double offset, bool keepOffset, double viewportHeight)
{
    // With keepOffset the offset argument is ignored and the window is computed from the stored
    // offset. rebindListScrollMemory relies on this: it passes 0, which must not replace the place
    // the user has scrolled to.
    if (!keepOffset)
        m_listMetrics.offset = offset;
    m_listViewportHeight = viewportHeight;
    const qsizetype count = m_model->items().size();
    const FilesListWindow window = FilesListWindow::compute(count, m_listMetrics.offset, viewportHeight);
    setShowBackToTop(window.showBackToTop);
    const std::pair<qsizetype, qsizetype> range{window.lower, window.upper};
    // The member is set before the signal, so a slot that reads it gets the new range. An
    // unchanged range emits nothing, which keeps small scroll steps inside the same window quiet.
    if (range != m_listVisibleRange) {
        m_listVisibleRange = range;
        emit listVisibleRangeChanged();
    }
    // The shown range holds just the rows that touch the viewport, end exclusive. If kRowHeight
    // were 40, offset 100 and height 200 would give floor(2.5) = 2 and ceil(7.5) = 8, so rows 2 to
    // 7. Both ends are clamped into the window, and the end also to shown.first, so the range can
    // be empty but not reversed. Without a viewport height it equals the window.
    std::pair<qsizetype, qsizetype> shown = range;
    if (viewportHeight > 0) {
        const double top = std::max(0.0, m_listMetrics.offset);
        shown.first = std::clamp(qsizetype(std::floor(top / FilesListWindow::kRowHeight)), range.first, range.second);
        shown.second = std::clamp(qsizetype(std::ceil((top + viewportHeight) / FilesListWindow::kRowHeight)),
                                  shown.first, range.second);
    }
    if (shown != m_listShownRange) {
        m_listShownRange = shown;
        emit listShownRangeChanged();
    }
    if (window.nearEnd)
        loadMoreAfterLast();
}

// The empty check is needed because last() must not be called on an empty list. Each window update
// near the end comes here, so the same last id can be passed many times in a row.
void FilesView::loadMoreAfterLast()
{
    if (!m_model->items().isEmpty())
        m_model->loadMoreIfNeeded(m_model->items().last().id);
}

void FilesView::listScrollOffsetDidChange(double offset, double viewportHeight)
{
    // The offset is recorded first, under the directory current at this moment; the window update
    // after it emits signals and may ask for more items.
    m_directoryScrollMemory->recordOffset(offset, scrollMemoryKey(m_model->currentDirectoryId()));
    updateListWindow(offset, false, viewportHeight);
}

void FilesView::gridScrollOffsetDidChange(double offset, double viewportHeight)
{
    m_directoryScrollMemory->recordOffset(offset, scrollMemoryKey(m_model->currentDirectoryId()));
    // The list takes this flag from its computed window, the grid from more than one viewport of
    // scrolling: with a height of 600 it is off at 600 and on at 601.
    setShowBackToTop(offset > viewportHeight);
    updateGridWindow(offset, viewportHeight);
}

void FilesView::rebindListScrollMemory()
{
    activateScrollMemory();
    // Before the list reported its size the starting window stays.
    if (m_listViewportHeight > 0)
        updateListWindow(0, true, m_listViewportHeight);
}

void FilesView::rebindGridScrollMemory()
{
    activateScrollMemory();
    // The width is unchanged, but the call rebuilds the cell frames for the present items. It
    // refreshes the window just when the layout differs, so the next line covers a changed item
    // count under the same layout.
    setGridWidth(m_gridWidth);
    updateGridWindow(m_gridOffset, m_gridViewportHeight);
}

// ---- the grid

double FilesView::gridContentHeight() const
{
    return m_gridLayout.contentHeight(m_model->items().size());
}

void FilesView::setGridWidth(double width)
{
    m_gridWidth = width;
    const FilesGridLayout layout = FilesGridLayout::forWidth(width);
    const bool changed = !(layout == m_gridLayout);
    m_gridLayout = layout;
    // Frames are computed for every item, not just for those in the visible window, so the marquee
    // and the keyboard target can also use cells that are scrolled out.
    QHash<QString, QRectF> frames;
    const QList<czk::FileItem> &items = m_model->items();
    frames.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        frames.insert(items[i].id, layout.frame(i));
    // Storing merges into the existing table, so without this clear the frames of removed items
    // would stay behind.
    m_gridCellFrames.clear();
    storeGridCellFrames(frames);
    // Emitted even when the layout compares equal, since the frames may belong to other items now.
    emit gridLayoutChanged();
    if (changed)
        updateGridWindow(m_gridOffset, m_gridViewportHeight);
}

void FilesView::updateGridWindow(double offset, double viewportHeight)
{
    // Offset and height are kept even if the range stays the same, because setGridWidth and
    // rebindGridScrollMemory compute the window again from them. Loading more is not started here
    // but in gridCellAppeared.
    m_gridOffset = offset;
    m_gridViewportHeight = viewportHeight;
    const qsizetype count = m_model->items().size();
    const FilesListWindow window = m_gridLayout.window(count, offset, viewportHeight);
    const std::pair<qsizetype, qsizetype> range{window.lower, window.upper};
    if (range != m_gridVisibleRange) {
        m_gridVisibleRange = range;
        emit gridVisibleRangeChanged();
    }
}

std::optional<QRectF> FilesView::gridCellFrame(const QString &id) const
{
    const auto found = m_gridCellFrames.constFind(id);
    if (found == m_gridCellFrames.cend())
        return std::nullopt;
    return *found;
}

QHash<QString, QRectF> FilesView::reduceGridCellFrames(QHash<QString, QRectF> value, const QHash<QString, QRectF> &next)
{
    // For an id in both tables the frame from `next` wins: {a:1, b:2} with {b:3, c:4} gives {a:1,
    // b:3, c:4}.
    for (auto it = next.cbegin(); it != next.cend(); ++it)
        value.insert(it.key(), it.value());
    return value;
}

void FilesView::storeGridCellFrames(const QHash<QString, QRectF> &frames)
{
    m_gridCellFrames = reduceGridCellFrames(m_gridCellFrames, frames);
}

void FilesView::gridCellAppeared(int position)
{
    // A position past the end, such as that of a cell whose item is gone, yields no id and is
    // ignored.
    if (const std::optional<QString> id = itemID(position))
        m_model->loadMoreIfNeeded(*id);
}

void FilesView::gridLayoutMarqueeChanged(QPointF start, QPointF current)
{
    marqueeChanged(start, current, [this](const QSet<QString> &base, const QRectF &rect) {
        applyGridMarquee(base, rect, m_gridCellFrames);
    });
}

// ---- keyboard scroll target

void FilesView::setScrollTarget(std::optional<KeyboardScrollTarget> target)
{
    // An equal target does not scroll again. requestScrollTo therefore adds a fresh UUID to each
    // request; without it a second request for the same item would be dropped here.
    if (target == m_keyboardTarget)
        return;
    // The target has to be stored before the signal and the scrolling, as both scroll methods and
    // scrollTargetRow read the member. An empty target scrolls nothing.
    m_keyboardTarget = std::move(target);
    emit scrollTargetChanged();
    if (m_model->viewMode() == czk::FileListViewMode::grid)
        scrollGridToTarget();
    else
        scrollListToTarget();
}

void FilesView::requestScrollTo(const QString &id)
{
    setScrollTarget(KeyboardScrollTarget{id, QUuid::createUuid()});
}

int FilesView::scrollTargetRow() const
{
    // The row is looked up on each call, so it follows the item when the list is reordered; -1
    // means no target or an item that is not in the list.
    if (!m_keyboardTarget)
        return -1;
    return int(indexOfItem(m_keyboardTarget->id).value_or(-1));
}

namespace {

// The least scroll of `view` that shows the span from top to bottom whole.
void reveal(ScrollTarget &view, double top, double bottom)
{
    // The layout runs before the two reads, so that offset and height already include what it
    // changes.
    view.layout();
    const double offset = view.offset();
    const double height = view.viewportHeight();
    // With offset 100 and height 200, a span of 40 to 80 scrolls to 40, 280 to 320 scrolls to 120,
    // and 150 to 190 does not scroll. A span taller than the view, 350 to 600, gives min(350, 400)
    // = 350: its top wins over its bottom.
    if (top < offset)
        view.scrollTo(top);
    else if (bottom > offset + height)
        view.scrollTo(std::min(top, bottom - height));
}

} // namespace

void FilesView::scrollListToTarget()
{
    const int row = scrollTargetRow();
    if (row < 0 || !m_scrollTarget)
        return;
    reveal(*m_scrollTarget, row * kRowHeight, (row + 1) * kRowHeight);
}

void FilesView::scrollGridToTarget()
{
    if (!m_keyboardTarget || !m_scrollTarget)
        return;
    const std::optional<QRectF> frame = gridCellFrame(m_keyboardTarget->id);
    // The frame table is not updated at the moment the items change, so a frame alone does not
    // prove that the item is still listed.
    if (!frame || !indexOfItem(m_keyboardTarget->id))
        return;
    reveal(*m_scrollTarget, frame->top(), frame->bottom());
}

// ---- item rules

std::optional<qsizetype> FilesView::indexOfItem(const QString &id) const
{
    const QList<czk::FileItem> &items = m_model->items();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return i;
    return std::nullopt;
}

std::optional<QString> FilesView::itemID(qsizetype position) const
{
    const QList<czk::FileItem> &items = m_model->items();
    if (position < 0 || position >= items.size())
        return std::nullopt;
    return items[position].id;
}

std::optional<QString> FilesView::dragSourceDirectory(const czk::FileItem &item, const QSet<QString> &selection) const
{
    // An item outside the selection has no source directory. A selected one without a parent id
    // counts as lying in the current directory.
    if (!selection.contains(item.id))
        return std::nullopt;
    return item.parentId.isEmpty() ? m_model->currentDirectoryId() : item.parentId;
}

void FilesView::folderNameClicked(const czk::FileItem &item)
{
    const Qt::KeyboardModifiers keys = modifierState ? modifierState() : Qt::NoModifier;
    // Other modifier bits, such as the keypad's, do not keep a folder name from opening. Any of
    // these four turns the click into a plain row click.
    const Qt::KeyboardModifiers any = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool opens = item.isFolder && folderNameClickAction && folderNameClickAction() == FolderNameClickAction::open;
    if (!opens || (keys & any)) {
        handleRowClick(item);
        return;
    }
    if (onOpenItem)
        onOpenItem(item);
    else
        m_model->navigate(item.id);
}

void FilesView::downloadItem(const czk::FileItem &item)
{
    if (AppEnvironment *env = m_model->env())
        env->download(item);
}

bool FilesView::isEmptyArea(QPointF point, bool grid) const
{
    // In the grid the gaps between cells count as empty. In the list x plays no part: with 3 rows,
    // y from 0 to just below 3 * kRowHeight is occupied, and with no items every y is empty.
    if (grid)
        return std::none_of(m_gridCellFrames.cbegin(), m_gridCellFrames.cend(),
                            [&](const QRectF &frame) { return frame.contains(point); });
    return point.y() < 0 || point.y() >= double(m_model->items().size()) * kRowHeight;
}

bool FilesView::clickEmptyArea(QPointF point, bool grid)
{
    if (!isEmptyArea(point, grid))
        return false;
    // The result tells whether the point was empty, not whether a selection was cleared.
    clearSelection();
    return true;
}

void FilesView::clearSelection()
{
    if (!m_model->selection().isEmpty())
        m_model->setSelection({});
}

} // namespace quorvel

namespace quorvel {

void FilesView::openItem(const czk::FileItem &item)
{
    if (onOpenItem)
        onOpenItem(item);
    else
        dispatchOpen(item);
}

std::optional<QDateTime> FilesView::displayTime(const czk::FileItem &item, int timeColumn)
{
    // A number that matches no enumerator falls through to the last return. Modified and created
    // fall back to modifiedTime, while an item without an open time shows none in the opened
    // column.
    switch (FilesViewModel::TimeColumn(timeColumn)) {
    case FilesViewModel::TimeColumn::modified: return item.updateTime ? item.updateTime : item.modifiedTime;
    case FilesViewModel::TimeColumn::created: return item.createTime ? item.createTime : item.modifiedTime;
    case FilesViewModel::TimeColumn::opened: return item.openTime;
    }
    return item.modifiedTime;
}

void FilesView::setShowListCheckboxes(bool show)
{
    if (m_showListCheckboxes == show)
        return;
    m_showListCheckboxes = show;
    emit bodySettingsChanged();
}

int FilesView::folderNameClickSetting() const
{
    return int(folderNameClickAction ? folderNameClickAction() : FolderNameClickAction::select);
}

void FilesView::setFolderNameClickSetting(int action)
{
    // Any number other than that of `open` is taken as `select`, in line with the getter, which
    // reads an unset callback as `select`.
    const auto chosen = action == int(FolderNameClickAction::open) ? FolderNameClickAction::open
                                                                    : FolderNameClickAction::select;
    if (folderNameClickAction && folderNameClickAction() == chosen)
        return;
    // This replaces a callback set from outside, so from here on the setting is a fixed value.
    folderNameClickAction = [chosen] { return chosen; };
    emit bodySettingsChanged();
}

void FilesView::connectBodies()
{
    // The view mode is read when the signal arrives, so a switch between list and grid refreshes
    // the body now in use.
    const auto rebind = [this] {
        if (m_model->viewMode() == czk::FileListViewMode::grid)
            rebindGridScrollMemory();
        else
            rebindListScrollMemory();
    };
    // The loop over member pointers works because these signals share one type; a signal with
    // other parameters needs its own connect.
    for (auto signal : {&FilesViewModel::itemsChanged, &FilesViewModel::currentDirectoryIdChanged,
                        &FilesViewModel::isLoadingChanged, &FilesViewModel::viewModeChanged})
        m_chromeConnections << connect(m_model.data(), signal, this, rebind);
}

} // namespace quorvel
