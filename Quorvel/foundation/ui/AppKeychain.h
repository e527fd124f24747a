#pragma once

#include <QString>

namespace quorvel {

// The keychain service every item of the program is stored under.
inline const QString kAppKeychainService = QStringLiteral("com.zarn.quorvel.mac");

} // namespace quorvel
