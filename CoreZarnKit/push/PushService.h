#pragma once

#include "CoreZarnKit/account/LoginStatus.h"
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/push/WebSocketHost.h"
#include "platform/async/CancelToken.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// The service calls behind the push channel: where the user's push socket lives (message host)
// and whether the session still holds the login on this device (passport "check/sso"). Holds no
// state.
class PushService {
public:
    // The data of the socket-host answer; "server" and "session_id" are required.
    struct DataZarn {
        QString server;
        QString session_id;
        std::optional<qint64> user_id;
    };
    // The whole answer of the login check (no envelope); every member may be absent.
    struct Response {
        std::optional<qint64> state;
        std::optional<qint64> code;
        std::optional<QString> message;
    };

    explicit PushService(APIClient &client) : m_client(client) {}

    APIClient &client() const { return m_client; }

    // Fails with APIError; a host answer without "user_id" names the signed-in session's user.
    QCoro::Task<WebSocketHost> fetchWebSocketHost(platform::CancelToken token = {});
    // Fails only when the request fails; an answer that does not read says the user is online.
    QCoro::Task<LoginStatus> checkLogin(platform::CancelToken token = {});

    static LoginStatus loginStatus(const QByteArray &body);

private:
    APIClient &m_client;
};

void from_json(const nlohmann::json &json, PushService::DataZarn &out);
void from_json(const nlohmann::json &json, PushService::Response &out);

} // namespace czk
