/*
 * Keeps a built copy of the pane's rows and turns each change of the pane, its search, sorting or
 * body settings into the smallest announcement the ids allow. Every trigger leads to refresh(),
 * which builds all rows anew and either resets the model or announces single rows. Clicks and
 * drops come back from QML by index, are resolved against the current rows and run the action
 * stored there. Click state outlives a reset, so that a double click interrupted by a reload is
 * still recognised.
 */
#include "Quorvel/features/files/list/VirtualListRowsModel.h"

#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>

namespace quorvel {

namespace {

// A row's action runs from a copy: it can rebuild the rows (opening a folder lists another
// one), which destroys the closure it was called through.
template <typename Action, typename... Args>
auto runCopy(const Action &action, Args &&...args)
{
    return Action(action)(std::forward<Args>(args)...);
}

} // namespace

VirtualListRowsModel::VirtualListRowsModel(FilesView &view, QObject *parent) : QAbstractListModel(parent), m_view(&view)
{
    FilesViewModel &pane = view.model();
    // The signals are grouped by sender class because the member pointers in one braced list must
    // share a type. A new source of what makeListRow() reads needs a connection here too, or the
    // rows go stale until another trigger.
    for (auto signal : {&FilesViewModel::itemsChanged, &FilesViewModel::selectionChanged,
                        &FilesViewModel::thumbnailReloadTokenChanged, &FilesViewModel::folderDurationsChanged})
        connect(&pane, signal, this, [this] { refresh(); });
    for (auto signal : {&FilesSearch::activeSearchKeywordChanged, &FilesSearch::isSearchResultChanged})
        connect(pane.search(), signal, this, [this] { refresh(); });
    for (auto signal : {&FilesSorting::showCoverChanged, &FilesSorting::timeColumnChanged})
        connect(pane.sorting(), signal, this, [this] { refresh(); });
    connect(view.bodies(), &FilesBodies::bodySettingsChanged, this, [this] { refresh(); });
    // The rows' texts are made in the interface language: every row is drawn again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        // Rows whose data stayed equal are not announced by refresh(), hence the signal for the
        // whole range after it. With no rows there is no last index to name.
        refresh();
        if (!m_rows.empty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    });
    refresh();
}

int VirtualListRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VirtualListRowsModel::data(const QModelIndex &index, int role) const
{
    const FilesView::VirtualListRow *row = at(index.row());
    if (!row)
        return {};
    switch (role) {
    case RowRole: return QVariant::fromValue(row->content());
    case SelectedRole: return row->selected;
    case CutPendingRole: return row->cutPending;
    case AcceptsFolderDropRole: return row->acceptsFolderDrop();
    case IdRole: return row->item.id;
    default: return {};
    }
}

QHash<int, QByteArray> VirtualListRowsModel::roleNames() const
{
    return {{RowRole, "row"},
            {SelectedRole, "selected"},
            {CutPendingRole, "cutPending"},
            {AcceptsFolderDropRole, "acceptsFolderDrop"},
            {IdRole, "itemId"}};
}

int VirtualListRowsModel::refresh()
{
    if (!m_view)
        return 0;
    std::vector<FilesView::VirtualListRow> rows;
    for (const czk::FileItem &item : m_view->model().items())
        rows.push_back(m_view->makeListRow(item));
    // Order counts as well as content: a, b, c becoming a, c, b or a, b resets the model, while
    // the same three ids with only b newly selected give one dataChanged, for row 1.
    const bool sameIds = rows.size() == m_rows.size()
                         && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                                       [](const auto &a, const auto &b) { return a.item.id == b.item.id; });
    if (!sameIds) {
        m_resetSinceClick = true;
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return int(m_rows.size());
    }
    int changed = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Compared before the move below, which leaves rows[i] without a usable value. The new row
        // is stored before dataChanged goes out, since views read it back through data().
        const bool differs = !(rows[i] == m_rows[i]);
        // The actions are new with every build; the stored ones stay behaviourally the same.
        m_rows[i] = std::move(rows[i]);
        if (differs) {
            ++changed;
            const QModelIndex changedIndex = index(int(i));
            emit dataChanged(changedIndex, changedIndex);
        }
    }
    return changed;
}

