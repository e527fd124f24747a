// The purchase centre model over the stand-in's shop with virtual time: the catalog's age and
// late loads, the selection and its prices, coupons and the cash discount, the account a
// purchase is for, and the checkout rules with their texts.
#include "tests/app/purchase/PurchaseCenterFixture.h"

#include "tests/support/WaitUntil.h"
#include "Quorvel/features/purchase/PurchasePayment.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"

#include <nlohmann/json.hpp>

using quorvel::PurchaseCenterModel;
using czk::Money;
using czk::PurchaseTab;
using quorvel::test::waitUntil;

namespace {

// Dereferences without a check, so the text must be a valid amount.
Money money(const char *text)
{
    return *Money::fromString(text);
}

class PurchaseCenterModelTest : public quorvel::test::PurchaseCenterTest {
protected:
    // The shop answers many questions on the path "/", so the loads are told apart by the text
    // product_list.
    size_t catalogLoads() const { return sent(QStringLiteral("/"), QStringLiteral("product_list")); }
};

TEST_F(PurchaseCenterModelTest, TheCatalogIsKeptUnder300SecondsAndOfTwoLoadsOnlyTheLaterIsStored)
{
    PurchaseCenterModel &model = openModel();
    EXPECT_EQ(catalogLoads(), 1u);
    advance(299);
    model.catalogue().load(false);
    // load(false) decides on the catalog's age before it returns, so a kept catalog never shows as
    // loading. The settle() below gives a stray request time to turn up in the count.
    EXPECT_FALSE(model.catalogue().isLoading());
    settle(10);
    EXPECT_EQ(catalogLoads(), 1u) << "299 s old: kept";
    // 299 + 1 = 300 s: the limit itself already counts as too old.
    advance(1);
    model.catalogue().load(false);
    EXPECT_TRUE(model.catalogue().isLoading());
    ASSERT_TRUE(waitUntil([&] { return !model.catalogue().isLoading(); }));
    EXPECT_EQ(catalogLoads(), 2u) << "300 s old: reloaded";

    // The first of two loads fails late; the second's catalog stands and no error shows.
    quorvel::test::ScriptedAnswer failing;
    // The delay makes the 500 arrive after the second load's good answer, which is the order in
    // which a stale failure could overwrite a newer result.
    failing.method = "POST";
    failing.path = QStringLiteral("/");
    failing.host = QStringLiteral("vip.zarn.example");
    failing.status = 500;
    failing.delay = std::chrono::milliseconds(300);
    service().script(failing);
    // Both loads are forced, as the catalog has just been fetched and load(false) would keep it.
    // The second starts while the first is still out.
    model.catalogue().load(true);
    model.catalogue().load(true);
    ASSERT_TRUE(waitUntil([&] { return !model.catalogue().isLoading(); }));
    // A condition that is never true makes this a plain pause in real time. Its 500 ms outlast the
    // scripted 300 ms, so the late failure has arrived before the checks below.
    waitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_FALSE(model.catalogue().catalogError().has_value());
    EXPECT_FALSE(model.catalogue().isLoading());
    EXPECT_TRUE(model.catalogue().catalog().has_value());

    // A failure of the one load shows its text and keeps the catalog.
    failing.delay = {};
    service().script(failing);
    // This time no later load takes over, so the failure is the current result and is shown, while
    // the catalog stored before stays usable.
    model.catalogue().load(true);
    ASSERT_TRUE(waitUntil([&] { return !model.catalogue().isLoading(); }));
    EXPECT_TRUE(model.catalogue().catalogError().has_value());
    EXPECT_TRUE(model.catalogue().catalog().has_value());
    EXPECT_TRUE(m_log.contains(QStringLiteral("购买中心目录加载失败：")));
}

TEST_F(PurchaseCenterModelTest, SelectionCountsAndPricesPerTab)
{
    PurchaseCenterModel &model = openModel();
    ASSERT_TRUE(model.catalogue().selectedProduct());
    EXPECT_EQ(model.catalogue().selectedProduct()->id, QStringLiteral("25010102"))
        << "the dearest, the first of equal prices";
    // The count is clamped rather than refused: 0 becomes 1, and 20 becomes 9 for an ordinary
    // product.
    model.catalogue().setCount(0);
    EXPECT_EQ(model.catalogue().count(), 1);
    model.catalogue().setCount(20);
    EXPECT_EQ(model.catalogue().count(), 9);
    model.catalogue().selectProduct(product(QStringLiteral("25010102")));
    EXPECT_EQ(model.catalogue().count(), 1) << "tapping the chosen product again resets the count";

    // A product of another tab is that tab's choice; an off-sale or web-only one changes nothing.
    model.catalogue().selectProduct(product(QStringLiteral("25090101")));
    EXPECT_EQ(model.catalogue().selectedProduct()->id, QStringLiteral("25010102"));
    model.catalogue().selectProduct(product(QStringLiteral("25090102")));
    model.catalogue().selectProduct(product(QStringLiteral("25090103")));
    // Switching tabs brings up the choice stored for that tab. It is still 25090101, so the two
    // refused selections after it did not replace it.
    model.catalogue().selectTab(PurchaseTab::space);
    EXPECT_EQ(model.catalogue().selectedProduct()->id, QStringLiteral("25090101"));
    model.catalogue().selectProduct(product(QStringLiteral("25091501")));
    // The upper limit belongs to the product: 2500 is cut to 2000 here, where 20 was cut to 9
    // above.
    model.catalogue().setCount(2500);
    EXPECT_EQ(model.catalogue().count(), 2000) << "the stackable product";
    // The 2000 of the previous tab's product does not carry over to this tab.
    model.catalogue().selectTab(PurchaseTab::nld);
    EXPECT_EQ(model.catalogue().count(), 1);
    model.catalogue().setCount(5);
    EXPECT_EQ(model.catalogue().count(), 1) << "no count for this product";

    model.catalogue().selectTab(PurchaseTab::korrin);
    ASSERT_TRUE(model.catalogue().selectedProduct());
    EXPECT_EQ(model.catalogue().selectedProduct()->id, QStringLiteral("30000001")) << "the Korrin tab's product";
    // A price of 5 costs 500 Korrin, that is 100 for each unit of money.
    EXPECT_EQ(model.totalPrice(), money("5"));
    EXPECT_EQ(model.korrinCost(), 500);
    EXPECT_FALSE(model.coupons().couponsAllowed());
    EXPECT_FALSE(model.canUseBalance());
    // With neither coupons nor balance allowed on this tab, the amount due is the full total.
    EXPECT_EQ(model.amountDue(), money("5"));
    EXPECT_EQ(model.paymentMethod().options(), (QList{PurchaseCenterModel::PaymentMethodOption::wechat,
                                                      PurchaseCenterModel::PaymentMethodOption::alipay}));

    // A bank chosen in the picker gives way to the first offered method on a tab change.
    model.paymentMethod().selectBank(czk::BankCatalog::banks(czk::BankKind::creditCard).first(),
                                     czk::BankKind::creditCard);
    EXPECT_EQ(model.paymentMethod().method().kind, czk::PaymentMethod::Kind::bank);
    // WeChat comes first among the offered methods, so it replaces the bank.
    model.catalogue().selectTab(PurchaseTab::vip);
    EXPECT_EQ(model.paymentMethod().method(), czk::PaymentMethod::wechatQR());
}

TEST_F(PurchaseCenterModelTest, ACouponAboveTheTotalLeavesNothingToPayAndBlocksThePayment)
{
    // The prices are set before the model opens, since they reach it with the catalog.
    describe(R"({"prices": {"25100101": "19.90"},
                 "coupons": [{"id": "601", "name": "六十元券", "cash_money": "60"},
                             {"id": "602", "name": "满百券", "cash_money": "80", "max_money": "100"}]})");
    PurchaseCenterModel &model = openModel(PurchaseTab::odq);
    checkout(QStringLiteral("25100101"));
    // 3 × 19.90 = 59.70. The 60 coupon exceeds that by 0.30 and the amount due stops at 0 instead
    // of going negative; the 80 coupon would need a total of 100.
    model.catalogue().setCount(3);
    model.coupons().autoSelect();
    EXPECT_EQ(model.totalPrice(), money("59.70"));
    ASSERT_TRUE(model.coupons().appliedCoupon());
    EXPECT_EQ(model.coupons().appliedCoupon()->id, QStringLiteral("601")) << "the 80 needs a total of 100";
    EXPECT_TRUE(model.coupons().useCoupon());
    EXPECT_EQ(model.amountDue(), money("0"));
    // It is the coupon that blocks here, not the zero as such: an order whose amount the wallet
    // balance brings to 0 is paid directly.
    EXPECT_EQ(model.payBlockReason(), QStringLiteral("优惠券优惠后的支付金额不能为0"));
    EXPECT_FALSE(model.payment().canPay());

