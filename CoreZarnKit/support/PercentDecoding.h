#pragma once

#include <QString>

#include <optional>

namespace czk {

// The text with every percent escape ("%" and two hexadecimal digits) replaced by its byte and
// the bytes read as UTF-8. Nothing when a "%" starts no valid escape or the bytes are not
// UTF-8. Other characters, "+" included, stay as they are.
std::optional<QString> percentDecodedUTF8(const QString &text);

} // namespace czk
