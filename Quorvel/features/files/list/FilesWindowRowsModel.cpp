/*
 * Maps a moving window of the source's rows onto slots that stay in place, so that a scroll
 * announces only the slots whose row changed. A new range goes through setRange() to apply(),
 * which sizes the ring, moves the bounds and reports the differing slots through slotChanged(); a
 * source reset takes the same path with every kept slot reported. Everything that starts from a
 * slot, from data() to the clicks, finds its row through positionOf(), so the ring and both bounds
 * must change together before a view reads again.
 */
#include "Quorvel/features/files/list/FilesWindowRowsModel.h"

#include "Quorvel/features/files/model/FilesViewModel.h"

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
    return parent.isValid() ? 0 : m_ring;
}

int FilesWindowRowsModel::positionOf(int slot) const
{
    // Also keeps an empty ring, where no slot passes, from the modulo by zero below.
    if (slot < 0 || slot >= m_ring)
        return -1;
    // Starts from the multiple of the ring's size at or below m_lower and moves one ring on if
    // that falls before the window. With rows 20 to 50 in a ring of 32, slot 25 gives 25, slot 5
    // gives 5 and then 37, and slot 19 gives 51, which is past the end and so spare.
    int position = m_lower - m_lower % m_ring + slot;
    if (position < m_lower)
        position += m_ring;
    return position < m_upper ? position : -1;
}

QVariant FilesWindowRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_ring)
        return {};
    // Answered before the spare-slot test, because a spare slot has a row object too, one with an
    // empty row.
    if (role == RowViewRole) {
        // A reference into the vector, so the object made below is kept for the next request.
        FileListRowObject *&view = m_rowViews[size_t(index.row())];
        if (!view) {
            view = new FileListRowObject(const_cast<FilesWindowRowsModel *>(this));
            view->setRow(rowAt(index.row()));
        }
        return QVariant::fromValue(view);
    }
    const int position = positionOf(index.row());
    // The bounds were clamped at the last apply(), so the size is tested again in case the source
    // holds fewer rows by now.
    if (!m_source || position < 0 || size_t(position) >= m_source->rows().size()) {
        // A spare slot: an empty row that shows nothing.
        switch (role) {
        // Each role gets an empty value of its own type, so a delegate bound to it does not meet
        // an undefined one.
        case PositionRole: return -1;
        case OnScreenRole: return false;
        case CellRole: return QVariant::fromValue(FileGridCell());
        case VirtualListRowsModel::RowRole: return QVariant::fromValue(FileListRow());
        case VirtualListRowsModel::IdRole: return QString();
        default: return false;
        }
    }
    if (role == PositionRole)
        return position;
    if (role == OnScreenRole)
        return isShown(position);
    if (role == CellRole)
        return m_view ? QVariant::fromValue(m_view->makeGridCell(m_source->rows()[size_t(position)].item)) : QVariant();
    // The source counts in list positions, so it is given the position and not the slot.
    return m_source->data(m_source->index(position), role);
}

FileListRow FilesWindowRowsModel::rowAt(int slot) const
{
    const int position = positionOf(slot);
    if (!m_source || position < 0 || size_t(position) >= m_source->rows().size())
        return {};
    return m_source->rows()[size_t(position)].content();
}

QHash<int, QByteArray> FilesWindowRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = m_source ? m_source->roleNames() : QHash<int, QByteArray>();
    names.insert(PositionRole, "position");
    names.insert(CellRole, "cell");
    names.insert(RowViewRole, "rowView");
    names.insert(OnScreenRole, "onScreen");
    return names;
}

QList<int> FilesWindowRowsModel::changedRoles(const QList<int> &roles) const
{
    // Qt reads an empty list as every role, which would include the row object; naming the others
    // leaves bindings to that object alone.
    if (!roles.isEmpty())
        return roles;
    if (m_allChangingRoles.isEmpty()) {
        m_allChangingRoles = roleNames().keys();
        m_allChangingRoles.removeOne(RowViewRole);
    }
    return m_allChangingRoles;
}

void FilesWindowRowsModel::slotChanged(int slot, const QList<int> &roles)
{
    // A change that names roles without RowRole leaves the row object as it is.
    if (FileListRowObject *view = m_rowViews[size_t(slot)];
        view && (roles.isEmpty() || roles.contains(VirtualListRowsModel::RowRole)))
        view->setRow(rowAt(slot), isShown(positionOf(slot)));
    emit dataChanged(index(slot), index(slot), changedRoles(roles));
}