    // Switched off by hand, a later automatic choice does not switch it on again.
    model.coupons().setUseCoupon(false);
    // The model remembers that the user switched the coupon off, so the automatic choice respects
    // it and the full 59.70 is due.
    model.coupons().autoSelect();
    EXPECT_FALSE(model.coupons().useCoupon());
    EXPECT_EQ(model.amountDue(), money("59.70"));
    // Confirming a coupon is a choice by hand as well, and it overrides the earlier switching off.
    model.coupons().confirm(model.coupons().applicableCoupons().first());
    EXPECT_TRUE(model.coupons().useCoupon());
}

TEST_F(PurchaseCenterModelTest, QuickChangesEndInOneDiscountRequestAndNoneForTheStackableProduct)
{
    PurchaseCenterModel &model = openModel();
    describe(R"({"coupons": []})");
    checkout(QStringLiteral("25010101"));
    ASSERT_TRUE(model.canUseBalance());
    model.setUseBalance(true);
    // Each round changes the count and asks for the discount anew, 0.05 s after the one before, so
    // a new refresh falls within the pause of the last. When the loop ends the last refresh is
    // 0.05 s old; the further 0.1 s below makes it 0.15 s, and by then one request has gone.
    for (int count = 1; count <= 3; ++count) {
        model.catalogue().setCount(count);
        model.coupons().autoSelect();
        model.coupons().refreshDiscount();
        advance(0.05);
    }
    EXPECT_TRUE(model.coupons().discountLoading());
    // Until the discount is known the amount due is not final, so payment is blocked meanwhile.
    EXPECT_EQ(model.payBlockReason(), QStringLiteral("数据加载中，请稍后..."));
    advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return !model.coupons().discountLoading(); }));
    // The discount question shares the path "/" with the shop's other requests, so it is picked
    // out by its query text.
    const auto asked = requestsTo(QStringLiteral("/"));
    std::vector<QMap<QString, QString>> discounts;
    for (const auto &r : asked) {
        if (r.query.contains(QStringLiteral("get_prods_cash_discount")))
            discounts.push_back(r.queryItems());
    }
    ASSERT_EQ(discounts.size(), 1u);
    // The one request carries the last count: 3 × 30 = 90. Of that the balance pays 12.5, which
    // leaves 77.5.
    EXPECT_EQ(discounts[0].value(QStringLiteral("money")), QStringLiteral("90"));
    EXPECT_EQ(discounts[0].value(QStringLiteral("cash_money")), QStringLiteral("12.5"));
    ASSERT_TRUE(model.coupons().discount());
    EXPECT_EQ(model.balanceDeduction(), money("12.5"));
    EXPECT_EQ(model.amountDue(), money("77.5"));

    model.cancelConfirm();
    checkout(QStringLiteral("25091501"));
    model.setUseBalance(true);
    model.coupons().refreshDiscount();
    // Longer than the pause that let the request through above, so a discount question for this
    // product would have been sent by now.
    advance(0.2);
    settle(10);
    EXPECT_FALSE(model.coupons().discount());
    // The price of 10 is below the balance of 12.5, so the deduction is the whole price.
    EXPECT_EQ(model.balanceDeduction(), money("10")) << "min(price, balance) without asking";
    EXPECT_EQ(model.amountDue(), money("0"));
}

