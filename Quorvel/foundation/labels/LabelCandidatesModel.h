#pragma once

#include "CoreZarnKit/files/FileLabel.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqml.h>

namespace quorvel {

class LabelDialogModel;

// The labels the label dialog offers to pick, as rows that stay while the name narrows the offer:
// a label filtered out is a hidden row (`shown` false), so that a typed character only shows or
// hides chips and never makes them again, and a chip keeps its keyboard focus. An offer with a
// label the rows lack (the dialog's first one, a label taken off the file, new labels read)
// makes the rows anew. Main thread.
class LabelCandidatesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Quorvel/foundation/ui/LabelDialogModel.h")
    // The dialog whose offer it follows; none: no rows.
    Q_PROPERTY(quorvel::LabelDialogModel *dialog READ dialog WRITE setDialog NOTIFY dialogChanged FINAL)
    // The rows shown.
    Q_PROPERTY(int shownCount READ shownCount NOTIFY shownCountChanged FINAL)
public:
    enum Role { labelIdRole = Qt::UserRole + 1, nameRole, labelColorRole, shownRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    LabelDialogModel *dialog() const;
    void setDialog(LabelDialogModel *dialog);
    const QList<czk::FileLabel> &labels() const { return m_labels; }
    int shownCount() const { return int(m_shown.count(true)); }
    // Shows these labels: by hiding and showing rows when the rows hold them all in this order,
    // else by making the rows anew.
    void setLabels(const QList<czk::FileLabel> &labels);

signals:
    void dialogChanged();
    void shownCountChanged();

private:
    QPointer<LabelDialogModel> m_dialog;
    QMetaObject::Connection m_following;
    QList<czk::FileLabel> m_labels;
    QList<bool> m_shown;
};

} // namespace quorvel
