#pragma once

#include "Quorvel/features/rename/BatchRenameViewModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The rule list of a batch rename for the rules panel: one card per rule, keyed by the rule's
// id. An edit of a rule's configuration updates its card in place (a field being typed in
// keeps its focus); adding or deleting a rule adds or removes its card alone; anything else
// (a new kind, a saved combination) rebuilds the cards. Main thread.
class BatchRenameRulesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the rules of a BatchRenameViewModel")
public:
    enum Role {
        RuleIdRole = Qt::UserRole + 1,
        KindRole,
        // The configuration, key to text, integer or flag; read it through the view model's
        // config readers, which follow the rule's value rules.
        ConfigRole,
    };

    static QVariantMap configMap(const czk::RuleConfig &config);

    explicit BatchRenameRulesModel(BatchRenameViewModel *model);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void rulesChanged();
    void changeCards(const QList<czk::RenameRule> &rules);

    QPointer<BatchRenameViewModel> m_model;
    QList<czk::RenameRule> m_shown;
};

} // namespace quorvel