TEST_F(PurchaseCenterModelTest, EditsWithinTheirPauseEndInOneLookupOfTheFullTextAndALateAnswerIsDropped)
{
    PurchaseCenterModel &model = openModel();
    checkout(QStringLiteral("25010101"));
    ASSERT_TRUE(model.showsTargetField());
    // The edits are 0.2 s apart and each one restarts the pause. At the end of the loop the first
    // edit is 0.6 s old and still nothing has been asked; the 0.6 s that follow make the last one
    // 0.8 s old, and its lookup goes out.
    for (const char *text : {"138", "1380013", "13800138000"}) {
        model.targetAccount().setInput(QString::fromLatin1(text));
        model.targetAccount().inputDidChange();
        advance(0.2);
    }
    EXPECT_EQ(sent(QStringLiteral("check/mobile_uid")), 0u);
    advance(0.6);
    ASSERT_TRUE(
        waitUntil([&] { return model.targetAccount().state().kind == PurchaseCenterModel::TargetState::Kind::ok; }));
    const auto lookups = requestsTo(QStringLiteral("check/mobile_uid"));
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].formItems().value(QStringLiteral("mobile")), QStringLiteral("13800138000"));
    EXPECT_TRUE(model.isBuyingForSelf()) << "the signed-in account itself";
    // check() on a text that is already resolved keeps the result and sends nothing.
    model.targetAccount().check();
    EXPECT_EQ(sent(QStringLiteral("check/mobile_uid")), 1u) << "resolved: not asked again";

    // Holding the answer back for 300 ms leaves room to change the text while the lookup is out.
    service().holdAnswers(lookups[0].path, std::chrono::milliseconds(300));
    model.targetAccount().setInput(QStringLiteral("13800138001"));
    model.targetAccount().inputDidChange();
    // Calling check() directly does not wait for the pause after typing, so the state is checking
    // at once.
    model.targetAccount().check();
    EXPECT_EQ(model.targetAccount().state().kind, PurchaseCenterModel::TargetState::Kind::checking);
    EXPECT_EQ(model.payBlockReason(), QStringLiteral("账号校验中，请稍候"));
    // The reason still blocks the payment; it is just left out of the displayed text, so the user
    // does not read it twice.
    EXPECT_EQ(model.displayedPayBlockReason(), std::nullopt) << "the account field shows it";
    // The new text makes the lookup of 13800138001 obsolete, so its answer must not settle the
    // state of 13800138002.
    model.targetAccount().setInput(QStringLiteral("13800138002"));
    model.targetAccount().inputDidChange();
    // The 600 ms of real time let the held answer arrive. Virtual time stands still, so the new
    // text's own lookup is not due yet and the state stays idle.
    waitUntil([] { return false; }, std::chrono::milliseconds(600));
    EXPECT_EQ(model.targetAccount().state().kind, PurchaseCenterModel::TargetState::Kind::idle);
    EXPECT_FALSE(model.targetAccount().account());

    // A lookup's own reason shows as it is.
    model.catalogue().selectTab(PurchaseTab::space);
    model.catalogue().selectProduct(product(QStringLiteral("25090104")));
    EXPECT_EQ(model.payBlockReason(), QStringLiteral("请输入充值手机号并完成校验"));
    model.targetAccount().setInput(QStringLiteral("abc"));
    // A text that is no phone number ends in failed with the reason as message, not in idle.
    model.targetAccount().check();
    ASSERT_TRUE(waitUntil(
        [&] { return model.targetAccount().state().kind == PurchaseCenterModel::TargetState::Kind::failed; }));
    EXPECT_EQ(model.targetAccount().state().message, QStringLiteral("请输入正确的手机号"));
}

