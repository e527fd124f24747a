/*
 * Shows a moving window of a longer list through a ring of reusable slots: model row n is slot n,
 * not the n-th row of the window. setRange() and the source's reset both lead to apply(), which
 * resizes the ring when needed, moves the window and announces the slots whose row changed. Reads
 * and row actions go the other way, from a slot through positionOf() to a position in the source.
 * A row keeps its slot while it stays in the window and the ring keeps its size, so a small scroll
 * touches few slots.
 */
#include "Quorvel/files/FilesWindowRowsModel.h"

#include "Quorvel/files/FilesViewModel.h"

#include <algorithm>
#include <vector>

namespace quorvel {

FilesWindowRowsModel::FilesWindowRowsModel(VirtualListRowsModel &source, FilesView &view, QObject *parent)
    : QAbstractListModel(parent), m_source(&source), m_view(&view)
{
    // Rows built anew keep their slots; what each slot shows is announced again.
    connect(&source, &QAbstractItemModel::modelReset, this, [this] { apply(m_wantedLower, m_wantedUpper, true); });
    connect(&source, &QAbstractItemModel::dataChanged, this, &FilesWindowRowsModel::sourceChanged);
}

int FilesWindowRowsModel::rowCount(const QModelIndex &parent) const
{
    // The ring's size, spare slots included, so it can exceed upper - lower. The list is flat: a
    // row has no rows under it.
    return parent.isValid() ? 0 : m_ring;
}

int FilesWindowRowsModel::positionOf(int slot) const
{
    if (slot < 0 || slot >= m_ring)
        return -1;
    // The slot of a position is position % m_ring, so this finds the one position in the ring's
    // span from m_lower with that remainder. With lower 10, upper 13 and a ring of 4 the base is
    // 8: slot 2 gives 10, slot 0 gives 8 and then 12, and slot 1 gives 13, past the window, so it
    // is spare.
    int position = m_lower - m_lower % m_ring + slot;
    if (position < m_lower)
        position += m_ring;
    return position < m_upper ? position : -1;
}

QVariant FilesWindowRowsModel::data(const QModelIndex &index, int role) const
{
    const int position = positionOf(index.row());
    // The size check covers a source that now has fewer rows than the window last applied.
    if (!m_source || position < 0 || size_t(position) >= m_source->rows().size()) {
        // A spare slot: an empty row that shows nothing.
        switch (role) {
        case PositionRole: return -1;
        case CellRole: return QVariant::fromValue(FileGridCell());
        case VirtualListRowsModel::RowRole: return QVariant::fromValue(FileListRow());
        case VirtualListRowsModel::IdRole: return QString();
        default: return false;
        }
    }
    if (role == PositionRole)
        return position;
    if (role == CellRole)
        return m_view ? QVariant::fromValue(m_view->makeGridCell(m_source->rows()[size_t(position)].item)) : QVariant();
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
    // Kept unclamped, and before the early return, so a later reset can widen the window: 0 to 20
    // over 5 rows shows 5, and 20 once the source has 30.
    m_wantedLower = lower;
    m_wantedUpper = upper;
    const int count = m_source ? m_source->rowCount() : 0;
    const int newLower = std::clamp(lower, 0, count);
    const int newUpper = std::clamp(upper, newLower, count);
    if (newLower == m_lower && newUpper == m_upper)
        return;
    apply(lower, upper, false);
}

void FilesWindowRowsModel::apply(int lower, int upper, bool sourceRebuilt)
{
    const int count = m_source ? m_source->rowCount() : 0;
    const int newLower = std::clamp(lower, 0, count);
    const int newUpper = std::clamp(upper, newLower, count);
    const int rows = newUpper - newLower;
    // The ring has a slot for every row of the window; it grows with the window and shrinks
    // only when 8 slots or more stand spare, since a new size moves every row to another slot.
    const int ring = rows > m_ring || rows + kSpareSlots < m_ring ? rows : m_ring;
    // Taken before the window moves, since positionOf() reads the members changed below.
    std::vector<int> before(size_t(m_ring), -1);
    for (int slot = 0; slot < m_ring; ++slot)
        before[size_t(slot)] = positionOf(slot);
    const int oldRing = m_ring;
    if (ring < oldRing) {
        // Ring and range change together between begin and end, so a view told of the new count
        // reads slots that match it.
        beginRemoveRows({}, ring, oldRing - 1);
        m_ring = ring;
        m_lower = newLower;
        m_upper = newUpper;
        endRemoveRows();
    } else if (ring > oldRing) {
        beginInsertRows({}, oldRing, ring - 1);
        m_ring = ring;
        m_lower = newLower;
        m_upper = newUpper;
        endInsertRows();
    } else {
        m_lower = newLower;
        m_upper = newUpper;
    }
    const bool all = sourceRebuilt || ring != oldRing;
    // Covers the slots that existed before and still do; a view reads inserted ones afresh anyway.
    for (int slot = 0; slot < std::min(oldRing, ring); ++slot)
        if (all || before[size_t(slot)] != positionOf(slot))
            emit dataChanged(index(slot), index(slot));
    emit rangeChanged();
}

void FilesWindowRowsModel::sourceChanged(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles)
{
    // Cut to the window first. An empty window leaves no pass, so m_ring is above zero in the
    // remainder below.
    const int first = std::max(from.row(), m_lower);
    const int last = std::min(to.row(), m_upper - 1);
    for (int position = first; position <= last; ++position) {
        const int slot = position % m_ring;
        emit dataChanged(index(slot), index(slot), roles);
    }
}

void FilesWindowRowsModel::singleClick(int slot) const
{
    if (m_source && positionOf(slot) >= 0)
        m_source->singleClick(positionOf(slot));
}

void FilesWindowRowsModel::doubleClick(int slot) const
{
    if (m_source && positionOf(slot) >= 0)
        m_source->doubleClick(positionOf(slot));
}

void FilesWindowRowsModel::setFolderDropTargeted(int slot, bool targeted) const
{
    if (m_source && positionOf(slot) >= 0)
        m_source->setFolderDropTargeted(positionOf(slot), targeted);
}

void FilesWindowRowsModel::setFinderDropTargeted(bool targeted) const
{
    if (m_source)
        m_source->setFinderDropTargeted(targeted);
}

bool FilesWindowRowsModel::dropIntoFolder(int slot, const QStringList &formats, const QVariantMap &data,
                                          bool fromThisProcess) const
{
    return m_source && positionOf(slot) >= 0
           && m_source->dropIntoFolder(positionOf(slot), formats, data, fromThisProcess);
}

} // namespace quorvel
