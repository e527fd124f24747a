/*
 * Checks a callback address against the pending provider and clears the pending state only after a
 * usable credential, so a failed address leaves the flow open.
 */
#include "CoreZarnKit/auth/ThirdPartyCallbackGate.h"

#include "CoreZarnKit/auth/ThirdPartyOAuth.h"

namespace czk {

std::optional<ThirdPartyCredential> ThirdPartyCallbackGate::accept(const QUrl &url)
{
    if (!m_pending)
        return std::nullopt;
    auto credential = ThirdPartyOAuth::parseCallback(url, *m_pending);
    if (!credential || !credential->isUsable(*m_pending))
        return std::nullopt;
    m_pending.reset();
    return credential;
}

} // namespace czk
