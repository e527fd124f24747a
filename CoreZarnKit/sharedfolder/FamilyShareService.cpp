#include "CoreZarnKit/sharedfolder/FamilyShareService.h"

#include "CoreZarnKit/api/APIEnvelope.h"
#include "CoreZarnKit/api/Endpoint.h"
#include "CoreZarnKit/files/FlexibleScalars.h"
#include "CoreZarnKit/files/StrictJson.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/VideoJson.h"

namespace czk {

namespace {

// The share id under "share_id" as text or number; empty when absent.
QString shareIdOf(const nlohmann::json &data)
{
    if (!data.is_object())
        return {};
    const auto it = data.find("share_id");
    if (it == data.end() || it->is_null())
        return {};
    try {
        return FlexibleID::decode(*it).value;
    } catch (const std::exception &) {
        return {};
    }
}

QString textOf(const nlohmann::json &data, const char *key)
{
    if (!data.is_object())
        return {};
    const auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return {};
    try {
        return FlexibleID::decode(*it).value;
    } catch (const std::exception &) {
        return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    }
}

} // namespace

QString FamilyShareService::address(const QString &path) const
{
    return QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/usershare/") + path;
}

QCoro::Task<QString> FamilyShareService::createShare(QString fileId, int shareOption, bool ignoreWarning,
                                                     std::optional<QString> safePassword)
{
    QMap<QString, QString> form{
        {QStringLiteral("file_id"), fileId},
        {QStringLiteral("share_opt"), QString::number(shareOption)},
        {QStringLiteral("ignore_warn"), ignoreWarning ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    if (safePassword)
        form.insert(QStringLiteral("safe_pwd"), *safePassword);
    const auto envelope = co_await m_client.request<nlohmann::json>(Endpoint::post(address(QStringLiteral("share")), {}, form));
    envelope.ensureSuccess();
    co_return envelope.data ? shareIdOf(*envelope.data) : QString();
}

QCoro::Task<ShareInfo> FamilyShareService::shareInfo(std::optional<QString> shareId, std::optional<QString> fileId)
{
    QMap<QString, QString> query;
    if (shareId)
        query.insert(QStringLiteral("share_id"), *shareId);
    if (fileId)
        query.insert(QStringLiteral("file_id"), *fileId);
    const auto envelope = co_await m_client.request<nlohmann::json>(Endpoint::get(address(QStringLiteral("shareinfo")), query));
    envelope.ensureSuccess();
    ShareInfo info;
    if (envelope.data) {
        info.shareId = shareIdOf(*envelope.data);
        info.fileId = textOf(*envelope.data, "file_id");
        info.fileName = textOf(*envelope.data, "file_name");
    }
    co_return info;
}

QCoro::Task<ShareDownloadAddress> FamilyShareService::downloadURL(QString pickCode, QString shareId, platform::CancelToken token)
{
    const QMap<QString, QString> form{{QStringLiteral("pick_code"), pickCode}, {QStringLiteral("share_id"), shareId}};
    const auto response = co_await m_client.send(Endpoint::post(address(QStringLiteral("download")), {}, form), true, true, true, token);
    bool state = false;
    std::optional<QString> url, message;
    std::optional<qint64> code;
    try {
        const nlohmann::json json = strict::parseBody(response.body);
        strict::requireObject(json, "download answer");
        state = strict::requiredBool(json, "state");
        message = strict::optionalString(json, "error");
        code = videojson::lenientInt(json, "errno");
        if (const auto data = json.find("data"); data != json.end() && data->is_object())
            url = strict::optionalString(*data, "url");
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
    if (state) {
        if (const auto parsed = videojson::parsedAddress(url))
            co_return ShareDownloadAddress{*parsed, videojson::responseCookies(response)};
    }
    throw APIError::businessFailure(code.value_or(0), message.value_or(AppLanguageBundle::localized(QStringLiteral("获取下载地址失败"))));
}

} // namespace czk
