// The purchase centre's page over the model and the stand-in's shop: what the cards, the
// checkout bar and the floating bar say for a selection, the loading and error states, the tab
// bar, and the page drawn offscreen for each tab.
#include "tests/app/purchase/PurchaseCenterFixture.h"

#include "Quorvel/features/purchase/KorrinRechargeState.h"
#include "Quorvel/features/purchase/PurchaseCenterPage.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using czk::PurchaseTab;

// The page's QML, loaded from the Qt resources; the tests that draw it hand it the C++ page as its
// "page" property.
const QUrl kView(QStringLiteral("qrc:/Quorvel/features/purchase/PurchaseCenterView.qml"));

// Adds the page object to the base fixture's model. Tests without a ScreenHarness read the page's
// values directly; the others load the QML over the same page, so a change made through model()
// shows in both.
class PurchaseCenterViewTest : public PurchaseCenterTest {
protected:
    // The model has to exist first, because the page is constructed over model() and the account.
    // With start false the model is left unstarted, so a test can look at the page before the
    // first query goes out and call model().start() itself.
    PurchaseCenterPage &openPage(PurchaseTab tab = PurchaseTab::vip, bool start = true)
    {
        openModel(tab, start);
        m_page = std::make_unique<PurchaseCenterPage>(model(), env().screenServices().account);
        return *m_page;
    }
    void TearDown() override
    {
        // The page goes before the base class tears down, since it was built over the model and
        // account that the base fixture provides.
        m_page.reset();
        PurchaseCenterTest::TearDown();
    }
    // Finds a card by its id in a list the page gave out. A missing id records a failure as well
    // as returning an empty map: on an empty map toBool() is false and toString() is empty, so
    // checks for a false flag or an empty footer would otherwise pass on a card that does not
    // exist.
    QVariantMap cardOf(const QVariantList &cards, const QString &id)
    {
        for (const QVariant &card : cards) {
            if (card.toMap().value(QStringLiteral("id")) == id)
                return card.toMap();
        }
        ADD_FAILURE() << "no card " << id.toStdString();
        return {};
    }
    // Selects through the catalogue and not through the page's selectProduct, so no card click is
    // involved. The tab comes first, because the product is picked within its own tab and a tab
    // switch resets the count to 1; set any count after this call.
    void choose(const QString &id)
    {
        const czk::PurchaseProduct p = product(id);
        model().catalogue().selectTab(p.tab);
        model().catalogue().selectProduct(p);
    }
    // Forces a load and waits for it, which makes a new describe() take effect. The wait relies on
    // load(true) raising isLoading before it returns. The ASSERT leaves only this helper when it
    // fails, so the calling test still runs on.
    void reload()
    {
        model().catalogue().load(true);
        ASSERT_TRUE(waitUntil([&] { return !model().catalogue().isLoading(); }));
    }

    // Set by openPage and released in TearDown; the reference openPage returns is good until then.
    std::unique_ptr<PurchaseCenterPage> m_page;
};

// The footer and the buyable flag are tested together because both follow from the same fields,
// and a product with a footer may still be sold: the second row has one and stays buyable.
TEST(PurchaseCenterPageRules, FooterTextsAndWhatACardSells)
{
    struct Row {
        qint64 code;
        std::optional<QString> statusText;
        std::optional<QString> privText;
        bool webOnly;
        QString footer;
        bool buyable;
    };
    // The rows also fix which text wins. Row three has both a privilege text and a web address,
    // and the web notice is shown. Row four is off sale without a text and gets the default one.
    // Row five's own status text comes through untouched, its "%@" included.
    const Row rows[] = {
        {1, {}, {}, false, QString(), true},
        {1, {}, QStringLiteral("专享"), false, QStringLiteral("专享"), true},
        {1, {}, QStringLiteral("专享"), true, QStringLiteral("请前往网页购买"), false},
        {0, {}, {}, false, QStringLiteral("调整中，暂不出售"), false},
        {2, QStringLiteral("%@ 已下架"), {}, false, QStringLiteral("%@ 已下架"), false},
    };
    for (const Row &row : rows) {
        // A fresh product for each row, so that an address or text set for one row does not carry
        // over to the next.
        czk::PurchaseProduct p;
        p.onlineStatus = {row.code, row.statusText};
        p.privText = row.privText;
        // Having an external address is what makes a product web-only here; no separate flag is
        // set.
        if (row.webOnly)
            p.externalBuyURL = QUrl(QStringLiteral("https://www.zarn.example/buy"));
        EXPECT_EQ(PurchaseCenterCatalogArea::footerText(p), row.footer) << row.footer.toStdString();
        EXPECT_EQ(PurchaseCenterCatalogArea::isBuyableOnCard(p), row.buyable) << row.footer.toStdString();
    }
}