TEST_F(PurchaseCenterModelTest, LongTermMembersAndTheirPurchaseRules)
{
    // The rule goes by the exact mark and product, not by a threshold: 24072401 is blocked for
    // 1048575 but not for 10239, and 24072402 is blocked for 10239 but not for 10231.
    const struct {
        qint64 mark;
        const char *product;
        bool blocked;
    } rules[] = {
        {1048575, "24112101", false}, {1048575, "24072401", true}, {10231, "25071101", false},
        {10231, "24072402", false},   {10235, "25071101", true},   {10239, "24072402", true},
        {10239, "24072401", false},   {1, "25010101", false},
    };
    for (const auto &r : rules) {
        // The check is static and needs no model, so a bare product with just an id and a tab is
        // enough.
        czk::PurchaseProduct p;
        p.id = QString::fromLatin1(r.product);
        p.tab = PurchaseTab::vip;
        EXPECT_EQ(PurchaseCenterModel::isBlockedForLongTermVIP(p, r.mark), r.blocked) << r.mark << " " << r.product;
        // The same ids on another tab are never blocked: the rule concerns the VIP tab's products.
        p.tab = PurchaseTab::space;
        EXPECT_FALSE(PurchaseCenterModel::isBlockedForLongTermVIP(p, r.mark));
    }

    setMembership(1048575, nullptr);
    PurchaseCenterModel &model = openModel();
    EXPECT_EQ(model.membership().vipValidityText(), QStringLiteral("长期有效"));
    // The product chosen on opening is blocked only for the member's own account, so the hint
    // offers it as a gift for somebody else.
    EXPECT_EQ(model.payBlockReason(), QStringLiteral("你已是长期VIP，无法为自己购买该套餐（可赠送他人）"));
    EXPECT_EQ(model.giftOnlyHint(), QStringLiteral("你已是长期VIP，该套餐可为他人购买（在确认购买中填写开通账号）"));
    model.catalogue().selectProduct(product(QStringLiteral("11")));
    // Auto-renewal is refused as a selection, not just for the own account, so the gift hint
    // disappears along with it.
    EXPECT_EQ(model.selectionError(), QStringLiteral("你已经是长期VIP，不能购买连续包月"));
    EXPECT_EQ(model.giftOnlyHint(), std::nullopt);

    // Long-term validity shows in two ways: by the mark, as with 1048575 above, or by this far end
    // date under an ordinary mark.
    setMembership(1, "9999-12-31");
    EXPECT_EQ(model.membership().vipValidityText(), QStringLiteral("长期有效"));
    setMembership(1, "2027-01-01");
    EXPECT_EQ(model.membership().vipValidityText(), QStringLiteral("2027-01-01 到期"));
    // Without a membership there is no text at all, rather than an empty one.
    setMembership(0, nullptr);
    EXPECT_EQ(model.membership().vipValidityText(), std::nullopt);

    // Korrin below the cost blocks the payment with the balance in the text; the Korrin tab
    // wants at least 100.
    describe(R"({"korrin_balance": "3"})");
    // Runs the refresh to its end, so that the new balance of 3 is stored before the block reason
    // is read.
    run(model.membership().refreshBalances());
    model.catalogue().selectTab(PurchaseTab::odq);
    model.paymentMethod().selectOption(PurchaseCenterModel::PaymentMethodOption::korrin);
    EXPECT_EQ(model.payBlockReason(), QStringLiteral("Korrin余额不足（当前 3 个）"));
    model.catalogue().selectTab(PurchaseTab::korrin);
    // The minimum is inclusive: 99 is refused and 100 is accepted.
    model.setKorrinAmount(99);
    EXPECT_EQ(model.selectionError(), QStringLiteral("Korrin数量至少 100 个"));
    model.setKorrinAmount(100);
    EXPECT_EQ(model.selectionError(), std::nullopt);
    model.setKorrinGift(true);
    // An account of nothing but spaces counts as not entered.
    model.targetAccount().setInput(QStringLiteral("  "));
    EXPECT_EQ(model.payBlockReason(), QStringLiteral("请输入要赠送的老乡账号"));

    model.agreements().openHelpCenter();
    ASSERT_EQ(m_pages.size(), 1u);
    EXPECT_EQ(m_pages[0].title, QStringLiteral("帮助中心"));
    EXPECT_EQ(m_pages[0].url, QUrl(QStringLiteral("https://www.zarn.example/community/56291")));
    EXPECT_TRUE(m_pages[0].withCookies);
}

