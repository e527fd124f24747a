#pragma once

#include "platform/keychain/Keychain.h"
#include "platform/log/Logger.h"

namespace platform {

// The user's keyring over the freedesktop Secret Service (libsecret, synchronous calls).
//
// Items carry the schema "com.zarn.quorvel.mac.GenericPassword" with the attributes "service"
// and "account", live in the default collection and are labelled "<service> (<account>)".
// Where no Secret Service can be reached, or the keyring stays locked, nothing is remembered:
// reads find nothing and writes and removals fail, with the reason logged (never the secret).
// Where there is no default collection, the first write lets the keyring offer the user a new
// one; once that is turned down, later writes of the run fail without asking again, until a
// default collection exists. There is deliberately no fallback to a file.
//
// A call may block while the keyring asks the user to unlock it. Calls from several threads are
// run one at a time.
class SecretServiceKeychain : public Keychain {
public:
    SecretServiceKeychain();

    // Whether a Secret Service runs on the session bus now. Asks only the bus daemon, so it
    // answers within about a second even where the keyring would need the user. The calls below
    // do not depend on it: they may still start a provider that the bus knows how to start.
    static bool isAvailable();

    std::optional<QByteArray> read(const QString &service, const QString &account) override;
    bool write(const QString &service, const QString &account, const QByteArray &secret) override;
    bool remove(const QString &service, const QString &account) override;

private:
    Logger m_log;
};

} // namespace platform
