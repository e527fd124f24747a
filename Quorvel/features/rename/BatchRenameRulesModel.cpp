/*
 * Serves the view model's rules to item views from a copy, m_shown, instead of the live list,
 * which has already changed when its signal arrives. On that signal the two lists are compared and
 * the smallest fitting step is taken: configs updated in place, one row inserted or removed, or a
 * full reset. The copy must change only in step with the matching model signals, or views would
 * hold rows that rowCount and data no longer agree with.
 */
#include "Quorvel/features/rename/BatchRenameRulesModel.h"

namespace quorvel {

QVariantMap BatchRenameRulesModel::configMap(const czk::RuleConfig &config)
{
    QVariantMap map;
    // Each value is stored under the type its variant holds at that moment, so the map carries
    // plain values and not the variant itself.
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
    for (qsizetype i = 0; sameCards && i < rules.size(); ++i)
        sameCards = rules[i].id == m_shown[i].id && rules[i].type == m_shown[i].type;
    if (!sameCards) {
        changeCards(rules);
        return;
    }
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (rules[i].config == m_shown[i].config)
            continue;
        // Copied before the signal, because views may call data() while dataChanged is being
        // emitted.
        m_shown[i] = rules[i];
        emit dataChanged(index(int(i)), index(int(i)), {ConfigRole});
    }
}

// One card added or taken away keeps the others (and a field being typed in); anything else
// builds them all again.
void BatchRenameRulesModel::changeCards(const QList<czk::RenameRule> &rules)
{
    const auto sameCard = [](const czk::RenameRule &a, const czk::RenameRule &b) {
        return a.id == b.id && a.type == b.type;
    };
    const qsizetype shorter = std::min(rules.size(), m_shown.size());
    // First position where the lists differ. With A B C shown and A X B C wanted it stops at 1; B
    // C then matches from 1 and 2, so X is inserted at row 1. For a rule appended at the end it
    // stops at the old size and the empty rests match.
    qsizetype at = 0;
    while (at < shorter && sameCard(rules[at], m_shown[at]))
        ++at;
    const auto restSame = [&](qsizetype fromShown, qsizetype fromRules) {
        // Equal remaining lengths also keep the index into rules within range in the loop below.
        if (m_shown.size() - fromShown != rules.size() - fromRules)
            return false;
        for (qsizetype i = 0; fromShown + i < m_shown.size(); ++i)
            if (!sameCard(m_shown[fromShown + i], rules[fromRules + i]))
                return false;
        return true;
    };
    if (rules.size() == m_shown.size() + 1 && restSame(at, at + 1)) {
        beginInsertRows({}, int(at), int(at));
        m_shown.insert(at, rules[at]);
        endInsertRows();
    } else if (rules.size() + 1 == m_shown.size() && restSame(at + 1, at)) {
        beginRemoveRows({}, int(at), int(at));
        m_shown.removeAt(at);
        endRemoveRows();
    } else {
        beginResetModel();
        m_shown = rules;
        endResetModel();
        return;
    }
    // Contents may have changed beside the added or removed card.
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (rules[i].config == m_shown[i].config)
            continue;
        m_shown[i] = rules[i];
        emit dataChanged(index(int(i)), index(int(i)), {ConfigRole});
    }
}

int BatchRenameRulesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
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
