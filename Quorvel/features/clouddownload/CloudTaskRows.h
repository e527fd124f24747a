#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqml.h>

namespace quorvel {

class CloudDownloadViewModel;

// The rows of the cloud task table: the model's tasks in the order to show, each with what its
// row draws (texts, icon, status cell, action keys, selection). Rows are made only as the list
// asks for them. Main thread.
class CloudTaskRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with the screen's model")
public:
    enum Role {
        infoHashRole = Qt::UserRole + 1,
        nameRole,
        detailRole,
        iconRole,
        showsProgressRole,
        barValueRole,
        percentTextRole,
        statusIconRole,
        statusTextRole,
        // A StatusTone.
        statusToneRole,
        actionKeysRole,
        selectedRole,
    };

    // The status text's colour, as CloudTaskRowFormat::Tone.
    enum StatusTone { ToneSecondary, ToneSuccess, ToneDanger };
    Q_ENUM(StatusTone)

    explicit CloudTaskRows(CloudDownloadViewModel *model, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const czk::CloudTask *taskAt(int row) const;
    // The row asks for the next scroll page when it is the last one.
    Q_INVOKABLE void rowShown(int row);
    // A click beside the action buttons.
    Q_INVOKABLE void toggleSelected(int row);
    // "pause", "resume", "retry", "view" or "copy" for the row's task.
    Q_INVOKABLE void runAction(int row, const QString &key);

private:
    void rebuild();
    void selectionChanged();

    QPointer<CloudDownloadViewModel> m_model;
    QList<czk::CloudTask> m_tasks;
};

} // namespace quorvel
