// The shop's value rules without the network: tabs and catalog queries, money texts, coupons,
// payment methods, promotion texts, banks, the order form and key, WeChat QR content, safepay
// fields, the security key's proof and the cashier page readers.
#include "CoreZarnKit/purchase/BankCatalog.h"
#include "CoreZarnKit/purchase/CashKeyService.h"
#include "CoreZarnKit/purchase/PaymentService.h"
#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "CoreZarnKit/purchase/SafepayService.h"
#include "CoreZarnKit/purchase/TargetAccountService.h"
#include "platform/crypto/Aes.h"
#include "tests/kit/api/APIErrorPrinter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace czk;

namespace {

Money money(const char *text) { return *Money::fromString(text); }

PurchaseProduct product(const char *id, const char *price = "0", ProductType type = ProductType::vip)
{
    PurchaseProduct p;
    p.id = QString::fromLatin1(id);
    p.priceCNY = money(price);
    p.productType = type;
    return p;
}

} // namespace

TEST(PurchaseTabTest, AnchorsAndRawValues)
{
    const std::pair<std::optional<QString>, PurchaseTab> cases[] = {
        {std::nullopt, PurchaseTab::vip},           {QStringLiteral("Space"), PurchaseTab::vip},
        {QStringLiteral("space"), PurchaseTab::space}, {QStringLiteral("default"), PurchaseTab::vip},
        {QStringLiteral("korrin"), PurchaseTab::korrin}, {QStringLiteral("krcz"), PurchaseTab::korrin},
        {QStringLiteral("odq"), PurchaseTab::odq},   {QStringLiteral("nld"), PurchaseTab::nld},
    };
    for (const auto &[anchor, tab] : cases)
        EXPECT_EQ(purchaseTabForAnchor(anchor), tab) << anchor.value_or(QStringLiteral("<none>")).toStdString();
    for (PurchaseTab tab : kAllPurchaseTabs)
        EXPECT_EQ(purchaseTabFromRaw(toRaw(tab)), tab);
    EXPECT_EQ(purchaseTabFromRaw(QStringLiteral("vip")), std::nullopt);
    EXPECT_EQ(productTypeFromRaw(QStringLiteral("auto_renew")), ProductType::autoRenew);
    EXPECT_EQ(productTypeFromRaw(QStringLiteral("VIP")), std::nullopt);
    EXPECT_EQ(productTypeFromRaw(QString()), std::nullopt);
}

TEST(PurchaseCatalogTest, SaleSectionsDisplayOrderAndPreselection)
{
    PurchaseCatalog catalog;
    PurchaseProduct sale = product("S1", "20", ProductType::space);
    sale.limitedTimeSaleTabs = {QStringLiteral("space")};
    PurchaseProduct vipOnlySale = product("S2", "30", ProductType::space);
    vipOnlySale.limitedTimeSaleTabs = {QStringLiteral("vip")};
    PurchaseProduct joint = product("J", "40", ProductType::space);
    joint.isJointPackage = true;
    const PurchaseProduct coin = product("C", "1", ProductType::coin);
    catalog.byTab[PurchaseTab::space] = {sale, product("A", "10", ProductType::space), vipOnlySale, joint, coin};
    PurchaseProduct defaultSale = product("V0", "10");
    defaultSale.limitedTimeSaleTabs = {QStringLiteral("default")};
    catalog.byTab[PurchaseTab::vip] = {product("V1", "30"), product("V2", "98"), product("V3", "98"), defaultSale};
    catalog.byTab[PurchaseTab::korrin] = {coin, product("K1", "5", ProductType::odq)};

    const auto ids = [](const QList<PurchaseProduct> &list) {
        QStringList out;
        for (const auto &p : list)
            out << p.id;
        return out;
    };
    // The sale product once, last; the one marked for another tab stays regular; joint packages
    // and currency products are in neither list but can still be found.
    EXPECT_EQ(ids(catalog.displayProducts(PurchaseTab::space)), (QStringList{"A", "S2", "S1"}));
    EXPECT_EQ(ids(catalog.regularProducts(PurchaseTab::space)), (QStringList{"A", "S2"}));
    EXPECT_EQ(ids(catalog.limitedTimeSaleProducts(PurchaseTab::vip)), QStringList{"V0"});
    EXPECT_EQ(catalog.product(QStringLiteral("J"))->id, QStringLiteral("J"));
    EXPECT_EQ(catalog.products(PurchaseTab::space).size(), 5);
    EXPECT_EQ(ids(catalog.displayProducts(PurchaseTab::korrin)), QStringList{"K1"});
    EXPECT_TRUE(catalog.limitedTimeSaleProducts(PurchaseTab::korrin).isEmpty());

    EXPECT_EQ(catalog.defaultProduct(PurchaseTab::vip)->id, QStringLiteral("V2"));
    EXPECT_EQ(catalog.defaultProduct(PurchaseTab::space)->id, QStringLiteral("A"));
    catalog.byTab[PurchaseTab::space].append(product("25091501", "1", ProductType::space));
    EXPECT_EQ(catalog.defaultProduct(PurchaseTab::space)->id, QStringLiteral("25091501"));
    EXPECT_EQ(catalog.defaultProduct(PurchaseTab::nld), std::nullopt);
}

