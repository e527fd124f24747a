/*
 * Serves a pane's file items to views and turns each new list into row insertions, removals or
 * changes. Its list is implicitly shared with the pane's own, and append() and update() drop that
 * share before writing and take it up again afterwards. Both therefore need `owner` to hold the
 * same rows as the model when they are called.
 */
#include "Quorvel/features/files/model/FileItemListModel.h"

namespace quorvel {

FileItemListModel::FileItemListModel(QObject *parent) : QAbstractListModel(parent) {}

int FileItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FileItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const czk::FileItem &item = m_items.at(index.row());
    switch (role) {
    // Views that ask for no special role get the name as well.
    case Qt::DisplayRole:
    case NameRole:
        return item.name;
    case IdRole:
        return item.id;
    case IsFolderRole:
        return item.isFolder;
    case SizeRole:
        return item.size;
    case IsStarredRole:
        return item.isStarred;
    case IsHiddenRole:
        return item.isHidden;
    case ScoreRole:
        return item.score;
    case HasRemarkRole:
        return item.hasRemark;
    case PickCodeRole:
        return item.pickCode.value_or(QString());
    case ExtRole:
        return item.ext;
    case ThumbURLRole:
        return item.thumbURL.value_or(QUrl());
    case ShowsPlayDurationRole:
        return item.showsPlayDuration;
    default:
        return {};
    }
}

QHash<int, QByteArray> FileItemListModel::roleNames() const
{
    return {
        {IdRole, "fileId"},        {NameRole, "name"},         {IsFolderRole, "isFolder"},
        {SizeRole, "size"},        {IsStarredRole, "isStarred"}, {IsHiddenRole, "isHidden"},
        {ScoreRole, "score"},      {HasRemarkRole, "hasRemark"}, {PickCodeRole, "pickCode"},
        {ExtRole, "ext"},          {ThumbURLRole, "thumbURL"},   {ShowsPlayDurationRole, "showsPlayDuration"},
    };
}

void FileItemListModel::apply(const QList<czk::FileItem> &items)
{
    const qsizetype oldCount = m_items.size();
    const qsizetype newCount = items.size();
    // Counts the leading rows whose ids agree; other fields do not matter here.
    qsizetype common = 0;
    const qsizetype shorter = std::min(oldCount, newCount);
    while (common < shorter && m_items.at(common).id == items[common].id)
        ++common;
    // From a, b to a, b, c the prefix is 2, so row 2 is inserted and rows 0 to 1 are announced as
    // changed. From a, b to a the prefix is 1, short of the old count, and all rows are replaced.
    // An empty model takes this branch too and only inserts.
    if (common == oldCount && newCount >= oldCount) {
        // The same rows, perhaps changed, then perhaps more rows.
        if (newCount > oldCount) {
            beginInsertRows({}, int(oldCount), int(newCount - 1));
            m_items = items;
            endInsertRows();
        } else {
            m_items = items;
        }
        // The old rows are announced as one range, without comparing their fields.
        if (oldCount > 0)
            emit dataChanged(index(0), index(int(oldCount - 1)));
        return;
    }
    replaceAll(items);
}

void FileItemListModel::append(QList<czk::FileItem> &owner, const QList<czk::FileItem> &chunk)
{
    // An empty chunk would give beginInsertRows() a last row before its first.
    if (chunk.isEmpty())
        return;
    const qsizetype oldCount = m_items.size();
    // Row numbers are inclusive: 50 rows and a chunk of 20 announce rows 50 to 69.
    beginInsertRows({}, int(oldCount), int(oldCount + chunk.size() - 1));
    // Let go of the shared list first: the owner's then grows in place instead of copying
    // every entry to leave the rows' list as it was.
    m_items = {};
    owner.append(chunk);
    m_items = owner;
    endInsertRows();
}

void FileItemListModel::update(QList<czk::FileItem> &owner, qsizetype row, const czk::FileItem &item)
{
    if (row < 0 || row >= owner.size())
        return;
    // Writing to a row of a list the rows share would copy the whole list first.
    const bool shown = row < m_items.size();
    // Whether the row is shown had to be read before this, as the model's list is empty until it
    // shares `owner` again.
    m_items = {};
    owner[row] = item;
    m_items = owner;
    if (shown)
        emit dataChanged(index(int(row)), index(int(row)));
}

void FileItemListModel::replaceAll(const QList<czk::FileItem> &items)
{
    // Each half is skipped when it has no rows, because an empty range cannot be announced.
    // Clearing lets go of the shared data only, so the pane's list keeps its items. `items` must
    // not be this model's own list, which is emptied before it would be read.
    if (!m_items.isEmpty()) {
        beginRemoveRows({}, 0, int(m_items.size() - 1));
        m_items.clear();
        endRemoveRows();
    }
    if (!items.isEmpty()) {
        beginInsertRows({}, 0, int(items.size() - 1));
        m_items = items;
        endInsertRows();
    }
}

} // namespace quorvel
