#pragma once

#include "CoreZarnKit/fileops/FileLabel.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqml.h>

namespace quorvel {

class LabelDialogModel;

// The labels the label dialog offers to pick, as a list whose rows change one by one: a typed
// character that narrows or widens the offer removes or inserts only the chips concerned, and
// the chips that stay are kept as they are (their delegates and keyboard focus). Main thread.
class LabelCandidatesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The dialog whose offer it follows; none: no rows.
    Q_PROPERTY(quorvel::LabelDialogModel *dialog READ dialog WRITE setDialog NOTIFY dialogChanged FINAL)
public:
    enum Role { labelIdRole = Qt::UserRole + 1, nameRole, labelColorRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    LabelDialogModel *dialog() const { return m_dialog; }
    void setDialog(LabelDialogModel *dialog);
    const QList<czk::FileLabel> &labels() const { return m_labels; }
    // Moves to the new list by removals and insertions when both lists keep one order of the
    // labels they share (a filter of the same labels), by a reset otherwise.
    void setLabels(const QList<czk::FileLabel> &labels);

signals:
    void dialogChanged();

private:
    QPointer<LabelDialogModel> m_dialog;
    QMetaObject::Connection m_following;
    QList<czk::FileLabel> m_labels;
};

} // namespace quorvel
