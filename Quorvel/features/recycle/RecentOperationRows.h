#pragma once

#include "CoreZarnKit/fileops/RecentOperationGroup.h"
#include "Quorvel/features/recycle/RecentOperationsLayout.h"
#include "Quorvel/features/recycle/RecentOperationsViewModel.h"

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <memory>

namespace platform {
class Clock;
}

namespace quorvel {

// The log's lines with their texts ready to draw; follows the model's groups and selection.
class RecentOperationRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recent-operations page")
public:
    enum Role { RowIdRole = Qt::UserRole + 1, IsHeaderRole, DateRole, TitleRole, CountTextRole, DayStateRole,
                GroupIndexRole, LayoutRole, LabelRole, TimeTextRole, FilesRole, OverflowRole, SelectedRole };
    // A day header's dayState: how many of the day's lines are selected.
    enum DayState { DayNoneSelected, DaySomeSelected, DayAllSelected };
    Q_ENUM(DayState)

    RecentOperationRows(RecentOperationsViewModel &model, std::shared_ptr<platform::Clock> clock,
                        QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QList<RecentOperationRow> &lines() const { return m_rows; }
    // A file as the rows draw it: name, size, thumbnail, old name, progress, parent.
    static QVariantMap fileEntry(const czk::RecentOperationItem &item, int position, double thumbSide);

private:
    void rebuild();

    QPointer<RecentOperationsViewModel> m_model;
    std::shared_ptr<platform::Clock> m_clock;
    QList<RecentOperationRow> m_rows;
    QDate m_today;
};

} // namespace quorvel
