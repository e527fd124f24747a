#pragma once

#include <QStringView>

#include <optional>

namespace czk {

// The value of a text that is one signed decimal integer: an optional "+" or "-" and one or
// more ASCII digits, nothing before, between or after (no blanks), within the signed 64-bit
// range. Nothing for any other text.
std::optional<qint64> signedDecimal(QStringView text);

} // namespace czk
