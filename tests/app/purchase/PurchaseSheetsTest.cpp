// The checkout's two sheets over the model and the stand-in's shop: the confirm sheet's rules
// (height, limit notes, gift paragraphs, the chosen option) and what it shows per tab and
// method, and the payment sheet from the QR code to its result, each drawn offscreen.
#include "tests/app/purchase/PurchaseCenterFixture.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/purchase/BankCatalog.h"
#include "Quorvel/features/purchase/CouponPicker.h"
#include "Quorvel/features/purchase/PurchaseCenterPage.h"
#include "Quorvel/features/purchase/PurchasePayment.h"
#include "Quorvel/features/purchase/PurchaseSheetPage.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::test {
namespace {

using czk::PurchaseTab;
using Sheet = PurchaseSheetPage;
using Phase = PurchaseCenterModel::Phase;

// The sheets are mostly reached through the whole page, so that the model's phase opens and closes
// them.
const QUrl kView(QStringLiteral("qrc:/Quorvel/features/purchase/PurchaseCenterView.qml"));

// A label longer than its fixed column (English, the largest text) goes on to a second line
// inside it rather than run out past the sheet's edge.
void expectLabelOnTwoLines(ScreenHarness &h, const QString &english)
{
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    h.settle();
    // The label is found by its English text, so a changed translation shows up here as a missing
    // label.
    const QQuickItem *label = ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        return item->inherits("QQuickText") && item->property("text").toString() == english;
    });
    EXPECT_TRUE(label) << english.toStdString();
    // A missing label fails the test without returning, so that the language and the text size are
    // still put back below.
    if (label) {
        // The content's width is that of the laid-out text. Two lines alone would not do, as one
        // long word could still stick out of the column.
        EXPECT_LE(label->property("contentWidth").toReal(), label->width()) << english.toStdString();
        EXPECT_EQ(label->property("lineCount").toInt(), 2) << english.toStdString();
    }
    // The rest of the calling test goes on comparing Chinese texts.
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.setFontLevel(1);
    h.settle();
}

// Puts strong pieces in square brackets, so that one string comparison checks both the words and
// which of them are emphasised.
QString joined(const QList<Sheet::Piece> &pieces)
{
    QString out;
    for (const Sheet::Piece &p : pieces)
        out += p.strong ? QStringLiteral("[") + p.text + QStringLiteral("]") : p.text;
    return out;
}

TEST(PurchaseSheetRules, ConfirmHeightFollowsTheScreen)
{
    // The sheet takes the screen's height less 60, kept between 620 and 780: 700 gives 640, 1000
    // would give 940 and is cut to 780, and 500 would give 440 and is raised to 620.
    for (auto [screen, height] : {std::pair{700.0, 640.0}, {1000.0, 780.0}, {500.0, 620.0}, {680.0, 620.0}})
        EXPECT_EQ(Sheet::confirmSheetHeight(screen), height) << screen;
    // No known screen gives the full height, while a height that is not a number ends at the lower
    // bound.
    EXPECT_EQ(Sheet::confirmSheetHeight(std::nullopt), 780);
    EXPECT_EQ(Sheet::confirmSheetHeight(std::nan("")), 620);
}

TEST(PurchaseSheetRules, LimitNotesChannelNamesAndCountdown)
{
    czk::PurchaseProduct p;
    // This product is both long-term by its id and auto-renewing by its type, which shows which
    // rule wins. With another id the type alone gives no note, and without the type the unlimited
    // note appears. The last id gets no note even so.
    p.id = QStringLiteral("25071101");
    p.productType = czk::ProductType::autoRenew;
    EXPECT_EQ(Sheet::purchaseLimitNote(p), QStringLiteral("VIP时长长期有效，仅可购买一次")) << "long-term first";
    p.id = QStringLiteral("25010101");
    EXPECT_EQ(Sheet::purchaseLimitNote(p), QString());
    p.productType = {};
    EXPECT_EQ(Sheet::purchaseLimitNote(p), QStringLiteral("不限购买次数，购买多份服务叠加"));
    p.id = QStringLiteral("24112101");
    EXPECT_EQ(Sheet::purchaseLimitNote(p), QString());

    // The codes match in exact case. An unknown code is shown as it came, and an empty one stays
    // empty.
    for (auto [code, name] : {std::pair{"alipay_auto", "支付宝"}, {"weixin_1_ntv", "微信支付"}, {"zarncash", "钱包余额"},
                              {"ALIPAY_AUTO", "ALIPAY_AUTO"}, {"", ""}})
        EXPECT_EQ(PurchaseSheetPayment::paymentChannelName(QString::fromUtf8(code)), QString::fromUtf8(name)) << code;

    // The minutes are not padded and the seconds have two digits: 125 is 2 × 60 + 5, shown as
    // 2:05.
    for (auto [seconds, text] : {std::pair{125, "二维码有效 2:05"}, {59, "二维码有效 0:59"}, {900, "二维码有效 15:00"},
                                 {0, "二维码有效 0:00"}})
        EXPECT_EQ(PurchaseSheetPayment::qrCountdownText(seconds), QString::fromUtf8(text)) << seconds;

    // The wallet paying everything has no option of its own in the list, so WeChat stays marked.
    EXPECT_EQ(PurchaseSheetMethod::chosenOption(czk::PaymentMethod::balanceFull()), PurchaseCenterModel::PaymentMethodOption::wechat);
    EXPECT_EQ(PurchaseSheetMethod::chosenOption(czk::PaymentMethod::korrin()), PurchaseCenterModel::PaymentMethodOption::korrin);
}

