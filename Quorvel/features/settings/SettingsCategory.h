#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quorvel {

// The five pages of the settings screen, in the sidebar's order; the raw value is the case name.
enum class SettingsCategory { general, transfer, notify, security, about };

inline constexpr std::array<SettingsCategory, 5> kAllSettingsCategories = {
    SettingsCategory::general, SettingsCategory::transfer, SettingsCategory::notify, SettingsCategory::security,
    SettingsCategory::about,
};

QString toRaw(SettingsCategory category);
std::optional<SettingsCategory> settingsCategoryFromRaw(const QString &raw);
// The sidebar's title, a key of the string tables ("基础设置").
QString title(SettingsCategory category);
// The sidebar icon's asset ("client_manage").
QString iconAsset(SettingsCategory category);

} // namespace quorvel
