#pragma once

#include "Quorvel/features/transfers/TransferRows.h"

#include <QAbstractListModel>
#include <QtQml/qqml.h>

namespace quorvel {

// The transfer table's rows as QML reads them. A new list lands in place, keyed by row id:
// vanished rows are removed, the others moved into their new places, new ones inserted, and only
// rows whose values differ reported changed; so delegates stay and the scroll position holds.
// Main thread.
class TransferListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the transfer model")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        FileNameRole,
        AddedAtRole,
        TotalBytesRole,
        DoneBytesRole,
        SpeedRole,
        StatusLabelRole,
        IsPausedRole,
        IsRunningRole,
        ErrorMessageRole,
        IsFolderRole,
        FileCountRole,
        IsPreparingRole,
        ProgressRole,
        IsHoveredRole,
        IsCompletedRole,
        IsFailedRole,
        HasRevealPathRole,
        HasCloudDirectoryRole,
        // Folder rows: "N 个文件 · date"; others the date.
        SubtitleRole,
        // The speed as "1.25MB/s", "-" when idle.
        SpeedTextRole,
        // Whole percent, rounded down.
        PercentRole,
        // The failure text, "失败" without one.
        ErrorTextRole,
        // The file-type icon's asset name.
        IconAssetRole,
    };

    // The texts made here (the subtitle, the failure text) follow a change of language.
    explicit TransferListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<TransferItem> &rows() const { return m_rows; }
    // The row at an index, none outside the rows.
    const TransferItem *row(int index) const;
    // Replaces the rows by moves, inserts, removes and changes keyed by id.
    void sync(const QList<TransferItem> &rows);

signals:
    void countChanged();

private:
    QList<TransferItem> m_rows;
};

} // namespace quorvel
