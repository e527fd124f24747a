/*
 * Serves file items to a list or grid view as rows, with an optional new-folder entry standing
 * before them. Item rows and places in m_items differ by offset(), which is 1 while the entry is
 * shown and 0 otherwise. A new list is compared with the held one so that the views are told of
 * the smallest change found: nothing, rows added at the end, or a reset. Thumbnails are made in
 * data() when a view asks for their role, and are not kept here.
 */
#include "Quorvel/foundation/components/PickerRowModel.h"

#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <algorithm>

namespace quorvel {

PickerRowModel::PickerRowModel(double listSide, double gridSide, QObject *parent)
    : QAbstractListModel(parent), m_listSide(listSide), m_gridSide(gridSide)
{
}

void PickerRowModel::setItems(const QList<czk::FileItem> &items)
{
    // The same list again (it is shared, not copied, until either side changes it).
    if (items.constData() == m_items.constData() && items.size() == m_items.size())
        return;
    const qsizetype old = m_items.size();
    // With 100 items and the entry shown, a list of 200 that begins with the same 100 inserts rows
    // 101 to 200. Filling an empty list is a reset.
    if (old > 0 && items.size() > old && std::equal(m_items.cbegin(), m_items.cend(), items.cbegin())) {
        beginInsertRows(QModelIndex(), offset() + int(old), offset() + int(items.size()) - 1);
        m_items = items;
        endInsertRows();
    } else if (items.size() == old && std::equal(m_items.cbegin(), m_items.cend(), items.cbegin())) {
        // Equal but separately made: taking the new list lets the pointer check above catch it
        // next time, and the views hear nothing.
        m_items = items;
        return;
    } else {
        beginResetModel();
        m_items = items;
        endResetModel();
    }
    emit countChanged();
}

void PickerRowModel::setBlockedIds(const QSet<QString> &ids)
{
    if (!setIfChanged(m_blockedIds, ids))
        return;
    // Which ids changed is not worked out, so the range spans all item rows; without items it
    // would end before it begins.
    if (!m_items.isEmpty())
        emit dataChanged(index(offset()), index(offset() + int(m_items.size()) - 1), {BlockedRole});
}

void PickerRowModel::setEntryShown(bool shown)
{
    if (shown == m_entryShown)
        return;
    if (shown) {
        beginInsertRows(QModelIndex(), 0, 0);
        // rowCount() and offset() read this flag, so it must change between the begin and end
        // calls.
        m_entryShown = true;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), 0, 0);
        m_entryShown = false;
        endRemoveRows();
    }
    emit entryShownChanged();
}

int PickerRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : offset() + int(m_items.size());
}

QVariant PickerRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int at = index.row() - offset();
    if (at < 0) {
        // The new-folder entry.
        switch (role) {
        case ItemIdRole: return QStringLiteral("mc-new");
        case NewFolderRole: return true;
        case IsFolderRole: return true;
        case BlockedRole: return false;
        case NameRole:
        case PlainNameRole: return QString();
        default: return QVariant::fromValue(FileThumb{});
        }
    }
    const czk::FileItem &item = m_items.at(at);
    switch (role) {
    case ItemIdRole: return item.id;
    case NameRole: return item.name;
    case PlainNameRole: return stripLineBreaks(item.name);
    case IsFolderRole: return item.isFolder;
    case BlockedRole: return m_blockedIds.contains(item.id);
    case ListThumbRole: return QVariant::fromValue(FileThumbIcon::describe(item, m_listSide, true));
    case GridThumbRole: return QVariant::fromValue(FileThumbIcon::describe(item, m_gridSide, true));
    case NewFolderRole: return false;
    default: return {};
    }
}

QHash<int, QByteArray> PickerRowModel::roleNames() const
{
    return {{ItemIdRole, "itemId"},         {NameRole, "name"},           {PlainNameRole, "plainName"}, {IsFolderRole, "isFolder"},
            {BlockedRole, "blocked"},       {ListThumbRole, "listThumb"}, {GridThumbRole, "gridThumb"},
            {NewFolderRole, "newFolder"}};
}

} // namespace quorvel
