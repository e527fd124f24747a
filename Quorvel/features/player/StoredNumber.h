#pragma once

#include <QVariant>

#include <optional>

namespace quorvel {

// A number the players read back from the user defaults: an integer or floating value of any
// width, NaN excepted; booleans, texts and the like are no numbers here.
std::optional<double> storedNumber(const QVariant &value);

} // namespace quorvel
