// The shop's services over HTTP against the stand-in's shop: the catalog and its decoding, the
// figures beside it, coupons, orders and payments in each channel, renewal signing, safepay,
// the security key and target accounts.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/purchase/CashKeyService.h"
#include "CoreZarnKit/purchase/CouponService.h"
#include "CoreZarnKit/purchase/PaymentService.h"
#include "CoreZarnKit/purchase/PurchaseService.h"
#include "CoreZarnKit/purchase/RenewalService.h"
#include "CoreZarnKit/purchase/SafepayService.h"
#include "CoreZarnKit/purchase/TargetAccountService.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/log/Logger.h"

#include <QRegularExpression>

using namespace czk;

namespace {

// Both hosts answer on the path "/", so a scripted answer for that path names one of these when it
// must reach only the catalog and pre-orders (kVip) or only the order status and safepay calls
// (kPay).
const QString kVip = QStringLiteral("vip.zarn.example");
const QString kPay = QStringLiteral("pay.zarn.example");
const QString kDemoMobile = QStringLiteral("13800138000");

// The result is dereferenced without a check, so pass only literals that parse as an amount.
Money money(const char *text) { return *Money::fromString(text); }

class PurchaseServicesTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the services built below take its client and clock.
        FileServiceTest::SetUp();
        m_shop = std::make_unique<PurchaseService>(*m_client, m_clock);
        m_payments = std::make_unique<PaymentService>(*m_client);
    }

    // Scripts the next answer of a path (on one host, or any): JSON text, or any body.
    void answer(const QString &path, const QByteArray &json, const QString &host = QString()) { scripted(path, json, host, true); }
    // For replies that must arrive exactly as given, such as HTML, an empty body or JSON too
    // broken to parse.
    void answerBody(const QString &path, const QByteArray &body, const QString &host = QString()) { scripted(path, body, host, false); }
    // Both helpers above end here. The method is a wildcard, so only path and host select the
    // request, and an empty host matches any. The flag decides which of the two fields holds the
    // bytes.
    void scripted(const QString &path, const QByteArray &bytes, const QString &host, bool isJson)
    {
        quorvel::test::ScriptedAnswer a;
        a.method = "*";
        a.path = path;
        a.host = host;
        if (isJson)
            a.json = bytes;
        else
            a.body = bytes;
        service().script(a);
    }
    void describe(const QByteArray &json) { service().testControl("POST", kPay, QStringLiteral("/__test/shop/describe"), json); }
    // The status is spliced into the JSON without quotes, so "-1" arrives as the number -1. The
    // caller must pass text that is valid JSON by itself.
    void setOrder(qint64 orderId, const QByteArray &status)
    {
        service().testControl("POST", kPay, QStringLiteral("/__test/shop/order"),
                              "{\"order_id\": " + QByteArray::number(orderId) + ", \"status\": " + status + "}");
    }

    // For bodies that are expected to decode. The service ids do not matter here, because the
    // scripted body answers whatever is asked.
    PurchaseCatalog catalogOf(const QByteArray &json)
    {
        answerBody(QStringLiteral("/"), json, kVip);
        return run(m_shop->fetchCatalog(QStringLiteral("1,2")));
    }
    // Runs a task that should fail and returns its error for comparison. If no APIError comes out,
    // it records a test failure and returns a made-up server error, so the caller's comparison
    // fails as well and the empty result is not dereferenced. A fatal gtest assertion cannot be
    // used here, because those need a function returning void.
    template<typename T>
    APIError error(QCoro::Task<T> task)
    {
        // The task is a coroutine handle that can be moved but not copied, so it is handed on with
        // std::move.
        auto e = failure<APIError>(std::move(task));
        if (!e) {
            ADD_FAILURE() << "no APIError";
            return APIError::server(-12345, QString());
        }
        return *e;
    }
    // The request count of a path on any host.
    size_t sent(const QString &path) const { return requests(path).size(); }

    std::unique_ptr<PurchaseService> m_shop;
    std::unique_ptr<PaymentService> m_payments;
};

// Keeps the order of the list, so comparing the result checks the display order as well as which
// products are present.
QStringList idsOf(const QList<PurchaseProduct> &list)
{
    QStringList out;
    for (const auto &p : list)
        out << p.id;
    return out;
}

} // namespace

TEST_F(PurchaseServicesTest, TheShopsCatalog)
{
    // Read from the same clock the service was given, and before the call, so that fetchedAt can
    // be compared against it.
    const QDateTime before = m_clock->now();
    const PurchaseCatalog catalog = run(m_shop->fetchCatalog(QStringLiteral("1,2")));
    const auto sentList = requests(QStringLiteral("/"));
    // Fatal, because the lines below index the first request.
    ASSERT_EQ(sentList.size(), 1u);
    EXPECT_EQ(sentList[0].method, "POST");
    EXPECT_EQ(sentList[0].host, kVip);
    // The query and the form are compared whole, so an extra parameter fails the test just as a
    // missing one does. The form is decoded fully, which makes an escaped comma in "1,2" compare
    // equal.
    EXPECT_EQ(queryOf(sentList[0]).query(), QStringLiteral("ac=product_list&ct=product"));
    EXPECT_EQ(formOf(sentList[0]).queryItems(QUrl::FullyDecoded), (QList<std::pair<QString, QString>>{{"service_ids", "1,2"}}));
    EXPECT_GE(catalog.fetchedAt, before);

    EXPECT_EQ(idsOf(catalog.displayProducts(PurchaseTab::vip)), QStringList({"25010101", "25010102", "11", "25071101", "25071102", "25010103"}));
    // The default is the second product shown, so it cannot be taken to be the head of the list.
    EXPECT_EQ(catalog.defaultProduct(PurchaseTab::vip)->id, QStringLiteral("25010102"));
    // The "Space" category is skipped; the sale product stands once, last; the joint package only in the list.
    EXPECT_EQ(idsOf(catalog.displayProducts(PurchaseTab::space)), QStringList({"25091501", "25090102", "25090103", "25090104", "25090101"}));
    EXPECT_EQ(catalog.products(PurchaseTab::space).size(), 6);
    EXPECT_EQ(catalog.defaultProduct(PurchaseTab::space)->id, PurchaseProduct::stackableProductID);
    EXPECT_EQ(catalog.product(QStringLiteral("99999999")), std::nullopt);
    // The currency product lives in its own field and not in a tab, which is why the korrin tab is
    // expected to be empty further down.
    ASSERT_TRUE(catalog.korrinProduct);
    EXPECT_EQ(catalog.korrinProduct->id, QStringLiteral("30000001"));
    EXPECT_EQ(catalog.korrinProduct->priceKorrin, 1);
    EXPECT_EQ(catalog.korrinProduct->detailIcons,
              (QList<DetailIcon>{{QUrl("https://img.zarnimg.example/k.png"), QStringLiteral("充值即到账"), true}}));
    EXPECT_TRUE(catalog.products(PurchaseTab::korrin).isEmpty());

    const auto month = *catalog.product(QStringLiteral("25010101"));
    EXPECT_EQ(month.name, QStringLiteral("VIP 月卡"));
    EXPECT_EQ(month.desc, QStringLiteral("VIP 月卡"));
    EXPECT_EQ(month.badge, QStringLiteral("热卖"));
    EXPECT_EQ(month.bottomGuideItems, QStringList({"到期自动失效", "不续费", "可叠加"}));
    EXPECT_TRUE(month.supportsCount && month.supportsGift && month.includesVIP && month.useUserCash);
    EXPECT_EQ(catalog.product(QStringLiteral("25010102"))->originalPriceCNY, money("120"));
    EXPECT_EQ(catalog.product(QStringLiteral("25010103"))->giftTags, QStringList{"赠 1 月"});
    const auto stackable = *catalog.product(QStringLiteral("25091501"));
    EXPECT_EQ(stackable.priceKorrin, 1000);
    EXPECT_EQ(stackable.maxPurchaseCount(), 2000);
    const auto sale = *catalog.product(QStringLiteral("25090101"));
    EXPECT_EQ(sale.originalPriceCNY, money("198"));
    EXPECT_EQ(sale.limitedTimeSaleTabs, (QSet<QString>{"space", "vip"}));
    const auto offSale = *catalog.product(QStringLiteral("25090102"));
    EXPECT_FALSE(offSale.onlineStatus.isOnSale());
    EXPECT_EQ(offSale.onlineStatus.text, QStringLiteral("已下架"));
    EXPECT_EQ(catalog.product(QStringLiteral("25090103"))->externalBuyURL, QUrl("https://www.zarn.example/buy/25090103"));
    EXPECT_TRUE(catalog.product(QStringLiteral("25090104"))->isXiaomiCoBranded());
    EXPECT_EQ(catalog.product(QStringLiteral("11"))->productType, ProductType::autoRenew);
}

