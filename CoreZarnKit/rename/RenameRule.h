#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>
#include <vector>

namespace czk {

// One value of a rename rule's configuration: text, a signed 64-bit integer or a flag. Values
// of different cases never compare equal ("1", 1 and true are three values).
struct RuleConfigValue {
    std::variant<QString, qint64, bool> value;

    RuleConfigValue() = default;
    RuleConfigValue(QString text) : value(std::move(text)) {}
    RuleConfigValue(const char *text) : value(QString::fromUtf8(text)) {}
    RuleConfigValue(qint64 number) : value(number) {}
    RuleConfigValue(int number) : value(qint64(number)) {}
    RuleConfigValue(bool flag) : value(flag) {}

    bool isString() const { return std::holds_alternative<QString>(value); }
    bool isInt() const { return std::holds_alternative<qint64>(value); }
    bool isBool() const { return std::holds_alternative<bool>(value); }

    // Text as is, an integer in decimal, a flag as "true" or "false".
    QString stringValue() const;
    // An integer as is, a flag as 1 or 0, a text holding an optionally signed decimal integer
    // within 64 bits; nothing otherwise.
    std::optional<qint64> intValue() const;
    // A flag as is, an integer other than 0, a text that is exactly "true" or "1".
    bool boolValue() const;

    bool operator==(const RuleConfigValue &) const = default;
};

using RuleConfig = QMap<QString, RuleConfigValue>;

// The fourteen kinds of rename rule, in the order the kind picker lists them.
enum class RenameRuleType {
    findAndReplace,
    addParent,
    csv,
    resetAllFileName,
    addSeparator,
    addStr,
    delStr,
    moveStr,
    capsLook,
    stChange,
    music,
    image,
    changeHalfWidth,
    addTime,
};

QString toRaw(RenameRuleType type);
// Exact, case-sensitive match with a case name; nothing for any other text.
std::optional<RenameRuleType> renameRuleTypeFromRaw(const QString &raw);
const std::vector<RenameRuleType> &allRenameRuleTypes();
// The kind's title (a key of the string tables).
QString renameRuleTitle(RenameRuleType type);
// The name tokens the token composer offers for the kind (empty for most kinds).
QStringList renameRuleTokenOptions(RenameRuleType type);
// The label shown for a token ("歌名" reads "音频文件名" in the audio rule).
QString renameRuleTokenLabel(RenameRuleType type, const QString &token);

// "startPosition" → "start_position"; every upper-case letter becomes "_" and its lower case.
QString snakeCasedKey(const QString &key);
// "find_str" → "findStr"; a key of fewer than two non-empty pieces is returned unchanged.
QString camelCasedKey(const QString &key);

// One rule of a batch rename. The id only tells rules of a list apart: equality compares the
// kind and the configuration. Configuration keys are held in snake_case.
struct RenameRule {
    QUuid id;
    RenameRuleType type = RenameRuleType::findAndReplace;
    RuleConfig config;

    RenameRule() = default;
    RenameRule(QUuid ruleId, RenameRuleType ruleType, RuleConfig ruleConfig = {})
        : id(ruleId), type(ruleType), config(std::move(ruleConfig))
    {
    }

    bool operator==(const RenameRule &other) const { return type == other.type && config == other.config; }

    // Keys whose stored values are read back as flags.
    static const QStringList &booleanConfigKeys();
    // Kinds whose form fields keep snake_case keys.
    static bool keepsSnakeCaseInForm(RenameRuleType type);
    // Kinds whose stored text keeps snake_case keys.
    static bool keepsSnakeCaseInJSON(RenameRuleType type);

    // The stringValue under the key, or the empty text.
    QString string(const QString &key) const;
    // Whether the rule carries the input its kind needs.
    bool isComplete() const;
    RuleConfig defaultConfig() const;
    static RuleConfig defaultConfig(RenameRuleType type);

    // The "func_list[i]…" fields of the request that asks for new names.
    static QMap<QString, QString> formFields(const QList<RenameRule> &rules);
    // The stored text of a rule combination: a compact JSON array, keys in byte order, raw
    // UTF-8, every "/" written "\/".
    static QString jsonString(const QList<RenameRule> &rules);
    // The rules of a stored text; anything unreadable is left out, never an error.
    static QList<RenameRule> rulesFromJSONString(const QString &text);
    // One element of a stored text, or nothing when it names no known kind.
    static std::optional<RenameRule> fromJSONObject(const nlohmann::json &object, const QStringList &booleanKeys);
};

} // namespace czk
