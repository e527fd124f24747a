#pragma once

#include <QStringList>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The user's upload filter: the text "uploadFilter" split at commas, each part trimmed of
// spaces, tabs and other space separators (not line breaks), empty parts dropped; no stored text gives no pattern.
QStringList uploadFilterPatterns(const platform::UserDefaults &defaults);

} // namespace quorvel