TEST_F(PurchaseServicesTest, CatalogStateAndRefusals)
{
    // The state may be a boolean, the number 1, or text for either, with letter case ignored.
    const char *accepted[] = {"true", "1", "\"1\"", "\"true\"", "\"TRUE\""};
    for (const char *state : accepted) {
        const auto catalog = catalogOf(QByteArray("{\"state\": ") + state + ", \"data\": [{\"key\": \"nld\", \"products\": [{\"product_id\": \"7\"}]}]}");
        EXPECT_EQ(idsOf(catalog.products(PurchaseTab::nld)), QStringList{"7"}) << state;
    }
    // Text is matched without trimming, so " true" with its leading space counts as a refusal, as
    // does "yes". A refusal carries the answer's own code and message through to the caller.
    const char *refused[] = {"false", "0", "\"0\"", "\"yes\"", "\" true\""};
    for (const char *state : refused) {
        answer(QStringLiteral("/"), QByteArray("{\"state\": ") + state + ", \"code\": 70001, \"message\": \"暂停销售\"}", kVip);
        EXPECT_EQ(error(m_shop->fetchCatalog(QStringLiteral("1"))), APIError::server(70001, QStringLiteral("暂停销售"))) << state;
    }
    // This reply has no state and uses the errno and error spellings. The code 990009 still
    // becomes notLoggedIn, not a general server error with the reply's text.
    answer(QStringLiteral("/"), R"({"errno": 990009, "error": "登录超时"})", kVip);
    EXPECT_EQ(error(m_shop->fetchCatalog(QStringLiteral("1"))), APIError::notLoggedIn());

    // Each body has a wrong shape somewhere: a list for the price table, HTML, a number as a
    // category key, an object for the category list. The last one also says state false, yet it is
    // expected to fail as a decoding error, so a malformed body takes precedence over the refusal
    // it carries.
    const QByteArray broken[] = {R"({"state": true, "price_space2": []})", "<html>busy</html>", R"({"state": true, "data": [{"key": 5}]})",
                                 R"({"state": false, "data": {}})"};
    for (const QByteArray &body : broken) {
        answerBody(QStringLiteral("/"), body, kVip);
        const APIError e = error(m_shop->fetchCatalog(QStringLiteral("1")));
        EXPECT_EQ(e.kind(), APIError::Case::decoding) << body.constData();
        // Only the fixed prefix is compared, since the rest of the text depends on what failed to
        // parse.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("product_list 解析失败："))) << e.text().toStdString();
    }
    // Absent data is not an error, unlike data of the wrong type: the result is a catalog with no
    // tabs and no currency product.
    const auto empty = catalogOf(R"({"state": true})");
    EXPECT_TRUE(empty.byTab.isEmpty());
    EXPECT_FALSE(empty.korrinProduct);
}

