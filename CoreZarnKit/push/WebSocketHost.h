#pragma once

#include <QString>

namespace czk {

// Where the signed-in user's push socket lives: the socket host as the service names it, the
// push session the socket must name, and the user it is opened for.
struct WebSocketHost {
    QString server;
    QString sessionId;
    qint64 userId = 0;
    bool operator==(const WebSocketHost &) const = default;
};

} // namespace czk
