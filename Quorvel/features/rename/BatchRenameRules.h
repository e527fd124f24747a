#pragma once

#include "CoreZarnKit/rename/BatchRenameRecords.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quorvel {

class BatchRenameRulesModel;

// The rule list of one batch rename and its editing: the rule cards and the writes of their
// forms. Every edit a user makes reports `edited` (the dialog then schedules a preview);
// replacing the whole list does not. Main thread.
class BatchRenameRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of a BatchRenameViewModel")
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(quorvel::BatchRenameRulesModel *listModel READ listModel CONSTANT)
    Q_MOC_INCLUDE("Quorvel/features/rename/BatchRenameRulesModel.h")
public:
    // The add-rule button adds at most the rule of this number.
    static constexpr qsizetype kMostRules = 15;

    // Starts with one find-and-replace rule.
    BatchRenameRules(std::function<void()> edited, QObject *parent);

    const QList<czk::RenameRule> &all() const { return m_rules; }
    // Replaces the rule list (a saved combination, the tests); reports no edit.
    void setAll(QList<czk::RenameRule> rules);
    // Gives the CSV rule at `index` its uploaded file; false (and nothing changed) when the rule
    // there is no CSV rule any more. Reports no edit.
    bool attachCSVFile(qsizetype index, const QString &pickCode);
    int count() const { return int(m_rules.size()); }
    bool canAdd() const { return m_rules.size() < kMostRules; }
    BatchRenameRulesModel *listModel() const { return m_listModel; }

    // Rule cards.
    Q_INVOKABLE void add();
    // Refused for the last rule.
    Q_INVOKABLE void remove(int index);
    // A fresh rule of the kind in its place (new id); the token kinds start with "原文件名".
    Q_INVOKABLE void changeType(int index, const QString &kind);
    // The kinds in picker order: [{kind, title}].
    Q_INVOKABLE static QVariantList kinds();
    // A form's option table by name: [{value, label}].
    Q_INVOKABLE static QVariantList options(const QString &table);

    // Config of one rule: nothing outside the list. Setting nothing removes the key; a write
    // outside the list does nothing, any other is an edit.
    std::optional<czk::RuleConfigValue> configValue(int index, const QString &key) const;
    void setConfigValue(int index, const QString &key, std::optional<czk::RuleConfigValue> value);
    Q_INVOKABLE void setConfigInt(int index, const QString &key, int value);
    Q_INVOKABLE void setConfigText(int index, const QString &key, const QString &text);
    Q_INVOKABLE void setConfigFlag(int index, const QString &key, bool on);
    // Readers of a rule's config as the rules model gives it (BatchRenameRulesModel::configMap).
    Q_INVOKABLE static int configInt(const QVariantMap &config, const QString &key, int fallback);
    Q_INVOKABLE static QString configText(const QVariantMap &config, const QString &key);
    Q_INVOKABLE static bool configFlag(const QVariantMap &config, const QString &key);

    // Find and replace: the match-case box is "ignore" read false; the regular-expression
    // method clears first-match-only.
    Q_INVOKABLE static bool matchesCase(const QVariantMap &config);
    Q_INVOKABLE void setMatchCase(int index, bool on);
    Q_INVOKABLE void setFindMethod(int index, int method);
    // New base name: cut to 255 characters, with the flag that says whether one is given.
    Q_INVOKABLE void setResetFileName(int index, const QString &text);
    // Delete text: the ticked classes, and the position range switched on or off.
    Q_INVOKABLE static QVariantList deleteTypes(const QVariantMap &config);
    Q_INVOKABLE void setDeleteType(int index, int code, bool on);
    Q_INVOKABLE void setPositionRange(int index, bool on);
    // One-of-several: on stores the value, off (of the chosen one) removes the key.
    Q_INVOKABLE void setChoice(int index, const QString &key, int value, bool on);
    // Token composer over "rename_str".
    Q_INVOKABLE static QStringList selectedTokens(const QVariantMap &config);
    Q_INVOKABLE static QStringList availableTokens(const QString &kind, const QVariantMap &config);
    Q_INVOKABLE static QString tokenLabel(const QString &kind, const QString &token);
    Q_INVOKABLE static QColor tokenColor(const QString &kind, const QString &token);
    Q_INVOKABLE void addToken(int index, const QString &token);
    Q_INVOKABLE void removeToken(int index, const QString &token);
    // A dragged chosen token entering another chosen chip takes that chip's place.
    Q_INVOKABLE void moveToken(int index, const QString &dragged, const QString &onto);

signals:
    void changed();

private:
    bool holds(int index) const { return index >= 0 && index < m_rules.size(); }
    void didEdit();

    std::function<void()> m_edited;
    QList<czk::RenameRule> m_rules;
    BatchRenameRulesModel *m_listModel = nullptr;
};

} // namespace quorvel
