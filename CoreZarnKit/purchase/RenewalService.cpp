/*
 * Talks to the VIP host about automatic renewal: the agreement's details, whether it is signed,
 * the QR images for signing, and the outcome of an Alipay signing. Each call sends one request and
 * judges the raw body itself. JSON answers go through the same steps: parse to an object, check
 * "state", then read the data, with failures thrown as APIError. The QR calls first test for image
 * bytes, because an image can arrive as the bare body.
 */
#include "CoreZarnKit/purchase/RenewalService.h"

#include "CoreZarnKit/purchase/PayJson.h"

#include <QRandomGenerator>

namespace czk {

using namespace payjson;

namespace {

// An empty text reads as unset, so callers need no second check for emptiness.
std::optional<QString> textReading(const nlohmann::json &data, const char *key)
{
    return nonEmptyString(data, key);
}

std::optional<qint64> integerReading(const nlohmann::json &data, const char *key)
{
    return jsonInteger(member(data, key));
}

// Returns a reference into the given object or to a shared empty one, so the parsed object must
// outlive its use. Data that is missing or not an object reads as empty, and the members then take
// their defaults.
const nlohmann::json &dataObject(const nlohmann::json &object)
{
    static const nlohmann::json empty = nlohmann::json::object();
    const auto *data = member(object, "data");
    return data && data->is_object() ? *data : empty;
}

} // namespace

RenewalService::RenewalService(APIClient &client, RandomSource random) : m_client(client), m_random(std::move(random))
{
    // Calling an empty std::function throws, so a default source is put in. The upper bound of
    // bounded is exclusive, which makes 999999 the highest draw.
    if (!m_random)
        m_random = [] { return static_cast<int>(QRandomGenerator::system()->bounded(100000, 1000000)); };
}

QString RenewalService::vipRoot() const { return QStringLiteral("https://") + m_client.hosts().vip + u'/'; }

bool RenewalService::isImage(const QByteArray &body)
{
    if (body.size() < 9)
        return false;
    // The first pattern opens a PNG, the second a JPEG. Just the start is compared, so a truncated
    // image still passes.
    return body.startsWith(QByteArray::fromHex("89504e47")) || body.startsWith(QByteArray::fromHex("ffd8ff"));
}

std::optional<QByteArray> RenewalService::imageFromDataText(const QString &text)
{
    QString base64 = text;
    // "data:image/png;base64,iVBO" is cut after its first comma, leaving "iVBO". Text without the
    // prefix is decoded whole.
    if (text.startsWith(QStringLiteral("data:")) && text.contains(u','))
        base64 = text.mid(text.indexOf(u',') + 1);
    // These options skip characters outside the Base64 alphabet instead of failing, so it is the
    // isImage test that turns down text which is no image.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::Base64Encoding);
    if (!decoded || !isImage(*decoded))
        return std::nullopt;
    return *decoded;
}

QCoro::Task<RenewalInfo> RenewalService::fetchRenewalInfo(QString userId, platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::post(vipRoot() + QStringLiteral("?ac=renewal"), {},
                       QMap<QString, QString>{{QStringLiteral("user_id"), userId}, {QStringLiteral("bus_type"), QStringLiteral("1")},
                                              {QStringLiteral("renewal_type"), QStringLiteral("get_info")}}),
        {}, token);
    const auto object = parseObject(response.body);
    if (!object)
        throw APIError::decoding(QStringLiteral("签约信息响应非 JSON"));
    if (!jsonBool(member(*object, "state")))
        throw businessError(&*object, QStringLiteral("获取签约信息失败"));
    const nlohmann::json &data = dataObject(*object);
    RenewalInfo info;
    // Only this status falls back to 0; the others stay unset when not sent, and RenewalInfo's
    // comparisons with 1 are then false.
    info.renewalStatus = integerReading(data, "renewal_status").value_or(0);
    info.status = integerReading(data, "status");
    info.thirdStatus = integerReading(data, "third_status");
    info.curSignPayStatus = integerReading(data, "cur_sign_pay_status");
    if (const auto *product = member(data, "product_id"))
        info.productId = jsonText(*product);
    info.expireText = textReading(data, "expire_desc");
    info.nextRenewalText = textReading(data, "next_renewal_time_desc");
    info.paymentTypeText = textReading(data, "payment_type_desc");
    co_return info;
}

