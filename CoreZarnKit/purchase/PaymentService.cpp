/*
 * Places orders with the pay system and works out how the payer completes each one. createPreOrder
 * and createKorrinOrder each post a form, check the JSON answer's state and pass its parameters
 * through preOrderFromParameters to get the same kind of PreOrder. submit takes that PreOrder and
 * either hands its address and form to the caller as a web page, or posts the form and reads the
 * answer as a finished deduction, a WeChat QR code or a page address. fetchOrderStatus asks about
 * an order by its app and order ids. CashierResponseFollow needs no client: it looks for JSON in
 * the text of a loaded page.
 */
#include "CoreZarnKit/purchase/PaymentService.h"

#include "CoreZarnKit/purchase/PayJson.h"
#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/KitDefaults.h"

#include <QLocale>
#include <QUrlQuery>

namespace czk {

using namespace payjson;

// submit compares these as exact text with PreOrder::payment and posts nothing itself on a match.
// "pnr_new" and "soopay_web" are also the raw texts of the two BankKind values, so those texts
// must stay the same in both places.
const QStringList PaymentService::externalWebChannels = {QStringLiteral("alipay"), QStringLiteral("alipay_web_hb"), QStringLiteral("pnr_new"),
                                                         QStringLiteral("soopay_web"), QStringLiteral("baofoo")};

namespace {

// Null, a non-object and {} all count as no, so callers can pass a lookup result without a null
// test.
bool isNonEmptyObject(const nlohmann::json *value) { return value && value->is_object() && !value->empty(); }

// Where an order is submitted: the answer's "url" when it gives one (only an http or https
// address counts), else the pay host's submit address.
QUrl submitAddress(const nlohmann::json &data, const QUrl &fallback, const QString &invalidText)
{
    const auto *url = member(data, "url");
    if (!url || !url->is_string() || url->get_ref<const std::string &>().empty())
        return fallback;
    if (auto address = webAddress(url))
        return *address;
    // A "url" that is given but unusable is an error, not a reason to take the fallback; otherwise
    // the form would go to an address other than the one the answer named.
    throw APIError::decoding(invalidText);
}

// Inserts commas from the right, so earlier insertions never shift the positions still to come:
// 1234567 becomes "1234,567" and then "1,234,567". The loop stops at 0, so 100000 gets no leading
// comma.
QString groupedThousands(qint64 value)
{
    QString digits = QString::number(value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

} // namespace

// Prints the same cap that createKorrinOrder checks, so the message follows a change of the limit.
QString korrinCountLimitText()
{
    return QStringLiteral("Korrin 数量须为 100 的整数倍，且不超过 ") + groupedThousands(ShopFigures::kKorrinCountCap);
}

PaymentService::PaymentService(APIClient &client) : m_client(client) {}

QString PaymentService::payspaceURLString() const
{
    // This address carries "dpm=1" itself. The two below do not: createKorrinOrder passes it as a
    // query item, and submit adds it through addingDPM.
    return QStringLiteral("https://") + m_client.hosts().vip + QStringLiteral("/?ct=order&ac=payspace&dpm=1");
}
QString PaymentService::buySubmitURLString() const { return QStringLiteral("https://") + m_client.hosts().pay + QStringLiteral("/buy/submit/"); }
QString PaymentService::orderSubmitURLString() const { return QStringLiteral("https://") + m_client.hosts().pay + QStringLiteral("/order/submit/"); }

PreOrder preOrderFromParameters(const nlohmann::json &param, const QUrl &submitURL, qint64 defaultAppId)
{
    PreOrder order;
    // Every entry is kept, including those not read below, because submit sends this whole form
    // back. A parameter that is not an object leaves the form empty and the defaults in force.
    if (param.is_object())
        for (auto it = param.begin(); it != param.end(); ++it)
            order.submitForm.insert(QString::fromStdString(it.key()), jsonText(*it));
    // A missing entry and an empty one read alike as none, so each use below states its own
    // default.
    const auto integer = [&](const char *key) -> std::optional<qint64> {
        const QString text = order.submitForm.value(QString::fromLatin1(key));
        return text.isEmpty() ? std::nullopt : signedDecimal(text);
    };
    order.orderId = integer("order_id").value_or(0);
    order.appId = integer("app_id").value_or(defaultAppId);
    order.amountCNY = order.submitForm.value(QStringLiteral("amount"));
    order.subject = order.submitForm.value(QStringLiteral("subject"));
    order.timeoutSeconds = integer("time_out").value_or(1800);
    order.payment = order.submitForm.value(QStringLiteral("payment"));
    order.isDirectDeduct = order.submitForm.value(QStringLiteral("cut")) == u"1";
    order.submitURL = submitURL;
    return order;
}

// Applying it twice changes nothing, and an existing "dpm" keeps its value: "a=2" becomes
// "a=2&dpm=1", while "dpm=0" stays.
QUrl addingDPM(const QUrl &url)
{
    if (!url.isValid())
        return url;
    QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("dpm")))
        return url;
    query.addQueryItem(QStringLiteral("dpm"), QStringLiteral("1"));
    QUrl result = url;
    result.setQuery(query);
    return result.isValid() ? result : url;
}

// The arguments are taken by value so that they live in the coroutine across the wait; a reference
// could dangle once the caller moves on. The service itself is not copied and must outlive the
// task.
QCoro::Task<PreOrder> PaymentService::createPreOrder(OrderDraft draft, QString orderKey, platform::CancelToken token)
{
    const auto response = co_await m_client.send(Endpoint::post(payspaceURLString(), {}, draft.formItems(orderKey)), {}, token);
    const auto object = parseObject(response.body);
    if (!object)
        throw APIError::decoding(QStringLiteral("payspace 非 JSON 响应（缺 dpm=1？）：") + responseSnippet(response.body, 80));
    // Checked before "data", so a refused order is reported as a business error and not as an
    // answer lacking parameters.
    if (!jsonBool(member(*object, "state")))
        throw businessError(&*object, QStringLiteral("下单失败"));
    const auto *data = member(*object, "data");
    const auto *param = isNonEmptyObject(data) ? member(*data, "param") : nullptr;
    if (!isNonEmptyObject(param))
        throw APIError::decoding(QStringLiteral("payspace 响应缺 data.param"));
    const QUrl address = submitAddress(*data, QUrl(orderSubmitURLString()), QStringLiteral("payspace 提交地址无效"));
    co_return preOrderFromParameters(*param, address, defaultPayspaceAppId);
}

QCoro::Task<PreOrder> PaymentService::createKorrinOrder(qint64 count, PaymentMethod method, std::optional<QString> targetUserId,
                                                        platform::CancelToken token)
{
    // The lower bound is needed beside the remainder test, since 0 and -100 also divide by 100.
    // 250 fails on its remainder of 50.
    if (count < 1 || count > ShopFigures::kKorrinCountCap || count % 100 != 0)
        throw APIError::decoding(korrinCountLimitText());
    QMap<QString, QString> form{{QStringLiteral("korrin"), QString::number(count)},
                                {QStringLiteral("payment"), method.channelCode()},
                                {QStringLiteral("bank"), method.bankCode().value_or(QString())}};
    if (targetUserId) {
        const QString trimmed = targetUserId->trimmed();
        // A blank recipient is treated like none: neither "to" nor "upgrade" is sent.
        if (!trimmed.isEmpty()) {
            form.insert(QStringLiteral("to"), trimmed);
            form.insert(QStringLiteral("upgrade"), QStringLiteral("0"));
        }
    }
    const auto response = co_await m_client.send(Endpoint::post(buySubmitURLString(), {{QStringLiteral("dpm"), QStringLiteral("1")}}, form),
                                                 {}, token);
    const auto object = parseObject(response.body);
    if (!object)
        throw APIError::decoding(QStringLiteral("buy/submit 非 JSON 响应：") + responseSnippet(response.body, 80));
    if (!jsonBool(member(*object, "state")))
        throw businessError(&*object, QStringLiteral("Korrin下单失败"));
    const auto *data = member(*object, "data");
    if (!isNonEmptyObject(data))
        throw APIError::decoding(QStringLiteral("buy/submit 响应缺 data"));
    const auto *param = member(*data, "param");
    // Unlike createPreOrder, "param" is optional here: without it the entries of "data" itself
    // become the form.
    const nlohmann::json &parameters = param && param->is_object() ? *param : *data;
    const QUrl address = submitAddress(*data, QUrl(orderSubmitURLString()), QStringLiteral("buy/submit 提交地址无效"));
    co_return preOrderFromParameters(parameters, address, defaultKorrinAppId);
}

QCoro::Task<CashierSurface> PaymentService::submit(PreOrder order, platform::CancelToken token)
{
    const QUrl address = m_client.intranetDirectLink(addingDPM(order.submitURL));
    if (externalWebChannels.contains(order.payment))
        co_return CashierSurface{CashierSurface::ExternalWeb{address, order.submitForm}};
    Endpoint endpoint = Endpoint::post(address.toString(QUrl::FullyEncoded), {}, order.submitForm);
    const auto response = co_await m_client.send(std::move(endpoint), {}, token);
    const auto object = parseObject(response.body);
    // Both outcomes leave the function here, so a direct deduction never falls through to opening
    // a web page.
    if (order.isDirectDeduct || order.payment == u"zarncash" || order.payment == u"zarnkorrin") {
        if (!object)
            throw APIError::decoding(QStringLiteral("直扣响应非 JSON"));
        if (jsonBool(member(*object, "state")))
            co_return CashierSurface{CashierSurface::DirectDone{}};
        throw businessError(&*object, QStringLiteral("扣款失败"));
    }
    // An answer that is not JSON is taken for a cashier page, and the caller gets the address and
    // form to open it with.
    if (!object)
        co_return CashierSurface{CashierSurface::ExternalWeb{address, order.submitForm}};
    if (!jsonBool(member(*object, "state")))
        throw businessError(&*object, QStringLiteral("支付提交失败"));
    const auto *data = member(*object, "data");
    if (isNonEmptyObject(data)) {
        if (auto qr = webAddress(member(*data, "qrcode_url"))) {
            WeChatQRPayload payload;
            payload.qrcodeURL = *qr;
            payload.statusURL = webAddress(member(*data, "status_url"));
            payload.bizPayURL = WeChatQRSource::bizPayURL(*qr);
            if (const auto *info = member(*data, "order_info"); info && info->is_object())
                payload.payOrderId = jsonInteger(member(*info, "order_id"));
            co_return CashierSurface{CashierSurface::WeChatQR{payload}};
        }
    }
    // No QR code was found, so a plain page address is next; it needs no form. Only when this
    // fails too is a "weixin" payment an error, while other channels fall back to the submit
    // address and form.
    if (data && data->is_object())
        if (auto url = webAddress(member(*data, "url")))
            co_return CashierSurface{CashierSurface::ExternalWeb{*url, {}}};
    if (order.payment.startsWith(QStringLiteral("weixin")))
        throw APIError::decoding(QStringLiteral("微信支付未返回 qrcode_url"));
    co_return CashierSurface{CashierSurface::ExternalWeb{address, order.submitForm}};
}

QCoro::Task<qint64> PaymentService::fetchOrderStatus(qint64 appId, qint64 orderId, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<nlohmann::json>(
        Endpoint::get(QStringLiteral("https://") + m_client.hosts().pay + u'/',
                      {{QStringLiteral("ct"), QStringLiteral("api")}, {QStringLiteral("ac"), QStringLiteral("order_status")},
                       {QStringLiteral("app_id"), QString::number(appId)}, {QStringLiteral("in_order_id"), QString::number(orderId)}}),
        token);
    envelope.ensureSuccess();
    // The caller cannot tell this 0 from a status of 0 that the service sent.
    if (!envelope.data)
        co_return 0;
    const auto status = decodeOptionalMember<FlexibleInt>(*envelope.data, "order_status");
    co_return status ? status->value : 0;
}

namespace CashierResponseFollow {

namespace {
// The first character is tested before parsing, so HTML pages and JSON arrays are turned away
// early.
std::optional<nlohmann::json> pageObject(const QString &page)
{
    const QString trimmed = page.trimmed();
    if (!trimmed.startsWith(u'{'))
        return std::nullopt;
    return parseObject(trimmed.toUtf8());
}
} // namespace

std::optional<QUrl> redirectURL(const QString &page)
{
    const auto object = pageObject(page);
    if (!object || !jsonBool(member(*object, "state")))
        return std::nullopt;
    const auto *data = member(*object, "data");
    if (!data || !data->is_object())
        return std::nullopt;
    return webAddress(member(*data, "url"));
}

std::optional<ResultPage> resultPage(const QString &page)
{
    const auto object = pageObject(page);
    if (!object || !member(*object, "state"))
        return std::nullopt;
    // Keeps the two functions exclusive: a page gives a redirect or a result, never both. A true
    // "state" without a usable address therefore counts as a result.
    if (redirectURL(page))
        return std::nullopt;
    ResultPage result;
    // The first text that is not blank wins, in this order: with "message" set to " " and "error"
    // set to "x", the message is "x". Values that are not strings are skipped, and the message
    // stays unset if none fits.
    for (const char *key : {"message", "msg", "error", "error_msg"}) {
        const auto *value = member(*object, key);
        if (value && value->is_string()) {
            const QString text = QString::fromStdString(value->get_ref<const std::string &>()).trimmed();
            if (!text.isEmpty()) {
                result.message = text;
                break;
            }
        }
    }
    result.success = jsonBool(member(*object, "state"));
    return result;
}

} // namespace CashierResponseFollow

} // namespace czk
