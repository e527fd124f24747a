/*
 * Names the scripts a book can be shown in and declares the mapping to and from raw strings, whose
 * reverse lookup runs over the array of variants.
 */
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace czk {

// The script a book is shown in.
enum class ChineseVariant { original, simplified, traditional };

inline constexpr std::array<ChineseVariant, 3> kAllChineseVariants = {ChineseVariant::original, ChineseVariant::simplified,
                                                                       ChineseVariant::traditional};

QString toRaw(ChineseVariant variant);
std::optional<ChineseVariant> chineseVariantFromRaw(const QString &raw);

} // namespace czk
