#pragma once

#include "Quorvel/features/files/screen/FilesView.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QPointer>

#include <vector>

namespace quorvel {

// The rows of a FilesView's list for QML (VirtualListRow.qml draws one): rebuilt from the pane
// on every change of what rows show, and a row is announced as changed only when its new value
// differs from the old (FilesView::VirtualListRow equality), so unchanged rows are not drawn
// again. The invokables run a row's actions by index. Main thread.
class VirtualListRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ for its FilesView")
public:
    enum Role { RowRole = Qt::UserRole + 1, SelectedRole, CutPendingRole, AcceptsFolderDropRole, IdRole };

    explicit VirtualListRowsModel(FilesView &view, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<FilesView::VirtualListRow> &rows() const { return m_rows; }
    // Builds the rows again; the count of rows announced as changed (tests).
    int refresh();

    // A double click opens the row that was under the pointer at its first press, or nothing
    // when that row has gone. Rows rebuilt between the two clicks (the pane reloading) replace
    // the row's view, which then reports the second click as a single one: after such a rebuild
    // a second single click on the same row within the double-click time counts as the double
    // click. Without one, two single clicks stay two (the view would have seen a double click).
    Q_INVOKABLE void singleClick(int index);
    Q_INVOKABLE void doubleClick(int index);
    Q_INVOKABLE void setFolderDropTargeted(int index, bool targeted) const;
    Q_INVOKABLE void setFinderDropTargeted(bool targeted) const;
    // A drag entered the row.
    Q_INVOKABLE void dropSessionStarted(int index) const;
    // A drop on a folder row: its formats and their data as text.
    Q_INVOKABLE bool dropIntoFolder(int index, const QStringList &formats, const QVariantMap &data,
                                    bool fromThisProcess) const;

private:
    const FilesView::VirtualListRow *at(int index) const;
    const FilesView::VirtualListRow *withId(const QString &id) const;

    QPointer<FilesView> m_view;
    std::vector<FilesView::VirtualListRow> m_rows;
    // The row of the last single click and when it came (the double click's first press).
    QString m_clickedId;
    QElapsedTimer m_clickedAt;
    // The rows were made anew (their views replaced) since the last single click.
    bool m_resetSinceClick = false;
};

} // namespace quorvel