void FilesWindowRowsModel::setShownRange(int lower, int upper)
{
    if (lower == m_shownLower && upper == m_shownUpper)
        return;
    const int oldLower = m_shownLower;
    const int oldUpper = m_shownUpper;
    m_shownLower = lower;
    m_shownUpper = upper;
    for (int slot = 0; slot < m_ring; ++slot) {
        const int position = positionOf(slot);
        const bool now = isShown(position);
        // Only slots that cross the edge are announced: going from rows 10 to 20 to rows 12 to 22
        // reports the slots of 10, 11, 20 and 21.
        if (now == (position >= oldLower && position < oldUpper))
            continue;
        // A row coming on screen is drawn with what it shows before it is made visible.
        if (now && m_rowViews[size_t(slot)])
            m_rowViews[size_t(slot)]->showPending();
        emit dataChanged(index(slot), index(slot), {OnScreenRole});
    }
}

void FilesWindowRowsModel::setRange(int lower, int upper)
{
    // Recorded before the early return, since a reset applies it again: 0 to 48 asked of 10 rows
    // gives 0 to 10, and a reset to 100 rows then opens the window to 48 without a new call.
    m_wantedLower = lower;
    m_wantedUpper = upper;
    const int count = m_source ? m_source->rowCount() : 0;
    const int newLower = std::clamp(lower, 0, count);
    // Clamped from newLower up, so the window is never negative: 60 to 72 asked of 50 rows gives
    // the empty window 50 to 50.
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
    // The old mapping must be taken before the bounds or the ring change, because positionOf()
    // reads all three.
    std::vector<int> before(size_t(m_ring), -1);
    for (int slot = 0; slot < m_ring; ++slot)
        before[size_t(slot)] = positionOf(slot);
    const int oldRing = m_ring;
    if (ring < oldRing) {
        beginRemoveRows({}, ring, oldRing - 1);
        m_ring = ring;
        m_lower = newLower;
        m_upper = newUpper;
        // Copied out first, as the resize drops these pointers from the vector without deleting
        // the objects.
        const std::vector<FileListRowObject *> removed(m_rowViews.begin() + ring, m_rowViews.end());
        m_rowViews.resize(size_t(ring));
        endRemoveRows();
        // After the removed slots' views, which read them until they go.
        for (FileListRowObject *view : removed)
            if (view)
                view->deleteLater();
    } else if (ring > oldRing) {
        beginInsertRows({}, oldRing, ring - 1);
        m_ring = ring;
        m_lower = newLower;
        m_upper = newUpper;
        // Must grow before endInsertRows(), when views start asking data() for the new slots and
        // it indexes this vector.
        m_rowViews.resize(size_t(ring));
        endInsertRows();
    } else {
        m_lower = newLower;
        m_upper = newUpper;
    }
    // A new ring size moves rows to other slots: position 50 sits in slot 10 of a ring of 40 but
    // in slot 6 of a ring of 44.
    const bool all = sourceRebuilt || ring != oldRing;
    // Covers the slots present before and after; inserted ones are read by the views anyway.
    // Moving 0 to 48 on to 4 to 52 in a ring of 48 reports only slots 0 to 3, which now show rows
    // 48 to 51.
    for (int slot = 0; slot < std::min(oldRing, ring); ++slot)
        if (all || before[size_t(slot)] != positionOf(slot))
            slotChanged(slot, {});
    emit rangeChanged();
}

void FilesWindowRowsModel::sourceChanged(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles)
{
    // Cuts the change down to the window. An empty window makes last smaller than first, so the
    // modulo below never meets a ring of zero.
    const int first = std::max(from.row(), m_lower);
    const int last = std::min(to.row(), m_upper - 1);
    for (int position = first; position <= last; ++position) {
        // The inverse of positionOf() for a row inside the window.
        slotChanged(position % m_ring, roles);
    }
}

void FilesWindowRowsModel::singleClick(int slot) const
{
    // The slot is resolved at the time of the click, and a spare one is ignored.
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

void FilesWindowRowsModel::dropSessionStarted(int slot) const
{
    if (m_source && positionOf(slot) >= 0)
        m_source->dropSessionStarted(positionOf(slot));
}

void FilesWindowRowsModel::setFinderDropTargeted(bool targeted) const
{
    // Concerns the list as a whole, so there is no slot to resolve.
    if (m_source)
        m_source->setFinderDropTargeted(targeted);
}

bool FilesWindowRowsModel::dropIntoFolder(int slot, const QStringList &formats, const QVariantMap &data,
                                          bool fromThisProcess) const
{
    // A spare slot or a missing source refuses the drop with false, without asking the source.
    return m_source && positionOf(slot) >= 0
           && m_source->dropIntoFolder(positionOf(slot), formats, data, fromThisProcess);
}

} // namespace quorvel