TEST(PurchaseSheetRules, GiveSpaceParagraphs)
{
    // The moment is passed in, so the expected texts do not hang on the day the test runs.
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    czk::VipGiveSpaceInfo info;
    // 3600 seconds is less than a day, hence the wording without a number. 100 GB / 1024 is 0.097
    // TB, which is cut to 0.09 where rounding would give 0.10.
    info.unusedSeconds = 3600;
    info.unusedGiveSpaceGB = 100;
    auto paragraphs = PurchaseSheetGiveSpace::giveSpaceExplanation(info, now);
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_EQ(joined(paragraphs[0]),
              QStringLiteral("账号剩余VIP服务时长[不足1天]，每1年折算5TB长期空间，剩余时长不足1年的按月对应折算，该账号共折算赠送[0.09TB]。"))
        << "no 为 before less than a day, no ① alone, the terabytes cut";

    info.unusedSeconds = 0;
    // Four unused months replace the seconds, and the 100 GB from before still give the first
    // paragraph. The used part adds the second, with 5120 / 1024 = 5 TB. Two paragraphs are
    // numbered ① and ②.
    info.unusedMonths = 4;
    info.usedMonths = 15;
    info.usedGiveSpaceGB = 5120;
    paragraphs = PurchaseSheetGiveSpace::giveSpaceExplanation(info, now);
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_TRUE(joined(paragraphs[0]).startsWith(QStringLiteral("①账号剩余VIP服务时长为[4个月]")));
    EXPECT_EQ(joined(paragraphs[1]),
              QStringLiteral("②账号历史已享受的VIP服务时长共[15个月]，每开通满12个月，赠送5TB空间，不足12个月的部分不计在内，该账号共折算赠送[5TB]。"));

    // Only the second paragraph: ② stays while there are unused months.
    info.unusedGiveSpaceGB = 0;
    paragraphs = PurchaseSheetGiveSpace::giveSpaceExplanation(info, now);
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_TRUE(joined(paragraphs[0]).startsWith(QStringLiteral("②")));
    info.unusedMonths = 0;
    EXPECT_FALSE(joined(PurchaseSheetGiveSpace::giveSpaceExplanation(info, now)[0]).startsWith(QStringLiteral("②")));

    // The first piece is plain and holds markup characters, which are escaped; the second is
    // strong and gets the bold, coloured tags.
    EXPECT_EQ(Sheet::styled({{QStringLiteral("<b>")}, {QStringLiteral("5"), true}}, QColor(0xF44336)),
              QStringLiteral("&lt;b&gt;<b><font color=\"#f44336\">5</font></b>")) << "service texts are never markup";
}

TEST(PurchaseSheetRules, BankForAKindAndTheDigitsOfAPhoneNumber)
{
    // An unknown name gives an empty bank, so a misspelt name would not stop the test by itself.
    const auto bank = [](const char *name) {
        for (const czk::Bank &b : czk::BankCatalog::all())
            if (b.name == QString::fromUtf8(name))
                return b;
        return czk::Bank{};
    };
    // 上海银行 has no credit-card payment: switching to credit cards picks that kind's first.
    EXPECT_EQ(PurchaseSheetMethod::bankForKind(czk::BankKind::creditCard, bank("上海银行")).name, QStringLiteral("工商银行"));
    // With no bank chosen before, the first of the kind is taken.
    EXPECT_EQ(PurchaseSheetMethod::bankForKind(czk::BankKind::onlineBank, std::nullopt).name, QStringLiteral("工商银行"));

    // Decimal digits of any script become ASCII digits and everything else is dropped, including ①
    // and ½, which are numbers but not decimal digits. The result ends after 11 digits, so the 15
    // typed in the fourth case lose their last four.
    for (auto [typed, kept] : {std::pair{"13800138000", "13800138000"},
                               {"１３８００１３８０００", "13800138000"},
                               {"١٣٨ 0013-8000", "13800138000"},
                               {"138001380001234", "13800138000"},
                               {"abc①½", ""}})
        EXPECT_EQ(PurchaseSheetAccount::phoneDigits(QString::fromUtf8(typed)), QString::fromUtf8(kept)) << typed;
}

// Puts the real page over the fixture's model. The tests act either through the drawn controls or
// straight on the model, and compare the page's sheet objects with what is on screen.
class PurchaseSheetsTest : public PurchaseCenterTest {
protected:
    PurchaseCenterPage &openPage(PurchaseTab tab = PurchaseTab::vip)
    {
        // The model has to exist first, since the page is built on it.
        openModel(tab);
        m_page = std::make_unique<PurchaseCenterPage>(model(), env().screenServices().account);
        return *m_page;
    }
    void TearDown() override
    {
        // The page goes before the base takes down the model and the account it was built with.
        // Each test's harness is a local, so the view showing this page is already gone by then.
        m_page.reset();
        PurchaseCenterTest::TearDown();
    }
    Sheet &sheet() { return *m_page->sheet(); }
    QQuickItem *load(ScreenHarness &h)
    {
        return h.load(kView, {{QStringLiteral("page"), QVariant::fromValue(m_page.get())}}, {.size = QSize(1200, 820)});
    }
    QString text(ScreenHarness &h, const char *name) { return h.require(QString::fromUtf8(name))->property("text").toString(); }
    // The checkout sheet's name on the bus (the popup's that holds the item), waited for as it is
    // named anew.
    static bool sheetNamed(ScreenHarness &h, const char *inside, const QString &name)
    {
        // Climbs from an item inside the sheet to the popup that holds it and waits for that
        // popup's accessible name to become the given one. An item outside any popup gives false.
        for (QQuickItem *item = h.require(QString::fromUtf8(inside)); item; item = item->parentItem()) {
            if (item->inherits("QQuickPopupItem"))
                return waitUntil([&] { return h.accessibleName(item) == name; });
        }
        return false;
    }
    // The order placed and its QR code drawn.
    bool codeShown()
    {
        // Both conditions are needed: the paying phase alone does not say that there is an image
        // to draw.
        return waitUntil([&] { return model().phase().kind == Phase::paying && !model().payment().qr()->image().isNull(); });
    }

    std::unique_ptr<PurchaseCenterPage> m_page;
};

