#include "Quorvel/files/FilesWindowRowsModel.h"

#include "Quorvel/files/FilesViewModel.h"

#include <QScopeGuard>

#include <algorithm>

namespace quorvel {

FilesWindowRowsModel::FilesWindowRowsModel(VirtualListRowsModel &source, FilesView &view, QObject *parent)
    : QAbstractListModel(parent), m_source(&source), m_view(&view)
{
    connect(&source, &QAbstractItemModel::modelReset, this, &FilesWindowRowsModel::sourceReset);
    connect(&source, &QAbstractItemModel::dataChanged, this, &FilesWindowRowsModel::sourceChanged);
}

int FilesWindowRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_upper - m_lower;
}

QVariant FilesWindowRowsModel::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid() || index.row() >= m_upper - m_lower)
        return {};
    const int position = m_lower + index.row();
    if (role == PositionRole)
        return position;
    if (role == CellRole) {
        if (!m_view || size_t(position) >= m_source->rows().size())
            return {};
        return QVariant::fromValue(m_view->makeGridCell(m_source->rows()[size_t(position)].item));
    }
    return m_source->data(m_source->index(position), role);
}

QHash<int, QByteArray> FilesWindowRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = m_source ? m_source->roleNames() : QHash<int, QByteArray>();
    names.insert(PositionRole, "position");
    names.insert(CellRole, "cell");
    return names;
}

void FilesWindowRowsModel::setRange(int lower, int upper)
{
    m_wantedLower = lower;
    m_wantedUpper = upper;
    const int count = m_source ? m_source->rowCount() : 0;
    const int newLower = std::clamp(lower, 0, count);
    const int newUpper = std::clamp(upper, newLower, count);
    if (newLower == m_lower && newUpper == m_upper)
        return;
    // Announced once the rows are in place.
    const auto announce = qScopeGuard([this] { emit rangeChanged(); });
    // Disjoint windows, or an empty one on either side: built anew.
    if (newLower >= m_upper || newUpper <= m_lower || m_lower == m_upper || newLower == newUpper) {
        beginResetModel();
        m_lower = newLower;
        m_upper = newUpper;
        endResetModel();
        return;
    }
    if (newLower > m_lower) {
        beginRemoveRows({}, 0, newLower - m_lower - 1);
        m_lower = newLower;
        endRemoveRows();
    }
    if (newUpper < m_upper) {
        beginRemoveRows({}, newUpper - m_lower, m_upper - m_lower - 1);
        m_upper = newUpper;
        endRemoveRows();
    }
    if (newLower < m_lower) {
        beginInsertRows({}, 0, m_lower - newLower - 1);
        m_lower = newLower;
        endInsertRows();
    }
    if (newUpper > m_upper) {
        beginInsertRows({}, m_upper - m_lower, newUpper - m_lower - 1);
        m_upper = newUpper;
        endInsertRows();
    }
}

void FilesWindowRowsModel::sourceReset()
{
    const int count = m_source ? m_source->rowCount() : 0;
    beginResetModel();
    m_lower = std::clamp(m_wantedLower, 0, count);
    m_upper = std::clamp(m_wantedUpper, m_lower, count);
    endResetModel();
    emit rangeChanged();
}

void FilesWindowRowsModel::sourceChanged(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles)
{
    const int first = std::max(from.row(), m_lower);
    const int last = std::min(to.row(), m_upper - 1);
    if (first <= last)
        emit dataChanged(index(first - m_lower), index(last - m_lower), roles);
}

void FilesWindowRowsModel::singleClick(int index) const
{
    if (m_source)
        m_source->singleClick(m_lower + index);
}

void FilesWindowRowsModel::doubleClick(int index) const
{
    if (m_source)
        m_source->doubleClick(m_lower + index);
}

void FilesWindowRowsModel::setFolderDropTargeted(int index, bool targeted) const
{
    if (m_source)
        m_source->setFolderDropTargeted(m_lower + index, targeted);
}

void FilesWindowRowsModel::setFinderDropTargeted(bool targeted) const
{
    if (m_source)
        m_source->setFinderDropTargeted(targeted);
}

bool FilesWindowRowsModel::dropIntoFolder(int index, const QStringList &formats, const QVariantMap &data,
                                          bool fromThisProcess) const
{
    return m_source && m_source->dropIntoFolder(m_lower + index, formats, data, fromThisProcess);
}

} // namespace quorvel