TEST_F(PurchaseServicesTest, CatalogFieldReadings)
{
    // Korrin prices: the whole text one number, truncated, at least 1.
    const std::pair<const char *, std::optional<qint64>> prices[] = {
        {"\"1990\"", 1990}, {"\"19.9\"", 19}, {"19.9", 19}, {"\"0.5\"", std::nullopt}, {"\" 100\"", std::nullopt},
        {"\"100a\"", std::nullopt}, {"\"\"", std::nullopt}, {"\"1e400\"", std::nullopt}, {"\"nan\"", std::nullopt},
        {"123456789012345678901234567890", std::nullopt},
    };
    // The price is spliced in raw, so the inner quotes decide whether it is text or a number;
    // "19.9" gives 19 either way. 0.5 truncates to 0 and is dropped for being below 1, and the
    // thirty-digit number does not fit a qint64. The list names the product with the number 5 and
    // the price table with the key "5", and the two must still meet.
    for (const auto &[price, value] : prices) {
        const auto catalog = catalogOf(QByteArray(R"({"state": 1, "data": [{"key": "odq", "products": [{"product_id": 5}]}], "price_space2": {"5": {"price_fb": )") +
                                       price + "}}}");
        // A price that cannot be read leaves the product in its tab and clears only its
        // priceKorrin.
        ASSERT_EQ(catalog.products(PurchaseTab::odq).size(), 1) << price;
        EXPECT_EQ(catalog.products(PurchaseTab::odq)[0].priceKorrin, value) << price;
    }
    // A number literal no double holds makes the document unreadable, like any other bad JSON.
    answerBody(QStringLiteral("/"), R"({"state": 1, "price_space2": {"5": {"price_fb": 1e400}}})", kVip);
    EXPECT_TRUE(error(m_shop->fetchCatalog(QStringLiteral("1"))).text().startsWith(QStringLiteral("product_list 解析失败：")));

    // One document for many readings. Details in price_space2 are joined to the listed products by
    // id, and most entries here set a blank or odd value on one side against a usable one on the
    // other to show which wins.
    const auto catalog = catalogOf(R"({"state": true,
        "data": [{"key": "default", "products": [
            {"product_id": "1", "product_name": "item", "price_tip": "¥198", "price_cny": "198", "gift_tags": "赠品"},
            {"product_id": "2", "product_name": "  ", "gift_tags": {"a": 1}},
            {"product_id": "", "product_name": "skipped"},
            {"product_id": "3", "product_type": "korrin"}, {"product_id": "4", "product_type": "coin"},
            {"product_id": "6", "gift_tags": [1, "a"], "mini_bottom_guide": "item guide"}]},
                 {"key": "space", "products": [{"product_id": "1"}]}],
        "price_space2": {"1": {"name": "  ", "limited_time_sale": "vip, space ,,default"},
                         "2": {"detail_icon": [{"icon_msg": ""}, {"icon": "::bad", "icon_msg": " ", "highlight": 2}]},
                         "6": {"mini_bottom_guide": "", "nonvip_can": "no"}}})");
    // The category key "default" is the one that fills the vip tab.
    const auto first = catalog.products(PurchaseTab::vip);
    // Three of the six listed products remain. The one with an empty id is skipped, and those of
    // type korrin and coin are currency products, which stay out of the tab.
    ASSERT_EQ(idsOf(first), QStringList({"1", "2", "6"}));
    // The price table's name is only spaces, so the listed product_name is used. Product 2 has a
    // blank listed name and none in the table, and ends up named by its id, "2".
    EXPECT_EQ(first[0].name, QStringLiteral("item"));
    // A price_tip of "¥198" beside a price_cny of "198" yields no original price.
    EXPECT_EQ(first[0].originalPriceCNY, std::nullopt);
    // Gift tags are read leniently: a bare string becomes a list of one, an object gives an empty
    // list, and an array keeps its entries with numbers turned to text, so [1, "a"] reads as "1"
    // and "a".
    EXPECT_EQ(first[0].giftTags, QStringList{"赠品"});
    // The text "vip, space ,,default" is split at commas, each part is trimmed and the empty part
    // is dropped, leaving three tabs.
    EXPECT_EQ(first[0].limitedTimeSaleTabs, (QSet<QString>{"vip", "space", "default"}));
    EXPECT_EQ(first[1].name, QStringLiteral("2"));
    EXPECT_TRUE(first[1].giftTags.isEmpty());
    // Two icons go in and one comes out. The entry with an empty message is dropped, while a
    // message of one space is kept untrimmed. The address "::bad" is not usable and leaves the
    // icon without a URL, and a highlight of 2 does not count as true.
    EXPECT_EQ(first[1].detailIcons, (QList<DetailIcon>{{std::nullopt, QStringLiteral(" "), false}}));
    EXPECT_EQ(first[2].giftTags, QStringList({"1", "a"}));
    // An empty guide in the price table hides the listed "item guide", whereas a blank name falls
    // back to the listed one.
    EXPECT_EQ(first[2].miniBottomGuide, std::nullopt);
    EXPECT_FALSE(first[2].nonVIPCanBuy);
    // The same id in two categories gives a product in each tab; the first currency product is kept.
    EXPECT_EQ(idsOf(catalog.products(PurchaseTab::space)), QStringList{"1"});
    EXPECT_EQ(catalog.korrinProduct->id, QStringLiteral("3"));
}

TEST_F(PurchaseServicesTest, FiguresBesideTheCatalog)
{
    EXPECT_EQ(run(m_shop->fetchWalletBalance()), (WalletBalance{money("12.5"), money("30")}));
    EXPECT_EQ(run(m_shop->fetchKorrinBalance()), 350);
    // Using 12.5 of cash on a price of 30 leaves 17.5 to pay, which is the first figure of the
    // result.
    const auto discount = run(m_shop->fetchCashDiscount(money("12.50"), money("30.00")));
    EXPECT_EQ(discount, (CashDiscount{money("17.5"), money("12.5"), money("12.5")}));
    const auto asked = queryOf(requests(QStringLiteral("/")).back());
    // Amounts are sent without trailing zeros: 12.50 goes out as "12.5" and 30.00 as "30".
    EXPECT_EQ(item(asked, QStringLiteral("cash_money")), QStringLiteral("12.5"));
    EXPECT_EQ(item(asked, QStringLiteral("money")), QStringLiteral("30"));
    const auto give = run(m_shop->fetchVipGiveSpaceInfo(PurchaseProduct::promoProductID));
    ASSERT_TRUE(give);
    EXPECT_EQ(give->unusedGiveSpaceTBText(), QStringLiteral("1.5"));
    EXPECT_EQ(give->usedGiveSpaceTBText(), QStringLiteral("0.97"));
    EXPECT_EQ(give->unusedTimeText, QStringLiteral("1个月"));
    // A product without such an offer gives an empty result, not an error.
    EXPECT_EQ(run(m_shop->fetchVipGiveSpaceInfo(QStringLiteral("25010101"))), std::nullopt);
    EXPECT_EQ(run(m_shop->fetchSpaceLimit(QStringLiteral("305419896"))), (SpaceLimit{10240, 512.5}));

    // A can_withdraw sent as the JSON number 12.5 is read as 12, and the amount missing from the
    // answer becomes a default Money.
    answer(QStringLiteral("/"), R"({"state": true, "data": {"can_withdraw": 12.5}})");
    EXPECT_EQ(run(m_shop->fetchWalletBalance()), (WalletBalance{money("12"), Money()}));
    // The answer has no field that the reader recognises as the korrin figure, so the balance
    // falls back to 0 without an error.
    answer(QStringLiteral("/"), R"({"state": true, "data": {"balance": 9}})");
    EXPECT_EQ(run(m_shop->fetchKorrinBalance()), 0);
    // Without pay_money there is no discount at all. When the field is present but unreadable, as
    // with "abc" below, a discount is returned whose pay amount is a default Money and whose cash
    // amount still reads 19.9.
    answer(QStringLiteral("/"), R"({"state": true, "data": {"cash_money": 3}})");
    EXPECT_EQ(run(m_shop->fetchCashDiscount(money("1"), money("2"))), std::nullopt);
    answer(QStringLiteral("/"), R"({"state": true, "data": {"pay_money": "abc", "cash_money": 19.9}})");
    EXPECT_EQ(run(m_shop->fetchCashDiscount(money("1"), money("2"))), (CashDiscount{Money(), money("19.9"), Money()}));
    answer(QStringLiteral("/index.php"), R"({"state": true})");
    EXPECT_EQ(run(m_shop->fetchSpaceLimit(QStringLiteral("1"))), (SpaceLimit{0, 0}));
    answer(QStringLiteral("/"), R"({"state": false, "code": 5, "message": "维护中"})");
    EXPECT_EQ(error(m_shop->fetchWalletBalance()), APIError::server(5, QStringLiteral("维护中")));
    // Comes last because the calls above need the session.
    signOut();
    EXPECT_EQ(error(m_shop->fetchKorrinBalance()), APIError::notLoggedIn());
}

