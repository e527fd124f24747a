#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace czk {

// The numeric text of the file-operation answers: an optional "+" or "-" followed by at least
// one ASCII digit and nothing else, read in base 10; nothing when it does not have that form
// or does not fit a signed 64-bit integer.
std::optional<qint64> parseNumericText(QStringView text);

// Unix-seconds text: numeric text above 0 is that many seconds after 1970-01-01 UTC;
// anything else (zero, negatives, fractions, exponents, blanks, the empty text) is no time.
std::optional<QDateTime> dateFromUnixSecondsText(QStringView text);

} // namespace czk
