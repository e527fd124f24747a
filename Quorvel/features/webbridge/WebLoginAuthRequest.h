#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace quorvel {

// A web page's request that the signed-in client authorise a login of the web version, while
// the user decides. Identified by `id`, fresh for every accepted request.
struct WebLoginAuthRequest {
    // The page's login attempt, passed unchanged to the QR host.
    QString uid;
    qint64 time = 0;
    QString sign;
    std::optional<QString> origin;
    QDateTime receivedAt;
    QUuid id;
    bool operator==(const WebLoginAuthRequest &) const = default;
};

} // namespace quorvel
