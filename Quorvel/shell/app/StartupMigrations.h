#pragma once

#include "platform/defaults/Preference.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform {
class Logger;
class UserDefaults;
} // namespace platform

namespace quorvel {

// Earlier builds kept their data in a sandbox container inside the home folder. At every start,
// before anything reads the user defaults, that data is moved once into the user's own folders
// and its preferences are taken over; then the application's defaults are registered.

inline const platform::Preference<bool> kSandboxContainerMigrated{QStringLiteral("sandboxContainerMigrated")};
// The container's data folder, relative to the home folder.
inline const QString kSandboxContainerDataPath = QStringLiteral("Library/Containers/com.zarn.quorvel.mac/Data");

// Moves the container's data folders to the same relative places in the home folder, once per
// user: returns the number moved (0 on every later start and when there is no container). A
// target that exists is never overwritten; a move that fails is logged and skipped. The flag
// is set whatever the outcome.
int migrateSandboxContainer(std::optional<QString> sourceContainer, std::optional<QString> homeDirectory,
                            platform::UserDefaults &defaults);

// Takes over the container's old preferences (an XML property list; a binary one or any other
// unreadable file restores nothing): keys beginning with "NS", "Apple" or "com.apple." and keys
// that already have a value are skipped.
void restoreSandboxPreferences(const QString &container, platform::UserDefaults &defaults,
                               const platform::Logger &log);

// The seven defaults the application registers at every start.
QVariantMap applicationDefaults();

} // namespace quorvel
