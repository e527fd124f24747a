#pragma once

#include <QString>

#include <memory>

namespace platform {
class UserDefaults;
}

namespace czk {

class SessionStore;

// Keeps the session in the keychain only while the user's automatic login is on: at start-up
// a preference that is off forgets the stored session before anything reads it; later
// changes of the preference switch the store's persistence.
class SessionPersistence {
public:
    static inline const QString defaultsKey = QStringLiteral("autoLoginEnabled");

    // "autoLoginEnabled": true when absent or not a Boolean.
    static bool autoLoginEnabled(const platform::UserDefaults &defaults);
    // Applies the preference once (clearing the stored session when it is off).
    static void apply(SessionStore &store, const platform::UserDefaults &defaults);
    // Applies it now and follows every later change of it, for as long as the defaults live.
    static void bind(std::shared_ptr<SessionStore> store, platform::UserDefaults &defaults);
};

} // namespace czk
