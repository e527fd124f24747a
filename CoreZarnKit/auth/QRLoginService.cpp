#include "CoreZarnKit/auth/QRLoginService.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/files/FlexibleScalars.h"
#include "CoreZarnKit/support/JsonQt.h"

namespace czk {

namespace {

constexpr qint64 kBindMobileCode = 40101030;

qint64 requiredInteger(const nlohmann::json &json, const char *key)
{
    const auto &value = json.at(key);
    auto number = jsonWholeNumber(value);
    if (!number)
        throw nlohmann::json::type_error::create(302, std::string(key) + " is not an integer", &value);
    return *number;
}

} // namespace

void from_json(const nlohmann::json &json, QRLoginService::TokenData &out)
{
    out.uid = json.at("uid").get<QString>();
    out.time = requiredInteger(json, "time");
    out.sign = json.at("sign").get<QString>();
    out.qrcode.reset();
    if (auto it = json.find("qrcode"); it != json.end() && !it->is_null())
        out.qrcode = it->get<QString>();
}

void from_json(const nlohmann::json &json, QRLoginService::StatusData &out)
{
    out = QRLoginService::StatusData{};
    if (auto it = json.find("status"); it != json.end() && !it->is_null())
        out.status = requiredInteger(json, "status");
    if (auto it = json.find("msg"); it != json.end() && !it->is_null())
        out.msg = it->get<QString>();
}

QString QRLoginService::apiURL(const QString &path) const
{
    const ClientInfo &info = m_client.clientInfo();
    return QStringLiteral("https://") + m_client.hosts().qrcode + QStringLiteral("/api/1.0/") + info.clientType
           + QLatin1Char('/') + info.clientVersion + QLatin1Char('/') + path;
}

QRStatus QRLoginService::statusFromWire(std::optional<qint64> status)
{
    if (!status)
        return QRStatus::noChange;
    switch (*status) {
    case 0:
        return QRStatus::waiting;
    case 1:
        return QRStatus::scanned;
    case 2:
        return QRStatus::confirmed;
    case -1:
        return QRStatus::expired;
    case -2:
        return QRStatus::canceled;
    default:
        return QRStatus::noChange;
    }
}

QCoro::Task<QRToken> QRLoginService::fetchToken(platform::CancelToken token)
{
    const ClientInfo &info = m_client.clientInfo();
    const auto envelope = co_await m_client.request<TokenData>(
        Endpoint::get(apiURL(QStringLiteral("token")),
                      {{QStringLiteral("device_id"), info.deviceId}, {QStringLiteral("device_name"), info.deviceName}}),
        token);
    const TokenData data = envelope.unwrap();
    if (!data.qrcode)
        throw APIError::decoding(QStringLiteral("二维码内容缺失（qrcode 为空）"));
    co_return QRToken{data.uid, data.time, data.sign, *data.qrcode};
}

QCoro::Task<QRStatus> QRLoginService::status(QRToken qrToken, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<StatusData>(
        Endpoint::get(QStringLiteral("https://") + m_client.hosts().qrcode + QStringLiteral("/get/status/"),
                      {{QStringLiteral("uid"), qrToken.uid},
                       {QStringLiteral("sign"), qrToken.sign},
                       {QStringLiteral("time"), QString::number(qrToken.time)}}),
        token);
    envelope.ensureSuccess();
    co_return statusFromWire(envelope.data ? envelope.data->status : std::nullopt);
}

QCoro::Task<LoginOutcome> QRLoginService::login(QRToken qrToken, platform::CancelToken token)
{
    const ClientInfo &info = m_client.clientInfo();
    const QMap<QString, QString> form{{QStringLiteral("account"), qrToken.uid},
                                      {QStringLiteral("device"), info.deviceName},
                                      {QStringLiteral("device_id"), info.deviceId},
                                      {QStringLiteral("network"), QStringLiteral("5")},
                                      {QStringLiteral("os"), AuthService::osParameter()}};
    const auto envelope = co_await m_client.request<LoginPayload>(
        Endpoint::post(info.passportURL(QStringLiteral("login/qrcode"), m_client.hosts()), {}, form), token);
    if (envelope.data && envelope.data->hasUsableSession()) {
        Session session{*envelope.data->cookie, *envelope.data->userId};
        m_client.sessionStore().setSession(session);
        co_return LoginOutcome{LoginOutcome::Success{std::move(session)}};
    }
    if (envelope.code == APIError::kNotLoggedInCode)
        throw APIError::notLoggedIn();
    if (envelope.code == kBindMobileCode)
        co_return LoginOutcome{LoginOutcome::NeedsBindMobile{envelope.data ? envelope.data->token : std::nullopt}};
    throw APIError::server(envelope.code, envelope.message);
}

} // namespace czk