// Follows one membership checkout through the sheet: what it shows at first, the switch to Korrin
// and back, and then the keys with and without consent.
TEST_F(PurchaseSheetsTest, ConfirmSheetOfAMembershipWithItsRowsAndKeys)
{
    openPage();
    run(env().screenServices().account.refreshUserInfo());
    ScreenHarness h;
    load(h);
    // item() gives null for something not there, which is what browsing should show.
    EXPECT_FALSE(h.item(QStringLiteral("confirmTitle"))) << "no sheet while browsing";
    checkout(QStringLiteral("25010101"));
    h.settle();
    ASSERT_TRUE(h.require(QStringLiteral("confirmTitle"))->isVisible());
    EXPECT_EQ(text(h, "confirmBenefit"), QStringLiteral("VIP 月卡"));
    EXPECT_TRUE(h.require(QStringLiteral("confirmCountRow"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("purchase.giveSpace"))->isVisible());
    QQuickItem *pay = h.require(QStringLiteral("purchase.confirm"));
    EXPECT_TRUE(pay->isEnabled());
    // The button's accessible name has to be the same label that the sheet works out, price
    // included.
    EXPECT_EQ(h.accessibleName(pay), sheet().payLabel());
    EXPECT_TRUE(sheet().payLabel().startsWith(QStringLiteral("立即支付¥")));
    EXPECT_TRUE(sheet().usageNotice().contains(env().screenServices().hosts.reportHotline));

    // The options in their order, WeChat chosen; the wallet paying all keeps WeChat drawn chosen.
    const QVariantList options = sheet().method()->paymentOptions();
    // A membership offers three ways to pay, with Korrin last; the currency tab has only two.
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[2].toMap().value(QStringLiteral("title")), QStringLiteral("Korrin"));
    EXPECT_TRUE(options[0].toMap().value(QStringLiteral("chosen")).toBool());
    // Choosing Korrin changes several things at once: the coupon row goes, the label counts Korrin
    // instead of yuan, and the original price is empty.
    h.click(h.require(QStringLiteral("purchase.method.pay_korrin")));
    EXPECT_TRUE(model().paymentMethod().method().isKorrin());
    EXPECT_FALSE(h.require(QStringLiteral("confirmCouponRow"))->isVisible()) << "no coupon for Korrin";
    EXPECT_EQ(sheet().payLabel(), QStringLiteral("立即支付%1Korrin").arg(model().korrinCost()));
    EXPECT_TRUE(sheet().price()->amountIsKorrin());
    EXPECT_TRUE(sheet().price()->originalAmountText().isEmpty());
    // Back to WeChat, so that the pictures show the sheet as it first opens.
    h.click(h.require(QStringLiteral("purchase.method.pay_wechat_pay")));
    h.writeVariants(QStringLiteral("PurchaseConfirmSheet-vip"));

    // Without consent Return does nothing; Escape cancels.
    model().agreements().setAccepted(false);
    h.settle();
    EXPECT_FALSE(pay->isEnabled());
    h.key(Qt::Key_Return);
    EXPECT_EQ(model().phase().kind, Phase::confirming);
    EXPECT_FALSE(model().payment().isSubmitting());
    h.key(Qt::Key_Escape);
    EXPECT_EQ(model().phase().kind, Phase::browsing);
    h.settle();
    // The title may still exist after the sheet has closed, so either its absence or its being
    // hidden will do.
    QQuickItem *title = h.item(QStringLiteral("confirmTitle"));
    EXPECT_FALSE(title && title->isVisible()) << "the sheet is gone";
}

// The currency tab sells Korrin for oneself or as a gift, and the mode decides whether the account
// row is there. The test goes from self to gift and back, with an account typed and an error
// showing in between.
TEST_F(PurchaseSheetsTest, ConfirmSheetOnTheCurrencyTab)
{
    openPage(PurchaseTab::korrin);
    ScreenHarness h;
    load(h);
    // No product is named here: the checkout takes the one the tab has already chosen, the 500
    // Korrin checked below.
    model().beginCheckout();
    ASSERT_EQ(model().phase().kind, Phase::confirming);
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("purchase.korrin.self"))->isVisible());
    EXPECT_EQ(text(h, "confirmBenefit"), QStringLiteral("Korrin 500 个"));
    EXPECT_FALSE(h.require(QStringLiteral("confirmProductBox"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("confirmCountRow"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("confirmAccountRow"))->isVisible()) << "buying for oneself";
    // Korrin cannot pay for Korrin, so the third option of the membership sheet is missing.
    EXPECT_EQ(sheet().method()->paymentOptions().size(), 2) << "WeChat Pay and Alipay";

    h.click(h.require(QStringLiteral("purchase.korrin.gift")));
    EXPECT_TRUE(model().korrinGift());
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("confirmAccountRow"))->isVisible());
    EXPECT_EQ(sheet().account()->accountLabel(), QStringLiteral("赠送老乡"));
    h.click(h.require(QStringLiteral("purchase.targetAccount")));
    h.type(QStringLiteral("laoxiang"));
    EXPECT_EQ(model().targetAccount().input(), QStringLiteral("laoxiang"));
    // The error is set by hand to give the next click something to lose. Clicking the mode already
    // chosen must keep both the typed account and this error, whereas the real change of mode
    // further down clears both.
    model().setCheckoutErrorText(QStringLiteral("下单失败"));
    h.click(h.require(QStringLiteral("purchase.korrin.gift")));
    EXPECT_EQ(model().targetAccount().input(), QStringLiteral("laoxiang")) << "the chosen mode again changes nothing";
    EXPECT_EQ(model().checkoutError().value_or(QString()), QStringLiteral("下单失败"));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("confirmError"))->isVisible());
    // The stand-in knows no "laoxiang": the lookup fails with the service's message.
    using Target = PurchaseCenterModel::TargetState::Kind;
    ASSERT_TRUE(waitUntil([&] { return model().targetAccount().state().kind == Target::failed; }));
    // The texts of the failures are said in the language they come in: both once more in each.
    const auto failAgain = [&] {
        model().targetAccount().check();
        ASSERT_TRUE(waitUntil([&] { return model().targetAccount().state().kind == Target::failed; }));
        model().setCheckoutErrorText(czk::APIError::server(0, QStringLiteral("下单失败")).userMessage());
    };
    h.writeVariants(QStringLiteral("PurchaseConfirmSheet-korrin-gift"), failAgain, {QStringLiteral("zh-Hans")});

    h.click(h.require(QStringLiteral("purchase.korrin.self")));
    EXPECT_TRUE(model().targetAccount().input().isEmpty());
    // The error may be cleared to no value or to an empty text; both count as gone.
    EXPECT_TRUE(model().checkoutError().value_or(QString()).isEmpty());
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("confirmAccountRow"))->isVisible());
}

