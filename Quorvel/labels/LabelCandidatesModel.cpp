/*
 * Feeds a view the labels a dialog offers and turns each new offer into the smallest row changes
 * it can. setDialog follows the dialog's candidatesChanged signal and hands the new list to
 * setLabels, which compares it by label id with the rows held. Labels that kept their order are
 * removed, inserted or refreshed in place; a changed order or a repeated id ends in a reset. The
 * begin and end calls must enclose each change of m_labels, as views read the rows through
 * rowCount and data.
 */
#include "Quorvel/labels/LabelCandidatesModel.h"

#include "Quorvel/labels/LabelDialogModel.h"

#include <QHash>

namespace quorvel {

void LabelCandidatesModel::setDialog(LabelDialogModel *dialog)
{
    if (m_dialog == dialog)
        return;
    // The old dialog is let go first, or its later signals would still refill the rows.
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
    default:
        return {};
    }
}

QHash<int, QByteArray> LabelCandidatesModel::roleNames() const
{
    return {{labelIdRole, "labelId"}, {nameRole, "name"}, {labelColorRole, "labelColor"}};
}

void LabelCandidatesModel::setLabels(const QList<czk::FileLabel> &labels)
{
    // Positions in the new list of the labels both lists hold; the shared ones must keep their
    // order for a row-by-row move.
    QHash<QString, qsizetype> newPosition;
    for (qsizetype i = 0; i < labels.size(); ++i)
        newPosition.insert(labels[i].id, i);
    // A repeated id collapses in the hash, so the smaller size sends such a list to the reset.
    bool sameOrder = newPosition.size() == labels.size();
    qsizetype last = -1;
    QHash<QString, qsizetype> oldIds;
    for (qsizetype i = 0; sameOrder && i < m_labels.size(); ++i) {
        oldIds.insert(m_labels[i].id, i);
        const auto found = newPosition.constFind(m_labels[i].id);
        if (found == newPosition.cend())
            continue;
        // Old A, B against new B, A gives positions 1 then 0: not rising, so a reset.
        sameOrder = *found > last;
        last = *found;
    }
    if (!sameOrder || oldIds.size() != m_labels.size()) {
        beginResetModel();
        m_labels = labels;
        endResetModel();
        return;
    }
    // Walk both lists: drop rows the new list lacks, insert the rows it adds, refresh the rest.
    qsizetype row = 0;
    qsizetype next = 0;
    while (row < m_labels.size() || next < labels.size()) {
        if (row < m_labels.size() && !newPosition.contains(m_labels[row].id)) {
            qsizetype end = row;
            while (end + 1 < m_labels.size() && !newPosition.contains(m_labels[end + 1].id))
                ++end;
            beginRemoveRows({}, int(row), int(end));
            m_labels.remove(row, end - row + 1);
            endRemoveRows();
            continue;
        }
        // A row that reaches this line is in both lists, so labels[next] exists: its match cannot
        // lie before next.
        if (row < m_labels.size() && m_labels[row].id == labels[next].id) {
            if (!(m_labels[row] == labels[next])) {
                m_labels[row] = labels[next];
                emit dataChanged(index(int(row)), index(int(row)));
            }
            ++row;
            ++next;
            continue;
        }
        // labels[next] is new here: insert it and every new one after it up to the next kept row.
        qsizetype end = next;
        while (end + 1 < labels.size() && !oldIds.contains(labels[end + 1].id))
            ++end;
        // With row 1, next 1 and end 2, rows 1 to 2 are announced and row moves on to 3.
        beginInsertRows({}, int(row), int(row + end - next));
        for (qsizetype i = next; i <= end; ++i)
            m_labels.insert(row + (i - next), labels[i]);
        endInsertRows();
        row += end - next + 1;
        next = end + 1;
    }
}

} // namespace quorvel