// Height is decided per group: one footer among the regular cards makes them 220 high, a
// footerless card included, while the offers, without any footer, stay at 180.
TEST_F(PurchaseCenterViewTest, CardsOfAGroupShareTheFootersHeight)
{
    PurchaseCenterPage &page = openPage(PurchaseTab::space);
    const QVariantList regular = page.catalog()->regularCards();
    const QVariantMap off = cardOf(regular, QStringLiteral("25090102"));
    EXPECT_EQ(off.value(QStringLiteral("footer")), QStringLiteral("已下架"));
    EXPECT_FALSE(off.value(QStringLiteral("buyable")).toBool());
    const QVariantMap web = cardOf(regular, QStringLiteral("25090103"));
    EXPECT_EQ(web.value(QStringLiteral("footer")), QStringLiteral("请前往网页购买"));
    EXPECT_FALSE(web.value(QStringLiteral("buyable")).toBool());
    // This card has no footer of its own, so its height of 220 can only come from its neighbours,
    // two of which are checked above.
    const QVariantMap stackable = cardOf(regular, QStringLiteral("25091501"));
    EXPECT_TRUE(stackable.value(QStringLiteral("footer")).toString().isEmpty());
    EXPECT_EQ(stackable.value(QStringLiteral("height")), 220) << "its group has footers";
    const QVariantList offers = page.catalog()->offerCards();
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers[0].toMap().value(QStringLiteral("height")), 180) << "the offers have none";
    EXPECT_TRUE(offers[0].toMap().value(QStringLiteral("promo")).toBool());

    // A click on a card that is not sold here changes nothing.
    const QString before = model().catalogue().selectedProduct()->id;
    page.catalog()->selectProduct(QStringLiteral("25090103"));
    EXPECT_EQ(model().catalogue().selectedProduct()->id, before);
    // The same call with a product that is sold does select it, which shows that the refusal above
    // comes from the product and not from a selectProduct that does nothing.
    page.catalog()->selectProduct(QStringLiteral("25091501"));
    EXPECT_TRUE(cardOf(page.catalog()->regularCards(), QStringLiteral("25091501")).value(QStringLiteral("selected")).toBool());
}

TEST_F(PurchaseCenterViewTest, CheckoutBarTexts)
{
    // Described before the page opens, so that the first load already carries the list price. One
    // unit sells at 30 against a list price of 50, so two give 60 to pay, 100 as the original
    // price and 40 saved.
    describe(R"({"details": {"25010101": {"price_cny_orig": "50"}}})");
    PurchaseCenterPage &page = openPage();
    choose(QStringLiteral("25010101"));
    page.checkout()->setCount(2);
    EXPECT_EQ(page.checkout()->priceText(), QStringLiteral("60"));
    EXPECT_EQ(page.checkout()->originalPriceText(), QStringLiteral("原价100元"));
    EXPECT_EQ(page.checkout()->savingText(), QStringLiteral("立省40元"));
    // The pay button writes the amount with two decimals, where the price text beside it drops
    // them: "¥60.00" against "60".
    EXPECT_EQ(page.checkout()->payTitle(), QStringLiteral("立即支付¥60.00"));
    EXPECT_EQ(page.checkout()->stepperMax(), 9);
    EXPECT_TRUE(page.checkout()->quickCounts().isEmpty());

    // A price past ten thousand is shortened in the price text only: 12345 reads 1.2万 there, while
    // the pay button keeps the full 12345.00, the sum actually asked for.
    describe(R"({"prices": {"25010101": "12345"}, "details": {}})");
    reload();
    // Back to one unit; the count of 2 set earlier would double the sum.
    page.checkout()->setCount(1);
    EXPECT_EQ(page.checkout()->priceText(), QStringLiteral("1.2万"));
    EXPECT_EQ(page.checkout()->payTitle(), QStringLiteral("立即支付¥12345.00"));

    // This product allows 2000 units and offers quick counts, while the one before stops at 9 and
    // offers none.
    choose(QStringLiteral("25091501"));
    EXPECT_EQ(page.checkout()->stepperMax(), 2000);
    EXPECT_EQ(page.checkout()->quickCounts(), (QVariantList{1, 5, 10, 50, 100}));
    // The value goes in above the limit on purpose: 2500 must be read back as 2000, so the bar
    // can't show or charge for more than the product allows.
    page.checkout()->setCount(2500);
    EXPECT_EQ(page.checkout()->count(), 2000) << "the model clamps what the stepper reports";

    // The currency tab takes its sum from the amount and not from a product and count. A hundred
    // Korrin cost one yuan, so the starting 500 come to 5.
    model().catalogue().selectTab(PurchaseTab::korrin);
    EXPECT_EQ(page.checkout()->korrinAmountText(), QStringLiteral("Korrin 500 个"));
    EXPECT_EQ(page.checkout()->korrinPriceText(), QStringLiteral("5"));
    EXPECT_EQ(page.checkout()->payTitle(), QStringLiteral("立即支付¥5.00"));
    EXPECT_EQ(page.checkout()->korrinBalanceText(), QStringLiteral("当前Korrin余额：350 个"));
    // The model takes 1234 as it is and prices it at 12.34. Rounding to hundreds belongs to the
    // recharge page's KorrinRechargeState, so a caller that sets the amount directly has to round
    // for itself.
    model().setKorrinAmount(1234);
    EXPECT_EQ(page.checkout()->korrinPriceText(), QStringLiteral("12.34"));
    EXPECT_EQ(page.checkout()->payTitle(), QStringLiteral("立即支付¥12.34"));
}