TEST_F(PurchaseSheetsTest, ConfirmSheetWithBalanceAndTheSpaceGift)
{
    // The wallet is set up before the page opens, so that the model loads it with the rest.
    describe(R"({"wallet": {"can_withdraw": "20", "money": "20"}})");
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    model().setUseBalance(true);
    // The discount is not asked for at once: time is moved on by 0.2 first, and then the answer is
    // waited for.
    model().coupons().refreshDiscount();
    advance(0.2);
    // Not loading could also mean that nothing was asked or that the query failed, so the discount
    // itself is required too.
    ASSERT_TRUE(waitUntil([&] { return !model().coupons().discountLoading() && model().coupons().discount(); }));
    h.settle();
    ASSERT_TRUE(h.require(QStringLiteral("confirmBalanceRow"))->isVisible());
    EXPECT_TRUE(h.accessibleName(h.require(QStringLiteral("confirmBalanceLine"))).startsWith(QStringLiteral("将消耗余额")));
    EXPECT_TRUE(sheet().price()->balanceNote().startsWith(QStringLiteral("当前钱包余额总数 20元。")));
    EXPECT_TRUE(sheet().price()->balanceNote().endsWith(QStringLiteral("按130%计算")));
    EXPECT_TRUE(sheet().price()->originalAmountText().startsWith(QStringLiteral("原价: ¥")));
    expectLabelOnTwoLines(h, QStringLiteral("Pay with balance"));
    h.writeVariants(QStringLiteral("PurchaseConfirmSheet-balance"), {}, {QStringLiteral("zh-Hans")});
    // Escape cancels this checkout, and the next one starts from browsing.
    h.key(Qt::Key_Escape);

    // The promotion for one's own account: the gift and its two paragraphs.
    checkout(QStringLiteral("25071101"));
    // The gift's figures come from the service after the checkout has begun, and the rows below
    // depend on them.
    ASSERT_TRUE(waitUntil([&] { return model().membership().giveSpaceInfo().has_value(); }));
    h.settle();
    ASSERT_TRUE(h.require(QStringLiteral("purchase.giveSpace"))->isVisible());
    ASSERT_EQ(sheet().giveSpace()->giveSpaceTexts().size(), 2) << "the promotion's terabytes and the converted time";
    EXPECT_TRUE(h.require(QStringLiteral("confirmGiveSpaceBox"))->isVisible());
    EXPECT_EQ(sheet().giveSpace()->giveSpaceParagraphs().size(), 2);
    // The promotion's id gives the long-term note here, as in the rule test above.
    EXPECT_EQ(text(h, "confirmLimitNote"), QStringLiteral("VIP时长长期有效，仅可购买一次"));
    h.writeVariants(QStringLiteral("PurchaseConfirmSheet-giveSpace"), {}, {QStringLiteral("zh-Hans")});
}

// Takes one order through the sheet in its real sequence: confirming, the QR code, scanned, paid.
// The shop's test controls play the part of the buyer's phone, and after each of them the test
// waits for the model to notice before it looks at the sheet.
TEST_F(PurchaseSheetsTest, PaymentSheetFromTheCodeToPaid)
{
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    h.settle();
    EXPECT_TRUE(sheetNamed(h, "confirmFooter", QStringLiteral("确认购买")));
    h.click(h.require(QStringLiteral("purchase.confirm")));
    ASSERT_TRUE(codeShown());
    h.settle();
    // The confirm sheet may be gone altogether or just hidden, hence the check for null before
    // isVisible().
    EXPECT_FALSE(h.item(QStringLiteral("confirmTitle")) && h.item(QStringLiteral("confirmTitle"))->isVisible());
    EXPECT_EQ(text(h, "paymentTitle"), QStringLiteral("支付"));
    // One popup shows both sheets in turn, so its accessible name has to change along with the
    // content.
    EXPECT_TRUE(sheetNamed(h, "paymentTitle", QStringLiteral("支付"))) << "named as the sheet it shows now";
    EXPECT_EQ(text(h, "paymentInstruction"), QStringLiteral("请使用微信扫码支付"));
    // Nothing in this test has moved the clock on, so the full 900 seconds are still shown.
    EXPECT_EQ(text(h, "paymentCountdown"), QStringLiteral("二维码有效 15:00"));
    EXPECT_FALSE(h.require(QStringLiteral("paymentExpired"))->isVisible());
    // The order number comes from the service and differs from run to run, so it is read here for
    // the rows and for the shop's controls.
    const qint64 orderId = model().payment().preOrder()->orderId;
    QStringList rows;
    // Each row becomes "label=value", so that a single search checks that a value stands beside
    // its own label.
    for (const QVariant &row : sheet().payment()->orderRows())
        rows << row.toMap().value(QStringLiteral("label")).toString() + QLatin1Char('=') + row.toMap().value(QStringLiteral("value")).toString();
    EXPECT_TRUE(rows.contains(QStringLiteral("订单号=%1").arg(orderId))) << rows.join(u' ').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("支付方式=微信支付"))) << rows.join(u' ').toStdString();
    expectLabelOnTwoLines(h, QStringLiteral("Order number"));
    h.writeVariants(QStringLiteral("PaymentSheet-qr"), {}, {QStringLiteral("zh-Hans")});

    shopControl(QStringLiteral("/__test/shop/scan"), orderId);
    ASSERT_TRUE(waitUntil([&] { return model().payment().qr()->scanned(); }));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("paymentScanned"))->isVisible());
    // The code is dimmed once scanned, to keep it from being read as still waiting.
    EXPECT_LT(h.require(QStringLiteral("paymentQRImage"))->opacity(), 0.5);
    h.writeVariants(QStringLiteral("PaymentSheet-scanned"), {}, {QStringLiteral("zh-Hans")});

    shopControl(QStringLiteral("/__test/shop/pay"), orderId);
    ASSERT_TRUE(waitUntil([&] { return model().phase().kind == Phase::paid; }));
    h.settle();
    EXPECT_EQ(text(h, "paymentTitle"), QStringLiteral("支付成功"));
    EXPECT_TRUE(sheetNamed(h, "paymentTitle", QStringLiteral("支付成功")));
    EXPECT_EQ(text(h, "paymentResultTitle"), QStringLiteral("支付成功"));
    QQuickItem *finish = h.require(QStringLiteral("paymentFinish"));
    EXPECT_EQ(h.accessibleName(finish), QStringLiteral("完成"));
    // The copy button belongs to a failed charge, where customer service asks for the number; a
    // paid order does not show it.
    EXPECT_FALSE(h.require(QStringLiteral("paymentCopyOrder"))->isVisible());
    h.writeVariants(QStringLiteral("PaymentSheet-paid"));
    // Return works the finishing button, which ends the payment and goes back to browsing.
    h.key(Qt::Key_Return);
    EXPECT_EQ(model().phase().kind, Phase::browsing);
}

