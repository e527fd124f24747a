/*
 * Maps the three appearance modes to their stored texts and back, and settles a stored text into a
 * light or dark scheme. Parsing compares the text with toRaw of each listed mode, so a new mode
 * needs both a case in the switch and a place in the list.
 */
#include "Quorvel/foundation/chrome/AppearanceMode.h"

namespace quorvel {

QString toRaw(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::automatic:
        return QStringLiteral("auto");
    case AppearanceMode::light:
        return QStringLiteral("light");
    case AppearanceMode::dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("auto");
}

std::optional<AppearanceMode> appearanceModeFromRaw(const QString &raw)
{
    for (AppearanceMode mode : allAppearanceModes()) {
        if (toRaw(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

const std::array<AppearanceMode, 3> &allAppearanceModes()
{
    static constexpr std::array<AppearanceMode, 3> modes{AppearanceMode::automatic, AppearanceMode::light,
                                                         AppearanceMode::dark};
    return modes;
}

ColorScheme appearanceColorScheme(const QString &stored, bool systemIsDark)
{
    // Matching is exact: "Light" is no mode, counts as automatic and so draws dark on a dark
    // system.
    switch (appearanceModeFromRaw(stored).value_or(AppearanceMode::automatic)) {
    case AppearanceMode::light:
        return ColorScheme::light;
    case AppearanceMode::dark:
        return ColorScheme::dark;
    case AppearanceMode::automatic:
        break;
    }
    return systemIsDark ? ColorScheme::dark : ColorScheme::light;
}

} // namespace quorvel