TEST_F(PurchaseServicesTest, Coupons)
{
    CouponService coupons(*m_client);
    const auto list = run(coupons.fetchCoupons());
    QStringList ids;
    for (const auto &c : list)
        ids << c.id;
    // The order is part of the expectation. Locked coupons are listed too: 503, checked next by
    // its index, is one.
    EXPECT_EQ(ids, QStringList({"502", "505", "501", "503", "506"}));
    EXPECT_TRUE(list[3].isLocked);
    EXPECT_EQ(list[0].minSpend, money("100"));
    EXPECT_EQ(list[2].validEnd, QDateTime::fromSecsSinceEpoch(1893456000, Qt::UTC));
    EXPECT_EQ(list[1].allowedProductIDs, QStringList{"25010102"});

    // Missing data, null, text, a number or a null list all read as no coupons. In the last body
    // the entries with an empty or absent id go, and "a" goes because is_expired "1" means
    // expired, while the 2 on "b" does not. Larger amounts come first and equal ones keep their
    // order, so "b" at 10 precedes "123" and "c" at 5.
    const std::pair<QByteArray, QStringList> readings[] = {
        {R"({"state": true})", {}},
        {R"({"state": true, "data": null})", {}},
        {R"({"state": true, "data": ""})", {}},
        {R"({"state": true, "data": 5})", {}},
        {R"({"state": true, "data": {"list": null}})", {}},
        {R"({"state": true, "data": [{"id": 1, "name": 5}]})", {}},
        {R"({"state": "1", "data": [{"id": 123, "cash_money": "5"}, {"id": "", "cash_money": "9"}, {"cash_money": "9"},
            {"id": "a", "cash_money": "10", "is_expired": "1"}, {"id": "b", "cash_money": "10", "is_expired": 2},
            {"id": "c", "cash_money": "5"}]})", {"b", "123", "c"}},
    };
    for (const auto &[body, expected] : readings) {
        answer(QStringLiteral("/"), body);
        QStringList got;
        for (const auto &c : run(coupons.fetchCoupons()))
            got << c.id;
        EXPECT_EQ(got, expected) << body.constData();
    }
    answer(QStringLiteral("/"), R"({"state": false, "code": 990009})");
    EXPECT_EQ(error(coupons.fetchCoupons()), APIError::notLoggedIn());
    // With neither code nor message, the error has code 0 and a fixed text. The next case shows
    // that a message which is present but empty is passed on as it is and not replaced by that
    // text.
    answer(QStringLiteral("/"), R"({"state": false})");
    EXPECT_EQ(error(coupons.fetchCoupons()), APIError::server(0, QStringLiteral("券列表返回失败")));
    answer(QStringLiteral("/"), R"({"state": false, "code": 7, "message": ""})");
    EXPECT_EQ(error(coupons.fetchCoupons()), APIError::server(7, QString()));
    // A message of the wrong type makes the whole answer unreadable even though state is true,
    // while data of an unexpected type was accepted above as an empty list.
    for (const QByteArray &body : {QByteArray("<html>"), QByteArray(R"({"state": true, "message": 5})")}) {
        answerBody(QStringLiteral("/"), body);
        EXPECT_TRUE(error(coupons.fetchCoupons()).text().startsWith(QStringLiteral("券列表解析失败："))) << body.constData();
    }
}

TEST_F(PurchaseServicesTest, WeChatOrderFromPreOrderToPaid)
{
    const PurchaseCatalog catalog = run(m_shop->fetchCatalog(QStringLiteral("1,2")));
    const PurchaseProduct month = *catalog.product(QStringLiteral("25010101"));
    // The ten-yuan coupon wants an order of 100 yuan: refused for one of 60.
    EXPECT_EQ(error(m_payments->createPreOrder(OrderDraft(month, 2, QString(), PaymentMethod::wechatQR(),
                                                          QStringLiteral("502")),
                                               QStringLiteral("k"))),
              APIError::server(70002, QStringLiteral("订单金额未达到优惠券使用门槛")));
    const OrderDraft draft(month, 2, QString(), PaymentMethod::wechatQR(), QStringLiteral("501"));
    // The caller makes the key, and createPreOrder must send it unchanged as order_key, which the
    // form check below confirms.
    const QString key = OrderKeyGenerator::makeKey(m_clock->now());
    const PreOrder order = run(m_payments->createPreOrder(draft, key));
    EXPECT_EQ(order.appId, 1);
    EXPECT_GT(order.orderId, 0);
    EXPECT_EQ(order.amountCNY, QStringLiteral("55.00")) << "two months of 30 less the five-yuan coupon";
    EXPECT_EQ(order.timeoutSeconds, 1800);
    EXPECT_EQ(order.submitURL, QUrl("https://pay.zarn.example/order/submit/"));
    // Read here because the status calls further down also go to "/" and would then be the last
    // request on that path.
    const auto preOrderForm = formOf(requests(QStringLiteral("/")).back());
    EXPECT_EQ(item(preOrderForm, QStringLiteral("order_key")), key);
    EXPECT_EQ(item(preOrderForm, QStringLiteral("act_coupon_yhq_id")), QStringLiteral("501"));

    const CashierSurface surface = run(m_payments->submit(order));
    // The pointer refers into surface, so it is valid only while that variable lives. The fatal
    // check below guards the uses that follow.
    const auto *qr = std::get_if<CashierSurface::WeChatQR>(&surface.value);
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->payload.bizPayURL, QStringLiteral("weixin://wxpay/bizpayurl?pr=qv") + QString::number(order.orderId));
    EXPECT_EQ(qr->payload.payOrderId, order.orderId);
    EXPECT_EQ(qr->payload.statusURL, QUrl(QStringLiteral("https://pay.zarn.example/status/%1").arg(order.orderId)));
    // The order's submit address had no query, so submit() itself adds dpm=1.
    EXPECT_EQ(queryOf(requests(QStringLiteral("/order/submit/")).back()).query(), QStringLiteral("dpm=1"));

    EXPECT_EQ(run(m_payments->fetchOrderStatus(order.appId, order.orderId)), 0);
    for (const char *status : {"1", "2", "-1"}) {
        setOrder(order.orderId, status);
        EXPECT_EQ(run(m_payments->fetchOrderStatus(order.appId, order.orderId)), QByteArray(status).toLongLong());
    }
    EXPECT_EQ(error(m_payments->fetchOrderStatus(1, 42)), APIError::server(1002, QStringLiteral("订单不存在")));
    // An answer without a status reads as 0, the same value as a new order, and does not fail.
    answer(QStringLiteral("/"), R"({"state": true, "data": {}})", kPay);
    EXPECT_EQ(run(m_payments->fetchOrderStatus(1, 42)), 0);
}