TEST_F(PurchaseSheetsTest, PaymentSheetWhenTheChargeFails)
{
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    model().payment().confirmPayment();
    ASSERT_TRUE(codeShown());
    const qint64 orderId = model().payment().preOrder()->orderId;
    // Status 2 stands for a charge that failed, in contrast to the "-1" of an order not completed
    // further down.
    setOrder(orderId, "2");
    ASSERT_TRUE(waitFor([&] { return sheet().payment()->resultKind() == QStringLiteral("chargeFailed"); }, 1));
    h.settle();
    EXPECT_EQ(text(h, "paymentTitle"), QStringLiteral("支付"));
    EXPECT_EQ(text(h, "paymentResultMessage"), QStringLiteral("请联系客服并提供订单号 %1").arg(orderId));
    // A known text goes in first, so the comparison after the click proves that the button wrote
    // to the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    h.click(h.require(QStringLiteral("paymentCopyOrder")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::number(orderId));
    // The closing button's words follow the result: finish after a payment, close here, and order
    // again when the order was not completed.
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("paymentFinish"))), QStringLiteral("关闭"));
    h.writeVariants(QStringLiteral("PaymentSheet-chargeFailed"), {}, {QStringLiteral("zh-Hans")});
    h.key(Qt::Key_Escape);
    EXPECT_EQ(model().phase().kind, Phase::browsing);

}

// Moves between the two kinds of bank payment and checks the method that results. A bank has a
// different code for each kind, so the method has to be built anew at every switch, not just
// relabelled.
TEST_F(PurchaseSheetsTest, BankPickerUnderABankCardPayment)
{
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("confirmBankPicker"))->isVisible()) << "only while a bank card pays";
    model().paymentMethod().selectOption(PurchaseCenterModel::PaymentMethodOption::bank);
    h.settle();
    ASSERT_TRUE(h.require(QStringLiteral("confirmBankPicker"))->isVisible());
    // One tile for each bank of the kind, as many as the catalogue lists.
    EXPECT_EQ(sheet().method()->bankTiles().size(), czk::BankCatalog::banks(czk::BankKind::onlineBank).size());
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("bankKind.onlineBank"))), QStringLiteral("网上银行"));

    h.click(h.require(QStringLiteral("bankTile.上海银行")));
    ASSERT_TRUE(model().paymentMethod().selectedBank());
    EXPECT_EQ(model().paymentMethod().selectedBank()->name, QStringLiteral("上海银行"));
    // The method carries both the bank's code for online banking and the kind.
    EXPECT_EQ(model().paymentMethod().method(),
              czk::PaymentMethod::bank(QStringLiteral("03130031"), czk::BankKind::onlineBank));
    h.writeVariants(QStringLiteral("BankPicker"), {}, {QStringLiteral("zh-Hans")});

    // The switch selects the first bank of the kind; 上海银行 takes no credit cards.
    h.click(h.require(QStringLiteral("bankKind.creditCard")));
    EXPECT_EQ(model().paymentMethod().bankKind(), czk::BankKind::creditCard);
    EXPECT_EQ(model().paymentMethod().selectedBank()->name, QStringLiteral("工商银行"));
    EXPECT_EQ(model().paymentMethod().method(),
              czk::PaymentMethod::bank(QStringLiteral("25"), czk::BankKind::creditCard));
    h.settle();
    // The tiles now list the credit-card banks, so a bank without credit-card payment has no tile
    // at all.
    EXPECT_FALSE(h.item(QStringLiteral("bankTile.上海银行")));
    h.click(h.require(QStringLiteral("bankTile.招商银行")));
    EXPECT_EQ(model().paymentMethod().method(),
              czk::PaymentMethod::bank(QStringLiteral("28"), czk::BankKind::creditCard));
    // The switch back does not keep 招商银行, chosen just before: it starts again from the first
    // online bank, with that bank's online code.
    h.click(h.require(QStringLiteral("bankKind.onlineBank")));
    EXPECT_EQ(model().paymentMethod().method(),
              czk::PaymentMethod::bank(QStringLiteral("01020000"), czk::BankKind::onlineBank));
}