TEST(PurchaseProductTest, PricesCountsAndDiscounts)
{
    PurchaseProduct p = product("1", "19.9");
    EXPECT_EQ(p.korrinCost(0), 1990);
    EXPECT_EQ(p.korrinCost(1), 1990);
    EXPECT_EQ(p.korrinCost(2), 3980);
    p.priceKorrin = 1000;
    EXPECT_EQ(p.korrinCost(3), 3000);

    EXPECT_EQ(p.maxPurchaseCount(), 0);
    p.supportsCount = true;
    EXPECT_EQ(p.maxPurchaseCount(), 9);
    EXPECT_EQ(product("25091501").maxPurchaseCount(), 2000);
    EXPECT_EQ(PurchaseProduct::promoGiftSpaceTB, 115);

    EXPECT_EQ(p.discountRatio(), std::nullopt);
    p.originalPriceCNY = money("19.9");
    EXPECT_EQ(p.savedAmount(), std::nullopt);
    p.originalPriceCNY = money("39.8");
    EXPECT_EQ(p.discountRatio(), money("0.5"));
    EXPECT_EQ(p.savedAmount(), money("19.9"));
    p.priceCNY = money("-1");
    p.originalPriceCNY = money("0");
    EXPECT_EQ(p.discountRatio(), std::nullopt);
}

TEST(PurchaseTextTest, HtmlToPlainText)
{
    const std::tuple<const char *, bool, const char *> cases[] = {
        {"a<BR>b<br />c<br/>d", false, "a b c d"},
        {"a<BR>b", true, "a\nb"},
        {"<p>x <b>y</b></p>", false, "x y"},
        {"a \t\n\t b", true, "a\nb"},
        {"a  \n\n  b", false, "a b"},
        {"a&nbsp;&nbsp;b &amp; &lt;c&gt; &quot;d&quot; &#39;e&#39;", false, "a  b & <c> \"d\" 'e'"},
        {"  \n x \n ", true, "x"},
    };
    for (const auto &[html, keep, plain] : cases)
        EXPECT_EQ(htmlToPlainText(QString::fromUtf8(html), keep), QString::fromUtf8(plain)) << html;
}