// Pay can be blocked for two separate reasons, a product off sale and a catalog on its way. The
// test brings them about one after the other.
TEST_F(PurchaseCenterViewTest, PayStateAndTheFloatingBarsTitle)
{
    PurchaseCenterPage &page = openPage();
    choose(QStringLiteral("25010101"));
    EXPECT_FALSE(page.checkout()->payBlocked());
    EXPECT_EQ(page.checkout()->floatingPayTitle(), page.checkout()->payTitle());

    // The chosen product goes off sale: its status text is the floating bar's title.
    describe(R"({"details": {"25010101": {"online_status": 0, "online_status_text": "调整中"}}})");
    reload();
    // The checks below speak of this product's status, so they mean something only if the reload
    // kept it selected; if not, the test stops here.
    ASSERT_EQ(model().catalogue().selectedProduct()->id, QStringLiteral("25010101"));
    EXPECT_TRUE(page.checkout()->payBlocked());
    EXPECT_EQ(page.checkout()->floatingPayTitle(), QStringLiteral("调整中"));
    EXPECT_EQ(page.checkout()->messageText(), QStringLiteral("调整中"));
    EXPECT_TRUE(page.checkout()->messageIsError());

    // While the catalog reloads the pay buttons are blocked, the selection valid or not.
    describe(R"({"details": {}})");
    // With the details emptied the product is on sale again, so the block found below can only
    // come from the load in progress.
    reload();
    // Holds the next catalog answer back for good. Its status of 500 is not delivered while the
    // gate is shut, so the model stays in its loading state for the checks.
    ScriptedAnswer slow;
    slow.method = "POST";
    slow.path = QStringLiteral("/");
    slow.host = QStringLiteral("vip.zarn.example");
    slow.status = 500;
    slow.gate = QStringLiteral("reload"); // stays shut
    service().script(slow);
    // Called directly and not through reload(), whose wait would not see this load finish.
    model().catalogue().load(true);
    EXPECT_TRUE(page.checkout()->payBlocked());
    // With a catalog already there, a reload leaves the cards in place; the spinner is for loads
    // that have no catalog to show, as the next test does after an error.
    EXPECT_EQ(page.catalog()->catalogState(), QStringLiteral("page")) << "a reload keeps the page";
}

TEST_F(PurchaseCenterViewTest, TheFirstLoadShowsASpinnerThenItsErrorAndRetry)
{
    // The start sends the renewal query to the same address as the catalog's: the failure is
    // bound to the catalog's query, or it lands on whichever of the two arrives first.
    ScriptedAnswer failing;
    failing.method = "POST";
    failing.path = QStringLiteral("/");
    failing.host = QStringLiteral("vip.zarn.example");
    // The action in the query tells the catalog's request from the renewal query, which shares its
    // method, host and path.
    failing.query = {{QStringLiteral("ac"), QStringLiteral("product_list")}};
    failing.status = 500;
    failing.gate = QStringLiteral("catalog");
    service().script(failing);
    // Left unstarted so that the state before any request can be seen: no catalog, and so no
    // floating bar.
    PurchaseCenterPage &page = openPage(PurchaseTab::vip, false);
    ScreenHarness h;
    h.load(kView, {{QStringLiteral("page"), QVariant::fromValue(&page)}}, {.size = QSize(1200, 820)});
    EXPECT_FALSE(h.require(QStringLiteral("purchase.floatingPay"))->isVisible()) << "no floating bar before a catalog";
    // Started only once the scene stands and the scripted failure is in place. The shut gate holds
    // the answer, so the loading state lasts as long as the checks and pictures need it.
    model().start();
    ASSERT_EQ(page.catalog()->catalogState(), QStringLiteral("loading"));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("purchaseLoading"))->isVisible());
    EXPECT_GE(h.require(QStringLiteral("purchaseLoading"))->height(), 200);
    h.writeVariants(QStringLiteral("PurchaseCenterView-loading"), {}, {QStringLiteral("zh-Hans")});
    service().openGate(failing.gate);

    // The answer arrives asynchronously after the gate opens, so the state is waited for; a single
    // look here could still find "loading".
    ASSERT_TRUE(waitUntil([&] { return page.catalog()->catalogState() == QStringLiteral("error"); }));
    h.settle();
    h.takeWarnings(); // the failed request, logged
    QQuickItem *retry = h.require(QStringLiteral("purchaseRetry"));
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(h.accessibleName(retry), QStringLiteral("重试"));
    EXPECT_FALSE(page.catalog()->catalogError().isEmpty());
    h.writeVariants(QStringLiteral("PurchaseCenterView-error"));

    // The reload's answer held back: the spinner shows while it is out.
    service().holdAnswersAt(QStringLiteral("/"), QStringLiteral("retry"));
    h.click(retry);
    EXPECT_EQ(page.catalog()->catalogState(), QStringLiteral("loading")) << "a forced reload shows the spinner again";
    service().openGate(QStringLiteral("retry"));
    // Waits for the catalog itself as well as the state, since the floating bar checked next is
    // shown only with a catalog.
    ASSERT_TRUE(waitUntil([&] { return page.catalog()->catalogState() == QStringLiteral("page") && page.catalog()->hasCatalog(); }));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("purchase.floatingPay"))->isVisible());
}

