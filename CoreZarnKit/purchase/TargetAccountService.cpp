#include "CoreZarnKit/purchase/TargetAccountService.h"

#include "CoreZarnKit/purchase/PayJson.h"
#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/video/VideoJson.h"

#include <QRegularExpression>

namespace czk {

using namespace payjson;

namespace {

// The address a string member holds; none for another value or no valid address.
std::optional<QUrl> urlOfString(const nlohmann::json *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    return videojson::parsedAddress(QString::fromStdString(value->get_ref<const std::string &>()));
}

} // namespace

TargetAccountService::TargetAccountService(APIClient &client) : m_client(client) {}

QString TargetAccountService::normalize(const QString &text)
{
    static const QRegularExpression prefix(QStringLiteral("^[+]?86-"), QRegularExpression::UseUnicodePropertiesOption);
    QString result = text.trimmed();
    result.remove(prefix);
    return result;
}

bool TargetAccountService::isMobile(const QString &text)
{
    static const QRegularExpression mobile(mobilePattern, QRegularExpression::UseUnicodePropertiesOption);
    return mobile.match(text).hasMatch();
}

QCoro::Task<TargetAccount> TargetAccountService::resolve(QString input, bool mobileOnly, platform::CancelToken token)
{
    const QString t = normalize(input);
    if (t.isEmpty())
        throw APIError::decoding(QStringLiteral("请输入手机号或Zarn账号"));
    const bool mobile = isMobile(t);
    if (mobileOnly && !mobile)
        throw APIError::decoding(QStringLiteral("请输入正确的手机号"));
    std::exception_ptr failure;
    try {
        const QString uid = co_await checkMobileUid(t, token);
        co_return co_await fetchUserInfo(uid, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (mobileOnly && mobile)
        co_return TargetAccount{t, std::nullopt, std::nullopt, 0, true};
    std::rethrow_exception(failure);
}

QCoro::Task<QString> TargetAccountService::checkMobileUid(QString text, platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::post(m_client.clientInfo().passportURL(QStringLiteral("check/mobile_uid"), m_client.hosts()), {},
                       QMap<QString, QString>{{QStringLiteral("mobile"), text}, {QStringLiteral("country"), QString()}}),
        {}, token);
    const auto object = parseObject(response.body);
    if (!object)
        throw APIError::decoding(QStringLiteral("账号校验响应非 JSON"));
    if (!jsonBool(member(*object, "state")))
        throw businessError(&*object, QStringLiteral("老乡不存在"));
    const auto *data = member(*object, "data");
    if (data && data->is_object()) {
        const auto *uid = member(*data, "uid");
        if (!uid)
            uid = member(*data, "user_id");
        if (uid) {
            const QString value = jsonText(*uid);
            if (!value.isEmpty() && value != u"0")
                co_return value;
        }
    }
    co_return text;
}

QCoro::Task<TargetAccount> TargetAccountService::fetchUserInfo(QString uid, platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::get(QStringLiteral("https://") + m_client.hosts().account + QStringLiteral("/proapi/3.0/index.php"),
                      {{QStringLiteral("method"), QStringLiteral("user_info")}, {QStringLiteral("uid"), uid}}),
        {}, token);
    const auto object = parseObject(response.body);
    if (!object)
        throw APIError::decoding(QStringLiteral("用户信息响应非 JSON"));
    const auto *data = member(*object, "data");
    if (jsonBool(member(*object, "state")) && data && data->is_object()) {
        TargetAccount account;
        account.vipMark = jsonInteger(member(*data, "mark3")).value_or(0);
        account.name = nonEmptyString(*data, "user_name");
        const auto *face = member(*data, "face");
        if (face && face->is_string()) {
            account.avatarURL = urlOfString(face);
        } else {
            const nlohmann::json *chosen = nullptr;
            if (face && face->is_object()) {
                for (const char *key : {"face_m", "face_s", "face_l"}) {
                    if (const auto *v = member(*face, key); v && !v->is_null()) {
                        chosen = v;
                        break;
                    }
                }
            }
            if (chosen && chosen->is_string())
                account.avatarURL = urlOfString(chosen);
            else
                account.avatarURL = urlOfString(member(*data, "user_face"));
        }
        const auto *userId = member(*data, "user_id");
        const QString id = userId ? jsonText(*userId) : QString();
        account.userId = id.isEmpty() ? uid : id;
        co_return account;
    }
    const APIError error = businessError(&*object, QStringLiteral("获取用户信息失败"));
    if (error.kind() == APIError::Case::server && error.serverCode() == 10002)
        throw APIError::server(10002, QStringLiteral("老乡不存在"));
    throw error;
}

QCoro::Task<TargetAccount> TargetAccountService::lookupKorrinAccount(QString input, platform::CancelToken token)
{
    static const QRegularExpression space(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    QString t = normalize(input);
    t.remove(space);
    if (t.isEmpty())
        throw APIError::decoding(QStringLiteral("请输入手机号或Zarn账号"));
    const auto response = co_await m_client.send(
        Endpoint::get(QStringLiteral("https://") + m_client.hosts().pay + u'/',
                      {{QStringLiteral("ct"), QStringLiteral("korrin")}, {QStringLiteral("ac"), QStringLiteral("account")}, {QStringLiteral("n"), t}}),
        {}, token);
    const auto object = parseObject(response.body);
    if (!object)
        throw APIError::decoding(QStringLiteral("老乡查询响应非 JSON"));
    const auto *data = member(*object, "data");
    if (!jsonBool(member(*object, "state")) || !data || !data->is_object())
        throw businessError(&*object, QStringLiteral("老乡不存在"));
    const auto *userId = member(*data, "user_id");
    const QString uid = userId ? jsonText(*userId) : QString();
    if (uid.isEmpty() || uid == u"0")
        throw APIError::decoding(QStringLiteral("老乡查询响应缺 user_id"));
    co_return TargetAccount{uid, nonEmptyString(*data, "user_name"), urlOfString(member(*data, "user_face")), 0, false};
}

} // namespace czk
