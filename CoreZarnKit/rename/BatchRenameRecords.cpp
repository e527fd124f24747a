/*
 * Works out which history rows are selected and which names they restore, and turns saved rule
 * rows into usable combinations. Such a row takes two steps: Raw::decode picks what it can from
 * the JSON, then fromRaw decides whether that is enough and parses the rule text.
 */
#include "CoreZarnKit/rename/BatchRenameRecords.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

QSet<QUuid> RenameHistorySelection::toggle(const RenameHistoryEntry &tapped, QSet<QUuid> selected,
                                           const QList<RenameHistoryEntry> &entries)
{
    if (selected.remove(tapped.id))
        return selected;
    // The set holds row ids, not files, so the entries are searched for rows with the tapped
    // fileId. If two rows belong to one file and the first is selected, tapping the second leaves
    // just the second.
    if (!selected.isEmpty()) {
        for (const auto &entry : entries) {
            if (entry.fileId == tapped.fileId)
                selected.remove(entry.id);
        }
    }
    selected.insert(tapped.id);
    return selected;
}

QMap<QString, QString> RenameHistorySelection::restoreNames(const QSet<QUuid> &selected,
                                                            const QList<RenameHistoryEntry> &entries)
{
    QMap<QString, QString> names;
    for (const auto &entry : entries) {
        // A selected row without an old name is passed over and does not block a later row of its
        // file.
        if (selected.contains(entry.id) && !entry.oldName.isEmpty() && !names.contains(entry.fileId))
            names.insert(entry.fileId, entry.oldName);
    }
    return names;
}

BatchRenameCommonRule::Raw BatchRenameCommonRule::Raw::decode(const nlohmann::json &json)
{
    strict::requireObject(json, "rule combination");
    Raw raw;
    if (auto id = decodeOptionalMember<FlexibleInt>(json, "id"))
        raw.id = id->value;
    if (auto rid = decodeOptionalMember<FlexibleInt>(json, "rid"))
        raw.rid = rid->value;
    raw.ruleName = lenientString(json, "rule_name");
    // Invalid UTF-8 in an array or object is replaced instead of throwing. Absent or null rules
    // leave the text unset, which fromRaw reads as "[]".
    if (const auto *rules = findMember(json, "rules"); rules && !rules->is_null()) {
        if (rules->is_string())
            raw.rulesString = QString::fromStdString(rules->get_ref<const std::string &>());
        else if (rules->is_array() || rules->is_object())
            raw.rulesString =
                QString::fromStdString(rules->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        else
            raw.rulesString = QStringLiteral("[]");
    }
    return raw;
}

void from_json(const nlohmann::json &json, BatchRenameCommonRule::Raw &raw)
{
    raw = BatchRenameCommonRule::Raw::decode(json);
}

std::optional<BatchRenameCommonRule> BatchRenameCommonRule::fromRaw(const Raw &raw)
{
    // With id 3 and rid 8 the combination gets 8.
    const auto id = raw.rid ? raw.rid : raw.id;
    if (!id || !raw.ruleName || raw.ruleName->isEmpty())
        return std::nullopt;
    return BatchRenameCommonRule{*id, *raw.ruleName,
                                 RenameRule::rulesFromJSONString(raw.rulesString.value_or(QStringLiteral("[]")))};
}

} // namespace czk