TEST_F(PurchaseCenterViewTest, TabBarSwitchesAndScalesItsTitles)
{
    PurchaseCenterPage &page = openPage();
    ScreenHarness h;
    h.load(kView, {{QStringLiteral("page"), QVariant::fromValue(&page)}}, {.size = QSize(1200, 820)});
    // Anchors and titles are paired by index and the loop below counts to five, so a new tab needs
    // an entry in both arrays and a higher bound.
    const char *anchors[] = {"default", "space", "odq", "nld", "krcz"};
    const char *titles[] = {"VIP服务", "空间扩容", "云下载配额", "免登录下载", "Korrin充值"};
    for (int i = 0; i < 5; ++i) {
        QQuickItem *tab = h.require(QStringLiteral("purchase.tab.") + QString::fromLatin1(anchors[i]));
        EXPECT_EQ(h.accessibleName(tab), QString::fromUtf8(titles[i]));
    }
    QQuickItem *title = ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
        return item->objectName() == QStringLiteral("purchaseTabTitle");
    });
    ASSERT_TRUE(title);
    // Checks the size in pixels at three text levels, level 1 being the 15-pixel normal and level
    // 4 the largest. The tolerance allows for floating-point sizes.
    for (auto [level, pixels] : {std::pair{0, 13.5}, {1, 15.0}, {4, 18.5}}) {
        h.setFontLevel(level);
        EXPECT_NEAR(ScreenHarness::fontPixels(title), pixels, 0.01) << level;
    }
    // The other checks run at the normal size, so the level is put back.
    h.setFontLevel(1);

    // A count other than 1 is needed to see that switching tabs resets it: 3 on the VIP tab must
    // not become three units of a space product.
    model().catalogue().setCount(3);
    h.click(h.require(QStringLiteral("purchase.tab.space")));
    EXPECT_EQ(model().catalogue().activeTab(), PurchaseTab::space);
    EXPECT_EQ(model().catalogue().count(), 1);
    h.click(h.require(QStringLiteral("purchase.tab.krcz")));
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("purchaseRegularCards"))->isVisible()) << "the currency tab has no grid";
    EXPECT_TRUE(h.require(QStringLiteral("checkoutKorrin"))->isVisible());
}

// Covers the two steps from typed text to an amount: digits are picked out of the text by their
// Unicode value, then the number is brought to a multiple of 100 between 100 and kCap.
TEST(KorrinRechargeRules, NumbersAreTakenByValue)
{
    using State = KorrinRechargeState;
    EXPECT_EQ(State::numberCharacters(QStringLiteral("a5b0c")), QStringLiteral("50"));
    EXPECT_EQ(State::numberCharacters(QStringLiteral("５００")), QStringLiteral("500")) << "full-width digits by value";
    EXPECT_EQ(State::numberCharacters(QStringLiteral("١٢٠٠")), QStringLiteral("1200"));
    // The Roman numeral twelve is a single character with a numeric value but it is no decimal
    // digit, so it gives no number. Forty nines do not fit in 64 bits and give none either,
    // instead of an overflowed value.
    EXPECT_EQ(State::decimalValue(QStringLiteral("Ⅻ")), std::nullopt);
    EXPECT_EQ(State::decimalValue(QString(40, QLatin1Char('9'))), std::nullopt) << "too long to read";
    // 50 is raised to the least amount, 100; 250 goes down to 200 and not up to 300; anything over
    // the cap comes back as the cap; 1000 is already a multiple and stays.
    for (auto [in, out] : {std::pair<qint64, qint64>{50, 100}, {250, 200}, {State::kCap + 99, State::kCap}, {1000, 1000}})
        EXPECT_EQ(State::normalised(in), out) << in;
}

