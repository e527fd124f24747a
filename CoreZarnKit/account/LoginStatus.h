#pragma once

#include <QString>

namespace czk {

// Whether the session still holds the login on this device, and the service's explanation.
struct LoginStatus {
    // False when the login was taken over elsewhere.
    bool isOnline = true;
    QString message;
    bool operator==(const LoginStatus &) const = default;
};

} // namespace czk