// Asks for the signed state alone and judges it by "renewal_status"; unlike RenewalInfo::isSigned
// it does not look at "status" and "third_status".
QCoro::Task<bool> RenewalService::fetchSignStatus(QString userId, platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::get(vipRoot(), {{QStringLiteral("ct"), QStringLiteral("order")}, {QStringLiteral("ac"), QStringLiteral("renewal")},
                                  {QStringLiteral("renewal_type"), QStringLiteral("get_renewal_info")}, {QStringLiteral("user_id"), userId}}),
        {}, token);
    const auto object = parseObject(response.body);
    if (!object)
        throw APIError::decoding(QStringLiteral("签约状态响应非 JSON"));
    if (!jsonBool(member(*object, "state")))
        throw businessError(&*object, QStringLiteral("获取签约状态失败"));
    const nlohmann::json &data = dataObject(*object);
    const auto *status = member(data, "renewal_status");
    // A missing status counts as 0. One that is no integer leaves the optional empty, and both
    // comparisons below are then false too.
    const auto value = status ? jsonInteger(status) : std::optional<qint64>(0);
    co_return value == 1 || value == 2;
}

QCoro::Task<QByteArray> RenewalService::fetchWeChatSignQRCode(QString productId, QString userId, platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::get(vipRoot(), {{QStringLiteral("ct"), QStringLiteral("order")},
                                  {QStringLiteral("ac"), QStringLiteral("renewal")},
                                  {QStringLiteral("renewal_type"), QStringLiteral("get_renewal_qrcode")},
                                  {QStringLiteral("product_id_zarn"), productId},
                                  {QStringLiteral("dpm"), QStringLiteral("zarnweb")},
                                  {QStringLiteral("user_id"), userId},
                                  {QStringLiteral("randstr"), QString::number(m_random())}}),
        {}, token);
    // Success is the bare image, so this test comes before any JSON parsing.
    if (isImage(response.body))
        co_return response.body;
    const auto object = parseObject(response.body);
    // Any body that is not an image ends as an error here, even JSON whose "state" is true. The
    // null pointer tells businessError that there is no object to read.
    throw businessError(object ? &*object : nullptr, QStringLiteral("微信签约二维码获取失败"));
}

// Accepts the image in two forms: as the bare body, or as text in the "data" of a JSON answer.
QCoro::Task<QByteArray> RenewalService::fetchAlipaySignQRCode(QString productId, QString toUserId, platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::post(vipRoot() + QStringLiteral("?ct=alipay&ac=page_sign"), {},
                       QMap<QString, QString>{{QStringLiteral("product_id_zarn"), productId},
                                              {QStringLiteral("to_user_id"), toUserId},
                                              {QStringLiteral("dpm"), QStringLiteral("1")},
                                              {QStringLiteral("payment"), QStringLiteral("alipay_auto")},
                                              {QStringLiteral("from"), QStringLiteral("web")}}),
        {}, token);
    if (isImage(response.body))
        co_return response.body;
    const auto object = parseObject(response.body);
    if (!object)
        throw APIError::decoding(QStringLiteral("支付宝签约响应非 JSON"));
    const auto *data = member(*object, "data");
    // The string check must precede get_ref, which throws on other types. A successful answer
    // whose data is not text falls through to the business error.
    if (jsonBool(member(*object, "state")) && data && data->is_string()) {
        const auto image = imageFromDataText(QString::fromStdString(data->get_ref<const std::string &>()));
        if (!image)
            throw APIError::decoding(QStringLiteral("支付宝签约二维码数据无效"));
        co_return *image;
    }
    throw businessError(&*object, QStringLiteral("支付宝签约二维码获取失败"));
}

QCoro::Task<bool> RenewalService::fetchAlipaySignResult(platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::get(vipRoot(), {{QStringLiteral("ct"), QStringLiteral("alipay")}, {QStringLiteral("ac"), QStringLiteral("sign_result")},
                                  {QStringLiteral("payment"), QStringLiteral("alipay_auto")}}),
        {}, token);
    const auto object = parseObject(response.body);
    if (!object)
        throw APIError::decoding(QStringLiteral("签约结果响应非 JSON"));
    if (jsonBool(member(*object, "state"))) {
        const auto *code = member(*object, "code");
        // A missing code is read as 1, so only an explicit 0 reports a completed signing.
        const auto value = code ? jsonInteger(code) : std::optional<qint64>(1);
        co_return value == 0;
    }
    const APIError error = businessError(&*object, QStringLiteral("查询签约结果失败"));
    // An expired login is thrown, because asking again cannot help until the user logs in. Any
    // other refusal just means "not signed" to the caller.
    if (error.isLoginExpired())
        throw error;
    co_return false;
}

} // namespace czk