// One amount in the model is fed from two places, the packs and the custom field. The steps depend
// on each other: each one starts from the amount the step before left behind.
TEST_F(PurchaseCenterViewTest, RechargePageTakesPacksAndTypedAmounts)
{
    PurchaseCenterPage &page = openPage(PurchaseTab::korrin);
    ScreenHarness h;
    h.load(kView, {{QStringLiteral("page"), QVariant::fromValue(&page)}}, {.size = QSize(1200, 820)});
    h.settle();
    QQuickItem *pack500 = h.require(QStringLiteral("purchase.korrin.500"));
    EXPECT_TRUE(pack500->property("selected").toBool()) << "500 first";
    QQuickItem *hint = h.require(QStringLiteral("korrinCustomHint"));
    EXPECT_EQ(hint->property("text"), QStringLiteral("100 的倍数，¥5"));
    h.click(h.require(QStringLiteral("purchase.korrin.1000")));
    EXPECT_EQ(model().korrinAmount(), 1000);
    EXPECT_EQ(page.checkout()->floatingPayTitle(), QStringLiteral("立即支付¥10.00"));

    QQuickItem *field = h.require(QStringLiteral("korrinCustomField"));
    // Focuses the field, selects all and deletes, so the text is typed into an empty field;
    // without that it would be added to what the previous step left.
    auto typeFresh = [&](const QString &text) {
        h.click(field);
        h.key(Qt::Key_A, Qt::ControlModifier);
        h.key(Qt::Key_Backspace);
        h.type(text);
    };
    h.click(field);
    EXPECT_FALSE(pack500->property("selected").toBool());
    EXPECT_FALSE(h.require(QStringLiteral("purchase.korrin.1000"))->property("selected").toBool()) << "the custom card is chosen";
    EXPECT_EQ(model().korrinAmount(), 1000) << "focus alone changes no amount";
    // Letters are filtered out as they are typed, so the field stays empty.
    typeFresh(QStringLiteral("abc"));
    EXPECT_EQ(field->property("text"), QString());
    // 50 is below the least amount and may be the start of a longer number such as 500, so the
    // amount waits at 1000. Return ends the entry, and then both the amount and the field become
    // 100.
    typeFresh(QStringLiteral("50"));
    EXPECT_EQ(field->property("text"), QStringLiteral("50"));
    EXPECT_EQ(model().korrinAmount(), 1000);
    h.key(Qt::Key_Return);
    EXPECT_EQ(model().korrinAmount(), 100);
    EXPECT_EQ(field->property("text"), QStringLiteral("100"));
    // From 100 up the amount follows the typing, rounded down, but the field keeps what was typed;
    // rewriting 250 to 200 under the cursor would spoil an entry still under way, such as 2500.
    typeFresh(QStringLiteral("250"));
    EXPECT_EQ(model().korrinAmount(), 200) << "at once, the field still 250";
    EXPECT_EQ(field->property("text"), QStringLiteral("250"));
    // A number too long for 64 bits counts as the cap and is not ignored, and here the field is
    // rewritten at once so that it shows the amount that will be charged.
    typeFresh(QStringLiteral("99999999999999999999999"));
    EXPECT_EQ(model().korrinAmount(), KorrinRechargeState::kCap);
    EXPECT_EQ(field->property("text"), QString::number(KorrinRechargeState::kCap));
    typeFresh(QStringLiteral("５００"));
    EXPECT_EQ(model().korrinAmount(), 500) << "full-width digits select 500";
    EXPECT_EQ(field->property("text"), QStringLiteral("500"));
    // 2300 matches no pack, which lets the check after the tab switch tell a kept amount from one
    // reset to 500.
    typeFresh(QStringLiteral("2300"));
    EXPECT_EQ(model().korrinAmount(), 2300);
    h.writeVariants(QStringLiteral("PurchaseCenterView-recharge-custom"));

    // Another tab and back: the page starts again, the amount kept.
    h.click(h.require(QStringLiteral("purchase.tab.space")));
    h.click(h.require(QStringLiteral("purchase.tab.krcz")));
    h.settle();
    // Items are looked up again and not taken from the earlier pointers, because leaving the tab
    // may have destroyed them. The field is empty and no pack is chosen, yet the hint still prices
    // the kept 2300 at 23 yuan.
    EXPECT_EQ(h.require(QStringLiteral("korrinCustomField"))->property("text"), QString());
    for (const char *id : {"500", "1000", "5000"})
        EXPECT_FALSE(h.require(QStringLiteral("purchase.korrin.") + QString::fromLatin1(id))->property("selected").toBool()) << id;
    EXPECT_EQ(h.require(QStringLiteral("korrinCustomHint"))->property("text"), QStringLiteral("100 的倍数，¥23"));
}

TEST_F(PurchaseCenterViewTest, EachTabPageDrawn)
{
    PurchaseCenterPage &page = openPage();
    run(env().screenServices().account.refreshUserInfo());
    ScreenHarness h;
    // Tall enough for the whole page, the checkout bar included.
    h.load(kView, {{QStringLiteral("page"), QVariant::fromValue(&page)}}, {.size = QSize(1200, 1180)});
    choose(QStringLiteral("25010101"));
    h.settle();
    QQuickItem *card = h.require(QStringLiteral("purchase.product.25010101"));
    // Five columns of at least 188 with four gaps of 16 take 940 + 64 = 1004 of the 1120. The 116
    // left over are shared out, 23.2 to each, so a card is 211.2 wide.
    EXPECT_EQ(card->width(), 188 + (1120 - 188 * 5 - 16 * 4) / 5.0) << "five columns in 1120";
    QQuickItem *pay = h.require(QStringLiteral("purchase.pay"));
    EXPECT_TRUE(pay->isEnabled());
    EXPECT_EQ(h.accessibleName(pay), QStringLiteral("立即支付¥30.00"));
    h.writeVariants(QStringLiteral("PurchaseCenterView-vip"));
    // At the largest text size every card's name, price, list price and guide stay inside it.
    h.setFontLevel(4);
    for (const char *language : {"zh-Hans", "zh-Hant", "en"}) {
        h.setLanguage(QString::fromLatin1(language));
        h.settle();
        // Only faults of content running past a product card count here; other layout faults the
        // harness may report are not this check's business.
        const QStringList outside = h.layoutFaults().filter(QStringLiteral("past its ProductCard"));
        EXPECT_TRUE(outside.isEmpty()) << language << ":\n" << outside.join(QLatin1Char('\n')).toStdString();
        // The banner's two-line headline and its second line inside its 132 points.
        QQuickItem *line2 = h.require(QStringLiteral("purchaseBannerLine2"));
        // The banner is reached as the grandparent of its second line, so a change in the nesting
        // of the QML must be followed here.
        const QRectF banner = h.sceneRect(line2->parentItem()->parentItem());
        EXPECT_LE(h.sceneRect(line2).bottom(), banner.bottom()) << language;
        EXPECT_GE(h.sceneRect(h.require(QStringLiteral("purchaseBannerHeadline"))).top(), banner.top()) << language;
        // The checkout bar's consent sentence runs on within its column, each piece whole inside it.
        QQuickItem *consent = h.require(QStringLiteral("checkoutConsent"));
        const QRectF column = h.sceneRect(consent);
        for (QQuickItem *piece : consent->childItems()) {
            const QRectF rect = h.sceneRect(piece);
            // Half a point of slack on each side keeps rounding in the layout from failing the
            // check.
            EXPECT_TRUE(column.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect))
                << language << ": a piece of the consent spans x " << rect.left() << " to " << rect.right() << ", y "
                << rect.top() << " to " << rect.bottom() << "; the column " << column.left() << " to " << column.right()
                << ", y " << column.top() << " to " << column.bottom();
        }
    }
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.setFontLevel(1);
    h.settle();

    // Pay from the checkout bar opens the confirm step.
    h.click(pay);
    EXPECT_EQ(model().phase().kind, PurchaseCenterModel::Phase::confirming);
    // The confirm sheet covers the page, so it is dismissed before the test goes on to other tabs.
    page.dismissSheet();
    EXPECT_EQ(model().phase().kind, PurchaseCenterModel::Phase::browsing);

    choose(QStringLiteral("25091501"));
    page.checkout()->setCount(50);
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("countChip50"))->isVisible());
    // 50 is one of the quick counts and has a chip; the plus button goes on from there by one to
    // 51, which no chip offers.
    h.click(h.require(QStringLiteral("countPlus")));
    EXPECT_EQ(model().catalogue().count(), 51);
    h.writeVariants(QStringLiteral("PurchaseCenterView-space"));

    h.click(h.require(QStringLiteral("purchase.tab.odq")));
    h.settle();
    h.writeVariants(QStringLiteral("PurchaseCenterView-odq"), {}, {QStringLiteral("zh-Hans")});
    h.click(h.require(QStringLiteral("purchase.tab.nld")));
    h.settle();
    h.writeVariants(QStringLiteral("PurchaseCenterView-nld"), {}, {QStringLiteral("zh-Hans")});
    h.click(h.require(QStringLiteral("purchase.tab.krcz")));
    h.settle();
    EXPECT_EQ(h.require(QStringLiteral("checkoutKorrinAmount"))->property("text"), QStringLiteral("Korrin 500 个"));
    h.writeVariants(QStringLiteral("PurchaseCenterView-korrin"), {}, {QStringLiteral("zh-Hans")});
}