TEST_F(PurchaseSheetsTest, CouponPickerWritesOnlyWhatIsConfirmed)
{
    // Three coupons for one product: 701 takes off 3 with no minimum, 702 takes off 10 from a
    // spend of 20, and 703 takes off 20 but needs 100. The product's price reaches 20 but not 100,
    // so 703 drops out although it is the largest.
    describe(R"({"coupons": [{"id": "701", "name": "三元券", "cash_money": "3", "valid_end": 1893456000},
                             {"id": "702", "name": "", "cash_money": "10", "max_money": "20", "description": "限月卡使用"},
                             {"id": "703", "name": "满百券", "cash_money": "20", "max_money": "100"}],
                 "wallet": {"can_withdraw": "20", "money": "20"}})");
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    // The coupons arrive from the service after the checkout begins, and autoSelect() needs them
    // to choose from.
    ASSERT_TRUE(waitUntil([&] { return model().coupons().applicableCoupons().size() == 2; }));
    model().coupons().autoSelect();
    ASSERT_TRUE(model().coupons().selectedCoupon());
    ASSERT_EQ(model().coupons().selectedCoupon()->id, QStringLiteral("702")) << "the larger of the two that apply";
    // With the balance in use every change of coupon asks the service for its cash part.
    model().setUseBalance(true);
    model().coupons().refreshDiscount();
    advance(0.2);
    ASSERT_TRUE(waitUntil([&] { return !model().coupons().discountLoading() && model().coupons().discount(); }));
    h.settle();

    // The selected coupon is ticked; "最划算" marks the first row only.
    const auto openPicker = [&] {
        // Opens the picker by its button and returns the object behind the view, so that a test
        // can read the pending choice beside what is drawn.
        h.click(h.require(QStringLiteral("purchase.couponPicker")));
        EXPECT_TRUE(h.require(QStringLiteral("couponPickerTitle"))->isVisible());
        return qobject_cast<CouponPicker *>(h.require(QStringLiteral("couponPicker"))->property("picker").value<QObject *>());
    };
    // A closed picker may still have its title item, hidden, so existence and visibility are both
    // asked for.
    const auto shown = [&] {
        QQuickItem *title = h.item(QStringLiteral("couponPickerTitle"));
        return title && title->isVisible();
    };
    CouponPicker *picker = openPicker();
    ASSERT_TRUE(picker);
    // The pending choice is the picker's own copy, started from the model's selection. Ticking a
    // row changes just this copy; confirming writes it to the model.
    EXPECT_EQ(picker->pendingID(), QStringLiteral("702"));
    const QVariantList rows = picker->rows();
    ASSERT_EQ(rows.size(), 2) << "the one whose minimum spend is not reached is not listed";
    const QVariantMap first = rows[0].toMap(), second = rows[1].toMap();
    const auto field = [](const QVariantMap &row, const char *name) { return row.value(QString::fromLatin1(name)).toString(); };
    EXPECT_EQ(field(first, "id"), QStringLiteral("702")) << "the larger first, as the coupons come";
    EXPECT_TRUE(first.value(QStringLiteral("best")).toBool());
    EXPECT_FALSE(second.value(QStringLiteral("best")).toBool());
    // Coupon 702 has an empty name, so its title is made up from the amount of 10.
    EXPECT_EQ(field(first, "title"), QStringLiteral("10元VIP升级优惠券")) << "no name: the amount";
    EXPECT_EQ(field(first, "minSpend"), QStringLiteral("满20元可用"));
    EXPECT_EQ(field(first, "description"), QStringLiteral("限月卡使用"));
    // Fields that the service left out stay empty, so no line is shown for them: 702 has no end
    // date, and 701 has neither a minimum nor a description.
    EXPECT_TRUE(field(first, "validEnd").isEmpty());
    EXPECT_TRUE(field(second, "minSpend").isEmpty());
    EXPECT_TRUE(field(second, "description").isEmpty());
    // The expected date is formatted in local time, so the comparison holds in any time zone.
    EXPECT_EQ(field(second, "validEnd"),
              QStringLiteral("到期日期：") + QDateTime::fromSecsSinceEpoch(1893456000).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    h.writeVariants(QStringLiteral("CouponPickerSheet"), {}, {QStringLiteral("zh-Hans")});

    // Ticking another and cancelling changes nothing and asks for no discount.
    const size_t discounts = sent(QStringLiteral("/"), QStringLiteral("get_prods_cash_discount"));
    h.click(h.require(QStringLiteral("couponRow.701")));
    EXPECT_EQ(picker->pendingID(), QStringLiteral("701"));
    h.click(h.require(QStringLiteral("couponPickerCancel")));
    EXPECT_FALSE(shown());
    EXPECT_EQ(model().coupons().selectedCoupon()->id, QStringLiteral("702"));
    EXPECT_TRUE(model().coupons().useCoupon());
    EXPECT_FALSE(model().coupons().discountLoading());
    EXPECT_EQ(sent(QStringLiteral("/"), QStringLiteral("get_prods_cash_discount")), discounts);

    // Switched off by hand, then confirmed in the picker: on again, and automatic choice again.
    h.click(h.require(QStringLiteral("purchase.useCoupon")));
    ASSERT_FALSE(model().coupons().useCoupon());
    ASSERT_TRUE(model().coupons().manuallyUnchecked());
    picker = openPicker();
    ASSERT_TRUE(picker);
    // The 701 ticked before the cancel must not come back.
    EXPECT_EQ(picker->pendingID(), QStringLiteral("702")) << "a new showing starts from the selection";
    h.click(h.require(QStringLiteral("couponRow.701")));
    h.click(h.require(QStringLiteral("couponPickerConfirm")));
    EXPECT_EQ(model().coupons().selectedCoupon()->id, QStringLiteral("701"));
    EXPECT_TRUE(model().coupons().useCoupon());
    EXPECT_FALSE(model().coupons().manuallyUnchecked());
    // Checked before the event loop can bring the answer, so the query caused by the new coupon is
    // still running.
    EXPECT_TRUE(model().coupons().discountLoading()) << "the discount asked for again";
    EXPECT_FALSE(shown());
    EXPECT_EQ(model().phase().kind, Phase::confirming) << "the checkout stays";

    // The selection, not the first row, is ticked; Escape closes the picker alone.
    picker = openPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->pendingID(), QStringLiteral("701"));
    // Two layers are open, and in the confirm sheet Escape cancels the checkout. Here it must stop
    // at the picker, so the phase stays at confirming.
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(shown());
    EXPECT_EQ(model().phase().kind, Phase::confirming);
    EXPECT_EQ(model().coupons().selectedCoupon()->id, QStringLiteral("701"));
}

TEST_F(PurchaseSheetsTest, CouponPickerWithNothingThatApplies)
{
    describe(R"({"coupons": []})");
    openPage();
    checkout(QStringLiteral("25010101"));
    // Declared before the harness, so that it is destroyed after the view that shows it.
    CouponPicker picker;
    picker.setSheet(&sheet());
    ScreenHarness h;
    QQuickItem *view = h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/purchase/CouponPickerSheet.qml")),
                              {{QStringLiteral("picker"), QVariant::fromValue(&picker)}});
    ASSERT_TRUE(view);
    EXPECT_EQ(view->size(), QSizeF(580, 460));
    EXPECT_TRUE(h.require(QStringLiteral("couponPickerEmpty"))->isVisible());
    EXPECT_TRUE(picker.pendingID().isEmpty());
    EXPECT_FALSE(h.require(QStringLiteral("couponPickerConfirm"))->isEnabled());
    // Called directly, past the disabled button: confirming with nothing chosen leaves no coupon
    // selected and switches the use of coupons off.
    picker.confirm();
    EXPECT_FALSE(model().coupons().selectedCoupon());
    EXPECT_FALSE(model().coupons().useCoupon());
    h.writeVariants(QStringLiteral("CouponPickerSheet-empty"), {}, {QStringLiteral("zh-Hans")});
}

