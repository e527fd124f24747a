// The checkout's two sheets over the model and the stand-in's shop: the confirm sheet's rules
// (height, limit notes, gift paragraphs, the chosen option) and what it shows per tab and
// method, and the payment sheet from the QR code to its result, each drawn offscreen.
#include "tests/app/purchase/PurchaseCenterFixture.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/purchase/PurchaseCenterPage.h"
#include "Quorvel/purchase/PurchaseSheetPage.h"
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

const QUrl kView(QStringLiteral("qrc:/Quorvel/purchase/PurchaseCenterView.qml"));

QString joined(const QList<Sheet::Piece> &pieces)
{
    QString out;
    for (const Sheet::Piece &p : pieces)
        out += p.strong ? QStringLiteral("[") + p.text + QStringLiteral("]") : p.text;
    return out;
}

TEST(PurchaseSheetRules, ConfirmHeightFollowsTheScreen)
{
    for (auto [screen, height] : {std::pair{700.0, 640.0}, {1000.0, 780.0}, {500.0, 620.0}, {680.0, 620.0}})
        EXPECT_EQ(Sheet::confirmSheetHeight(screen), height) << screen;
    EXPECT_EQ(Sheet::confirmSheetHeight(std::nullopt), 780);
    EXPECT_EQ(Sheet::confirmSheetHeight(std::nan("")), 620);
}

TEST(PurchaseSheetRules, LimitNotesChannelNamesAndCountdown)
{
    czk::PurchaseProduct p;
    p.id = QStringLiteral("25071101");
    p.productType = czk::ProductType::autoRenew;
    EXPECT_EQ(Sheet::purchaseLimitNote(p), QStringLiteral("VIP时长长期有效，仅可购买一次")) << "long-term first";
    p.id = QStringLiteral("25010101");
    EXPECT_EQ(Sheet::purchaseLimitNote(p), QString());
    p.productType = {};
    EXPECT_EQ(Sheet::purchaseLimitNote(p), QStringLiteral("不限购买次数，购买多份服务叠加"));
    p.id = QStringLiteral("24112101");
    EXPECT_EQ(Sheet::purchaseLimitNote(p), QString());

    for (auto [code, name] : {std::pair{"alipay_auto", "支付宝"}, {"weixin_1_ntv", "微信支付"}, {"zarncash", "钱包余额"},
                              {"ALIPAY_AUTO", "ALIPAY_AUTO"}, {"", ""}})
        EXPECT_EQ(Sheet::paymentChannelName(QString::fromUtf8(code)), QString::fromUtf8(name)) << code;

    for (auto [seconds, text] : {std::pair{125, "二维码有效 2:05"}, {59, "二维码有效 0:59"}, {900, "二维码有效 15:00"},
                                 {0, "二维码有效 0:00"}})
        EXPECT_EQ(Sheet::qrCountdownText(seconds), QString::fromUtf8(text)) << seconds;

    EXPECT_EQ(Sheet::chosenOption(czk::PaymentMethod::balanceFull()), PurchaseCenterModel::PaymentMethodOption::wechat);
    EXPECT_EQ(Sheet::chosenOption(czk::PaymentMethod::korrin()), PurchaseCenterModel::PaymentMethodOption::korrin);
}

TEST(PurchaseSheetRules, GiveSpaceParagraphs)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    czk::VipGiveSpaceInfo info;
    info.unusedSeconds = 3600;
    info.unusedGiveSpaceGB = 100;
    auto paragraphs = Sheet::giveSpaceExplanation(info, now);
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_EQ(joined(paragraphs[0]),
              QStringLiteral("账号剩余VIP服务时长[不足1天]，每1年折算5TB长期空间，剩余时长不足1年的按月对应折算，该账号共折算赠送[0.09TB]。"))
        << "no 为 before less than a day, no ① alone, the terabytes cut";

    info.unusedSeconds = 0;
    info.unusedMonths = 4;
    info.usedMonths = 15;
    info.usedGiveSpaceGB = 5120;
    paragraphs = Sheet::giveSpaceExplanation(info, now);
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_TRUE(joined(paragraphs[0]).startsWith(QStringLiteral("①账号剩余VIP服务时长为[4个月]")));
    EXPECT_EQ(joined(paragraphs[1]),
              QStringLiteral("②账号历史已享受的VIP服务时长共[15个月]，每开通满12个月，赠送5TB空间，不足12个月的部分不计在内，该账号共折算赠送[5TB]。"));

    // Only the second paragraph: ② stays while there are unused months.
    info.unusedGiveSpaceGB = 0;
    paragraphs = Sheet::giveSpaceExplanation(info, now);
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_TRUE(joined(paragraphs[0]).startsWith(QStringLiteral("②")));
    info.unusedMonths = 0;
    EXPECT_FALSE(joined(Sheet::giveSpaceExplanation(info, now)[0]).startsWith(QStringLiteral("②")));

    EXPECT_EQ(Sheet::styled({{QStringLiteral("<b>")}, {QStringLiteral("5"), true}}, QColor(0xF44336)),
              QStringLiteral("&lt;b&gt;<b><font color=\"#f44336\">5</font></b>")) << "service texts are never markup";
}

