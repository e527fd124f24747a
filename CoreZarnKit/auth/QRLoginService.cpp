#include "CoreZarnKit/auth/QRLoginService.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/support/JsonQt.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

void from_json(const nlohmann::json &json, QRLoginService::TokenData &out)
{
    out.uid = json.at("uid").get<QString>();
    out.time = strict::requiredInteger(json, "time");
    out.sign = json.at("sign").get<QString>();
    out.qrcode = strict::optionalString(json, "qrcode");
}

void from_json(const nlohmann::json &json, QRLoginService::StatusData &out)
{
    out.status = strict::optionalInteger(json, "status");
    out.msg = strict::optionalString(json, "msg");
}

QString QRLoginService::apiURL(const QString &path) const
{
    return m_client.clientInfo().apiURL(m_client.hosts().qrcode, path);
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
        token, APIClient::UnreadablePayload::isAbsent);
    envelope.ensureSuccess();
    co_return statusFromWire(envelope.data ? envelope.data->status : std::nullopt);
}

QCoro::Task<LoginOutcome> QRLoginService::login(QRToken qrToken, platform::CancelToken token)
{
    const ClientInfo &info = m_client.clientInfo();
    // The password login's device parameters without their version.
    QMap<QString, QString> form = AuthService::deviceParameters(info);
    form.remove(QStringLiteral("version"));
    form.insert(QStringLiteral("account"), qrToken.uid);
    const auto envelope = co_await m_client.request<LoginPayload>(
        Endpoint::post(info.passportURL(QStringLiteral("login/qrcode"), m_client.hosts()), {}, std::move(form)), token, APIClient::UnreadablePayload::isAbsent);
    if (auto outcome = AuthService::settledLogin(envelope, m_client.sessionStore()))
        co_return std::move(*outcome);
    throw APIError::server(envelope.code, envelope.message);
}

} // namespace czk
