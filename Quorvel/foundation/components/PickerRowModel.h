#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqml.h>

namespace quorvel {

// The rows of a picker's list or grid, read by the views role by role: only the rows near the
// viewport are ever described (their thumbnails made), and a page of search results added at the
// end inserts its rows instead of replacing the whole list. The folder picker's new-folder entry
// can stand first (`entryShown`). Main thread.
class PickerRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a picker")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    // The new-folder entry in row 0, before the items.
    Q_PROPERTY(bool entryShown READ entryShown WRITE setEntryShown NOTIFY entryShownChanged FINAL)
public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        NameRole,
        // The name on one line, to be shown as plain text.
        PlainNameRole,
        IsFolderRole,
        BlockedRole,
        ListThumbRole,
        GridThumbRole,
        NewFolderRole,
    };

    // The sides of the list's and the grid's thumbnails.
    PickerRowModel(double listSide, double gridSide, QObject *parent = nullptr);

    // The items shown: unchanged items change nothing, items added after the ones shown are
    // inserted, anything else resets the rows.
    void setItems(const QList<czk::FileItem> &items);
    const QList<czk::FileItem> &items() const { return m_items; }
    // The items shown greyed out and badged (folders being moved or copied).
    void setBlockedIds(const QSet<QString> &ids);
    bool entryShown() const { return m_entryShown; }
    void setEntryShown(bool shown);
    // The items, without the entry.
    int count() const { return int(m_items.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void entryShownChanged();

private:
    int offset() const { return m_entryShown ? 1 : 0; }

    double m_listSide;
    double m_gridSide;
    QList<czk::FileItem> m_items;
    QSet<QString> m_blockedIds;
    bool m_entryShown = false;
};

} // namespace quorvel
