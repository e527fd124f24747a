#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QAbstractListModel>
#include <QList>

namespace quorvel {

// The rows of a file pane for the views. A new list is applied as what it is: rows appended
// at the end are inserted, a list of the same ids in the same order changes the rows that
// differ in place, anything else replaces the rows (removed, then inserted), never a reset.
// Main thread.
class FileItemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        IsFolderRole,
        SizeRole,
        IsStarredRole,
        IsHiddenRole,
        ScoreRole,
        HasRemarkRole,
        PickCodeRole,
        ExtRole,
        ThumbURLRole,
        ShowsPlayDurationRole,
    };

    explicit FileItemListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<czk::FileItem> &items() const { return m_items; }
    // A new list: rows appended at the end are inserted, the same ids in the same order are
    // changed in place, anything else replaces the rows.
    void apply(const QList<czk::FileItem> &items);
    // More rows at the end (scroll mode's next chunk): the chunk is added to `owner`, the list
    // the rows were applied from, and the rows share it again. Neither list is copied, so the
    // cost is the chunk's, however long the list.
    void append(QList<czk::FileItem> &owner, const QList<czk::FileItem> &chunk);
    // One row of `owner`, the list the rows were applied from, changed in place: the rows let go
    // of the shared list while it changes, so neither list is copied.
    void update(QList<czk::FileItem> &owner, qsizetype row, const czk::FileItem &item);
    // Every row removed, then the new ones inserted.
    void replaceAll(const QList<czk::FileItem> &items);

private:
    QList<czk::FileItem> m_items;
};

} // namespace quorvel
