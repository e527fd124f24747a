#pragma once

#include <QtGlobal>

#include <compare>
#include <optional>

namespace czk {

// The membership levels, lowest first. The order is not that of the service's membership marks:
// mark 12 (trial) is below mark 11 (experience), and both below mark 1 (monthly).
enum class VIPLevel { stone = 0, trial, experience, monthly, annual, advanced, premium, supreme, longTerm };

inline qint64 toRaw(VIPLevel level)
{
    return qint64(level);
}

// 0 to 8; nothing for any other value.
inline std::optional<VIPLevel> vipLevelFromRaw(qint64 raw)
{
    if (raw < 0 || raw > qint64(VIPLevel::longTerm))
        return std::nullopt;
    return VIPLevel(raw);
}

// The level of a raw membership mark; every mark the table does not name is `stone`.
VIPLevel vipLevel(qint64 vipMark);

} // namespace czk