// In a window lower than the confirm sheet would be, the sheet keeps inside it, clear of its
// edges, at every text size: its body scrolls and its foot, the notices, shows whole.
TEST_F(PurchaseCenterViewTest, TheConfirmSheetFitsALowWindow)
{
    PurchaseCenterPage &page = openPage();
    run(env().screenServices().account.refreshUserInfo());
    // The window's least height, then one a little above the sheet's most.
    for (const int height : {680, 790}) {
        // Each height gets its own window, but the page and model are shared by both passes.
        ScreenHarness h;
        h.load(kView, {{QStringLiteral("page"), QVariant::fromValue(&page)}}, {.size = QSize(1040, height)});
        choose(QStringLiteral("25010101"));
        h.settle();
        page.checkout()->pay();
        ASSERT_EQ(model().phase().kind, PurchaseCenterModel::Phase::confirming);
        // The normal size in Chinese, then the largest size in English. The sheet stays open while
        // language and size change, so it also has to lay itself out anew in place.
        for (const auto &[language, level] : {std::pair("zh-Hans", 1), std::pair("en", 4)}) {
            h.setLanguage(QString::fromLatin1(language));
            h.setFontLevel(level);
            h.settle();
            SCOPED_TRACE(QStringLiteral("%1 high, %2 at level %3").arg(height).arg(language).arg(level).toStdString());
            const QRectF sheet = h.sceneRect(h.require(QStringLiteral("confirmSheet")));
            EXPECT_GE(sheet.top(), PurchaseSheetPage::kConfirmSheetMargin);
            EXPECT_LE(sheet.bottom(), height - PurchaseSheetPage::kConfirmSheetMargin);
            const QRectF foot = h.sceneRect(h.require(QStringLiteral("confirmFooter")));
            EXPECT_LE(foot.bottom(), sheet.bottom()) << "the notices end at " << foot.bottom();
            EXPECT_GE(h.sceneRect(h.require(QStringLiteral("confirmTitle"))).top(), sheet.top());
            // The title and the foot could both fit with the body squeezed to nothing, so the
            // body's own height is checked too.
            EXPECT_GT(h.require(QStringLiteral("confirmBody"))->height(), 100) << "the body keeps room to scroll in";
        }
        h.setLanguage(QStringLiteral("zh-Hans"));
        h.setFontLevel(1);
        // Closes the sheet before this window goes; the phase lives in the shared model, and the
        // next height must start from browsing.
        page.dismissSheet();
        h.settle();
    }
}