TEST_F(PurchaseServicesTest, PreOrderAnswers)
{
    // Only the id is filled in, which is enough because the scripted answers decide every outcome
    // in this test.
    const OrderDraft draft(PurchaseProduct{.id = QStringLiteral("25010101")}, 1, QString(), PaymentMethod::alipay());
    // The title is 100 characters that take three bytes each in UTF-8, so a cut made by bytes
    // would not give the 80 characters expected below.
    answerBody(QStringLiteral("/"), "<html><head><title>" + QString(100, u'页').toUtf8() + "</title></head><body>x</body></html>", kVip);
    APIError e = error(m_payments->createPreOrder(draft, QStringLiteral("k")));
    const QString prefix = QStringLiteral("payspace 非 JSON 响应（缺 dpm=1？）：");
    EXPECT_TRUE(e.text().startsWith(prefix));
    // The title alone, cut to 80 characters.
    EXPECT_EQ(e.text(), prefix + QString(80, u'页'));
    // With an empty body there is no title to quote, so the error shows a placeholder in its
    // place.
    answerBody(QStringLiteral("/"), "", kVip);
    EXPECT_EQ(error(m_payments->createPreOrder(draft, QStringLiteral("k"))).text(), prefix + QStringLiteral("（空响应）"));

    // The error code is found under errno or errNo and may be text, so "70001" becomes 70001. An
    // empty param object counts as a missing one. A submit address must be a web address, so file:
    // and javascript: are refused before an order is returned. The last literal needs its own
    // raw-string delimiter because its text contains a parenthesis followed by a quote.
    const std::pair<QByteArray, APIError> answers[] = {
        {R"({"state": "false", "errno": 990009})", APIError::notLoggedIn()},
        {R"({"state": 0, "errNo": "70001", "msg": "库存不足"})", APIError::server(70001, QStringLiteral("库存不足"))},
        {R"({"state": 0})", APIError::server(0, QStringLiteral("下单失败"))},
        {R"({"state": "1", "data": {"param": {}}})", APIError::decoding(QStringLiteral("payspace 响应缺 data.param"))},
        {R"({"state": "true", "data": {"param": {"order_id": 1}, "url": "file:///etc/passwd"}})", APIError::decoding(QStringLiteral("payspace 提交地址无效"))},
        {R"x({"state": true, "data": {"param": {"order_id": 1}, "url": "javascript:alert(1)"}})x", APIError::decoding(QStringLiteral("payspace 提交地址无效"))},
    };
    for (const auto &[body, expected] : answers) {
        answer(QStringLiteral("/"), body, kVip);
        EXPECT_EQ(error(m_payments->createPreOrder(draft, QStringLiteral("k"))), expected) << body.constData();
    }
    // Lenient readings of an accepted order: the id comes as text, an unreadable time_out falls
    // back to 1800 seconds, and a cut of 1 marks a direct deduction.
    answer(QStringLiteral("/"), R"({"state": true, "data": {"param": {"order_id": "7", "time_out": "abc", "cut": 1}, "url": "https://pay.zarn.example/cashier/"}})", kVip);
    const PreOrder order = run(m_payments->createPreOrder(draft, QStringLiteral("k")));
    EXPECT_EQ(order.submitURL, QUrl("https://pay.zarn.example/cashier/"));
    EXPECT_EQ(order.timeoutSeconds, 1800);
    EXPECT_TRUE(order.isDirectDeduct);
}

TEST_F(PurchaseServicesTest, SubmitPerChannel)
{
    // Built by hand so that only the payment channel and the scripted answer vary between the
    // cases.
    PreOrder order;
    order.submitURL = QUrl("https://pay.zarn.example/order/submit/");
    order.submitForm = {{"order_id", "1"}};
    // These channels are handed to a browser: submit() returns the address and the form for it to
    // post and sends nothing itself.
    for (const char *channel : {"alipay", "baofoo", "pnr_new"}) {
        order.payment = QString::fromLatin1(channel);
        const auto surface = run(m_payments->submit(order));
        const auto *web = std::get_if<CashierSurface::ExternalWeb>(&surface.value);
        ASSERT_TRUE(web) << channel;
        EXPECT_EQ(web->url, QUrl("https://pay.zarn.example/order/submit/?dpm=1"));
        EXPECT_EQ(web->form, order.submitForm);
    }
    // Has to stand before the cases below, which do send requests to this path.
    EXPECT_EQ(sent(QStringLiteral("/order/submit/")), 0u);

    // A direct deduction has no page to show, so an answer that is not JSON is an error. The
    // WeChat case that follows gets the same body and opens the cashier page instead.
    order.payment = QStringLiteral("zarncash");
    answerBody(QStringLiteral("/order/submit/"), "<html>");
    EXPECT_EQ(error(m_payments->submit(order)), APIError::decoding(QStringLiteral("直扣响应非 JSON")));
    order.payment = QStringLiteral("weixin_ntv");
    answerBody(QStringLiteral("/order/submit/"), "<html>");
    EXPECT_TRUE(std::holds_alternative<CashierSurface::ExternalWeb>(run(m_payments->submit(order)).value));
    // No QR (or one that is no web address): WeChat fails, another channel opens the cashier page.
    for (const QByteArray &body : {QByteArray(R"({"state": true, "data": {"x": 1}})"), QByteArray(R"({"state": true, "data": {"qrcode_url": "file:///etc/passwd"}})")}) {
        order.payment = QStringLiteral("weixin_ntv");
        answer(QStringLiteral("/order/submit/"), body);
        EXPECT_EQ(error(m_payments->submit(order)), APIError::decoding(QStringLiteral("微信支付未返回 qrcode_url")));
        order.payment = QStringLiteral("other");
        answer(QStringLiteral("/order/submit/"), body);
        const auto surface = run(m_payments->submit(order));
        EXPECT_EQ(surface, (CashierSurface{CashierSurface::ExternalWeb{QUrl("https://pay.zarn.example/order/submit/?dpm=1"), order.submitForm}}));
    }
    // An address that is not a web address is ignored, and the cashier page is opened in its
    // place. The usable address in the next case replaces that page and is opened without the
    // order's form.
    order.payment = QStringLiteral("other");
    answer(QStringLiteral("/order/submit/"), R"({"state": true, "data": {"url": "app://open"}})");
    EXPECT_EQ(std::get<CashierSurface::ExternalWeb>(run(m_payments->submit(order)).value).url, QUrl("https://pay.zarn.example/order/submit/?dpm=1"));
    answer(QStringLiteral("/order/submit/"), R"({"state": true, "data": {"url": "https://pay.zarn.example/go"}})");
    EXPECT_EQ(run(m_payments->submit(order)), (CashierSurface{CashierSurface::ExternalWeb{QUrl("https://pay.zarn.example/go"), {}}}));
    answer(QStringLiteral("/order/submit/"), R"({"state": false})");
    EXPECT_EQ(error(m_payments->submit(order)), APIError::server(0, QStringLiteral("支付提交失败")));
}

TEST_F(PurchaseServicesTest, WalletBalancePaymentWithTheSecurityKey)
{
    // Starts before the first call so that the log lines of every step below are captured for the
    // check at the end.
    platform::LogCapture log;
    APIClient::resetSessionCookieSummary();
    // Collects whatever must not appear in the log; pay() adds to it on each use and the end of
    // the test adds the rest.
    QStringList secrets;
    CashKeyService keys(*m_client);
    SafepayService safepay(*m_client);
    EXPECT_EQ(run(keys.checkSecretToken(QStringLiteral("vip_service"))), true);
    EXPECT_EQ(run(keys.fetchSecurityKeyStatus()), (SecurityKeyStatus{true, true}));
    run(keys.verifySecurityKey(QStringLiteral("135790")));
    // What goes over the wire is 32 hexadecimal digits, not the typed key. A missing field becomes
    // an empty string, which fails the match.
    const auto spw = item(formOf(requests(QStringLiteral("/forever/checkspw/")).back()), QStringLiteral("spw"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(spw.value_or(QString())).hasMatch());
    EXPECT_EQ(error(keys.verifySecurityKey(QStringLiteral("000000"))), APIError::server(40101050, QStringLiteral("安全密钥错误")));

    const SafepaySettings settings = run(safepay.fetchSettings());
    EXPECT_EQ(settings, (SafepaySettings{QStringLiteral("sp305419896"), true, money("200"), true, money("500")}));

    const PurchaseCatalog catalog = run(m_shop->fetchCatalog(QStringLiteral("1,2")));
    // Creates an order paid wholly from the balance, with a proof built from the key, the user id,
    // the time and the hosts. It expects the pre-order to succeed whatever the key is, because a
    // wrong key is refused only at submit(). The key, its digest and the encrypted proof are noted
    // as secrets.
    const auto pay = [&](const QString &key, const Money &deduction) {
        const auto proof = CashKeyService::makePayload(key, QString::number(quorvel::test::StandInService::kDemoUserId), m_clock->now(), m_client->hosts());
        secrets << key << OrderKeyGenerator::md5Hex(key) << proof.encrypted;
        const OrderDraft draft(*catalog.product(QStringLiteral("25010101")), 1, QString(), PaymentMethod::balanceFull(), std::nullopt,
                               BalanceUse{deduction, proof}, settings.form(deduction, QStringLiteral("246810")));
        const PreOrder order = run(m_payments->createPreOrder(draft, OrderKeyGenerator::makeKey(m_clock->now())));
        EXPECT_TRUE(order.isDirectDeduct);
        return order;
    };
    // The deduction of 300 lies between the two amounts in the settings, 200 and 500, while the 30
    // of the refused payment below is under both.
    const PreOrder order = pay(QStringLiteral("135790"), money("300"));
    EXPECT_EQ(run(m_payments->submit(order)), (CashierSurface{CashierSurface::DirectDone{}}));
    // The order reads 1 straight after submit(), whereas the WeChat order stayed at 0 until its
    // status was set.
    EXPECT_EQ(run(m_payments->fetchOrderStatus(order.appId, order.orderId)), 1);
    // This key differs from the right one in its last digit. The order is still created, and the
    // refusal comes from submit().
    EXPECT_EQ(error(m_payments->submit(pay(QStringLiteral("135791"), money("30")))), APIError::server(40101051, QStringLiteral("余额支付校验失败")));
    // Without a wanted key the no-key proof passes.
    describe(R"({"secret_token": 0})");
    EXPECT_EQ(run(keys.checkSecretToken(QStringLiteral("vip_service"))), false);

    // The result has three states. An accepted answer gives true or false, with a missing en read
    // as false and an empty one as true. A refusal or an unusable body gives no value, so the
    // caller can tell "not wanted" from "not known" without handling an error.
    const std::pair<QByteArray, std::optional<bool>> tokens[] = {
        {R"({"state": true})", false}, {R"({"state": true, "en": "1"})", true}, {R"({"state": true, "en": 0})", false},
        {R"({"state": true, "en": ""})", true}, {R"({"state": false, "en": 1})", std::nullopt}, {"[1]", std::nullopt}, {"<html>", std::nullopt},
    };
    for (const auto &[body, expected] : tokens) {
        answerBody(QStringLiteral("/proapi/3.0/index.php"), body);
        EXPECT_EQ(run(keys.checkSecretToken(QStringLiteral("vip_service"))), expected) << body.constData();
    }
    // Unlike the token check, verifying a key throws on an unusable answer, so a key is not taken
    // as verified without a clear reply.
    answerBody(QStringLiteral("/forever/checkspw/"), "");
    EXPECT_EQ(error(keys.verifySecurityKey(QStringLiteral("1"))), APIError::decoding(QStringLiteral("密钥校验响应非 JSON")));
    answer(QStringLiteral("/forever/checkspw/"), R"({"state": false})");
    EXPECT_EQ(error(keys.verifySecurityKey(QStringLiteral("1"))), APIError::server(0, QStringLiteral("安全密钥验证失败")));
    // A flag the answer leaves out stays empty and is not read as false.
    describe(R"({"key_status": {"is_set": "1"}})");
    EXPECT_EQ(run(keys.fetchSecurityKeyStatus()), (SecurityKeyStatus{true, std::nullopt}));
    // The settings are read from a script variable inside a page. This variant, spread over
    // several lines and holding only a state, is refused as the wrong format.
    answerBody(QStringLiteral("/"), "<script>\nvar safepay_setting = {\n\"state\": true};\n</script>", kPay);
    EXPECT_EQ(error(safepay.fetchSettings()), APIError::decoding(QStringLiteral("safepay 设置格式不符")));

    answer(QStringLiteral("/app/1.0/os_mac/1.0/user/security_key_status"), R"({"state": false, "code": 5, "message": "稍后再试"})");
    EXPECT_EQ(error(keys.fetchSecurityKeyStatus()), APIError::server(5, QStringLiteral("稍后再试")));

    // No key, digest, balance proof, safepay password or session cookie reaches a log line.
    secrets << OrderKeyGenerator::md5Hex(QStringLiteral("246810")) << OrderKeyGenerator::md5Hex(QStringLiteral("000000"));
    // Session cookies join the secrets only from eight characters up, since a very short value
    // could turn up in a log line by chance.
    const auto session = m_store->session();
    ASSERT_TRUE(session);
    for (const auto &[name, value] : session->cookies)
        if (value.size() >= 8)
            secrets << value;
    // Without this check the loop below would pass on an empty log and prove nothing.
    EXPECT_FALSE(log.messages().isEmpty());
    for (const QString &message : log.messages())
        for (const QString &secret : secrets)
            EXPECT_FALSE(message.contains(secret)) << message.toStdString();
}

TEST_F(PurchaseServicesTest, KorrinOrders)
{
    // One count that is not a multiple of 100, zero, a negative one and one step above the cap.
    // The error text states the cap as 1,000,000.
    for (qint64 count : {150LL, 0LL, -100LL, ShopFigures::kKorrinCountCap + 100}) {
        const APIError e = error(m_payments->createKorrinOrder(count, PaymentMethod::wechatQR(), std::nullopt));
        EXPECT_EQ(e.kind(), APIError::Case::decoding);
        EXPECT_TRUE(e.text().contains(QStringLiteral("1,000,000"))) << e.text().toStdString();
    }
    // The count is checked before anything is sent, so the four refusals leave no request behind.
    EXPECT_EQ(sent(QStringLiteral("/buy/submit/")), 0u);
    // The cap itself is allowed. A target of only spaces counts as none.
    const PreOrder capped = run(m_payments->createKorrinOrder(ShopFigures::kKorrinCountCap, PaymentMethod::alipay(), QStringLiteral("  ")));
    EXPECT_EQ(capped.appId, 9);
    EXPECT_EQ(capped.amountCNY, QStringLiteral("10000.00"));
    const auto form = formOf(requests(QStringLiteral("/buy/submit/")).back());
    // A target that is not given leaves its field out of the form, while bank is sent with an
    // empty value. The two expectations differ for that reason.
    EXPECT_EQ(item(form, QStringLiteral("to")), std::nullopt);
    EXPECT_EQ(item(form, QStringLiteral("bank")), QString());
    // The target is trimmed from " 42 " to "42" before it is sent.
    run(m_payments->createKorrinOrder(100, PaymentMethod::bank(QStringLiteral("09"), BankKind::creditCard), QStringLiteral(" 42 ")));
    const auto second = formOf(requests(QStringLiteral("/buy/submit/")).back());
    EXPECT_EQ(item(second, QStringLiteral("to")), QStringLiteral("42"));
    EXPECT_EQ(item(second, QStringLiteral("upgrade")), QStringLiteral("0"));
    EXPECT_EQ(item(second, QStringLiteral("payment")), QStringLiteral("soopay_web"));
    answerBody(QStringLiteral("/buy/submit/"), "");
    EXPECT_EQ(error(m_payments->createKorrinOrder(100, PaymentMethod::korrin(), std::nullopt)).text(), QStringLiteral("buy/submit 非 JSON 响应：（空响应）"));
    // An order id alone is enough for a korrin order; without it, as in the next case, the answer
    // counts as lacking its data.
    answer(QStringLiteral("/buy/submit/"), R"({"state": true, "data": {"order_id": 5}})");
    EXPECT_EQ(run(m_payments->createKorrinOrder(100, PaymentMethod::korrin(), std::nullopt)).orderId, 5);
    answer(QStringLiteral("/buy/submit/"), R"({"state": true, "data": {}})");
    EXPECT_EQ(error(m_payments->createKorrinOrder(100, PaymentMethod::korrin(), std::nullopt)), APIError::decoding(QStringLiteral("buy/submit 响应缺 data")));
}

TEST_F(PurchaseServicesTest, RenewalSigning)
{
    RenewalService renewal(*m_client);
    const RenewalInfo info = run(renewal.fetchRenewalInfo(QStringLiteral("305419896")));
    EXPECT_EQ(info.productId, QStringLiteral("11"));
    EXPECT_EQ(info.expireText, QStringLiteral("2027-01-01 到期"));
    EXPECT_EQ(info.nextRenewalText, std::nullopt);
    EXPECT_FALSE(info.isSigned());
    // Signed although renewal_status is "0", so the other status fields count as well. A null
    // product_id becomes an empty string, and an expire_desc that is a number gives no text.
    answer(QStringLiteral("/"), R"({"state": true, "data": {"renewal_status": "0", "status": 1, "third_status": "1", "product_id": null, "expire_desc": 5}})");
    const RenewalInfo signedInfo = run(renewal.fetchRenewalInfo(QStringLiteral("1")));
    EXPECT_TRUE(signedInfo.isSigned());
    EXPECT_EQ(signedInfo.productId, QString());
    EXPECT_EQ(signedInfo.expireText, std::nullopt);

    // A status of 2 means signed, as text or as a number, and so does the 1 described below. 3, an
    // empty text and a text that is no number do not.
    const std::pair<QByteArray, bool> statuses[] = {{"\"2\"", true}, {"2", true}, {"\"3\"", false}, {"\"\"", false}, {"\"x\"", false}};
    for (const auto &[status, isSigned] : statuses) {
        answer(QStringLiteral("/"), "{\"state\": true, \"data\": {\"renewal_status\": " + status + "}}");
        EXPECT_EQ(run(renewal.fetchSignStatus(QStringLiteral("1"))), isSigned) << status.constData();
    }
    describe(R"({"renewal_status": 1})");
    EXPECT_TRUE(run(renewal.fetchSignStatus(QStringLiteral("1"))));

    const QByteArray png = run(renewal.fetchWeChatSignQRCode(QStringLiteral("11"), QStringLiteral("305419896")));
    EXPECT_TRUE(RenewalService::isImage(png));
    const QByteArray again = run(renewal.fetchWeChatSignQRCode(QStringLiteral("11"), QStringLiteral("305419896")));
    EXPECT_EQ(again, png);
    // Requests to "/" include calls that carry no randstr, so those are passed over. Where it is
    // present it must be six digits without a leading zero.
    for (const auto &r : requests(QStringLiteral("/"))) {
        const auto randstr = item(queryOf(r), QStringLiteral("randstr"));
        if (randstr)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]{5}$")).match(*randstr).hasMatch()) << randstr->toStdString();
    }
    // The body is tested for being an image, so plain text is reported as a failed fetch and not
    // returned as picture data.
    answerBody(QStringLiteral("/"), "busy");
    EXPECT_EQ(error(renewal.fetchWeChatSignQRCode(QStringLiteral("11"), QStringLiteral("1"))), APIError::server(0, QStringLiteral("微信签约二维码获取失败")));

    EXPECT_EQ(run(renewal.fetchAlipaySignQRCode(QStringLiteral("11"), QStringLiteral("305419896"))), png);
    // Bare base64 without the data: prefix is accepted too and gives the same bytes.
    answer(QStringLiteral("/"), "{\"state\": true, \"data\": \"" + png.toBase64() + "\"}");
    EXPECT_EQ(run(renewal.fetchAlipaySignQRCode(QStringLiteral("11"), QStringLiteral("1"))), png);
    // The base64 itself is valid, but the decoded bytes are no image. Decoding alone is therefore
    // not enough, and the error matches that of the malformed text in the next case.
    answer(QStringLiteral("/"), "{\"state\": true, \"data\": \"data:image/png;base64," + QByteArray("not an image at all").toBase64() + "\"}");
    EXPECT_EQ(error(renewal.fetchAlipaySignQRCode(QStringLiteral("11"), QStringLiteral("1"))), APIError::decoding(QStringLiteral("支付宝签约二维码数据无效")));
    answer(QStringLiteral("/"), R"({"state": true, "data": "data:garbage,%%%"})");
    EXPECT_EQ(error(renewal.fetchAlipaySignQRCode(QStringLiteral("11"), QStringLiteral("1"))), APIError::decoding(QStringLiteral("支付宝签约二维码数据无效")));

    EXPECT_FALSE(run(renewal.fetchAlipaySignResult()));
    describe(R"({"sign_result": true})");
    EXPECT_TRUE(run(renewal.fetchAlipaySignResult()));
    answer(QStringLiteral("/"), R"({"state": true})");
    EXPECT_FALSE(run(renewal.fetchAlipaySignResult()));
    // An expired login is raised as an error with its own code, while the refusal with code 5
    // below simply reads as not signed yet.
    answer(QStringLiteral("/"), R"({"state": false, "code": 40101032, "message": "登录过期"})");
    EXPECT_EQ(error(renewal.fetchAlipaySignResult()), APIError::server(40101032, QStringLiteral("登录过期")));
    answer(QStringLiteral("/"), R"({"state": false, "code": 5})");
    EXPECT_FALSE(run(renewal.fetchAlipaySignResult()));
}

TEST_F(PurchaseServicesTest, TargetAccounts)
{
    TargetAccountService accounts(*m_client);
    // The leading space, the country code and the hyphen are removed before the lookup, as the
    // form check at the end of this block shows. The flag true demands a mobile number.
    const TargetAccount demo = run(accounts.resolve(QStringLiteral(" +86-") + kDemoMobile, true));
    EXPECT_EQ(demo.userId, QStringLiteral("305419896"));
    EXPECT_EQ(demo.name, QStringLiteral("演示用户"));
    EXPECT_EQ(demo.avatarURL, QUrl("https://img.zarnimg.example/face/305419896_s.png"));
    EXPECT_FALSE(demo.isUnregisteredMobile);
    EXPECT_EQ(item(formOf(requests(QStringLiteral("/app/1.0/os_mac/1.0/check/mobile_uid")).back()), QStringLiteral("mobile")), kDemoMobile);

    // Input that fails the local checks must not reach the service, so the number of requests has
    // to stay the same across the two refusals.
    const size_t before = service().requests().size();
    EXPECT_EQ(error(accounts.resolve(QStringLiteral("abc"), true)), APIError::decoding(QStringLiteral("请输入正确的手机号")));
    EXPECT_EQ(error(accounts.resolve(QStringLiteral("  "), false)), APIError::decoding(QStringLiteral("请输入手机号或Zarn账号")));
    EXPECT_EQ(service().requests().size(), before);
    // With the flag false, text that is no mobile number is sent on, and the refusal now comes
    // from the service.
    EXPECT_EQ(error(accounts.resolve(QStringLiteral("abc"), false)), APIError::server(40101004, QStringLiteral("手机号未注册")));
    // An unregistered number is not an error when a mobile is demanded: the number stands in as
    // the user id and the last field marks it as unregistered.
    EXPECT_EQ(run(accounts.resolve(QStringLiteral("13912345678"), true)), (TargetAccount{QStringLiteral("13912345678"), std::nullopt, std::nullopt, 0, true}));

    // A uid of 0 counts as no match, so the typed text is tried as an account id. The request
    // check below sees "demo" sent as uid, and the error is the one from that second lookup.
    answer(QStringLiteral("/app/1.0/os_mac/1.0/check/mobile_uid"), R"({"state": true, "data": {"uid": 0}})");
    EXPECT_EQ(error(accounts.resolve(QStringLiteral("demo"), false)), APIError::server(10002, QStringLiteral("老乡不存在")));
    EXPECT_EQ(item(queryOf(requests(QStringLiteral("/proapi/3.0/index.php")).back()), QStringLiteral("uid")), QStringLiteral("demo"));
    // The face entry is a number and unusable, so user_face supplies the picture. The answer has
    // no user id and no name: the id asked for is kept and the name stays empty. The mark3 text
    // "10" becomes the number 10.
    answer(QStringLiteral("/proapi/3.0/index.php"), R"({"state": true, "data": {"mark3": "10", "face": {"face_m": 5}, "user_face": "https://img.zarnimg.example/u.png"}})");
    const TargetAccount profile = run(accounts.fetchUserInfo(QStringLiteral("77")));
    EXPECT_EQ(profile, (TargetAccount{QStringLiteral("77"), std::nullopt, QUrl("https://img.zarnimg.example/u.png"), 10, false}));
    answer(QStringLiteral("/proapi/3.0/index.php"), R"({"state": false, "errno": 990009})");
    EXPECT_EQ(error(accounts.fetchUserInfo(QStringLiteral("77"))), APIError::notLoggedIn());

    // Spaces inside the number are removed as well, so the request carries the bare mobile.
    const TargetAccount korrin = run(accounts.lookupKorrinAccount(QStringLiteral(" 138 0013 8000 ")));
    EXPECT_EQ(korrin.userId, QStringLiteral("305419896"));
    EXPECT_EQ(item(queryOf(requests(QStringLiteral("/")).back()), QStringLiteral("n")), kDemoMobile);
    EXPECT_EQ(error(accounts.lookupKorrinAccount(QStringLiteral("nobody"))), APIError::server(10002, QStringLiteral("老乡不存在")));
    // A user_id of "0" is treated like a missing one, even in an answer that says it succeeded.
    answer(QStringLiteral("/"), R"({"state": true, "data": {"user_id": "0"}})");
    EXPECT_EQ(error(accounts.lookupKorrinAccount(QStringLiteral("x"))), APIError::decoding(QStringLiteral("老乡查询响应缺 user_id")));
    answerBody(QStringLiteral("/"), "<html>");
    EXPECT_EQ(error(accounts.lookupKorrinAccount(QStringLiteral("x"))), APIError::decoding(QStringLiteral("老乡查询响应非 JSON")));
}
