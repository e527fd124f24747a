/*
 * Gives each settings page its fixed strings: a raw name, a title key and an icon asset. The three
 * mappings are switches without a default case, so a compiler can warn when a new page is left
 * out. The way back from a raw name has no table of its own but searches with toRaw, so the two
 * directions cannot drift apart.
 */
#include "Quorvel/features/settings/SettingsCategory.h"

#include "Quorvel/foundation/ui/ClientIconAsset.h"

namespace quorvel {

QString toRaw(SettingsCategory category)
{
    switch (category) {
    case SettingsCategory::general:
        return QStringLiteral("general");
    case SettingsCategory::transfer:
        return QStringLiteral("transfer");
    case SettingsCategory::notify:
        return QStringLiteral("notify");
    case SettingsCategory::security:
        return QStringLiteral("security");
    case SettingsCategory::about:
        return QStringLiteral("about");
    }
    return {};
}

// The match is exact: "about" gives the about page, "About" gives nullopt. A page left out of
// kAllSettingsCategories is not found here, even when toRaw knows it.
std::optional<SettingsCategory> settingsCategoryFromRaw(const QString &raw)
{
    for (const SettingsCategory category : kAllSettingsCategories) {
        if (toRaw(category) == raw)
            return category;
    }
    return std::nullopt;
}

QString title(SettingsCategory category)
{
    switch (category) {
    case SettingsCategory::general:
        return QStringLiteral("基础设置");
    case SettingsCategory::transfer:
        return QStringLiteral("传输设置");
    case SettingsCategory::notify:
        return QStringLiteral("通知提醒");
    case SettingsCategory::security:
        return QStringLiteral("安全隐私");
    case SettingsCategory::about:
        return QStringLiteral("关于");
    }
    return {};
}

// The argument's type selects the toRaw overload for ClientIconAsset here, not the one above.
QString iconAsset(SettingsCategory category)
{
    switch (category) {
    case SettingsCategory::general:
        return toRaw(ClientIconAsset::manage);
    case SettingsCategory::transfer:
        return toRaw(ClientIconAsset::transmission);
    case SettingsCategory::notify:
        return toRaw(ClientIconAsset::notification);
    case SettingsCategory::security:
        return toRaw(ClientIconAsset::privacy);
    case SettingsCategory::about:
        return toRaw(ClientIconAsset::info);
    }
    return {};
}

} // namespace quorvel
