// The purchase centre model's shopping arithmetic (prices, the coupon and wallet balance taken
// off, opening and closing the checkout), the account a purchase is made for, and the rules that
// decide whether the choice may be bought, with their texts.
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchasePayment.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/log/LogCaught.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/purchase/PurchaseCenterTasks.h"
#include "Quorvel/foundation/ui/ErrorText.h"

#include <QSet>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::Money;
using czk::PurchaseTab;

namespace {

// Levels other than stone count as membership here.
bool isVIPMark(qint64 mark)
{
    return czk::vipLevel(mark) != czk::VIPLevel::stone;
}

QString trimmed(const QString &text)
{
    return text.trimmed();
}

} // namespace

// ---- prices

Money PurchaseCenterModel::unitPrice() const
{
    // A hundred Korrin cost one yuan, so an amount of 250 gives 2.50. The divisor is a nonzero
    // constant, so the result is dereferenced without a test.
    if (m_catalogue->activeTab() == PurchaseTab::korrin)
        return *Money::fromInt(m_korrinAmount).dividedBy(Money::fromInt(100));
    const auto product = m_catalogue->selectedProduct();
    return product ? product->priceCNY : Money();
}

Money PurchaseCenterModel::totalPrice() const
{
    // The Korrin amount is already part of the unit price, so the count must not be applied to it.
    if (m_catalogue->activeTab() == PurchaseTab::korrin)
        return unitPrice();
    return czk::roundToCents(unitPrice() * Money::fromInt(m_catalogue->count()));
}

std::optional<Money> PurchaseCenterModel::originalTotalPrice() const
{
    if (m_catalogue->activeTab() == PurchaseTab::korrin)
        return std::nullopt;
    const auto product = m_catalogue->selectedProduct();
    if (!product || !product->originalPriceCNY)
        return std::nullopt;
    return czk::roundToCents(*product->originalPriceCNY * Money::fromInt(m_catalogue->count()));
}

qint64 PurchaseCenterModel::korrinCost() const
{
    // A product states its own Korrin cost for the count. On the Korrin tab the price is turned
    // back into Korrin, so 2.50 yuan gives 250; with no product the total is zero and so is the
    // cost.
    if (m_catalogue->activeTab() != PurchaseTab::korrin) {
        if (const auto product = m_catalogue->selectedProduct())
            return product->korrinCost(m_catalogue->count());
    }
    return czk::roundToCents(totalPrice() * Money::fromInt(100)).wholePart().value_or(0);
}

// ---- wallet balance

bool PurchaseCenterModel::canUseBalance() const
{
    if (m_catalogue->activeTab() == PurchaseTab::korrin)
        return false;
    // The balance can be used only for a one-off product that permits it, with a loaded wallet
    // holding a withdrawable sum, a total above zero and a payment method other than Korrin. This
    // says only that it may be used; m_useBalance holds the buyer's choice, and the callers test
    // both.
    const auto product = m_catalogue->selectedProduct();
    const auto &wallet = m_membership->walletBalance();
    return product && !product->isAutoRenew() && product->useUserCash && wallet && wallet->canWithdraw > Money()
           && totalPrice() > Money() && !m_paymentMethod->method().isKorrin();
}

bool PurchaseCenterModel::isStackableProductSelected() const
{
    const auto product = m_catalogue->selectedProduct();
    return product && product->id == czk::PurchaseProduct::stackableProductID;
}

Money PurchaseCenterModel::priceAfterCoupon() const
{
    const auto coupon = m_coupons->appliedCoupon();
    // A coupon worth more than the total brings the price to zero, not below: 30 less a coupon of
    // 50 gives 0.
    const Money rest = totalPrice() - (coupon ? coupon->cashMoney : Money());
    return czk::roundToCents(std::max(rest, Money()));
}

Money PurchaseCenterModel::balanceDeduction() const
{
    if (!canUseBalance() || !m_useBalance || !m_membership->walletBalance())
        return Money();
    // Except for the stackable product, a discount held by the coupons part supplies the figure.
    // Otherwise it is the smaller of price and balance: 30 after the coupon with 12 withdrawable
    // deducts 12.
    if (!isStackableProductSelected() && m_coupons->discount())
        return m_coupons->discount()->cashMoney;
    return czk::roundToCents(std::min(priceAfterCoupon(), m_membership->walletBalance()->canWithdraw));
}

