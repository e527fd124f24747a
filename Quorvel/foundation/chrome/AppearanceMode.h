#pragma once

#include "Quorvel/foundation/ui/Palette.h"

#include <QString>

#include <array>
#include <optional>

namespace quorvel {

// How the application is drawn: like the system ("auto"), light or dark. The choice is kept as
// its raw text in the user default "appearance" (absent: "auto"); a stored text that is none
// of the three stays as it is and counts as "auto".
enum class AppearanceMode { automatic, light, dark };

inline const QString kAppearanceDefaultsKey = QStringLiteral("appearance");

// "auto", "light", "dark".
QString toRaw(AppearanceMode mode);
std::optional<AppearanceMode> appearanceModeFromRaw(const QString &raw);
// In the order auto, light, dark.
const std::array<AppearanceMode, 3> &allAppearanceModes();

// The colour scheme of a window for the stored text: light and dark as chosen; "auto" and any
// other text follow the system. Always one of the two explicit schemes.
ColorScheme appearanceColorScheme(const QString &stored, bool systemIsDark);

} // namespace quorvel
