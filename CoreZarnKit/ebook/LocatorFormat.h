#pragma once

#include <QString>

#include <array>
#include <optional>

namespace czk {

// The format a locator was made for.
enum class LocatorFormat { epub, txt, mobi, azw, azw3, fb2, pdf, cbz };

inline constexpr std::array<LocatorFormat, 8> kAllLocatorFormats = {
    LocatorFormat::epub, LocatorFormat::txt, LocatorFormat::mobi, LocatorFormat::azw,
    LocatorFormat::azw3, LocatorFormat::fb2, LocatorFormat::pdf, LocatorFormat::cbz,
};

QString toRaw(LocatorFormat format);
// Exactly one of the lower-case raw values; anything else gives none.
std::optional<LocatorFormat> locatorFormatFromRaw(const QString &raw);
// The format of a file extension (any letter case), or none.
std::optional<LocatorFormat> locatorFormatFromExtension(const QString &extension);

// What a locator names: one position, the start of a displayed page, or a stretch.
enum class LocatorKind { point, page, range };

QString toRaw(LocatorKind kind);
std::optional<LocatorKind> locatorKindFromRaw(const QString &raw);

} // namespace czk
