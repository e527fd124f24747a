#pragma once

#include "platform/net/HttpExchange.h"

#include <QDateTime>

#include <optional>

namespace platform {

// The longest wait a server's Retry-After may ask for: a longer or far-off date is held to it,
// so one answer cannot park a transfer or a listing for hours.
inline constexpr double kRetryAfterCap = 120;

// Seconds a Retry-After field asks the client to wait, from delay-seconds or an HTTP date
// (RFC 9110), held to 0...kRetryAfterCap; nothing when the field is missing or unreadable.
std::optional<double> retryAfterSeconds(const HeaderList &headers, const QDateTime &now);

} // namespace platform