Money PurchaseCenterModel::amountDue() const
{
    // Must choose its source by the same conditions as balanceDeduction(), so that the deduction
    // and the rest to pay come from one calculation. Worked out here, 30 after the coupon less a
    // deduction of 12 leaves 18.
    if (canUseBalance() && m_useBalance) {
        if (!isStackableProductSelected() && m_coupons->discount())
            return m_coupons->discount()->payMoney;
        return czk::roundToCents(std::max(priceAfterCoupon() - balanceDeduction(), Money()));
    }
    return priceAfterCoupon();
}

// ---- opening and closing the checkout

void PurchaseCenterModel::beginCheckout()
{
    // No checkout opens while the catalog loads, since the answer could change the selected
    // product and its price.
    if (selectionError() || m_catalogue->isLoading())
        return;
    setCheckoutError(std::nullopt);
    m_agreements->setAccepted(false);
    // Only the Korrin tab starts afresh as a purchase for oneself; on the other tabs a target
    // account already entered is kept.
    if (m_catalogue->activeTab() == PurchaseTab::korrin) {
        if (m_korrinGift) {
            m_korrinGift = false;
            emit korrinGiftChanged();
        }
        m_targetAccount->reset();
    }
    // Cleared before the phase changes, so the option of an earlier product is not shown while the
    // new answer is awaited.
    m_membership->setGiveSpaceInfo(std::nullopt);
    setPhase({Phase::confirming, {}});
    runCheckoutLoads(this);
}

// Runs without waiting up to the first co_await, so self is still valid while the services,
// product and token are copied out. After that it must be tested before use.
QCoro::Task<void> PurchaseCenterModel::runCheckoutLoads(QPointer<PurchaseCenterModel> self)
{
    auto couponService = self->m_couponService;
    auto shop = self->m_purchaseService;
    const auto product = self->m_catalogue->selectedProduct();
    const bool promo = self->m_catalogue->activeTab() != PurchaseTab::korrin && product
                       && czk::PurchaseProduct::promoProductIDs.contains(product->id);
    const platform::CancelToken lifetime = self->m_lifetime;
    // QCoro tasks start when they are created, so the requests run side by side and the awaits
    // below only collect their answers.
    auto coupons = optionally(couponService->fetchCoupons(lifetime));
    auto wallet = optionally(shop->fetchWalletBalance(lifetime));
    // The outermost optional tells whether the request was made, the next whether an answer came,
    // and the innermost whether that answer holds any information.
    std::optional<QCoro::Task<std::optional<std::optional<czk::VipGiveSpaceInfo>>>> give;
    if (promo)
        give.emplace(optionally(shop->fetchVipGiveSpaceInfo(product->id, lifetime)));
    const std::optional<QList<czk::Coupon>> couponList = co_await std::move(coupons);
    const std::optional<czk::WalletBalance> balance = co_await std::move(wallet);
    std::optional<czk::VipGiveSpaceInfo> giveSpace;
    if (give) {
        if (auto answer = co_await std::move(*give))
            giveSpace = *answer;
    }
    if (!self)
        co_return;
    // Without an answer the coupons and the balance held before stay in place, whereas the
    // give-space information is replaced even by nothing.
    if (couponList)
        self->m_coupons->setCoupons(*couponList);
    if (balance)
        self->m_membership->setWalletBalance(balance);
    self->m_membership->setGiveSpaceInfo(giveSpace);
    // The coupon is chosen after the new list and balance are in, and the discount refreshed last,
    // so that it is asked for with that choice made.
    self->m_coupons->autoSelect();
    self->m_coupons->refreshDiscount();
}

void PurchaseCenterModel::cancelConfirm()
{
    // The discount request, the account check and the key's wait are ended before the phase
    // returns to browsing.
    m_coupons->cancelDiscount();
    m_targetAccount->cancel();
    m_payment->key()->endWait();
    setPhase({Phase::browsing, {}});
}

bool PurchaseCenterModel::showsGiveSpaceOption() const
{
    const auto &giveSpace = m_membership->giveSpaceInfo();
    if (m_catalogue->activeTab() == PurchaseTab::korrin || !giveSpace || m_paymentMethod->method().isKorrin()
        || !isBuyingForSelf())
        return false;
    const auto product = m_catalogue->selectedProduct();
    if (!product || !czk::PurchaseProduct::promoProductIDs.contains(product->id))
        return false;
    // The main promotional product shows the option whenever the information is there; the others
    // need some give space, used or unused.
    return product->id == czk::PurchaseProduct::promoProductID || giveSpace->unusedGiveSpaceGB > 0
           || giveSpace->usedGiveSpaceGB > 0;
}