class PurchaseSheetsTest : public PurchaseCenterTest {
protected:
    PurchaseCenterPage &openPage(PurchaseTab tab = PurchaseTab::vip)
    {
        openModel(tab);
        m_page = std::make_unique<PurchaseCenterPage>(model(), env());
        return *m_page;
    }
    void TearDown() override
    {
        m_page.reset();
        PurchaseCenterTest::TearDown();
    }
    Sheet &sheet() { return *m_page->sheet(); }
    QQuickItem *load(ScreenHarness &h)
    {
        return h.load(kView, {{QStringLiteral("page"), QVariant::fromValue(m_page.get())}}, {.size = QSize(1200, 820)});
    }
    QString text(ScreenHarness &h, const char *name) { return h.require(QString::fromUtf8(name))->property("text").toString(); }

    std::unique_ptr<PurchaseCenterPage> m_page;
};

TEST_F(PurchaseSheetsTest, ConfirmSheetOfAMembershipWithItsRowsAndKeys)
{
    openPage();
    run(env().refreshUserInfo());
    ScreenHarness h;
    load(h);
    EXPECT_FALSE(h.item(QStringLiteral("confirmTitle"))) << "no sheet while browsing";
    checkout(QStringLiteral("25010101"));
    h.settle();
    ASSERT_TRUE(h.require(QStringLiteral("confirmTitle"))->isVisible());
    EXPECT_EQ(text(h, "confirmBenefit"), QStringLiteral("VIP 月卡"));
    EXPECT_TRUE(h.require(QStringLiteral("confirmCountRow"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("purchase.giveSpace"))->isVisible());
    QQuickItem *pay = h.require(QStringLiteral("purchase.confirm"));
    EXPECT_TRUE(pay->isEnabled());
    EXPECT_EQ(h.accessibleName(pay), sheet().payLabel());
    EXPECT_TRUE(sheet().payLabel().startsWith(QStringLiteral("立即支付¥")));
    EXPECT_TRUE(sheet().usageNotice().contains(czk::ServiceHosts::current().reportHotline));

    // The options in their order, WeChat chosen; the wallet paying all keeps WeChat drawn chosen.
    const QVariantList options = sheet().paymentOptions();
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[2].toMap().value(QStringLiteral("title")), QStringLiteral("Korrin"));
    EXPECT_TRUE(options[0].toMap().value(QStringLiteral("chosen")).toBool());
    h.click(h.require(QStringLiteral("purchase.method.pay_korrin")));
    EXPECT_TRUE(model().method().isKorrin());
    EXPECT_FALSE(h.require(QStringLiteral("confirmCouponRow"))->isVisible()) << "no coupon for Korrin";
    EXPECT_EQ(sheet().payLabel(), QStringLiteral("立即支付%1Korrin").arg(model().korrinCost()));
    EXPECT_TRUE(sheet().amountIsKorrin());
    EXPECT_TRUE(sheet().originalAmountText().isEmpty());
    h.click(h.require(QStringLiteral("purchase.method.pay_wechat_pay")));
    h.writeVariants(QStringLiteral("PurchaseConfirmSheet-vip"));

    // Without consent Return does nothing; Escape cancels.
    model().setAgreementAccepted(false);
    h.settle();
    EXPECT_FALSE(pay->isEnabled());
    h.key(Qt::Key_Return);
    EXPECT_EQ(model().phase().kind, Phase::confirming);
    EXPECT_FALSE(model().isSubmitting());
    h.key(Qt::Key_Escape);
    EXPECT_EQ(model().phase().kind, Phase::browsing);
    h.settle();
    QQuickItem *title = h.item(QStringLiteral("confirmTitle"));
    EXPECT_FALSE(title && title->isVisible()) << "the sheet is gone";
}