TEST_F(PurchaseCenterModelTest, TheServicePagesAreOnTheHostsTheCentreWasHanded)
{
    // A deployment of its own help community and regulator: neither is asked by the service.
    endEnvironment();
    // The hosts have to be set while no environment exists, since the next one is made with them.
    // The new environment then needs a login of its own.
    m_hosts.helpCommunityId = QStringLiteral("77001");
    m_hosts.regulationSite = QStringLiteral("rules.deployment.example");
    makeEnvironment();
    logIn();
    QList<QUrl> external;
    PurchaseCenterModel::Hooks hooks;
    // Replaces the fixture's page opener with one that records only whether cookies came along,
    // not which.
    hooks.openWebPage = [this](const QString &title, const QUrl &url, const std::map<QString, QString> &cookies) {
        m_pages.push_back({title, url, !cookies.empty()});
    };
    hooks.openExternally = [&](const QUrl &url) { external << url; };
    // Declared after the list that openExternally fills by reference, so the list outlives the
    // model and its hooks.
    PurchaseCenterModel model(quorvel::PurchaseServices{env().screenServices(), env().notifications()}, PurchaseTab::vip,
                              std::move(hooks));
    model.agreements().openHelpCenter();
    model.agreements().openRefundNotice();
    // One page in each list: the help centre opens inside the app, the refund notice outside it.
    ASSERT_EQ(m_pages.size(), 1u);
    EXPECT_EQ(m_pages[0].url, QUrl(QStringLiteral("https://www.zarn.example/community/77001")));
    ASSERT_EQ(external.size(), 1);
    EXPECT_EQ(external[0].host(), QStringLiteral("rules.deployment.example"));
    // This model is local to the test, so the test shuts it down itself before it goes out of
    // scope.
    model.shutdown();
}

} // namespace