// Covers the account field up to a running lookup. The hint, the label and the number of help
// notes depend on what is being bought, so a currency gift and a membership are each looked at.
TEST_F(PurchaseSheetsTest, AccountFieldFromTheHintToTheLookup)
{
    // A gift of currency: its own hint and notes.
    openPage(PurchaseTab::korrin);
    ScreenHarness h;
    load(h);
    model().beginCheckout();
    h.settle();
    h.click(h.require(QStringLiteral("purchase.korrin.gift")));
    // An empty field shows a hint instead of a state; for a gift it says that the account is
    // required, for a membership that it may stay empty.
    EXPECT_EQ(sheet().account()->accountStatus(), QStringLiteral("hint"));
    EXPECT_EQ(text(h, "targetAccountStatusText"), QStringLiteral("输入后自动校验，赠送必填"));
    h.click(h.require(QStringLiteral("purchase.targetAccount.help")));
    EXPECT_EQ(sheet().account()->accountHelpNotes().size(), 3);
    EXPECT_EQ(sheet().account()->accountHelpNotes().constFirst(), QStringLiteral("1. 输入手机号或 Zarn 账号，将为该老乡充值Korrin"));
    h.writeVariants(QStringLiteral("TargetAccountField-korrinGift-idle"), {}, {QStringLiteral("zh-Hans")});
    h.key(Qt::Key_Escape);

    checkout(QStringLiteral("25010101"));
    h.settle();
    ASSERT_TRUE(h.require(QStringLiteral("confirmAccountRow"))->isVisible());
    EXPECT_EQ(sheet().account()->accountStatus(), QStringLiteral("hint"));
    EXPECT_EQ(text(h, "targetAccountStatusText"), QStringLiteral("不填则为自己购买"));
    h.click(h.require(QStringLiteral("purchase.targetAccount.help")));
    EXPECT_TRUE(h.require(QStringLiteral("targetAccountHelp"))->isVisible());
    EXPECT_EQ(sheet().account()->accountHelpNotes().size(), 4);
    h.writeVariants(QStringLiteral("TargetAccountField-idle"), {}, {QStringLiteral("zh-Hans")});
    // The same button closes the notes again.
    h.click(h.require(QStringLiteral("purchase.targetAccount.help")));
    EXPECT_FALSE(h.require(QStringLiteral("targetAccountHelp"))->isVisible());

    // Typing waits for its pause; Return looks up at once, and the account shows once found.
    // Two answers wait at a gate that stays shut: on a loaded machine the typing's pause can end
    // before Return is taken, and its lookup (which Return cancels) would use up a hold of one,
    // leaving Return's answered at once.
    service().holdAnswersAt(QStringLiteral("/check/mobile_uid"), QStringLiteral("lookups"), 2);
    h.click(h.require(QStringLiteral("purchase.targetAccount")));
    h.type(QStringLiteral("13900139000"));
    EXPECT_EQ(model().targetAccount().input(), QStringLiteral("13900139000"));
    // The text has reached the model but no lookup has begun, as the pause after typing is not
    // over.
    EXPECT_EQ(sheet().account()->accountStatus(), QStringLiteral("idle"));
    h.key(Qt::Key_Return);
    // Return does not wait for that pause: the state is already checking when the key has been
    // handled.
    EXPECT_EQ(model().targetAccount().state().kind, PurchaseCenterModel::TargetState::Kind::checking);
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("targetAccountChecking"))->isVisible());
    EXPECT_EQ(text(h, "targetAccountStatusText"), QStringLiteral("查询中..."));
    // The gate is not opened in this test, so the field stays at checking while the pictures are
    // drawn.
    h.writeVariants(QStringLiteral("TargetAccountField-checking"), {}, {QStringLiteral("zh-Hans")});
}

// Runs the field through its three outcomes: an account found, a text that matches none, and a
// phone number without an account, which counts as found for a co-branded product.
TEST_F(PurchaseSheetsTest, AccountFieldResolvedFailedAndUnregistered)
{
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    h.settle();
    h.click(h.require(QStringLiteral("purchase.targetAccount")));
    h.type(QStringLiteral("13900139000"));
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sheet().account()->showsAccountFound(); }));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("targetAccountFound"))->isVisible());
    EXPECT_FALSE(text(h, "targetAccountName").isEmpty());
    EXPECT_EQ(text(h, "targetAccountId"), QStringLiteral("Zarn账号：") + model().targetAccount().account()->userId);
    EXPECT_EQ(text(h, "targetAccountForOther"), QStringLiteral("将为该账号购买"));
    // The found account takes the place of the status line, so the two are not shown together.
    EXPECT_FALSE(h.require(QStringLiteral("targetAccountStatus"))->isVisible());
    h.writeVariants(QStringLiteral("TargetAccountField-resolved"), {}, {QStringLiteral("zh-Hans")});

    // An unknown account: the service's text, as it is.
    h.click(h.require(QStringLiteral("purchase.targetAccount")));
    // Selects the whole text first, so that typing replaces the earlier number instead of adding
    // to it.
    h.key(Qt::Key_A, Qt::ControlModifier);
    h.type(QStringLiteral("nobody-here"));
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sheet().account()->accountStatus() == QStringLiteral("failed"); }));
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("targetAccountFound"))->isVisible());
    EXPECT_EQ(text(h, "targetAccountStatusText"), model().targetAccount().state().message);
    // Guards the comparison above, which two empty texts would pass as well.
    EXPECT_FALSE(model().targetAccount().state().message.isEmpty());
    h.writeVariants(QStringLiteral("TargetAccountField-failed"), {}, {QStringLiteral("zh-Hans")});
    h.key(Qt::Key_Escape);
    // Clears the account, so that the next checkout starts with an empty field.
    model().targetAccount().reset();

    // A co-branded product keeps the digits of any script as ASCII digits; an unknown number
    // is an account the purchase opens.
    checkout(QStringLiteral("25090104"));
    h.settle();
    EXPECT_EQ(sheet().account()->accountLabel(), QStringLiteral("充值手机号"));
    EXPECT_EQ(h.require(QStringLiteral("purchase.targetAccount"))->property("placeholderText"),
              QStringLiteral("请输入zuID绑定的手机号"));
    EXPECT_EQ(sheet().account()->accountStatus(), QStringLiteral("idle")) << "no hint for a co-branded product";
    h.click(h.require(QStringLiteral("purchase.targetAccount")));
    // Full-width digits with a letter among them: the x is dropped, and 137 with eight zeros gives
    // the 11 digits of a phone number. The field itself has to show the cleaned text too, not just
    // the model.
    h.type(QStringLiteral("１３７x００００００００"));
    EXPECT_EQ(model().targetAccount().input(), QStringLiteral("13700000000"));
    EXPECT_EQ(h.require(QStringLiteral("purchase.targetAccount"))->property("text"), QStringLiteral("13700000000"));
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sheet().account()->showsAccountFound(); }));
    h.settle();
    // The lookup succeeds although the number has no account, so the flag is what tells the buyer
    // that one will be opened.
    EXPECT_TRUE(model().targetAccount().account()->isUnregisteredMobile);
    EXPECT_EQ(text(h, "targetAccountName"), QStringLiteral("未注册手机号"));
    EXPECT_TRUE(h.require(QStringLiteral("targetAccountUnregistered"))->isVisible());
    h.writeVariants(QStringLiteral("TargetAccountField-unregistered"), {}, {QStringLiteral("zh-Hans")});
}

