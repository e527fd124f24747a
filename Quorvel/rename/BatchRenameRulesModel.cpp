/*
 * Presents the dialog's rules as list rows from its own snapshot, m_shown. Each rulesChanged
 * signal compares the new list with that snapshot and chooses between a full reset and updates of
 * single rows. Reads go to the snapshot too, so row counts and data stay in step with the
 * notifications sent.
 */
#include "Quorvel/rename/BatchRenameRulesModel.h"

namespace quorvel {

QVariantMap BatchRenameRulesModel::configMap(const czk::RuleConfig &config)
{
    QVariantMap map;
    // The visit unwraps whichever type the value holds, so the map carries plain values under the
    // config's own keys.
    for (auto it = config.cbegin(); it != config.cend(); ++it)
        std::visit([&](const auto &value) { map.insert(it.key(), QVariant::fromValue(value)); }, it.value().value);
    return map;
}

BatchRenameRulesModel::BatchRenameRulesModel(BatchRenameViewModel *model)
    : QAbstractListModel(model), m_model(model), m_shown(model->rules())
{
    connect(model, &BatchRenameViewModel::rulesChanged, this, &BatchRenameRulesModel::rulesChanged);
}

void BatchRenameRulesModel::rulesChanged()
{
    const auto &rules = m_model->rules();
    bool sameCards = rules.size() == m_shown.size();
    // Cards match by id and type at the same position: an edited config keeps them, while two
    // swapped rules, an added one or a changed type reset the list.
    for (qsizetype i = 0; sameCards && i < rules.size(); ++i)
        sameCards = rules[i].id == m_shown[i].id && rules[i].type == m_shown[i].type;
    if (!sameCards) {
        beginResetModel();
        m_shown = rules;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (rules[i].config == m_shown[i].config)
            continue;
        // Stored before the signal, since a view may call data() while handling it.
        m_shown[i] = rules[i];
        emit dataChanged(index(int(i)), index(int(i)), {ConfigRole});
    }
}

int BatchRenameRulesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant BatchRenameRulesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const czk::RenameRule &rule = m_shown[index.row()];
    switch (role) {
    case RuleIdRole:
        return rule.id.toString(QUuid::WithoutBraces);
    case KindRole:
        return czk::toRaw(rule.type);
    case ConfigRole:
        return configMap(rule.config);
    default:
        return {};
    }
}

QHash<int, QByteArray> BatchRenameRulesModel::roleNames() const
{
    return {{RuleIdRole, "ruleId"}, {KindRole, "kind"}, {ConfigRole, "config"}};
}

} // namespace quorvel