// ---- buying for another account

bool PurchaseCenterModel::isXiaomiCoBranded() const
{
    const auto product = m_catalogue->selectedProduct();
    return product && product->isXiaomiCoBranded();
}

bool PurchaseCenterModel::showsTargetField() const
{
    // On the Korrin tab the field depends on the gift switch alone. Elsewhere the product must
    // support gifts, must not renew itself and must be sold here.
    if (m_catalogue->activeTab() == PurchaseTab::korrin)
        return m_korrinGift;
    const auto product = m_catalogue->selectedProduct();
    return product && product->supportsGift && !product->isAutoRenew() && !product->externalBuyURL;
}

bool PurchaseCenterModel::isBuyingForOther() const
{
    const auto &target = m_targetAccount->account();
    // Entering one's own account does not count as buying for another.
    return target && target->userId != userIdText();
}

bool PurchaseCenterModel::isBuyingForSelf() const
{
    if (trimmed(m_targetAccount->input()).isEmpty())
        return true;
    // Text that has not been resolved to an account is neither for oneself nor for another: this
    // method and isBuyingForOther() both return false then.
    if (!m_targetAccount->account())
        return false;
    return !isBuyingForOther();
}

QString PurchaseCenterModel::targetUserId() const
{
    const auto &target = m_targetAccount->account();
    return target ? target->userId : userIdText();
}

qint64 PurchaseCenterModel::beneficiaryVIPMark() const
{
    // The rules on membership judge the account that receives the purchase, not the one that pays.
    // With neither a target nor a user the mark is 0.
    if (const auto &target = m_targetAccount->account())
        return target->vipMark;
    const auto &user = m_services.screen.account.userInfo();
    return user ? user->vipMark : 0;
}

// ---- the rules

namespace {

// A mark listed here without a case in upgradesAllowed(), such as 1048575, leaves only the exempt
// products open on the VIP tab.
const QSet<qint64> kLongTermVIPMarks = {1048575, 10239, 10235, 10231};
const QSet<QString> kLongTermExemptProductIDs = {QStringLiteral("24112101")};

// The sets are nested: 10231 may buy three products, 10235 the first two of them and 10239 only
// the first.
QSet<QString> upgradesAllowed(qint64 vipMark)
{
    switch (vipMark) {
    case 10231:
        return {QStringLiteral("24072401"), QStringLiteral("24072402"), QStringLiteral("25071101")};
    case 10235:
        return {QStringLiteral("24072401"), QStringLiteral("24072402")};
    case 10239:
        return {QStringLiteral("24072401")};
    default:
        return {};
    }
}

} // namespace

// Products outside the VIP tab are not blocked by this rule. As an example, product 25071101 is
// blocked for mark 10235 but open to 10231, whose upgrades include it.
bool PurchaseCenterModel::isBlockedForLongTermVIP(const czk::PurchaseProduct &product, qint64 vipMark)
{
    if (!kLongTermVIPMarks.contains(vipMark) || product.tab != PurchaseTab::vip
        || kLongTermExemptProductIDs.contains(product.id))
        return false;
    return !upgradesAllowed(vipMark).contains(product.id);
}

// Decides whether the checkout may open at all, so it tests only what no entry in the checkout
// could change.
std::optional<QString> PurchaseCenterModel::selectionError() const
{
    const auto text = [](const char *key) { return AppLanguageBundle::localized(QString::fromUtf8(key)); };
    if (m_catalogue->activeTab() == PurchaseTab::korrin) {
        // The least amount, 100, comes to one yuan; 99 is refused.
        if (m_korrinAmount >= 100)
            return std::nullopt;
        return text("Korrin数量至少 100 个");
    }
    const auto product = m_catalogue->selectedProduct();
    if (!product)
        return text("请先选择套餐");
    if (!product->onlineStatus.isOnSale())
        return product->onlineStatus.text ? *product->onlineStatus.text : text("该套餐暂不出售");
    if (product->externalBuyURL)
        return text("该套餐请前往网页购买");
    const auto &user = m_services.screen.account.userInfo();
    // Only self-renewing products are refused at this stage, because they cannot be bought for
    // another account. Other blocked products pass, with giftOnlyHint() explaining the way round.
    if (product->isAutoRenew() && user && isBlockedForLongTermVIP(*product, user->vipMark))
        return text("你已经是长期VIP，不能购买连续包月");
    return std::nullopt;
}