TEST(MoneyTest, ParsingRoundingAndFormatting)
{
    const std::pair<const char *, std::optional<const char *>> parsed[] = {
        {" 12.50 ", "12.5"}, {"12,5", "12"}, {"abc", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt},
        {"-3.5元", "-3.5"}, {"1e2x", "100"}, {"\t7.", "7"}, {".5", "0.5"}, {"1e", "1"},
    };
    for (const auto &[text, value] : parsed) {
        const auto result = parseDecimal(QString::fromUtf8(text));
        if (value)
            EXPECT_EQ(result, money(*value)) << text;
        else
            EXPECT_EQ(result, std::nullopt) << text;
    }
    EXPECT_EQ(parseDecimal(std::nullopt), std::nullopt);

    EXPECT_EQ(roundToCents(money("2.345")), money("2.35"));
    EXPECT_EQ(roundToCents(money("-2.345")), money("-2.35"));
    const std::pair<const char *, const char *> yuan[] = {
        {"12", "12"}, {"12.5", "12.5"}, {"2.349", "2.35"}, {"2.341", "2.34"}, {"2.345", "2.34"}, {"1234567.8", "1234567.8"}, {"0.001", "0"},
    };
    for (const auto &[value, text] : yuan)
        EXPECT_EQ(formatYuan(money(value)), QString::fromLatin1(text)) << value;
    EXPECT_EQ(formatYuanFixed2(money("12")), QStringLiteral("12.00"));
    EXPECT_EQ(formatYuanFixed2(money("2.345")), QStringLiteral("2.35"));
    const std::pair<const char *, const char *> wan[] = {
        {"9999.99", "9999.99"}, {"10000", "1.0万"}, {"12345", "1.2万"}, {"19950", "2.0万"}, {"123456789", "12345.7万"},
    };
    for (const auto &[value, text] : wan)
        EXPECT_EQ(formatYuanWan(money(value)), QString::fromUtf8(text)) << value;
}

TEST(CouponTest, RulesAndBestChoice)
{
    const PurchaseProduct vip = product("25010102", "98");
    Coupon minimum{QStringLiteral("1"), {}, money("10"), money("100"), {}, false, false, {}, {}};
    EXPECT_TRUE(minimum.applies(vip, money("0")));
    EXPECT_TRUE(minimum.applies(vip, money("100")));
    EXPECT_FALSE(minimum.applies(vip, money("99.99")));

    Coupon all = minimum;
    all.minSpend = Money();
    all.allowedProductIDs = {QStringLiteral("all_vip")};
    EXPECT_TRUE(all.applies(vip, money("1")));
    all.allowedProductIDs = {QStringLiteral("ALL")};
    EXPECT_FALSE(all.applies(vip, money("1")));
    EXPECT_TRUE(all.applies(product("ALL"), money("1")));
    Coupon locked = minimum;
    locked.isLocked = true;
    EXPECT_FALSE(locked.applies(vip, money("0")));

    Coupon a{QStringLiteral("a"), {}, money("5"), Money(), {}, false, false, {}, {}};
    Coupon b = a;
    b.id = QStringLiteral("b");
    Coupon c = a;
    c.id = QStringLiteral("c");
    c.cashMoney = money("10");
    c.isExpired = true;
    EXPECT_EQ(Coupon::best({a, b, c}, vip, money("98"))->id, QStringLiteral("a"));
    for (const PurchaseProduct &ineligible : {product("11", "25"), product("X", "25", ProductType::autoRenew), product("K", "1", ProductType::korrin)})
        EXPECT_EQ(Coupon::best({a}, ineligible, money("25")), std::nullopt) << ineligible.id.toStdString();
}

TEST(PaymentMethodTest, ChannelCodesAndEquality)
{
    EXPECT_EQ(PaymentMethod::wechatQR().channelCode(), QStringLiteral("weixin_ntv"));
    EXPECT_EQ(PaymentMethod::korrin().channelCode(), QStringLiteral("zarnkorrin"));
    EXPECT_EQ(PaymentMethod::balanceFull().channelCode(), QStringLiteral("zarncash"));
    const auto online = PaymentMethod::bank(QStringLiteral("01020000"), BankKind::onlineBank);
    const auto card = PaymentMethod::bank(QStringLiteral("01020000"), BankKind::creditCard);
    EXPECT_NE(online, card);
    EXPECT_EQ(online.channelCode(), QStringLiteral("pnr_new"));
    EXPECT_EQ(card.channelCode(), QStringLiteral("soopay_web"));
    EXPECT_EQ(card.bankCode(), QStringLiteral("01020000"));
    EXPECT_EQ(PaymentMethod::alipay().bankCode(), std::nullopt);
    EXPECT_TRUE(PaymentMethod::balanceFull().paysFromAccount());
    EXPECT_EQ(bankKindFromRaw(QStringLiteral("soopay_web")), BankKind::creditCard);
    EXPECT_EQ(bankKindFromRaw(QStringLiteral("PNR_NEW")), std::nullopt);
}