// What the page has scrolled under the floating bar is off the bus: the checkout panel's pay and
// cart buttons (of the floating bar's names) lay there, said to be showing where the screen
// shows the bar's own; scrolled into sight they are on the bus again.
TEST_F(PurchaseCenterViewTest, WhatThePageScrollsUnderTheBarsIsOffTheBus)
{
    PurchaseCenterPage &page = openPage();
    ScreenHarness h;
    h.load(kView, {{QStringLiteral("page"), QVariant::fromValue(&page)}}, {.size = QSize(1200, 700)});
    choose(QStringLiteral("25010102"));
    h.settle();
    // How many nodes of each name the bus holds.
    const auto told = [&](const QStringList &names) {
        QList<qsizetype> counts(names.size(), 0);
        QList<QAccessibleInterface *> nodes{QAccessible::queryAccessibleInterface(h.window())};
        while (!nodes.isEmpty()) {
            QAccessibleInterface *node = nodes.takeLast();
            if (!node)
                continue;
            if (const qsizetype at = names.indexOf(node->text(QAccessible::Name)); at >= 0)
                ++counts[at];
            for (int i = 0; i < node->childCount(); ++i)
                nodes << node->child(i);
        }
        return counts;
    };
    const QStringList names{QStringLiteral("立即支付¥98.00"), QStringLiteral("购物车"), QStringLiteral("VIP 季卡 ¥98元")};
    QQuickItem *pay = h.require(QStringLiteral("purchase.pay"));
    QQuickItem *scroller = h.require(QStringLiteral("purchaseScroller"));
    const QRectF sight = h.sceneRect(scroller);
    // A precondition: if the panel's pay button were already in sight, the counts below would say
    // nothing about scrolling.
    ASSERT_GT(h.sceneRect(pay).top(), sight.bottom()) << "the checkout panel starts below the page's fold";
    EXPECT_EQ(told(names), (QList<qsizetype>{1, 1, 1})) << "the floating bar's pay and cart alone, and the card";

    // The scroller is a control whose content item does the scrolling, so contentY has to be set
    // on that item.
    auto *flickable = qvariant_cast<QQuickItem *>(scroller->property("contentItem"));
    ASSERT_NE(flickable, nullptr);
    // Puts the pay button 100 below the top of the visible area. With the area starting at 60 and
    // the button at 960, contentY becomes 800 and the button lands at 160. This holds because the
    // page is still unscrolled when the button's place is read.
    flickable->setProperty("contentY", h.sceneRect(pay).top() - sight.top() - 100);
    h.settle();
    ASSERT_TRUE(sight.contains(h.sceneRect(pay)));
    // The floating bar's buttons remain, so each of the two names is now found twice.
    EXPECT_EQ(told(names), (QList<qsizetype>{2, 2, 0})) << "the checkout panel's too, in sight; the card scrolled under the top bar";
}

// The bars about the page fit at every text level and language, for a member and for an
// ordinary account, at the window's first size: the account strip's lines lie whole inside the
// top bar, clear of the tabs; the floating bar's consent line runs on to a second line where one
// does not hold it (English at the larger sizes), each piece whole inside the bar and apart from
// the others. Its last sentence once ended in "…benefits apply as t…", a member's badge and space
// were cut by the top bar's edges.
class PurchaseCenterBarsTest : public PurchaseCenterViewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PurchaseCenterBarsTest, FitAtEveryTextLevelAndLanguage)
{
    const bool member = GetParam();
    // Membership is set before the page opens; the ASSERT below makes sure that a badge is there
    // exactly when the run is for a member, so neither run can quietly test the other case.
    if (member)
        setMembership(1, "2027-01-01");
    // Set directly, without a request, so that the usage line has the same text in every run.
    // 2199023255552 bytes are 2 × 1024⁴, the 2TB of the formatted text.
    env().screenServices().account.setSpaceInfo(czk::SpaceInfo{.totalBytes = 2199023255552, .usedBytes = 123456789,
                                                                .totalFormatted = QStringLiteral("2TB"),
                                                                .usedFormatted = QStringLiteral("117.74MB")});
    PurchaseCenterPage &page = openPage();
    ASSERT_EQ(!page.account()->badgeName().isEmpty(), member);
    ScreenHarness h;
    h.load(kView, {{QStringLiteral("page"), QVariant::fromValue(&page)}}, {.size = QSize(1200, 820)});
    choose(QStringLiteral("25010102"));
    h.settle();
    QQuickItem *topBar = h.require(QStringLiteral("purchaseTopBar"));
    QQuickItem *strip = h.require(QStringLiteral("purchaseAccountStrip"));
    QQuickItem *tabs = h.require(QStringLiteral("purchaseTabBar"));
    QQuickItem *consent = h.require(QStringLiteral("purchase.floatingConsent"));
    // As with the banner, the bar is found two levels above the consent line and depends on that
    // nesting.
    QQuickItem *bar = consent->parentItem()->parentItem();
    // Collects the visible text items breadth first. A hidden item is dropped with everything
    // under it, so a line meant only for members is not measured for an ordinary account. The
    // class is matched by name because QQuickText is not a public Qt type.
    const auto shownTexts = [](QQuickItem *within) {
        QList<QQuickItem *> texts, queue{within};
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            if (!item->isVisible())
                continue;
            if (item->inherits("QQuickText"))
                texts << item;
            queue << item->childItems();
        }
        return texts;
    };
    const auto inside = [](const QRectF &outer, const QRectF &inner) { return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner); };
    for (int level = 1; level <= 4; ++level) {
        h.setFontLevel(level);
        for (const char *language : {"zh-Hans", "zh-Hant", "en"}) {
            h.setLanguage(QString::fromLatin1(language));
            h.settle();
            SCOPED_TRACE(QStringLiteral("%1 at level %2").arg(QLatin1String(language)).arg(level).toStdString());
            const QRectF top = h.sceneRect(topBar);
            const QRectF lines = h.sceneRect(strip);
            EXPECT_TRUE(inside(top, lines)) << "the strip spans y " << lines.top() << " to " << lines.bottom() << " in a bar to "
                                            << top.bottom();
            EXPECT_LT(h.sceneRect(tabs).right(), lines.left()) << "the tabs run into the strip";
            // Gathered anew in each pass, after the layout has settled, since language and size
            // may change which texts are shown.
            const QList<QQuickItem *> stripTexts = shownTexts(strip);
            EXPECT_EQ(h.require(QStringLiteral("purchaseValidity"))->isVisible(), member);
            EXPECT_TRUE(h.require(QStringLiteral("purchaseUsage"))->isVisible());
            for (QQuickItem *text : stripTexts) {
                EXPECT_TRUE(inside(lines, h.sceneRect(text))) << text->property("text").toString().toStdString();
                // Position alone would miss a shortened text: one cut with an ellipsis still fits
                // its box, and only the truncated property gives it away.
                EXPECT_FALSE(text->property("truncated").toBool()) << text->property("text").toString().toStdString();
            }

            const QRectF foot = h.sceneRect(bar);
            EXPECT_LE(foot.bottom(), 820.5);
            QList<QRectF> pieces;
            for (QQuickItem *piece : consent->childItems()) {
                const QRectF rect = h.sceneRect(piece);
                EXPECT_TRUE(inside(foot, rect) && rect.right() <= 1200.5)
                    << "a piece of the consent spans x " << rect.left() << " to " << rect.right() << ", y " << rect.top() << " to "
                    << rect.bottom() << "; the bar ends at y " << foot.bottom();
                // Each piece is compared with those before it, so every pair is tested once.
                // Pieces whose edges merely touch do not count as overlapping.
                for (const QRectF &other : std::as_const(pieces))
                    EXPECT_FALSE(rect.intersects(other)) << "two pieces of the consent overlap";
                pieces << rect;
            }
            for (QQuickItem *text : shownTexts(consent))
                EXPECT_FALSE(text->property("truncated").toBool()) << text->property("text").toString().toStdString();
        }
    }
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.setFontLevel(1);
    h.settle();
    // The two runs write under different names, so one does not overwrite the other's pictures.
    h.writeVariants(member ? QStringLiteral("PurchaseCenterView-bars-member") : QStringLiteral("PurchaseCenterView-bars"));
}

