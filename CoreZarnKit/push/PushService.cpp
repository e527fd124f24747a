/*
 * Asks the message host where the push socket lives and the passport service whether the login
 * still stands, both through the shared APIClient. The from_json functions fill the two answer
 * structs: one from the client's envelope, the other from the raw body that checkLogin hands to
 * loginStatus.
 */
#include "CoreZarnKit/push/PushService.h"

#include "CoreZarnKit/support/JsonQt.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

namespace {

// Answers of the login check that do not mean the login was taken over: no session at all
// (990001) and 99.
constexpr qint64 kNoSessionCode = 990001;
constexpr qint64 kIgnoredCode = 99;

} // namespace

// at() throws when "server" or "session_id" is missing, so half an answer does not become a host.
void from_json(const nlohmann::json &json, PushService::DataZarn &out)
{
    out.server = json.at("server").get<QString>();
    out.session_id = json.at("session_id").get<QString>();
    out.user_id = strict::optionalInteger(json, "user_id");
}

void from_json(const nlohmann::json &json, PushService::Response &out)
{
    // Makes an array or a bare number unreadable; loginStatus catches the exception and reports
    // the user online.
    if (!json.is_object())
        throw nlohmann::json::type_error::create(302, "the answer is not an object", &json);
    out.state = strict::optionalInteger(json, "state");
    out.code = strict::optionalInteger(json, "code");
    out.message = strict::optionalString(json, "message");
}

QCoro::Task<WebSocketHost> PushService::fetchWebSocketHost(platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<DataZarn>(
        Endpoint::get(QStringLiteral("https://") + m_client.hosts().message
                      + QStringLiteral("/?ct=im&ac=get_websocket_host")),
        token);
    const DataZarn data = envelope.unwrap();
    // The answer's user comes first, then the stored session's; 0 remains when neither exists.
    qint64 userId = 0;
    if (data.user_id)
        userId = *data.user_id;
    else if (auto session = m_client.sessionStore().session())
        userId = session->userId;
    co_return WebSocketHost{data.server, data.session_id, userId};
}

LoginStatus PushService::loginStatus(const QByteArray &body)
{
    Response response;
    try {
        response = nlohmann::json::parse(body.constBegin(), body.constEnd()).get<Response>();
    } catch (const std::exception &) {
        // An unreadable answer never signs the user out.
        return LoginStatus{true, QString()};
    }
    const qint64 code = response.code.value_or(0);
    // An absent state equals nothing and so reads as online. State 1 without a code counts as code
    // 0 and means taken over, while state 1 with code 99 stays online.
    const bool takenOver = response.state == 1 && code != kNoSessionCode && code != kIgnoredCode;
    return LoginStatus{!takenOver, response.message.value_or(QString())};
}

QCoro::Task<LoginStatus> PushService::checkLogin(platform::CancelToken token)
{
    const ClientInfo &info = m_client.clientInfo();
    const auto response = co_await m_client.send(
        Endpoint::get(info.passportURL(QStringLiteral("check/sso"), m_client.hosts()),
                      {{QStringLiteral("device_id"), info.deviceId}}),
        {}, token);
    co_return loginStatus(response.body);
}

} // namespace czk