TEST_F(PurchaseSheetsTest, ConfirmSheetOnTheCurrencyTab)
{
    openPage(PurchaseTab::korrin);
    ScreenHarness h;
    load(h);
    model().beginCheckout();
    ASSERT_EQ(model().phase().kind, Phase::confirming);
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("purchase.korrin.self"))->isVisible());
    EXPECT_EQ(text(h, "confirmBenefit"), QStringLiteral("Korrin 500 个"));
    EXPECT_FALSE(h.require(QStringLiteral("confirmProductBox"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("confirmCountRow"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("confirmAccountRow"))->isVisible()) << "buying for oneself";
    EXPECT_EQ(sheet().paymentOptions().size(), 2) << "WeChat Pay and Alipay";

    h.click(h.require(QStringLiteral("purchase.korrin.gift")));
    EXPECT_TRUE(model().korrinGift());
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("confirmAccountRow"))->isVisible());
    EXPECT_EQ(sheet().accountLabel(), QStringLiteral("赠送老乡"));
    h.click(h.require(QStringLiteral("purchase.targetAccount")));
    h.type(QStringLiteral("laoxiang"));
    EXPECT_EQ(model().targetInput(), QStringLiteral("laoxiang"));
    model().setCheckoutErrorText(QStringLiteral("下单失败"));
    h.click(h.require(QStringLiteral("purchase.korrin.gift")));
    EXPECT_EQ(model().targetInput(), QStringLiteral("laoxiang")) << "the chosen mode again changes nothing";
    EXPECT_EQ(model().checkoutError().value_or(QString()), QStringLiteral("下单失败"));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("confirmError"))->isVisible());
    h.writeVariants(QStringLiteral("PurchaseConfirmSheet-korrin-gift"), {}, {QStringLiteral("zh-Hans")});

    h.click(h.require(QStringLiteral("purchase.korrin.self")));
    EXPECT_TRUE(model().targetInput().isEmpty());
    EXPECT_TRUE(model().checkoutError().value_or(QString()).isEmpty());
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("confirmAccountRow"))->isVisible());
}

TEST_F(PurchaseSheetsTest, ConfirmSheetWithBalanceAndTheSpaceGift)
{
    describe(R"({"wallet": {"can_withdraw": "20", "money": "20"}})");
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    model().setUseBalance(true);
    model().refreshDiscount();
    advance(0.2);
    ASSERT_TRUE(waitUntil([&] { return !model().discountLoading() && model().discount(); }));
    h.settle();
    ASSERT_TRUE(h.require(QStringLiteral("confirmBalanceRow"))->isVisible());
    EXPECT_TRUE(h.accessibleName(h.require(QStringLiteral("confirmBalanceLine"))).startsWith(QStringLiteral("将消耗余额")));
    EXPECT_TRUE(sheet().balanceNote().startsWith(QStringLiteral("当前钱包余额总数 20元。")));
    EXPECT_TRUE(sheet().balanceNote().endsWith(QStringLiteral("按130%计算")));
    EXPECT_TRUE(sheet().originalAmountText().startsWith(QStringLiteral("原价: ¥")));
    h.writeVariants(QStringLiteral("PurchaseConfirmSheet-balance"), {}, {QStringLiteral("zh-Hans")});
    h.key(Qt::Key_Escape);

    // The promotion for one's own account: the gift and its two paragraphs.
    checkout(QStringLiteral("25071101"));
    ASSERT_TRUE(waitUntil([&] { return model().giveSpaceInfo().has_value(); }));
    h.settle();
    ASSERT_TRUE(h.require(QStringLiteral("purchase.giveSpace"))->isVisible());
    ASSERT_EQ(sheet().giveSpaceTexts().size(), 2) << "the promotion's terabytes and the converted time";
    EXPECT_TRUE(h.require(QStringLiteral("confirmGiveSpaceBox"))->isVisible());
    EXPECT_EQ(sheet().giveSpaceParagraphs().size(), 2);
    EXPECT_EQ(text(h, "confirmLimitNote"), QStringLiteral("VIP时长长期有效，仅可购买一次"));
    h.writeVariants(QStringLiteral("PurchaseConfirmSheet-giveSpace"), {}, {QStringLiteral("zh-Hans")});
}