TEST(VipGiveSpaceInfoTest, TerabyteTextsAndRemainingTime)
{
    const std::pair<double, const char *> texts[] = {
        {0, "0"}, {-5, "0"}, {std::numeric_limits<double>::infinity(), "0"}, {std::nan(""), "0"},
        {1024, "1"}, {1536, "1.5"}, {1000, "0.97"}, {100, "0.09"},
    };
    for (const auto &[gb, text] : texts)
        EXPECT_EQ(giftSpaceTBText(gb), QString::fromLatin1(text)) << gb;
    VipGiveSpaceInfo info;
    info.unusedGiveSpaceGB = 512;
    info.usedGiveSpaceGB = 1024;
    EXPECT_EQ(info.totalGiveSpaceTBText(), QStringLiteral("1.5"));
    EXPECT_TRUE(info.hasGiveSpace());

    using Kind = VipGiveSpaceInfo::UnusedDuration::Kind;
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime january31(QDate(2026, 1, 31), QTime(10, 0), utc);
    const auto duration = [&](qint64 seconds, qint64 months, const QString &text, const QDateTime &now) {
        VipGiveSpaceInfo i;
        i.unusedSeconds = seconds;
        i.unusedMonths = months;
        i.unusedTimeText = text;
        return i.unusedDuration(now, utc);
    };
    EXPECT_EQ(duration(3600, 0, {}, january31).kind, Kind::lessThanOneDay);
    EXPECT_EQ(duration(0, 5, {}, january31), (VipGiveSpaceInfo::UnusedDuration{Kind::months, {}, 5}));
    EXPECT_EQ(duration(20 * 86400, 0, QStringLiteral("20天"), january31), (VipGiveSpaceInfo::UnusedDuration{Kind::text, QStringLiteral("20天"), 0}));
    EXPECT_EQ(duration(20 * 86400, 0, {}, january31), (VipGiveSpaceInfo::UnusedDuration{Kind::months, {}, 0}));
    EXPECT_EQ(duration(30 * 86400, 0, {}, january31), (VipGiveSpaceInfo::UnusedDuration{Kind::months, {}, 2}));
    const QDateTime march1(QDate(2026, 3, 1), QTime(0, 0), utc);
    EXPECT_EQ(duration(31 * 86400, 0, {}, march1), (VipGiveSpaceInfo::UnusedDuration{Kind::months, {}, 1}));
}

TEST(BankCatalogTest, BanksPerKindAndCodes)
{
    const auto names = [](const QList<Bank> &banks) {
        QStringList out;
        for (const auto &b : banks)
            out << b.logo;
        return out;
    };
    EXPECT_EQ(BankCatalog::all().size(), 19);
    EXPECT_EQ(names(BankCatalog::banks(BankKind::creditCard)),
              QStringList({"icbc", "cmb", "ccb", "spdb", "pab", "abc", "boc", "comm", "gdb", "psbc", "hx", "ceb", "cmbc", "citic", "cib"}));
    EXPECT_EQ(names(BankCatalog::banks(BankKind::onlineBank)),
              QStringList({"icbc", "cmb", "ccb", "spdb", "pab", "abc", "boc", "comm", "psbc", "hx", "ceb", "cmbc", "citic", "cib", "shb", "union"}));
    const Bank &other = BankCatalog::all().last();
    EXPECT_TRUE(other.isOtherBank());
    EXPECT_EQ(other.code(BankKind::onlineBank), QString());
    EXPECT_EQ(other.code(BankKind::creditCard), std::nullopt);
    EXPECT_EQ(BankCatalog::all()[17].code(BankKind::creditCard), std::nullopt);
    EXPECT_EQ(BankCatalog::all()[9].code(BankKind::onlineBank), std::nullopt);
    EXPECT_EQ(BankCatalog::all()[15].code(BankKind::creditCard), QStringLiteral("09"));
    Bank changed = BankCatalog::all()[0];
    changed.logo = QStringLiteral("icbc2");
    EXPECT_NE(changed, BankCatalog::all()[0]);
}

