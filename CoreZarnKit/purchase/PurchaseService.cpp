/*
 * Fetches the catalog and the account figures shown with it, each by one request on the VIP or pay
 * host. The catalog's raw body goes to PurchaseCatalogDecoder, while the other calls go through
 * payload, which checks the envelope, and then pick members out with read. Failures surface as
 * exceptions from the awaited task; missing figures become defaults or an empty optional. The
 * coroutines use this object's client and clock after suspending, so the service must outlive its
 * running tasks.
 */
#include "CoreZarnKit/purchase/PurchaseService.h"

#include "CoreZarnKit/purchase/PurchaseCatalogDecoder.h"
#include "CoreZarnKit/support/FlexibleScalars.h"

namespace czk {

namespace {

// Reads one member through a Flexible wrapper and hands back its bare value, with the type taken
// from the wrapper. No payload and no member both give an empty optional, so each caller picks its
// own default.
template<typename Wrapper>
auto read(const std::optional<nlohmann::json> &data, const char *key)
{
    using Value = decltype(Wrapper{}.value);
    if (!data)
        return std::optional<Value>();
    const auto wrapper = decodeOptionalMember<Wrapper>(*data, key);
    return wrapper ? std::optional<Value>(wrapper->value) : std::optional<Value>();
}

// A floating-point wire amount as an exact decimal through its shortest text, rounded to cents.
Money centsOf(double value)
{
    // An amount that fromDouble cannot convert becomes a default Money instead of an error.
    return roundToCents(Money::fromDouble(value).value_or(Money()));
}

} // namespace

PurchaseService::PurchaseService(APIClient &client, std::shared_ptr<platform::Clock> clock) : m_client(client), m_clock(std::move(clock)) {}

// Built anew on each call from the client's hosts. The closing slash matters, as callers append a
// query or "index.php" directly.
QString PurchaseService::vipBaseURLString() const { return QStringLiteral("https://") + m_client.hosts().vip + u'/'; }
QString PurchaseService::payBaseURLString() const { return QStringLiteral("https://") + m_client.hosts().pay + u'/'; }
QString PurchaseService::productListURLString() const { return vipBaseURLString() + QStringLiteral("?ac=product_list&ct=product"); }

// The arguments are taken by value, here and in the other coroutines, because a reference could
// dangle once the task is suspended.
QCoro::Task<PurchaseCatalog> PurchaseService::fetchCatalog(QString serviceIds, platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::post(productListURLString(), {}, QMap<QString, QString>{{QStringLiteral("service_ids"), serviceIds}}), {}, token);
    // The clock is read after the answer has arrived, so the catalog carries the time of receipt,
    // not of the request.
    co_return PurchaseCatalogDecoder::decode(response.body, m_clock->now());
}

QCoro::Task<std::optional<nlohmann::json>> PurchaseService::payload(QString url, QMap<QString, QString> query, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<nlohmann::json>(Endpoint::get(url, query), token);
    // Must come before the data is used: it throws on a refusal. A success without data passes and
    // gives an empty optional.
    envelope.ensureSuccess();
    co_return envelope.data;
}

// Amounts are read as text and parsed as decimals, which spares them a detour through double in
// this code. A missing or unparsable one becomes a default Money.
QCoro::Task<WalletBalance> PurchaseService::fetchWalletBalance(platform::CancelToken token)
{
    const auto data = co_await payload(payBaseURLString(), {{QStringLiteral("ct"), QStringLiteral("balance")}, {QStringLiteral("ac"), QStringLiteral("getBalance")}}, token);
    WalletBalance balance;
    balance.canWithdraw = parseDecimal(read<FlexibleString>(data, "can_withdraw")).value_or(Money());
    balance.total = parseDecimal(read<FlexibleString>(data, "money")).value_or(Money());
    co_return balance;
}

// A missing balance is reported as 0, so callers cannot tell it from an empty account.
QCoro::Task<qint64> PurchaseService::fetchKorrinBalance(platform::CancelToken token)
{
    const auto data = co_await payload(vipBaseURLString(),
                                       {{QStringLiteral("ct"), QStringLiteral("order")}, {QStringLiteral("ac"), QStringLiteral("get_yun_card")},
                                        {QStringLiteral("types"), QStringLiteral("korrin_count")}},
                                       token);
    co_return read<FlexibleInt>(data, "00_balance").value_or(0);
}

QCoro::Task<std::optional<CashDiscount>> PurchaseService::fetchCashDiscount(Money cashMoney, Money money, platform::CancelToken token)
{
    const auto data = co_await payload(vipBaseURLString(),
                                       {{QStringLiteral("ct"), QStringLiteral("order")},
                                        {QStringLiteral("ac"), QStringLiteral("get_prods_cash_discount")},
                                        {QStringLiteral("cash_money"), formatYuan(cashMoney)},
                                        {QStringLiteral("money"), formatYuan(money)}},
                                       token);
    // "pay_money" decides whether there is a discount at all. The other two amounts may be missing
    // and then count as 0.
    const auto pay = read<FlexibleDouble>(data, "pay_money");
    if (!pay)
        co_return std::nullopt;
    co_return CashDiscount{centsOf(*pay), centsOf(read<FlexibleDouble>(data, "cash_money").value_or(0)),
                           centsOf(read<FlexibleDouble>(data, "cash_money_pzv").value_or(0))};
}

QCoro::Task<std::optional<VipGiveSpaceInfo>> PurchaseService::fetchVipGiveSpaceInfo(QString productId, platform::CancelToken token)
{
    const auto data = co_await payload(vipBaseURLString(),
                                       {{QStringLiteral("ct"), QStringLiteral("order")},
                                        {QStringLiteral("ac"), QStringLiteral("get_act250715_vip_give_space")},
                                        {QStringLiteral("c"), productId}},
                                       token);
    // Only a missing payload gives no info; a payload that lacks members yields an info filled
    // with zeros and an empty text.
    if (!data)
        co_return std::nullopt;
    VipGiveSpaceInfo info;
    info.unusedSeconds = read<FlexibleInt>(data, "unused_time").value_or(0);
    info.unusedMonths = read<FlexibleInt>(data, "unused_month_num").value_or(0);
    info.unusedTimeText = read<FlexibleString>(data, "unused_time_text").value_or(QString());
    info.unusedGiveSpaceGB = read<FlexibleDouble>(data, "unused_give_space").value_or(0);
    info.usedMonths = read<FlexibleInt>(data, "used_month_num").value_or(0);
    info.usedGiveSpaceGB = read<FlexibleDouble>(data, "used_give_space").value_or(0);
    co_return info;
}

QCoro::Task<SpaceLimit> PurchaseService::fetchSpaceLimit(QString toUser, platform::CancelToken token)
{
    const auto data = co_await payload(vipBaseURLString() + QStringLiteral("index.php"),
                                       {{QStringLiteral("ct"), QStringLiteral("api")},
                                        {QStringLiteral("ac"), QStringLiteral("check_user_space_max_limit")},
                                        {QStringLiteral("to_user"), toUser}},
                                       token);
    // Without a payload both figures are 0, so a limit of 0 may also mean that nothing was sent.
    co_return SpaceLimit{read<FlexibleDouble>(data, "space_max_limit").value_or(0), read<FlexibleDouble>(data, "space_used").value_or(0)};
}

} // namespace czk