std::optional<QString> PurchaseCenterModel::giftOnlyHint() const
{
    const auto product = m_catalogue->selectedProduct();
    const auto &user = m_services.screen.account.userInfo();
    if (!product || m_catalogue->activeTab() == PurchaseTab::korrin || product->isAutoRenew() || !user)
        return std::nullopt;
    if (isBlockedForLongTermVIP(*product, user->vipMark))
        return AppLanguageBundle::localized(QStringLiteral("你已是长期VIP，该套餐可为他人购买（在确认购买中填写开通账号）"));
    return std::nullopt;
}

// The first reason found is the one returned, so the order of the tests decides which text the
// buyer sees.
std::optional<QString> PurchaseCenterModel::payBlockReason() const
{
    const auto text = [](const char *key) { return AppLanguageBundle::localized(QString::fromUtf8(key)); };
    using S = TargetState::Kind;
    const TargetState &targetState = m_targetAccount->state();
    const auto &target = m_targetAccount->account();
    if (m_catalogue->activeTab() == PurchaseTab::korrin && m_korrinGift) {
        if (targetState.kind == S::checking)
            return text("账号校验中，请稍候");
        if (targetState.kind == S::failed)
            return targetState.message;
        if (!target && trimmed(m_targetAccount->input()).isEmpty())
            return text("请输入要赠送的老乡账号");
    }
    const auto product = m_catalogue->selectedProduct();
    if (m_catalogue->activeTab() != PurchaseTab::korrin && product) {
        // Tested before the state of the account check, so this text takes precedence as long as
        // no account is resolved.
        if (isXiaomiCoBranded() && !target)
            return text("请输入充值手机号并完成校验");
        if (targetState.kind == S::checking)
            return text("账号校验中，请稍候");
        if (targetState.kind == S::failed)
            return targetState.message;
        if (product->tab == PurchaseTab::nld && !product->nonVIPCanBuy && !isVIPMark(beneficiaryVIPMark()))
            return isBuyingForOther() ? text("该账号不是VIP老乡，无法购买免登录下载配额") : text("开通VIP后才可购买免登录下载流量");
        // A mobile number without an account is exempt from the long-term rule.
        if (!(target && target->isUnregisteredMobile) && isBlockedForLongTermVIP(*product, beneficiaryVIPMark()))
            return isBuyingForOther() ? text("该账号已是长期VIP，不能购买该套餐")
                                      : text("你已是长期VIP，无法为自己购买该套餐（可赠送他人）");
        if (const auto coupon = m_coupons->appliedCoupon()) {
            // The coupon alone must leave something to pay: with a coupon of 10, a total of 10 is
            // refused and 10.01 passes with 0.01 left. The wallet balance plays no part in this
            // test.
            if (!(czk::roundToCents(std::max(totalPrice() - coupon->cashMoney, Money())) > Money()))
                return text("优惠券优惠后的支付金额不能为0");
        }
        // The discount's answer can replace the amounts worked out locally, so payment waits until
        // the amount due is settled.
        if (canUseBalance() && m_useBalance && m_coupons->discountLoading())
            return text("数据加载中，请稍后...");
    }
    const auto &korrinBalance = m_membership->korrinBalance();
    // A Korrin balance not yet known does not block; only a known one below the cost does.
    if (m_paymentMethod->method().isKorrin() && korrinBalance && *korrinBalance < korrinCost())
        return AppLanguageBundle::localizedFormat(QStringLiteral("Korrin余额不足（当前 %lld 个）"), *korrinBalance);
    return std::nullopt;
}

// Leaves out the account check's own messages while payBlockReason() goes on blocking the payment.
// Other reasons are shown even when the check is running or has failed.
std::optional<QString> PurchaseCenterModel::displayedPayBlockReason() const
{
    const auto reason = payBlockReason();
    if (!reason)
        return std::nullopt;
    const TargetState &targetState = m_targetAccount->state();
    if (targetState.kind == TargetState::Kind::failed && *reason == targetState.message)
        return std::nullopt;
    // Reasons are told apart by their text alone, so this string must stay identical to the one in
    // payBlockReason(), or the message will appear again.
    if (targetState.kind == TargetState::Kind::checking
        && *reason == AppLanguageBundle::localized(QStringLiteral("账号校验中，请稍候")))
        return std::nullopt;
    return reason;
}

} // namespace quorvel
