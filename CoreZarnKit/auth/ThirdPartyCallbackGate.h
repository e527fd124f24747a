#pragma once

#include "CoreZarnKit/auth/ThirdPartyCredential.h"
#include "CoreZarnKit/auth/ThirdPartyProvider.h"

#include <QUrl>

#include <optional>

namespace czk {

// Lets a third-party callback through only while this application is waiting for one: the
// login screen opens the flow when it shows a provider's authorisation page, and the first usable
// callback for that provider closes it. Any other quorvel://third-party-auth address (another
// program opening one, a second callback, one for another provider) is dropped, so no login can
// be started from outside. Use from the main thread.
class ThirdPartyCallbackGate {
public:
    // Starts waiting for the provider's callback (replacing a flow still pending).
    void begin(ThirdPartyProvider provider) { m_pending = provider; }
    void cancel() { m_pending.reset(); }
    std::optional<ThirdPartyProvider> pendingProvider() const { return m_pending; }

    // The credential of a callback for the pending flow, which then ends. Nothing when no flow is
    // pending or the address gives no credential for its provider; the flow then stays pending.
    std::optional<ThirdPartyCredential> accept(const QUrl &url);

private:
    std::optional<ThirdPartyProvider> m_pending;
};

} // namespace czk
