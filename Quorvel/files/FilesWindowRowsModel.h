#pragma once

#include "Quorvel/files/VirtualListRowsModel.h"

#include <QAbstractListModel>
#include <QPointer>

namespace quorvel {

// The rows of a window of a VirtualListRowsModel: the rows from `lower` up to `upper` of the
// pane, with the source's roles and two more, `position` (the row's index in the whole list)
// and `cell` (the entry as a grid cell). Moving the window inserts and removes rows at its
// ends, so the rows that stay are not built again. The row actions take the window's index.
class FilesWindowRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ for its FilesView")
    // The window in the whole list.
    Q_PROPERTY(int lower READ lower NOTIFY rangeChanged FINAL)
    Q_PROPERTY(int upper READ upper NOTIFY rangeChanged FINAL)
public:
    enum Role { PositionRole = Qt::UserRole + 100, CellRole };

    FilesWindowRowsModel(VirtualListRowsModel &source, FilesView &view, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    // Clamped to the source's rows.
    void setRange(int lower, int upper);

    Q_INVOKABLE void singleClick(int index) const;
    Q_INVOKABLE void doubleClick(int index) const;
    Q_INVOKABLE void setFolderDropTargeted(int index, bool targeted) const;
    Q_INVOKABLE void setFinderDropTargeted(bool targeted) const;
    Q_INVOKABLE bool dropIntoFolder(int index, const QStringList &formats, const QVariantMap &data,
                                    bool fromThisProcess) const;

signals:
    void rangeChanged();

private:
    void sourceReset();
    void sourceChanged(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles);

    QPointer<VirtualListRowsModel> m_source;
    QPointer<FilesView> m_view;
    int m_lower = 0;
    int m_upper = 0;
    // The range asked for, kept while the source has fewer rows.
    int m_wantedLower = 0;
    int m_wantedUpper = 0;
};

} // namespace quorvel