const FilesView::VirtualListRow *VirtualListRowsModel::at(int index) const
{
    // The pointer reaches into m_rows and holds only until the next refresh(), so callers do not
    // touch the row after running an action. The sign is tested first because a cast would turn -1
    // into a huge index.
    return index >= 0 && size_t(index) < m_rows.size() ? &m_rows[size_t(index)] : nullptr;
}

const FilesView::VirtualListRow *VirtualListRowsModel::withId(const QString &id) const
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [&id](const auto &row) { return row.item.id == id; });
    return found == m_rows.cend() ? nullptr : &*found;
}

void VirtualListRowsModel::singleClick(int index)
{
    const auto *row = at(index);
    if (!row)
        return;
    // With an interval of 400 ms, a click on a, a reset and another click on a after 200 ms make a
    // double click; after 500 ms, or without the reset, the second is a new single click. Validity
    // is tested first because elapsed() means nothing on a timer that was not started.
    const bool secondOfDouble = m_clickedAt.isValid() && m_resetSinceClick && m_clickedId == row->item.id
                                && m_clickedAt.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (secondOfDouble) {
        doubleClick(index);
        return;
    }
    // The click is recorded before its action runs: the action may refresh the rows and set
    // m_resetSinceClick, and clearing the flag afterwards would lose that reset.
    m_clickedId = row->item.id;
    m_clickedAt.start();
    m_resetSinceClick = false;
    if (row->onSingleClick)
        runCopy(row->onSingleClick);
}

void VirtualListRowsModel::doubleClick(int index)
{
    // The row shown at the index may be another by now: the first press's row counts.
    const auto *row = at(index);
    // Without a running click timer the row at the index is taken as it is. Otherwise a differing
    // id leads to the first press's row wherever it now stands, or to null when it has gone.
    if (m_clickedAt.isValid() && row && row->item.id != m_clickedId)
        row = withId(m_clickedId);
    // Ends the pair, so a third quick click counts as a new single click.
    m_clickedAt.invalidate();
    if (row && row->onDoubleClick)
        runCopy(row->onDoubleClick);
}

void VirtualListRowsModel::setFolderDropTargeted(int index, bool targeted) const
{
    if (const auto *row = at(index); row && row->onFolderDropTargetChange)
        runCopy(row->onFolderDropTargetChange, targeted);
}

void VirtualListRowsModel::dropSessionStarted(int index) const
{
    if (const auto *row = at(index); row && row->onDropSessionStarted)
        runCopy(row->onDropSessionStarted);
}

void VirtualListRowsModel::setFinderDropTargeted(bool targeted) const
{
    if (m_view)
        m_view->drops()->setFinderDropTargeted(targeted);
}

bool VirtualListRowsModel::dropIntoFolder(int index, const QStringList &formats, const QVariantMap &data,
                                          bool fromThisProcess) const
{
    const auto *row = at(index);
    // False means that nothing was taken; otherwise the action's own answer is returned.
    if (!row || !row->onDropIntoFolder)
        return false;
    // Internal moves are read only from drags of this process.
    QStringList accepted = formats;
    if (!fromThisProcess)
        accepted.removeAll(QString::fromLatin1(CrumbDrag::moveType));
    // The reader captures its own copy of the data, so it does not depend on the caller's map. An
    // absent format gives nullopt, while one present with empty text gives an empty byte array.
    CrumbDrag::DroppedItem item{accepted, [data](const QString &format) -> std::optional<QByteArray> {
                                    if (!data.contains(format))
                                        return std::nullopt;
                                    return data.value(format).toString().toUtf8();
                                }};
    return runCopy(row->onDropIntoFolder, QList<CrumbDrag::DroppedItem>{item});
}

} // namespace quorvel
