#include "CoreZarnKit/purchase/CouponService.h"

#include "CoreZarnKit/purchase/PurchaseCatalogDecoder.h"
#include "CoreZarnKit/purchase/ShopJson.h"
#include "CoreZarnKit/support/FlexibleScalars.h"

#include <algorithm>

namespace czk {

namespace {

using shopjson::flexible;
using shopjson::present;
using shopjson::ShapeError;
using shopjson::text;

// One coupon as sent; none when it is dropped (no id). Throws ShapeError for a wrong type.
std::optional<Coupon> readCoupon(const nlohmann::json &raw)
{
    if (!raw.is_object())
        throw ShapeError("coupon is not an object");
    const auto id = flexible<FlexibleString>(raw, "id");
    const auto name = text(raw, "name");
    const auto cash = flexible<FlexibleString>(raw, "cash_money");
    const auto minimum = flexible<FlexibleString>(raw, "max_money");
    const auto validEnd = flexible<FlexibleInt>(raw, "valid_end");
    const auto expired = flexible<FlexibleInt>(raw, "is_expired");
    const auto lock = flexible<FlexibleString>(raw, "lock_order_id");
    const auto description = text(raw, "description");
    QStringList allowed;
    if (const auto *prop = present(raw, "prop_data")) {
        if (!prop->is_object())
            throw ShapeError("\"prop_data\" is not an object");
        if (const auto *ids = present(*prop, "coupon_allow_vip_prods"))
            allowed = FlexibleStringList::decode(*ids).values;
    }
    if (!id || id->isEmpty())
        return std::nullopt;
    Coupon coupon;
    coupon.id = *id;
    coupon.name = name.value_or(QString());
    coupon.cashMoney = parseDecimal(cash).value_or(Money());
    coupon.minSpend = parseDecimal(minimum).value_or(Money());
    if (validEnd && *validEnd >= 1)
        coupon.validEnd = QDateTime::fromSecsSinceEpoch(*validEnd, Qt::UTC);
    coupon.isExpired = expired == 1;
    coupon.isLocked = lock && !lock->isEmpty() && *lock != u"0";
    coupon.description = description;
    coupon.allowedProductIDs = allowed;
    return coupon;
}

// The coupons of an array, or none when one of them does not read.
std::optional<QList<std::optional<Coupon>>> readArray(const nlohmann::json &array)
{
    if (!array.is_array())
        return std::nullopt;
    QList<std::optional<Coupon>> list;
    try {
        for (const auto &raw : array)
            list << readCoupon(raw);
    } catch (const ShapeError &) {
        return std::nullopt;
    }
    return list;
}

} // namespace

namespace CouponListDecoder {

QList<Coupon> decode(const QByteArray &body)
{
    const nlohmann::json json = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    std::optional<bool> state;
    std::optional<qint64> code;
    std::optional<QString> message;
    try {
        if (json.is_discarded())
            throw ShapeError("the answer is not JSON");
        if (!json.is_object())
            throw ShapeError("the answer is not an object");
        state = flexible<FlexibleBool>(json, "state");
        code = flexible<FlexibleInt>(json, "code");
        message = text(json, "message");
    } catch (const ShapeError &e) {
        throw APIError::decoding(QStringLiteral("券列表解析失败：") + QString::fromUtf8(e.what()));
    }
    if (!state.value_or(false))
        throw APIError::businessFailure(code.value_or(0), message.value_or(QStringLiteral("券列表返回失败")));
    QList<std::optional<Coupon>> raw;
    if (const auto *data = present(json, "data")) {
        if (auto list = readArray(*data)) {
            raw = *list;
        } else if (data->is_object()) {
            if (const auto *inner = present(*data, "list"))
                raw = readArray(*inner).value_or(QList<std::optional<Coupon>>());
        }
    }
    QList<Coupon> coupons;
    for (const auto &c : raw)
        if (c && !c->isExpired)
            coupons << *c;
    std::stable_sort(coupons.begin(), coupons.end(), [](const Coupon &a, const Coupon &b) { return a.cashMoney > b.cashMoney; });
    return coupons;
}

} // namespace CouponListDecoder

CouponService::CouponService(APIClient &client) : m_client(client) {}

QCoro::Task<QList<Coupon>> CouponService::fetchCoupons(platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::get(QStringLiteral("https://") + m_client.hosts().vip + u'/',
                      {{QStringLiteral("ct"), QStringLiteral("act_coupon")}, {QStringLiteral("ac"), QStringLiteral("get_coupon_yhq_list")},
                       {QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("page_size"), QStringLiteral("99")}}),
        {}, token);
    co_return CouponListDecoder::decode(response.body);
}

} // namespace czk