TEST(OrderFormTest, FormItemsPerChoice)
{
    const PurchaseProduct vip = product("25010101", "30");
    const OrderDraft plain(vip, 0, QString(), PaymentMethod::wechatQR(), QString());
    EXPECT_EQ(plain.count, 1);
    EXPECT_EQ(plain.formItems(QStringLiteral("k")),
              (QMap<QString, QString>{{"c", "25010101"}, {"payment", "weixin_ntv"}, {"count", "1"}, {"to", ""}, {"discount_id", "-1"},
                                      {"order_key", "k"}, {"pay_user_cash_money", "0"}}));

    const OrderDraft full(vip, 3, QStringLiteral("42"), PaymentMethod::bank(QStringLiteral("25"), BankKind::creditCard), QStringLiteral("505"),
                          BalanceUse{money("12.5"), CashKeyPayload{QStringLiteral("abc=="), 1700000001}},
                          SafepayForm{QStringLiteral("sp1"), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")});
    const auto form = full.formItems(QStringLiteral("k"));
    EXPECT_EQ(form.value("payment"), QStringLiteral("soopay_web"));
    EXPECT_EQ(form.value("bank"), QStringLiteral("25"));
    EXPECT_EQ(form.value("pay_user_cash_money"), QStringLiteral("12.50"));
    EXPECT_EQ(form.value("user_cash_encrypt_str"), QStringLiteral("abc=="));
    EXPECT_EQ(form.value("user_cash_req_time"), QStringLiteral("1700000001"));
    EXPECT_EQ(form.value("act_coupon_yhq_id"), QStringLiteral("505"));
    EXPECT_EQ(form.value("safepay[is_safepassword]"), QStringLiteral("1"));
    EXPECT_EQ((SafepayForm{QStringLiteral("sp1"), std::nullopt}.formItems()), (QMap<QString, QString>{{"safepay[pay_id]", "sp1"}}));
}

TEST(OrderKeyTest, KeysAndDigests)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    const QString key = OrderKeyGenerator::makeKey(at);
    EXPECT_EQ(key, OrderKeyGenerator::makeKey(at));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(key).hasMatch());
    // The "%.20f" text of the time, printed without the locale.
    EXPECT_EQ(OrderKeyGenerator::makeKey(QDateTime::fromSecsSinceEpoch(1, Qt::UTC)), OrderKeyGenerator::md5Hex(QStringLiteral("1.00000000000000000000")));
    EXPECT_EQ(OrderKeyGenerator::md5Hex(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(WeChatQRSourceTest, BizPayURL)
{
    const QString prefix(32, u'x');
    const QString hex = QString::fromLatin1(QByteArrayLiteral("weixin://wxpay/bizpayurl?pr=abc").toHex());
    const auto from = [](const QString &data) { return WeChatQRSource::bizPayURL(QUrl(QStringLiteral("https://pay.zarn.example/qr?data=") + data)); };
    EXPECT_EQ(from(prefix + hex), QStringLiteral("weixin://wxpay/bizpayurl?pr=abc"));
    EXPECT_EQ(from(prefix + hex.toUpper()), QStringLiteral("weixin://wxpay/bizpayurl?pr=abc"));
    EXPECT_EQ(from(prefix), std::nullopt);
    EXPECT_EQ(from(prefix + hex.left(hex.size() - 1)), std::nullopt);
    EXPECT_EQ(from(prefix + QStringLiteral("zz")), std::nullopt);
    EXPECT_EQ(from(prefix + QString::fromLatin1(QByteArrayLiteral("https://x").toHex())), std::nullopt);
    EXPECT_EQ(WeChatQRSource::bizPayURL(QUrl(QStringLiteral("https://pay.zarn.example/qr"))), std::nullopt);
}

TEST(SafepaySettingsTest, LimitsDecideTheProof)
{
    const SafepaySettings settings{QStringLiteral("sp1"), true, money("200"), true, money("500")};
    const auto error = [&](const char *amount, std::optional<QString> password) -> std::optional<SafepayError::Case> {
        try {
            settings.form(money(amount), password);
        } catch (const SafepayError &e) {
            return e.kind();
        }
        return std::nullopt;
    };
    EXPECT_EQ(error("600", QStringLiteral("pw")), SafepayError::Case::mobileCodeRequired);
    EXPECT_EQ(error("300", std::nullopt), SafepayError::Case::passwordRequired);
    EXPECT_EQ(error("300", QString()), SafepayError::Case::passwordRequired);
    EXPECT_EQ(settings.form(money("300"), QStringLiteral("pw")), (SafepayForm{QStringLiteral("sp1"), OrderKeyGenerator::md5Hex(QStringLiteral("pw"))}));
    EXPECT_EQ(settings.form(money("200"), QStringLiteral("pw")), (SafepayForm{QStringLiteral("sp1"), std::nullopt}));
}

TEST(SafepaySettingsTest, ReadsTheScriptVariable)
{
    const auto page = [](const char *object) { return QByteArray("<script>var safepay_setting = ") + object + ";</script>"; };
    const auto settings = SafepaySettings::fromPage(page(R"({"state":true,"data":{"pay_id":123,"is_safepassword":"True","safepassword_amount":"x","is_mobile":"yes"}})"));
    EXPECT_EQ(settings, (SafepaySettings{QStringLiteral("123"), true, Money(), false, Money()}));
    const auto failure = [](const QByteArray &body) {
        try {
            SafepaySettings::fromPage(body);
        } catch (const APIError &e) {
            return e.text().isEmpty() ? e.userMessage() : e.text();
        }
        return QString();
    };
    EXPECT_EQ(failure("var safepay_setting = {\n\"state\": true};"), QStringLiteral("safepay 设置格式不符"));
    EXPECT_EQ(failure(page("{state: 1}")), QStringLiteral("safepay 设置非 JSON"));
    EXPECT_EQ(failure(page(R"({"state":true,"data":{"pay_id":""}})")), QStringLiteral("safepay 设置缺 pay_id"));
    EXPECT_EQ(failure(page(R"({"state":0})")), QStringLiteral("获取安全支付配置失败"));
}

TEST(CashKeyTest, PayloadsAndCipher)
{
    EXPECT_TRUE((SecurityKeyStatus{true, std::nullopt}.isUsable()));
    EXPECT_TRUE((SecurityKeyStatus{true, true}.isUsable()));
    EXPECT_FALSE((SecurityKeyStatus{true, false}.isUsable()));
    EXPECT_FALSE((SecurityKeyStatus{false, std::nullopt}.isUsable()));

    EXPECT_EQ(CashKeyService::requestTime(QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC)), 1700000000);
    EXPECT_EQ(CashKeyService::requestTime(QDateTime::fromMSecsSinceEpoch(1700000000001, Qt::UTC)), 1700000001);
    EXPECT_EQ(CashKeyService::noKeyPayload(QDateTime::fromMSecsSinceEpoch(1700000000500, Qt::UTC)),
              (CashKeyPayload{QStringLiteral("-1"), 1700000001}));

    ServiceHosts hosts;
    const auto payload = CashKeyService::makePayload(QStringLiteral("135790"), QStringLiteral("305419896"),
                                                     QDateTime::fromMSecsSinceEpoch(1700000000200, Qt::UTC), hosts);
    EXPECT_EQ(payload.requestTime, 1700000001);
    EXPECT_EQ(payload.encrypted.size(), 24);
    EXPECT_TRUE(payload.encrypted.endsWith(QStringLiteral("==")));
    const QByteArray key = OrderKeyGenerator::md5Hex(QStringLiteral("305419896&1700000001") + hosts.cashKeyMarker).toLatin1();
    EXPECT_EQ(platform::aes256CbcDecrypt(key, QByteArray::fromHex(hosts.cashKeyIVHex.toLatin1()), QByteArray::fromBase64(payload.encrypted.toLatin1())),
              QByteArrayLiteral("135790"));

    // The marker and the IV are settings: another marker gives another proof.
    const ServiceHosts other = ServiceHosts::fromOverrides({{QStringLiteral("cashKeyMarker"), QStringLiteral("&zzzzzzz")}});
    EXPECT_EQ(other.cashKeyIVHex, hosts.cashKeyIVHex);
    EXPECT_NE(CashKeyService::makePayload(QStringLiteral("135790"), QStringLiteral("305419896"), QDateTime::fromMSecsSinceEpoch(1700000000200, Qt::UTC), other).encrypted,
              payload.encrypted);

    for (int length : {31, 33}) {
        try {
            CashKeyService::aesEncrypt("x", QByteArray(length, 'k'), QByteArray(16, 'i'));
            ADD_FAILURE() << length;
        } catch (const APIError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("AES key 长度必须为 32 字节"));
        }
    }
    EXPECT_EQ(CashKeyService::aesEncrypt(QByteArray(16, 'p'), QByteArray(32, 'k'), QByteArray(16, 'i')).size(), 32);
}

TEST(TargetAccountTest, NormalizeAndMobileNumbers)
{
    EXPECT_EQ(TargetAccountService::normalize(QStringLiteral("  +86-13812345678 \n")), QStringLiteral("13812345678"));
    EXPECT_EQ(TargetAccountService::normalize(QStringLiteral("8613812345678")), QStringLiteral("8613812345678"));
    EXPECT_EQ(TargetAccountService::normalize(QStringLiteral("86-13812345678")), QStringLiteral("13812345678"));
    EXPECT_EQ(TargetAccountService::normalize(QStringLiteral("+86 13812345678")), QStringLiteral("+86 13812345678"));
    const std::pair<const char *, bool> mobiles[] = {
        {"13812345678", true}, {"19912345678", true}, {"12812345678", false}, {"1381234567", false}, {"138123456789", false}, {"１３８１２３４５６７８", false},
    };
    for (const auto &[text, mobile] : mobiles)
        EXPECT_EQ(TargetAccountService::isMobile(QString::fromUtf8(text)), mobile) << text;
}

TEST(CashierResponseFollowTest, RedirectsAndResultPages)
{
    using CashierResponseFollow::redirectURL;
    using CashierResponseFollow::resultPage;
    using Page = CashierResponseFollow::ResultPage;
    EXPECT_EQ(redirectURL(QStringLiteral(" {\"state\":1,\"data\":{\"url\":\"https://pay.zarn.example/r\"}}\n")), QUrl("https://pay.zarn.example/r"));
    EXPECT_EQ(resultPage(QStringLiteral("{\"state\":1,\"data\":{\"url\":\"https://pay.zarn.example/r\"}}")), std::nullopt);
    const QString other = QStringLiteral("{\"state\":true,\"data\":{\"url\":\"javascript:alert(1)\"}}");
    EXPECT_EQ(redirectURL(other), std::nullopt);
    EXPECT_EQ(resultPage(other), (Page{true, std::nullopt}));
    EXPECT_EQ(resultPage(QStringLiteral("{\"state\":false,\"message\":\"  \",\"msg\":\" 余额不足 \"}")), (Page{false, QStringLiteral("余额不足")}));
    EXPECT_EQ(resultPage(QStringLiteral("<html>{\"state\":1}")), std::nullopt);
    EXPECT_EQ(resultPage(QStringLiteral("{\"msg\":\"x\"}")), std::nullopt);
}

TEST(PreOrderTest, ParametersAsForm)
{
    const auto order = preOrderFromParameters(nlohmann::json::parse(R"({"order_id":"+12","app_id":"","amount":19.9,"time_out":"abc","cut":1,"x":[1,true],"subject":null})"),
                                              QUrl("https://pay.zarn.example/order/submit/"), 9);
    EXPECT_EQ(order.orderId, 12);
    EXPECT_EQ(order.appId, 9);
    EXPECT_EQ(order.amountCNY, QStringLiteral("19.9"));
    EXPECT_EQ(order.timeoutSeconds, 1800);
    EXPECT_TRUE(order.isDirectDeduct);
    EXPECT_EQ(order.submitForm.value("x"), QStringLiteral("[1,true]"));
    EXPECT_EQ(order.subject, QString());
    EXPECT_EQ(addingDPM(QUrl("https://pay.zarn.example/s?dpm=0")), QUrl("https://pay.zarn.example/s?dpm=0"));
    EXPECT_EQ(addingDPM(QUrl("https://pay.zarn.example/s?a=1")), QUrl("https://pay.zarn.example/s?a=1&dpm=1"));
    EXPECT_EQ(korrinCountLimitText(), QStringLiteral("Korrin 数量须为 100 的整数倍，且不超过 1,000,000"));
}
