#pragma once

// A browser page's side of the loopback web-login bridge: raw HTTP/1.1 over TCP to 127.0.0.1.
#include <QByteArray>
#include <QList>

#include <optional>

namespace quorvel::test {

inline const QByteArray kServiceOrigin = "https://web.zarn.example";

struct HttpAnswer {
    // 0 when the connection was closed without an answer.
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool silent() const { return status == 0; }
    bool hasCORS() const { return head.contains("Access-Control-Allow-Origin: "); }
};

// Sends the pieces one after another, each given time to arrive alone, and reads until the
// bridge closes the connection.
HttpAnswer loopbackExchange(quint16 port, const QList<QByteArray> &pieces);
// One request with an Origin (none: without the header) and a JSON body.
HttpAnswer loopbackRequest(quint16 port, const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
                           const std::optional<QByteArray> &origin = kServiceOrigin);

} // namespace quorvel::test
