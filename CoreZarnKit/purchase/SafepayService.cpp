#include "CoreZarnKit/purchase/SafepayService.h"

#include "CoreZarnKit/purchase/PayJson.h"

#include <QRegularExpression>

namespace czk {

using namespace payjson;

SafepayForm SafepaySettings::form(const Money &amount, const std::optional<QString> &password) const
{
    if (needsMobileCode(amount))
        throw SafepayError(SafepayError::Case::mobileCodeRequired);
    if (needsPassword(amount)) {
        if (!password || password->isEmpty())
            throw SafepayError(SafepayError::Case::passwordRequired);
        return SafepayForm{payID, OrderKeyGenerator::md5Hex(*password)};
    }
    return SafepayForm{payID, std::nullopt};
}

SafepaySettings SafepaySettings::fromPage(const QByteArray &body)
{
    static const QRegularExpression variable(QStringLiteral("var\\s+safepay_setting\\s*=\\s*(\\{.*?\\});"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    const QString text = QString::fromUtf8(body);
    const auto match = variable.match(text);
    if (!match.hasMatch())
        throw APIError::decoding(QStringLiteral("safepay 设置格式不符"));
    const QString matched = match.captured(0);
    const qsizetype open = matched.indexOf(u'{');
    const qsizetype close = matched.lastIndexOf(u'}');
    if (open < 0 || close < open)
        throw APIError::decoding(QStringLiteral("safepay 设置格式不符"));
    const auto object = parseObject(matched.mid(open, close - open + 1).toUtf8());
    if (!object)
        throw APIError::decoding(QStringLiteral("safepay 设置非 JSON"));
    if (!jsonBool(member(*object, "state")))
        throw businessError(&*object, QStringLiteral("获取安全支付配置失败"));
    static const nlohmann::json empty = nlohmann::json::object();
    const auto *dataMember = member(*object, "data");
    const nlohmann::json &data = dataMember && dataMember->is_object() ? *dataMember : empty;
    const auto textForm = [&](const char *key) {
        const auto *v = member(data, key);
        return v ? jsonText(*v) : QString();
    };
    const auto flag = [&](const char *key) {
        const QString t = textForm(key);
        return t == u"1" || t.toLower() == u"true";
    };
    SafepaySettings settings;
    settings.payID = textForm("pay_id");
    if (settings.payID.isEmpty())
        throw APIError::decoding(QStringLiteral("safepay 设置缺 pay_id"));
    settings.isSafePassword = flag("is_safepassword");
    settings.safePasswordAmount = parseDecimal(textForm("safepassword_amount")).value_or(Money());
    settings.isMobile = flag("is_mobile");
    settings.mobileAmount = parseDecimal(textForm("mobile_amount")).value_or(Money());
    return settings;
}

SafepayService::SafepayService(APIClient &client) : m_client(client) {}

QCoro::Task<SafepaySettings> SafepayService::fetchSettings(platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::get(QStringLiteral("https://") + m_client.hosts().pay + u'/',
                      {{QStringLiteral("ct"), QStringLiteral("safepay")}, {QStringLiteral("ac"), QStringLiteral("setting")}}),
        {}, token);
    co_return SafepaySettings::fromPage(response.body);
}

} // namespace czk