TEST_F(PurchaseSheetsTest, PaymentSheetFromTheCodeToPaid)
{
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    h.settle();
    h.click(h.require(QStringLiteral("purchase.confirm")));
    ASSERT_TRUE(waitUntil([&] { return model().phase().kind == Phase::paying && !model().qrImage().isNull(); }));
    h.settle();
    EXPECT_FALSE(h.item(QStringLiteral("confirmTitle")) && h.item(QStringLiteral("confirmTitle"))->isVisible());
    EXPECT_EQ(text(h, "paymentTitle"), QStringLiteral("支付"));
    EXPECT_EQ(text(h, "paymentInstruction"), QStringLiteral("请使用微信扫码支付"));
    EXPECT_EQ(text(h, "paymentCountdown"), QStringLiteral("二维码有效 15:00"));
    EXPECT_FALSE(h.require(QStringLiteral("paymentExpired"))->isVisible());
    const qint64 orderId = model().preOrder()->orderId;
    QStringList rows;
    for (const QVariant &row : sheet().orderRows())
        rows << row.toMap().value(QStringLiteral("label")).toString() + QLatin1Char('=') + row.toMap().value(QStringLiteral("value")).toString();
    EXPECT_TRUE(rows.contains(QStringLiteral("订单号=%1").arg(orderId))) << rows.join(u' ').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("支付方式=微信支付"))) << rows.join(u' ').toStdString();
    h.writeVariants(QStringLiteral("PaymentSheet-qr"), {}, {QStringLiteral("zh-Hans")});

    shopControl(QStringLiteral("/__test/shop/scan"), orderId);
    ASSERT_TRUE(waitUntil([&] { return model().qrScanned(); }));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("paymentScanned"))->isVisible());
    EXPECT_LT(h.require(QStringLiteral("paymentQRImage"))->opacity(), 0.5);
    h.writeVariants(QStringLiteral("PaymentSheet-scanned"), {}, {QStringLiteral("zh-Hans")});

    shopControl(QStringLiteral("/__test/shop/pay"), orderId);
    ASSERT_TRUE(waitUntil([&] { return model().phase().kind == Phase::paid; }));
    h.settle();
    EXPECT_EQ(text(h, "paymentTitle"), QStringLiteral("支付成功"));
    EXPECT_EQ(text(h, "paymentResultTitle"), QStringLiteral("支付成功"));
    QQuickItem *finish = h.require(QStringLiteral("paymentFinish"));
    EXPECT_EQ(h.accessibleName(finish), QStringLiteral("完成"));
    EXPECT_FALSE(h.require(QStringLiteral("paymentCopyOrder"))->isVisible());
    h.writeVariants(QStringLiteral("PaymentSheet-paid"));
    h.key(Qt::Key_Return);
    EXPECT_EQ(model().phase().kind, Phase::browsing);
}

TEST_F(PurchaseSheetsTest, PaymentSheetWhenTheChargeFails)
{
    openPage();
    ScreenHarness h;
    load(h);
    checkout(QStringLiteral("25010101"));
    model().confirmPayment();
    ASSERT_TRUE(waitUntil([&] { return model().phase().kind == Phase::paying && !model().qrImage().isNull(); }));
    const qint64 orderId = model().preOrder()->orderId;
    setOrder(orderId, "2");
    ASSERT_TRUE(waitFor([&] { return sheet().resultKind() == QStringLiteral("chargeFailed"); }, 1));
    h.settle();
    EXPECT_EQ(text(h, "paymentTitle"), QStringLiteral("支付"));
    EXPECT_EQ(text(h, "paymentResultMessage"), QStringLiteral("请联系客服并提供订单号 %1").arg(orderId));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    h.click(h.require(QStringLiteral("paymentCopyOrder")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::number(orderId));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("paymentFinish"))), QStringLiteral("关闭"));
    h.writeVariants(QStringLiteral("PaymentSheet-chargeFailed"), {}, {QStringLiteral("zh-Hans")});
    h.key(Qt::Key_Escape);
    EXPECT_EQ(model().phase().kind, Phase::browsing);

}

} // namespace
} // namespace quorvel::test
