#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/auth/ThirdPartyCredential.h"
#include "CoreZarnKit/auth/ThirdPartyProvider.h"

#include <QUrl>

#include <optional>

namespace czk {

// The addresses of the third-party authorisation: the provider's page on the passport host and
// the callback into this client (quorvel://third-party-auth?...). Pure functions.
struct ThirdPartyOAuth {
    static inline const QString callbackScheme = QStringLiteral("quorvel");
    static inline const QString callbackHost = QStringLiteral("third-party-auth");

    // https://<passport host>/third_party_login/<provider>?service=desktop
    static QUrl authorizeURL(ThirdPartyProvider provider, const ServiceHosts &hosts = ServiceHosts::current());
    // Scheme and host compared without regard to case; an address without either is no callback.
    static bool isCallbackURL(const QUrl &url);
    // The credential of a callback for the provider that was asked, or nothing when the address
    // is no callback, names another provider or carries no usable code.
    static std::optional<ThirdPartyCredential> parseCallback(const QUrl &url, ThirdPartyProvider provider);
};

} // namespace czk
