#pragma once

#include "Quorvel/features/rename/BatchRenameViewModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The rename history of a batch rename for the history page: one row per loaded entry, in
// load order, with whether it is chosen for restore. A further page is inserted after the
// loaded rows; a reset load starts the list again. Main thread.
class BatchRenameHistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the history of a BatchRenameViewModel")
public:
    enum Role {
        OldNameRole = Qt::UserRole + 1,
        NewNameRole,
        IsFolderRole,
        TimeTextRole,
        SelectedRole,
    };

    // "yyyy-MM-dd HH:mm" in local time; empty without a time.
    static QString timeText(const std::optional<QDateTime> &time);

    explicit BatchRenameHistoryModel(BatchRenameViewModel *model);

    // A click on the row: chooses it (giving way to another entry of its file) or clears it;
    // nothing while a restore runs.
    Q_INVOKABLE void toggle(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void itemsChanged();
    void selectionChanged();

    QPointer<BatchRenameViewModel> m_model;
    QList<QUuid> m_shownIds;
};

} // namespace quorvel
