/*
 * Presents the view model's loaded history entries as list rows. The ids last announced to the
 * views are kept in m_shownIds, and they change only between the begin and end calls of an insert
 * or a reset. Cell contents are read from the view model at the time of asking. Entry changes come
 * in through itemsChanged and choices through selectionChanged, while a click goes the other way,
 * through toggle into the view model.
 */
#include "Quorvel/features/rename/BatchRenameHistoryModel.h"

namespace quorvel {

QString BatchRenameHistoryModel::timeText(const std::optional<QDateTime> &time)
{
    if (!time || !time->isValid())
        return {};
    return time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

BatchRenameHistoryModel::BatchRenameHistoryModel(BatchRenameViewModel *model)
    : QAbstractListModel(model), m_model(model)
{
    connect(model, &BatchRenameViewModel::historyItemsChanged, this, &BatchRenameHistoryModel::itemsChanged);
    connect(model, &BatchRenameViewModel::selectedHistoryIdsChanged, this, &BatchRenameHistoryModel::selectionChanged);
    // Entries loaded before the connections were made have sent their signal already, so they are
    // taken up here.
    itemsChanged();
}

void BatchRenameHistoryModel::itemsChanged()
{
    const auto &items = m_model->historyItems();
    // The shown ids must be the start of the new list for rows to be added only. With a, b shown,
    // a, b, c extends them, while a, c or a alone does not and resets the list. The length test
    // comes first so that the loop never reads past a shorter list.
    bool extends = items.size() >= m_shownIds.size();
    for (qsizetype i = 0; extends && i < m_shownIds.size(); ++i)
        extends = items[i].id == m_shownIds[i];
    if (!extends) {
        beginResetModel();
        m_shownIds.clear();
        for (const auto &entry : items)
            m_shownIds.append(entry.id);
        endResetModel();
        return;
    }
    // The ids are the same here; going on would announce a range whose last row lies before its
    // first.
    if (items.size() == m_shownIds.size())
        return;
    // The last row is inclusive: with 100 rows shown and 150 entries loaded, rows 100 to 149 are
    // announced.
    beginInsertRows({}, int(m_shownIds.size()), int(items.size() - 1));
    for (qsizetype i = m_shownIds.size(); i < items.size(); ++i)
        m_shownIds.append(items[i].id);
    endInsertRows();
}

void BatchRenameHistoryModel::selectionChanged()
{
    if (!m_shownIds.isEmpty())
        emit dataChanged(index(0), index(int(m_shownIds.size() - 1)), {SelectedRole});
}

void BatchRenameHistoryModel::toggle(int row)
{
    // The row number comes from the view, so it is checked against the present entries before use.
    const auto &items = m_model->historyItems();
    if (m_model->isRestoringHistory() || row < 0 || row >= items.size())
        return;
    m_model->setSelectedHistoryIds(
        czk::RenameHistorySelection::toggle(items[row], m_model->selectedHistoryIds(), items));
}

int BatchRenameHistoryModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_shownIds.size());
}

QVariant BatchRenameHistoryModel::data(const QModelIndex &index, int role) const
{
    const auto &items = m_model->historyItems();
    if (!index.isValid() || index.row() >= items.size())
        return {};
    const czk::RenameHistoryEntry &entry = items[index.row()];
    switch (role) {
    case OldNameRole:
        return entry.oldName;
    case NewNameRole:
        return entry.newName;
    case IsFolderRole:
        return entry.isFolder;
    case TimeTextRole:
        return timeText(entry.time);
    case SelectedRole:
        return m_model->selectedHistoryIds().contains(entry.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> BatchRenameHistoryModel::roleNames() const
{
    return {{OldNameRole, "oldName"},
            {NewNameRole, "newName"},
            {IsFolderRole, "isFolder"},
            {TimeTextRole, "timeText"},
            {SelectedRole, "selected"}};
}

} // namespace quorvel
