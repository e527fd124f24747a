/*
 * Mirrors a dialog's label offer as list rows and hides the rows that the offer leaves out.
 * setDialog connects to the dialog, and its first offer and each later candidatesChanged go
 * through setLabels. That method either resets the model or edits it in place, keeping m_labels
 * and m_shown the same length, since data() reads both at one row.
 */
#include "Quorvel/foundation/labels/LabelCandidatesModel.h"

#include "Quorvel/foundation/ui/LabelDialogModel.h"


namespace quorvel {

void LabelCandidatesModel::setDialog(LabelDialogModel *dialog)
{
    if (m_dialog == dialog)
        return;
    // The old connection must go first, or the former dialog's changes would still call setLabels.
    disconnect(m_following);
    m_dialog = dialog;
    if (dialog)
        m_following = connect(dialog, &LabelDialogModel::candidatesChanged, this,
                              [this] { setLabels(m_dialog ? m_dialog->candidates() : QList<czk::FileLabel>{}); });
    setLabels(dialog ? dialog->candidates() : QList<czk::FileLabel>{});
    emit dialogChanged();
}

int LabelCandidatesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_labels.size());
}

QVariant LabelCandidatesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_labels.size())
        return {};
    const czk::FileLabel &label = m_labels.at(index.row());
    switch (role) {
    case labelIdRole:
        return label.id;
    case nameRole:
        return label.name;
    case labelColorRole:
        return label.color;
    case shownRole:
        return m_shown.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> LabelCandidatesModel::roleNames() const
{
    return {{labelIdRole, "labelId"}, {nameRole, "name"}, {labelColorRole, "labelColor"}, {shownRole, "shown"}};
}

void LabelCandidatesModel::setLabels(const QList<czk::FileLabel> &labels)
{
    const int shownBefore = shownCount();
    // Each label's row, in order, when the rows hold them all.
    QList<qsizetype> rows;
    // One forward walk finds the labels by id. Rows A B C D and offer B D give 1 and 3; offer D B
    // finds no B after D, so the rows are made anew, as they are for a repeated id.
    qsizetype row = 0;
    for (const czk::FileLabel &label : labels) {
        while (row < m_labels.size() && m_labels[row].id != label.id)
            ++row;
        if (row == m_labels.size())
            break;
        rows << row++;
    }
    // An empty offer has nothing to miss, so it takes the other branch: the rows stay, all hidden.
    if (rows.size() != labels.size()) {
        beginResetModel();
        m_labels = labels;
        m_shown = QList<bool>(labels.size(), true);
        endResetModel();
    } else {
        QList<bool> shown(m_labels.size(), false);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            shown[rows[i]] = true;
            // Same id but other content, such as a new name: the row is updated in place.
            if (!(m_labels[rows[i]] == labels[i])) {
                m_labels[rows[i]] = labels[i];
                emit dataChanged(index(int(rows[i])), index(int(rows[i])), {labelIdRole, nameRole, labelColorRole});
            }
        }
        // One change per run of rows that flip.
        for (qsizetype i = 0; i < shown.size();) {
            // With flags true true true true and a new offer of true false false true, rows 1 and
            // 2 form one run and give a single signal. m_shown is written before it, so a view
            // that reads back at once gets the new flags.
            if (shown[i] == m_shown[i]) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end + 1 < shown.size() && shown[end + 1] != m_shown[end + 1])
                ++end;
            for (qsizetype j = i; j <= end; ++j)
                m_shown[j] = shown[j];
            emit dataChanged(index(int(i)), index(int(end)), {shownRole});
            i = end + 1;
        }
    }
    if (shownCount() != shownBefore)
        emit shownCountChanged();
}

LabelDialogModel *LabelCandidatesModel::dialog() const
{
    return m_dialog;
}

} // namespace quorvel
