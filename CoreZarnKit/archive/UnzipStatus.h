#pragma once

#include <QtGlobal>

#include <optional>

namespace czk {

// The service's preparation state of an archive stored in the drive.
enum class UnzipStatus {
    notPushed = 0,
    unzipping = 1,
    failed = 2,
    pushFailed = 3,
    success = 4,
    needPassword = 6,
    unsupported = 7,
    unknown = -1,
};

inline qint64 toRaw(UnzipStatus status)
{
    return qint64(status);
}

// The case of a raw value; nothing for 5 and for every value outside -1...7.
inline std::optional<UnzipStatus> unzipStatusFromRaw(qint64 raw)
{
    if (raw < -1 || raw > 7 || raw == 5)
        return std::nullopt;
    return UnzipStatus(raw);
}

// What an answer's status value comes to: `unknown` for a missing value, 5 or anything out of
// range.
inline UnzipStatus unzipStatusOfAnswer(std::optional<qint64> raw)
{
    if (!raw)
        return UnzipStatus::unknown;
    return unzipStatusFromRaw(*raw).value_or(UnzipStatus::unknown);
}

} // namespace czk
