#pragma once

#include "Quorvel/features/files/list/VirtualListRowsModel.h"

#include <QAbstractListModel>
#include <QPointer>

#include <limits>
#include <vector>

namespace quorvel {

// The rows of a window of a VirtualListRowsModel, the rows from `lower` up to `upper` of the
// pane, as a ring of slots: the row at position p sits in slot p modulo the ring's size.
// Moving the window by a few rows gives only the slots of the rows that left it the rows that
// came in, so the row views of the rows that stay are neither rebuilt nor rebound. The ring
// has a slot for every row of the window and fewer than 8 spare ones (position -1, an empty
// row), which the window's size changing by its steps of 4 leaves. The slots carry the
// source's roles and four more: `position` (the row's index in the whole list, -1 in a spare
// slot); `onScreen` (whether the row is in the shown range, the rows the viewport shows: a
// list draws only those, keeping the others of the window ready); `cell` (the entry as a grid
// cell); and `rowView`, the slot's FileListRowObject, made when first asked for and kept for
// the slot: it shows the slot's row, so a view bound to it learns of a new row from the object,
// never from a new role value. The row actions take the slot's index.
class FilesWindowRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ for its FilesView")
    // The window in the whole list.
    Q_PROPERTY(int lower READ lower NOTIFY rangeChanged FINAL)
    Q_PROPERTY(int upper READ upper NOTIFY rangeChanged FINAL)
public:
    enum Role { PositionRole = Qt::UserRole + 100, CellRole, RowViewRole, OnScreenRole };
    static constexpr int kSpareSlots = 8;

    FilesWindowRowsModel(VirtualListRowsModel &source, FilesView &view, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    // Clamped to the source's rows.
    void setRange(int lower, int upper);
    // The rows shown on screen (lower inclusive, upper not); every row until set.
    void setShownRange(int lower, int upper);
    // The position in the whole list a slot shows, -1 for none.
    int positionOf(int slot) const;

    Q_INVOKABLE void singleClick(int slot) const;
    Q_INVOKABLE void doubleClick(int slot) const;
    Q_INVOKABLE void setFolderDropTargeted(int slot, bool targeted) const;
    Q_INVOKABLE void setFinderDropTargeted(bool targeted) const;
    Q_INVOKABLE void dropSessionStarted(int slot) const;
    Q_INVOKABLE bool dropIntoFolder(int slot, const QStringList &formats, const QVariantMap &data,
                                    bool fromThisProcess) const;

signals:
    void rangeChanged();

private:
    void apply(int lower, int upper, bool sourceRebuilt);
    void sourceChanged(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles);
    // The slot's changed roles announced, its row object given its new row first.
    void slotChanged(int slot, const QList<int> &roles);
    FileListRow rowAt(int slot) const;
    bool isShown(int position) const { return position >= m_shownLower && position < m_shownUpper; }
    // Every role but the row object's, which stays the same object.
    QList<int> changedRoles(const QList<int> &roles) const;

    QPointer<VirtualListRowsModel> m_source;
    QPointer<FilesView> m_view;
    int m_lower = 0;
    int m_upper = 0;
    int m_ring = 0;
    // The range asked for, kept while the source has fewer rows.
    int m_wantedLower = 0;
    int m_wantedUpper = 0;
    int m_shownLower = 0;
    int m_shownUpper = std::numeric_limits<int>::max();
    // By slot, children of the model; null until the role is asked for.
    mutable std::vector<FileListRowObject *> m_rowViews;
    // changedRoles' list for a change of every role, made once.
    mutable QList<int> m_allChangingRoles;
};

} // namespace quorvel
