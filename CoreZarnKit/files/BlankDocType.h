#pragma once

#include <QtGlobal>

#include <optional>

namespace czk {

// The kind of a new blank online document.
enum class BlankDocType { word = 1, excel = 2, ppt = 3 };

inline qint64 toRaw(BlankDocType type) { return static_cast<qint64>(type); }
inline std::optional<BlankDocType> blankDocTypeFromRaw(qint64 raw)
{
    if (raw < 1 || raw > 3)
        return std::nullopt;
    return static_cast<BlankDocType>(raw);
}

} // namespace czk