// Lets the code run out while its renewals fail, then refreshes it by hand and has the buyer scan
// during the refresh.
TEST_F(PurchaseSheetsTest, PaymentSheetWhenTheCodeExpiresAndIsRefreshed)
{
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    model().payment().confirmPayment();
    ASSERT_TRUE(codeShown());
    const qint64 orderId = model().payment().preOrder()->orderId;

    // Both fetches of a new code fail (at 300 s left and at 0): the code stays expired.
    service().scriptJson(QStringLiteral("/order/submit/"), R"({"state": false})", 2, 500);
    // At most 900 steps of one second, the code's full 15 minutes. The settle after each step
    // gives the fetch that comes due time to go out and fail, before the clock reaches the next
    // one.
    for (int i = 0; i < 900 && model().payment().qr()->secondsLeft() > 0; ++i)
        m_clock->advance(1), settle(2);
    // At 0 the last fetch may still be running, and the expired button is wanted in its resting
    // state.
    ASSERT_TRUE(waitUntil([&] { return model().payment().qr()->secondsLeft() == 0 && !model().payment().qr()->refreshing(); }));
    h.settle();
    // The two refusals are logged as the service's errors: expected here.
    for (const QString &warning : h.takeWarnings())
        EXPECT_TRUE(warning.contains(QStringLiteral("500"))) << warning.toStdString();
    QQuickItem *expired = h.require(QStringLiteral("paymentExpired"));
    EXPECT_TRUE(expired->isVisible());
    EXPECT_EQ(h.accessibleName(expired), QStringLiteral("二维码已过期，点击刷新"));
    EXPECT_EQ(text(h, "paymentCountdown"), QStringLiteral("二维码有效 0:00"));
    EXPECT_LT(h.require(QStringLiteral("paymentQRImage"))->opacity(), 0.5);
    h.writeVariants(QStringLiteral("PaymentSheet-expired"), {}, {QStringLiteral("zh-Hans")});

    // Refreshing, held by the service: the spinner shows and the link waits.
    service().holdAnswersAt(QStringLiteral("/order/submit/"), QStringLiteral("refresh"));
    h.click(expired);
    ASSERT_TRUE(model().payment().qr()->refreshing());
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("paymentRefreshing"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("paymentRefresh"))->isEnabled());
    h.writeVariants(QStringLiteral("PaymentSheet-refreshing"), {}, {QStringLiteral("zh-Hans")});

    // Scanned meanwhile: no expired button over the scanned mark.
    shopControl(QStringLiteral("/__test/shop/scan"), orderId);
    ASSERT_TRUE(waitUntil([&] { return model().payment().qr()->scanned(); }));
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("paymentExpired"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("paymentScanned"))->isVisible());
}

// Alipay for an ordinary membership opens a cashier window instead of showing a code. The sheet
// has to follow that window as it is opened, closed by the user and opened again, and then show an
// order that was not completed.
TEST_F(PurchaseSheetsTest, PaymentSheetOfTheWebCashierAndAnOrderNotCompleted)
{
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    model().paymentMethod().selectOption(PurchaseCenterModel::PaymentMethodOption::alipay);
    h.settle();
    // Two clicks, off and on again, so that Return is pressed with consent given through the tick
    // box itself.
    h.click(h.require(QStringLiteral("purchase.consent")));
    h.click(h.require(QStringLiteral("purchase.consent")));
    ASSERT_TRUE(model().agreements().accepted()) << "the tick box goes off and on again";
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sheet().payment()->panelKind() == QStringLiteral("externalWeb"); }));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("paymentExternal"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("paymentQR"))->isVisible());
    ASSERT_EQ(m_cashiers.size(), 1u);
    EXPECT_EQ(text(h, "paymentCashierText"), QStringLiteral("已打开收银台窗口，请在其中完成支付"));
    h.writeVariants(QStringLiteral("PaymentSheet-webCashier"), {}, {QStringLiteral("zh-Hans")});
    // The user closes the cashier's window before paying: the sheet says so, and opens it again.
    ASSERT_NE(model().payment().cashierWindow(), nullptr);
    model().payment().cashierWindow()->close();
    h.settle();
    EXPECT_EQ(text(h, "paymentCashierText"), QStringLiteral("收银台窗口已关闭，可重新打开收银台完成支付"));
    h.writeVariants(QStringLiteral("PaymentSheet-webCashierClosed"), {}, {QStringLiteral("zh-Hans")});
    h.click(h.require(QStringLiteral("paymentReopenCashier")));
    // Reopening makes a second window; the count keeps the first one, closed above.
    EXPECT_EQ(m_cashiers.size(), 2u) << "the cashier window opened again";
    h.settle();
    EXPECT_EQ(text(h, "paymentCashierText"), QStringLiteral("已打开收银台窗口，请在其中完成支付"));

    setOrder(model().payment().preOrder()->orderId, "-1");
    ASSERT_TRUE(waitFor([&] { return sheet().payment()->resultKind() == QStringLiteral("notCompleted"); }, 1));
    h.settle();
    EXPECT_EQ(text(h, "paymentResultTitle"), QStringLiteral("支付未完成"));
    // After an order that was not completed the button offers to place it again.
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("paymentFinish"))), QStringLiteral("重新下单"));
    h.writeVariants(QStringLiteral("PaymentSheet-notCompleted"), {}, {QStringLiteral("zh-Hans")});
}

// Signing an automatic renewal has two endings here: a code to scan, or the news that the renewal
// is already signed. Both use product 11; what the service says about the account makes the
// difference.
TEST_F(PurchaseSheetsTest, PaymentSheetOfAutoRenewSigning)
{
    describe(R"({"sign_result": true})");
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("11"));
    model().paymentMethod().selectOption(PurchaseCenterModel::PaymentMethodOption::alipay);
    model().payment().confirmPayment();
    // Alipay shows a code for signing, where the ordinary purchase in the test above opened the
    // web cashier.
    ASSERT_TRUE(codeShown());
    h.settle();
    EXPECT_EQ(text(h, "paymentInstruction"), QStringLiteral("请使用支付宝扫码签约自动续费"));
    EXPECT_TRUE(h.require(QStringLiteral("paymentQR"))->isVisible());
    h.writeVariants(QStringLiteral("PaymentSheet-alipaySigning"), {}, {QStringLiteral("zh-Hans")});
    // Ends the first payment, so that the same page can begin a second checkout.
    model().payment().dismissPayment();

    // From here on the service reports the renewal as signed, so the payment ends in a notice and
    // there is no code to wait for.
    describe(R"({"renewal_status": 1})");
    checkout(QStringLiteral("11"));
    model().paymentMethod().selectOption(PurchaseCenterModel::PaymentMethodOption::wechat);
    model().payment().confirmPayment();
    ASSERT_TRUE(waitUntil([&] { return model().payment().renewalAlreadySigned(); }));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("paymentSigned"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("paymentQR"))->isVisible());
    h.writeVariants(QStringLiteral("PaymentSheet-signed"), {}, {QStringLiteral("zh-Hans")});
}

} // namespace
} // namespace quorvel::test
