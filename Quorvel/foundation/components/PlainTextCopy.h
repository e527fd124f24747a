#pragma once

#include <QString>

namespace quorvel {

// Puts the text on the clipboard as its only content.
void copyPlainText(const QString &text);

} // namespace quorvel