// Runs the test twice, first for an ordinary account and then for a member.
INSTANTIATE_TEST_SUITE_P(MemberOrNot, PurchaseCenterBarsTest, ::testing::Bool());

// The page at the window's first size (1200 × 820): the tab's art is drawn whole at the page's
// width in its 1280 : 387 aspect, past the 320 of its layer, and the banner's artwork lies wholly
// inside the band the 132-high banner shows of it, so neither ends in a straight cut.
TEST_F(PurchaseCenterViewTest, TheArtIsWholeAtTheWindowsFirstSize)
{
    PurchaseCenterPage &page = openPage();
    run(env().screenServices().account.refreshUserInfo());
    ScreenHarness h;
    h.load(kView, {{QStringLiteral("page"), QVariant::fromValue(&page)}}, {.size = QSize(1200, 820)});
    h.settle();
    QQuickItem *layer = h.require(QStringLiteral("purchaseArt"));
    // The image is 1200 × 387 / 1280 = 362.8125 high and its layer 320, so with clipping on, the
    // lowest 42.8 would be cut off in a straight line.
    EXPECT_FALSE(layer->clip());
    EXPECT_DOUBLE_EQ(h.require(QStringLiteral("purchaseArtImage"))->height(), 1200 * 387 / 1280.0);
    EXPECT_TRUE(h.require(QStringLiteral("purchaseAccountStrip"))->isVisible());
    h.writeVariants(QStringLiteral("PurchaseCenterView-first-size"), {}, {QStringLiteral("zh-Hans"), QStringLiteral("en")});

    // The banner shows the band x 0…440, y 214…346 of its 560-square artwork (centred on the
    // banner's 132, shifted 120 out to the right).
    for (const char *name : {"vip_banner_gem", "vip_banner_gem_space", "vip_banner_gem_odq", "vip_banner_download_nld",
                             "vip_banner_gem_krcz"}) {
        // The artwork is rendered straight from the resources at its full square, because a
        // picture of the page would show only the part the banner lets through.
        QSvgRenderer svg(QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)));
        ASSERT_TRUE(svg.isValid()) << name;
        QImage art(560, 560, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared first; otherwise leftovers would
        // count as drawn.
        art.fill(Qt::transparent);
        QPainter painter(&art);
        svg.render(&painter);
        painter.end();
        int outside = 0, inside = 0;
        for (int y = 0; y < 560; ++y) {
            for (int x = 0; x < 560; ++x) {
                // The limits follow from the layout: 560 − 120 = 440 to the right, (560 − 132) / 2
                // = 214 at the top and 214 + 132 = 346 at the bottom. The ends are exclusive, so
                // 440 columns and 132 rows count as shown.
                const bool shown = x < 440 && y >= 214 && y < 346;
                // Any alpha above zero counts, so even the faint edge of a glow outside the band
                // fails the check.
                if (qAlpha(art.pixel(x, y)) > 0)
                    ++(shown ? inside : outside);
            }
        }
        EXPECT_EQ(outside, 0) << name << ": drawn where the banner cuts it off";
        // An empty drawing would also have nothing outside the band; this asks for more than 5000
        // of the band's 58080 pixels to be drawn.
        EXPECT_GT(inside, 5000) << name;
    }
}

} // namespace
} // namespace quorvel::test
