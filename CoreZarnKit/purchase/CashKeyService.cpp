/*
 * Asks the account services about the security key, has a key checked, and builds the encrypted
 * form of a key that goes with a request. The network calls are coroutines over one shared client,
 * which is held by reference and must outlive them. The payload functions use no client and depend
 * only on their arguments; they return the time together with the text, because the time is part
 * of what the encryption key is made from.
 */
#include "CoreZarnKit/purchase/CashKeyService.h"

#include "CoreZarnKit/purchase/PayJson.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "platform/crypto/Aes.h"

namespace czk {

using namespace payjson;

CashKeyService::CashKeyService(APIClient &client) : m_client(client) {}

QCoro::Task<std::optional<bool>> CashKeyService::checkSecretToken(QString column, platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::get(QStringLiteral("https://") + m_client.hosts().account + QStringLiteral("/proapi/3.0/index.php"),
                      {{QStringLiteral("method"), QStringLiteral("check_secret_token")}, {QStringLiteral("client"), QStringLiteral("web")},
                       {QStringLiteral("column"), column}}),
        {}, token);
    const auto object = parseObject(response.body);
    // No value means the question went unanswered (no JSON object, or a false state), which
    // callers must keep apart from false.
    if (!object || !jsonBool(member(*object, "state")))
        co_return std::nullopt;
    // A missing "en" reads as "0" and gives false; any text other than "0" gives true.
    const auto *en = member(*object, "en");
    const QString text = en ? jsonText(*en) : QStringLiteral("0");
    co_return text != u"0";
}

QCoro::Task<SecurityKeyStatus> CashKeyService::fetchSecurityKeyStatus(platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<nlohmann::json>(
        Endpoint::get(m_client.clientInfo().passportURL(QStringLiteral("user/security_key_status"), m_client.hosts())), token);
    envelope.ensureSuccess();
    SecurityKeyStatus status;
    // Without data the status keeps its defaults, as does each field whose member yields no value
    // below.
    if (!envelope.data)
        co_return status;
    if (auto set = decodeOptionalMember<FlexibleBool>(*envelope.data, "is_set"))
        status.isSet = set->value;
    if (auto isNew = decodeOptionalMember<FlexibleBool>(*envelope.data, "is_new"))
        status.isNew = isNew->value;
    co_return status;
}

// Sends the MD5 hex text of the key, not the key itself. Returning normally is the only sign of
// success; a refusal or an unreadable reply is thrown.
QCoro::Task<void> CashKeyService::verifySecurityKey(QString key, platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::post(QStringLiteral("https://") + m_client.hosts().vip + QStringLiteral("/forever/checkspw/"), {},
                       QMap<QString, QString>{{QStringLiteral("spw"), OrderKeyGenerator::md5Hex(key)}}),
        {}, token);
    const auto object = parseObject(response.body);
    if (!object)
        throw APIError::decoding(QStringLiteral("密钥校验响应非 JSON"));
    if (jsonBool(member(*object, "state")))
        co_return;
    throw businessError(&*object, QStringLiteral("安全密钥验证失败"));
}

qint64 CashKeyService::requestTime(const QDateTime &date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    const qint64 seconds = ms / 1000;
    // Rounds up to whole seconds: 1500 ms gives 2, 2000 ms stays 2. Before the epoch the division
    // already rounds towards zero, so -1500 ms gives -1.
    return ms % 1000 > 0 ? seconds + 1 : seconds;
}

CashKeyPayload CashKeyService::makePayload(const QString &securityKey, const QString &userId, const QDateTime &date, const ServiceHosts &hosts)
{
    const qint64 t = requestTime(date);
    // For user 42 at time 1000 the material is "42&1000" followed by the hosts' marker.
    const QString material = userId + u'&' + QString::number(t) + hosts.cashKeyMarker;
    // The 32 hex characters of the digest serve as the key bytes themselves; decoding them would
    // leave 16 bytes, which aesEncrypt() rejects.
    const QByteArray key = OrderKeyGenerator::md5Hex(material).toLatin1();
    const QByteArray cipher = aesEncrypt(securityKey.toUtf8(), key, QByteArray::fromHex(hosts.cashKeyIVHex.toLatin1()));
    return CashKeyPayload{QString::fromLatin1(cipher.toBase64()), t};
}

CashKeyPayload CashKeyService::noKeyPayload(const QDateTime &date)
{
    // The text "-1" stands where the ciphertext would be, with the time rounded in the same way.
    return CashKeyPayload{QStringLiteral("-1"), requestTime(date)};
}

QByteArray CashKeyService::aesEncrypt(const QByteArray &plaintext, const QByteArray &key, const QByteArray &iv)
{
    // AES-256 takes a key of exactly 32 bytes.
    if (key.size() != 32)
        throw APIError::decoding(QStringLiteral("AES key 长度必须为 32 字节"));
    auto cipher = platform::aes256CbcEncrypt(key, iv, plaintext);
    // A failed encryption becomes an exception, so a caller never receives an empty result in its
    // place.
    if (!cipher)
        throw APIError::decoding(QStringLiteral("AES 加密失败 ") + QString::number(-1));
    return *cipher;
}

} // namespace czk
